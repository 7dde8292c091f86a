// Row and cell formatting: merges, shading, vertical alignment, the table's
// border and the padding taken from the gap between cells.
#include "../textrtfreader_p.h"

#include <QBrush>
#include <QTextFormat>

namespace {

// The vertical alignment a \vertal word puts on the character format.
int characterAlignment(Keyword id)
{
    switch (id) {
    case Keyword::Vertalt: return QTextCharFormat::AlignTop;
    case Keyword::Vertalc: return QTextCharFormat::AlignMiddle;
    case Keyword::Vertalj: return QTextCharFormat::AlignBaseline;
    default: return QTextCharFormat::AlignBottom;  // \vertal, \vertalb
    }
}

} // namespace

int VLMTextRtfReaderPrivate::handleTableFormatKeyword(Keyword id, bool hasParameter, int parameter)
{
    switch (id) {
    case Keyword::Trgaph:
        // One padding for the whole table: the gap between cells, in points.
        openTables(1);
        if (tableIsOpen())
            tableStack.back().format.setProperty(QTextFormat::TableCellPadding, parameter / 20.0);
        return NoError;

    // Which border the next border words describe: a cell's side goes to the
    // table's one border, the row's own sides do not.
    case Keyword::Trbrdrt:
    case Keyword::Trbrdrl:
    case Keyword::Trbrdrr:
    case Keyword::Trbrdrb:
        bordersToTable = false;
        return NoError;
    case Keyword::Clbrdrt:
    case Keyword::Clbrdrl:
    case Keyword::Clbrdrr:
    case Keyword::Clbrdrb:
        bordersToTable = true;
        return NoError;

    case Keyword::Brdrs:
    case Keyword::Brdrw:
    case Keyword::Brdrcf:
    case Keyword::Brdrnil: {
        if (!bordersToTable || !tableIsOpen())
            return NoError;
        QTextTableFormat &format = tableStack.back().format;
        if (id == Keyword::Brdrnil) {
            format.setProperty(QTextFormat::FrameBorderStyle, int(QTextFrameFormat::BorderStyle_None));
            format.clearProperty(QTextFormat::FrameBorder);
            format.clearProperty(QTextFormat::FrameBorderBrush);
            return NoError;
        }
        format.setProperty(QTextFormat::FrameBorderStyle, int(QTextFrameFormat::BorderStyle_Solid));
        if (id == Keyword::Brdrs) {
            format.setProperty(QTextFormat::FrameBorder, 1.0);
        } else if (id == Keyword::Brdrw) {
            format.setProperty(QTextFormat::FrameBorder, parameter / 20.0);
        } else {
            // A missing or unknown colour is the default text colour.
            const QColor colour = hasParameter && parameter >= 0 && parameter < colourTable.size()
                ? colourTable.at(parameter)
                : defaultCharFormat.brushProperty(QTextFormat::ForegroundBrush).color();
            format.setProperty(QTextFormat::FrameBorderBrush, QBrush(colour, Qt::SolidPattern));
        }
        return NoError;
    }

    case Keyword::Clmrg:
        openTables(1);
        if (tableIsOpen())
            currentCellDefinition().horizontalMerge = true;
        return NoError;
    case Keyword::Clvmrg:
        openTables(1);
        if (tableIsOpen())
            currentCellDefinition().verticalMerge = true;
        return NoError;

    case Keyword::Clvertalt:
    case Keyword::Clvertalc:
    case Keyword::Clvertalb:
        if (tableIsOpen()) {
            currentCellDefinition().verticalAlignment = id == Keyword::Clvertalt ? QTextCharFormat::AlignTop
                : id == Keyword::Clvertalc                                  ? QTextCharFormat::AlignMiddle
                                                                            : QTextCharFormat::AlignBottom;
        }
        return NoError;

    case Keyword::Clshdrawnil:
        openTables(1);
        if (tableIsOpen())
            currentCellDefinition().background = QColor();
        return NoError;
    case Keyword::Clcbpat:
        // A bare \clcbpat is colour 0.
        openTables(1);
        if (tableIsOpen() && parameter >= 0 && parameter < colourTable.size())
            currentCellDefinition().background = colourTable.at(parameter);
        return NoError;

    case Keyword::Vertalt:
    case Keyword::Vertalc:
    case Keyword::Vertal:
    case Keyword::Vertalb:
    case Keyword::Vertalj:
        charFormat.setProperty(QTextFormat::TextVerticalAlignment,
                               isOn(hasParameter, parameter) ? characterAlignment(id)
                                                             : int(QTextCharFormat::AlignNormal));
        return NoError;

    default:
        // \trautofit, \trleft, \clmgf, \clvmgf and the cell paddings: the
        // first cell of a merge needs no mark, and the table has one padding.
        return NoError;
    }
}

// The format of a filled cell: its shading and vertical alignment, then the
// character format of the cell's first block, which wins where both say
// something (a cell starting with superscript text is superscript).
QTextCharFormat VLMTextRtfReaderPrivate::cellFormat(const QTextCharFormat &base,
                                                    const CellDefinition &definition,
                                                    const QTextCharFormat &firstBlockFormat)
{
    QTextCharFormat format = base;
    if (definition.background.isValid())
        format.setProperty(QTextFormat::BackgroundBrush, QBrush(definition.background, Qt::SolidPattern));
    format.setProperty(QTextFormat::TextVerticalAlignment, definition.verticalAlignment);
    format.merge(firstBlockFormat);
    return format;
}
