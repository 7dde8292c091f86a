// Helpers of the table tests: tables of a document written as short strings.
#ifndef VLM_TABLETEST_H
#define VLM_TABLETEST_H

#include "rtftest.h"

#include "rtf/textrtfreader_p.h"

#include <QTextFrame>
#include <QTextTable>

#include <cmath>

// The tables directly in a frame, in document order.
inline QList<QTextTable *> tablesIn(const QTextFrame *frame)
{
    QList<QTextTable *> tables;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.append(table);
    }
    return tables;
}

inline QList<QTextTable *> tablesIn(const QTextDocument *document)
{
    return tablesIn(document->rootFrame());
}

QString shapeOf(const QTextTable *table);

// A cell's content: its blocks joined by "+", a nested table in braces, an
// empty cell as "_".
inline QString cellText(const QTextTableCell &cell)
{
    QStringList parts;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (const auto *nested = qobject_cast<const QTextTable *>(it.currentFrame()))
            parts.append(QLatin1Char('{') + shapeOf(nested) + QLatin1Char('}'));
        else if (it.currentBlock().isValid())
            parts.append(it.currentBlock().text());
    }
    const QString text = parts.join(QLatin1Char('+'));
    return text.isEmpty() ? QStringLiteral("_") : text;
}

// Rows separated by " / ", cells by " | ", each cell that starts at its
// place written with its span when it is larger than one: "A | B[1x2] / C".
inline QString shapeOf(const QTextTable *table)
{
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QString text = cellText(cell);
            if (cell.rowSpan() != 1 || cell.columnSpan() != 1)
                text += QStringLiteral("[%1x%2]").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells.append(text);
        }
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows.join(QStringLiteral(" / "));
}

// The texts of the blocks outside any table, joined by "|".
inline QString outsideText(const QTextDocument *document)
{
    QStringList blocks;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!QTextCursor(block).currentTable())
            blocks.append(block.text());
    }
    return blocks.join(QLatin1Char('|'));
}

inline QVector<double> widthsOf(const QTextTable *table)
{
    QVector<double> widths;
    for (const QTextLength &length : table->format().columnWidthConstraints()) {
        if (length.type() == QTextLength::PercentageLength)
            widths.append(length.rawValue());
        else
            widths.append(-1.0);
    }
    return widths;
}

// How deep tables nest in a frame: 0 without tables.
inline int nestingDepth(const QTextFrame *frame)
{
    int depth = 0;
    for (const QTextFrame *child : frame->childFrames())
        depth = std::max(depth, nestingDepth(child) + (qobject_cast<const QTextTable *>(child) ? 1 : 0));
    return depth;
}

inline bool allWidthsFinite(const QTextFrame *frame)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            for (double width : widthsOf(table)) {
                if (!std::isfinite(width))
                    return false;
            }
        }
        if (!allWidthsFinite(child))
            return false;
    }
    return true;
}

#endif
