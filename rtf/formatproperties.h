// Property keys the reader stores on the formats it makes, beside Qt's own.
// Their numbers are part of the documents the reader produces: never renumber.
#ifndef VLM_FORMATPROPERTIES_H
#define VLM_FORMATPROPERTIES_H

#include <QTextFormat>

namespace VLMTextFormat {

enum Property : int {
    // Custom keys, at or above QTextFormat::UserProperty.
    ListOverrideNumber = QTextFormat::UserProperty + 0x01,   // block: int, from \ls
    ListLevelNumber = QTextFormat::UserProperty + 0x02,      // block: int, from \ilvl, 0 = first level
    ImageMathML = QTextFormat::UserProperty + 0x04,          // image: QString, MathML source
    ImagePdfData = QTextFormat::UserProperty + 0x05,         // image: QByteArray, the PDF bytes
    ImagePdfFileName = QTextFormat::UserProperty + 0x06,     // image: QString
    TextBaselineOffset = QTextFormat::UserProperty + 0x07,   // char: int, half-points, + up / - down
    TextRevisionLevel = QTextFormat::UserProperty + 0x08,    // char: int, 1 to 5
    StyleIdentifier = QTextFormat::UserProperty + 0x09,      // char and block: QUuid
    ImageRawData = QTextFormat::UserProperty + 0x33,         // image: QByteArray, JPEG bytes as read
    ImageFormat = QTextFormat::UserProperty + 0x34,          // image: QString, format name
    ImageFileName = QTextFormat::UserProperty + 0x35,        // image: QString
    InlineFootnoteText = QTextFormat::UserProperty + 0x46,   // char: bool, footnote text kept inline
    InlineAnnotationText = QTextFormat::UserProperty + 0x47, // char: bool, annotation text kept inline
    AnchorCommentId = QTextFormat::UserProperty + 0x67,      // char: QString, comment identifier
    DefaultTabWidth = QTextFormat::UserProperty + 0x135,     // block: double, pixels, from \pardeftab
    OutlineLevel = QTextFormat::UserProperty + 0x136,        // block: int, from \outlinelevel
    // any format: int, a digest of the rest of the format, set only on formats
    // that would otherwise share their hash with too many others (formatseparator.h)
    FormatSeparator = QTextFormat::UserProperty + 0x137,

    // Keys the text engine defines beside stock Qt's; the reader only stores them.
    BlockLeftIndent = 0x1036,  // block: double, pixels
    BlockRightEdge = 0x1037,   // block: double, pixels from the left margin to the line end
    LineSpacing = 0x10B0,      // block: double, points; negative = exactly this height
    LineSpacingBase = 0x10B1,  // block: double, points, base of a multiple spacing
    ListLevels = 0x3002,       // list: QList of the list level type
};

// Flag in QTextFormat::PageBreakPolicy: keep the paragraph with the next one.
constexpr int PageBreak_KeepWithNext = 0x20;

// Footnote and annotation text is read inline; while a format carries one of
// these note marks, most paragraph words leave the surrounding paragraph alone.
inline bool hasNoteMark(const QTextFormat &format)
{
    return format.boolProperty(InlineFootnoteText) || format.boolProperty(InlineAnnotationText);
}

} // namespace VLMTextFormat

#endif
