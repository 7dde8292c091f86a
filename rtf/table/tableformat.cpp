// Row and cell formatting: merges, shading, vertical alignment, the table's
// border and the padding taken from the gap between cells.
#include "tablestack.h"

#include <QBrush>
#include <QTextFormat>

int VLMRtfTableStack::handleFormatKeyword(const VLMRtfWord &word, Context &context)
{
    const int parameter = word.parameter;
    switch (word.id) {
    case Keyword::Trgaph:
        // One padding for the whole table: the gap between cells, in points.
        openTables(1, context.writer);
        if (tableIsOpen())
            tableStack.back().format.setProperty(QTextFormat::TableCellPadding, parameter / 20.0);
        return NoError;

    // Which border the next border words describe: a cell's side goes to the
    // table's one border, the row's own sides do not.
    case Keyword::Trbrdrt:
    case Keyword::Trbrdrl:
    case Keyword::Trbrdrr:
    case Keyword::Trbrdrb:
    case Keyword::Clbrdrt:
    case Keyword::Clbrdrl:
    case Keyword::Clbrdrr:
    case Keyword::Clbrdrb:
        bordersToTable = word.effect.key != 0;
        return NoError;

    case Keyword::Brdrs:
    case Keyword::Brdrw:
    case Keyword::Brdrcf:
    case Keyword::Brdrnil: {
        if (!bordersToTable || !tableIsOpen())
            return NoError;
        QTextTableFormat &format = tableStack.back().format;
        if (word.id == Keyword::Brdrnil) {
            format.setProperty(QTextFormat::FrameBorderStyle, int(QTextFrameFormat::BorderStyle_None));
            format.clearProperty(QTextFormat::FrameBorder);
            format.clearProperty(QTextFormat::FrameBorderBrush);
            return NoError;
        }
        format.setProperty(QTextFormat::FrameBorderStyle, int(QTextFrameFormat::BorderStyle_Solid));
        if (word.id == Keyword::Brdrs) {
            format.setProperty(QTextFormat::FrameBorder, 1.0);
        } else if (word.id == Keyword::Brdrw) {
            format.setProperty(QTextFormat::FrameBorder, parameter / 20.0);
        } else {
            // A missing or unknown colour is the default text colour.
            const QVector<QColor> &colours = context.colours;
            const QColor colour = word.hasParameter && parameter >= 0 && parameter < colours.size()
                ? colours.at(parameter)
                : context.defaultCharFormat.brushProperty(QTextFormat::ForegroundBrush).color();
            format.setProperty(QTextFormat::FrameBorderBrush, QBrush(colour, Qt::SolidPattern));
        }
        return NoError;
    }

    case Keyword::Clmrg:
        openTables(1, context.writer);
        if (tableIsOpen())
            currentCellDefinition().horizontalMerge = true;
        return NoError;
    case Keyword::Clvmrg:
        openTables(1, context.writer);
        if (tableIsOpen())
            currentCellDefinition().verticalMerge = true;
        return NoError;

    case Keyword::Clvertalt:
    case Keyword::Clvertalc:
    case Keyword::Clvertalb:
        if (tableIsOpen())
            currentCellDefinition().verticalAlignment = word.effect.key;
        return NoError;

    case Keyword::Clshdrawnil:
        openTables(1, context.writer);
        if (tableIsOpen())
            currentCellDefinition().background = QColor();
        return NoError;
    case Keyword::Clcbpat:
        // A bare \clcbpat is colour 0.
        openTables(1, context.writer);
        if (tableIsOpen() && parameter >= 0 && parameter < context.colours.size())
            currentCellDefinition().background = context.colours.at(parameter);
        return NoError;

    default:
        return AssertionError;
    }
}

// The format of a filled cell: its shading and vertical alignment, then the
// character format of the cell's first block, which wins where both say
// something (a cell starting with superscript text is superscript).
QTextCharFormat VLMRtfTableStack::cellFormat(const QTextCharFormat &base, const CellDefinition &definition,
                                             const QTextCharFormat &firstBlockFormat)
{
    QTextCharFormat format = base;
    if (definition.background.isValid())
        format.setProperty(QTextFormat::BackgroundBrush, QBrush(definition.background, Qt::SolidPattern));
    format.setProperty(QTextFormat::TextVerticalAlignment, definition.verticalAlignment);
    format.merge(firstBlockFormat);
    return format;
}
