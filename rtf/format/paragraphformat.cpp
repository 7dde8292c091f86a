// The paragraph state, the words that change it and the words that end paragraphs.
#include "paragraphformat.h"

#include "../formatproperties.h"
#include "../textengine.h"
#include "../textrtfreader_p.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {

// Pixels per point at the default resolution; read once and kept, as the
// resolution is not expected to change while documents are being read.
double pixelsPerPoint()
{
    static const double factor = VLMTextEngine::defaultDpi() / 72.0;
    return factor;
}

// The twips conversion for lengths computed in 64 bits, such as the text
// width less an indent, which can leave the int range at the limits.
double wideTwipsToPixels(qint64 twips)
{
    return (double(twips) / 20.0) * pixelsPerPoint();
}

inline bool roughlyEqual(double a, double b)
{
    return qFuzzyCompare(1.0 + a, 1.0 + b);
}

bool isRightToLeft(const QTextBlockFormat &format)
{
    return format.hasProperty(QTextFormat::LayoutDirection)
        && format.intProperty(QTextFormat::LayoutDirection) == Qt::RightToLeft;
}

// Tab stops accumulate until "\pard", and every paragraph in between keeps
// its own copy of the list, so a run of "\tx...\par" would make the stored
// formats grow with the square of the input. A paragraph takes at most as
// many stops as word processors write for one (64); later ones are dropped.
constexpr int maximumTabStops = 64;

} // namespace

double twipsToPixels(int twips)
{
    return wideTwipsToPixels(twips);
}

double pointsToPixels(double points)
{
    return points * pixelsPerPoint();
}

VLMLineSpacing normaliseLineSpacing(double spacing, double base)
{
    if (roughlyEqual(spacing, base))
        return {12.0, 12.0};
    if (base == 0.0)
        return {spacing, 0.0};
    return {spacing * 12.0 / base, 12.0};
}

VLMLineHeight lineHeightFor(double spacing, double base)
{
    if (roughlyEqual(base, 0.0)) {
        if (roughlyEqual(spacing, 0.0))
            return {0.0, QTextBlockFormat::SingleHeight};
        if (spacing > 0.0)
            return {pointsToPixels(spacing), QTextBlockFormat::MinimumHeight};
        return {pointsToPixels(-spacing), QTextBlockFormat::FixedHeight};
    }
    if (roughlyEqual(spacing, 0.0) || roughlyEqual(spacing, base))
        return {0.0, QTextBlockFormat::SingleHeight};
    if (roughlyEqual(spacing, 2.0 * base))
        return {200.0, QTextBlockFormat::ProportionalHeight};
    // Rounded to hundredths of a point; 64 bits, as a spacing from "\sl" at
    // the int limit is over a hundred million points.
    const qint64 hundredths = qRound64(spacing * 100.0);
    const qint64 baseHundredths = qRound64(base * 100.0);
    if (baseHundredths == 0)
        return {0.0, QTextBlockFormat::SingleHeight};
    return {double(hundredths) / double(baseHundredths) * 100.0, QTextBlockFormat::ProportionalHeight};
}

void VLMTextRtfReaderPrivate::setParagraphProperty(int key, const QVariant &value)
{
    if (VLMTextFormat::hasNoteMark(charFormat))
        return;
    paragraphFormat.setProperty(key, value);
}

// Moving the left indent moves the first line with it: the first-line
// offset (text indent less left indent) is kept.
void VLMTextRtfReaderPrivate::setLeftIndent(double px)
{
    const double oldIndent = paragraphFormat.doubleProperty(VLMTextFormat::BlockLeftIndent);
    const double textIndent = paragraphFormat.doubleProperty(QTextFormat::TextIndent);
    setParagraphProperty(VLMTextFormat::BlockLeftIndent, px);
    setParagraphProperty(QTextFormat::TextIndent, textIndent - oldIndent + px);
}

void VLMTextRtfReaderPrivate::setRightEdge(double px)
{
    setParagraphProperty(VLMTextFormat::BlockRightEdge, px);
}

// RTF gives the right indent from the right margin; the engine wants the
// line end measured from the left margin, so it is taken off the text width.
void VLMTextRtfReaderPrivate::setRightIndent(int twips)
{
    setRightEdge(wideTwipsToPixels(textWidth() - twips));
}

// The spacing and its base stay on the format as RTF gave them; only the
// line height derived from them is the engine's.
void VLMTextRtfReaderPrivate::applyLineSpacing()
{
    const VLMLineSpacing normalised =
        normaliseLineSpacing(paragraphFormat.doubleProperty(VLMTextFormat::LineSpacing),
                             paragraphFormat.doubleProperty(VLMTextFormat::LineSpacingBase));
    const VLMLineHeight height = lineHeightFor(normalised.spacing, normalised.base);
    paragraphFormat.setLineHeight(height.height, height.type);
}

void VLMTextRtfReaderPrivate::endParagraph()
{
    prepareParagraph();
    startBlock();
}

// The break is put after the ended block; once the parse is over it is moved
// onto the block that follows.
void VLMTextRtfReaderPrivate::endParagraphWithPageBreak()
{
    prepareParagraph();
    QTextBlockFormat format = cursor->blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
    cursor->setBlockFormat(format);
    cursor->insertBlock();
    format.setPageBreakPolicy(format.pageBreakPolicy()
                              & ~QTextFormat::PageBreakFlags(QTextFormat::PageBreak_AlwaysAfter));
    cursor->setBlockFormat(format);
}

// Stops are kept in input order, duplicates included. The list is taken out
// of the format before it grows, so that appending does not copy it.
void VLMTextRtfReaderPrivate::appendTabStop(int twips)
{
    const int kind = tabKind;
    tabKind = 0;
    QVariantList tabs = paragraphFormat.property(QTextFormat::TabPositions).toList();
    if (tabs.size() >= maximumTabStops)
        return;
    paragraphFormat.clearProperty(QTextFormat::TabPositions);
    const QTextOption::Tab tab(twipsToPixels(twips), QTextOption::TabType(kind),
                               kind == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar());
    tabs.append(QVariant::fromValue(tab));
    paragraphFormat.setProperty(QTextFormat::TabPositions, tabs);
}

int VLMTextRtfReaderPrivate::handleParagraphFormatKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    const int n = parameter;
    switch (id) {
    case Keyword::Pard:
        if (VLMTextFormat::hasNoteMark(charFormat))
            return NoError;
        tableDepthApplied = false;
        tableDepth = 0;
        paragraphFormat = QTextBlockFormat();
        return NoError;
    case Keyword::Par:
    case Keyword::LineFeedParagraph:
        endParagraph();
        return NoError;
    case Keyword::Page:
        endParagraphWithPageBreak();
        return NoError;

    case Keyword::Ql:
        setParagraphProperty(QTextFormat::BlockAlignment, int(Qt::AlignLeft));
        return NoError;
    case Keyword::Qr:
        setParagraphProperty(QTextFormat::BlockAlignment, int(Qt::AlignRight));
        return NoError;
    case Keyword::Qc:
        setParagraphProperty(QTextFormat::BlockAlignment, int(Qt::AlignHCenter));
        return NoError;
    case Keyword::Qj:
        setParagraphProperty(QTextFormat::BlockAlignment, int(Qt::AlignJustify));
        return NoError;

    // In the list table "\li", "\fi" and "\lin" describe the list level
    // being defined, not the paragraph.
    case Keyword::Li:
        if (destination == Destination::ListTable)
            applyListLevelIndent(id, n);
        else
            setLeftIndent(twipsToPixels(n));
        return NoError;
    case Keyword::Fi:
        if (destination == Destination::ListTable)
            applyListLevelIndent(id, n);
        else
            setParagraphProperty(QTextFormat::TextIndent,
                                 paragraphFormat.doubleProperty(VLMTextFormat::BlockLeftIndent) + twipsToPixels(n));
        return NoError;
    case Keyword::Lin:
        if (destination == Destination::ListTable) {
            applyListLevelIndent(id, n);
            return NoError;
        }
        // "Leading" is the right side of a right-to-left paragraph.
        if (isRightToLeft(paragraphFormat))
            setRightIndent(n);
        else
            setLeftIndent(twipsToPixels(n));
        return NoError;
    case Keyword::Ri:
        setRightIndent(n);
        return NoError;
    case Keyword::Rin:
        if (isRightToLeft(paragraphFormat))
            setLeftIndent(twipsToPixels(n));
        else
            setRightIndent(n);
        return NoError;

    case Keyword::Sb:
        setParagraphProperty(QTextFormat::BlockTopMargin, twipsToPixels(n));
        return NoError;
    case Keyword::Sa:
        setParagraphProperty(QTextFormat::BlockBottomMargin, twipsToPixels(n));
        return NoError;
    case Keyword::Sl:
        setParagraphProperty(VLMTextFormat::LineSpacing, n / 20.0);
        applyLineSpacing();
        return NoError;
    case Keyword::Slmult:
        // Multiple spacing counts in lines of 12 points; a negative "\sl"
        // (exactly) makes no sense as a multiple and is taken as positive.
        if (n == 1) {
            setParagraphProperty(VLMTextFormat::LineSpacingBase, 12.0);
            if (paragraphFormat.hasProperty(VLMTextFormat::LineSpacing)) {
                const double spacing = paragraphFormat.doubleProperty(VLMTextFormat::LineSpacing);
                if (spacing < 0.0)
                    setParagraphProperty(VLMTextFormat::LineSpacing, -spacing);
            }
        } else if (!VLMTextFormat::hasNoteMark(charFormat)) {
            paragraphFormat.clearProperty(VLMTextFormat::LineSpacingBase);
        }
        applyLineSpacing();
        return NoError;

    case Keyword::Keepn:
        paragraphFormat.setProperty(QTextFormat::PageBreakPolicy,
                                    paragraphFormat.intProperty(QTextFormat::PageBreakPolicy)
                                        | VLMTextFormat::PageBreak_KeepWithNext);
        return NoError;
    case Keyword::Pagebb:
        paragraphFormat.setProperty(QTextFormat::PageBreakPolicy,
                                    paragraphFormat.intProperty(QTextFormat::PageBreakPolicy)
                                        | QTextFormat::PageBreak_AlwaysBefore);
        return NoError;

    case Keyword::Deftab:
        if (document) {
            QTextOption option = document->defaultTextOption();
            option.setTabStopDistance(twipsToPixels(n));
            document->setDefaultTextOption(option);
        }
        return NoError;
    case Keyword::Pardeftab:
        setParagraphProperty(VLMTextFormat::DefaultTabWidth, twipsToPixels(n));
        return NoError;
    case Keyword::Tqr:
        tabKind = QTextOption::RightTab;
        return NoError;
    case Keyword::Tqc:
        tabKind = QTextOption::CenterTab;
        return NoError;
    case Keyword::Tqdec:
        tabKind = QTextOption::DelimiterTab;
        return NoError;
    case Keyword::Tx:
        appendTabStop(n);
        return NoError;

    case Keyword::Ltrpar:
        setParagraphProperty(QTextFormat::LayoutDirection, int(Qt::LeftToRight));
        return NoError;
    case Keyword::Rtlpar:
        setParagraphProperty(QTextFormat::LayoutDirection, int(Qt::RightToLeft));
        return NoError;
    case Keyword::Outlinelevel:
        if (destination == Destination::StyleSheet)
            applyStyleOutlineLevel(n);
        else
            paragraphFormat.setProperty(VLMTextFormat::OutlineLevel, n);
        return NoError;

    // Frames and keep-together are layout matters a flowing document has
    // no use for.
    case Keyword::Keep:
    case Keyword::Absw:
    case Keyword::Absh:
    case Keyword::Nowrap:
    case Keyword::Posxl:
    case Keyword::Posxc:
    case Keyword::Posxr:
        return NoError;
    default:
        return NoError;
    }
}
