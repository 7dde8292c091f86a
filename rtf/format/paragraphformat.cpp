// The paragraph state, the words that change it and the words that end paragraphs.
#include "paragraphformat.h"

#include "../documentwriter.h"
#include "../formatproperties.h"
#include "../textengine.h"
#include "pagesetup.h"

#include <QTextOption>
#include <QVariant>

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

void VLMRtfParagraphFormat::reset()
{
    leaveTable();
    paragraphFormat = QTextBlockFormat();
}

// Most paragraph words leave the paragraph alone inside a note.
void VLMRtfParagraphFormat::setProperty(const QTextCharFormat &charFormat, int key, const QVariant &value)
{
    if (VLMTextFormat::hasNoteMark(charFormat))
        return;
    paragraphFormat.setProperty(key, value);
}

// Moving the left indent moves the first line with it: the first-line
// offset (text indent less left indent) is kept.
void VLMRtfParagraphFormat::setLeftIndent(const QTextCharFormat &charFormat, double px)
{
    const double oldIndent = paragraphFormat.doubleProperty(VLMTextFormat::BlockLeftIndent);
    const double textIndent = paragraphFormat.doubleProperty(QTextFormat::TextIndent);
    setProperty(charFormat, VLMTextFormat::BlockLeftIndent, px);
    setProperty(charFormat, QTextFormat::TextIndent, textIndent - oldIndent + px);
}

// RTF gives the right indent from the right margin; the engine wants the
// line end measured from the left margin, so it is taken off the text width.
void VLMRtfParagraphFormat::setRightIndent(const Context &context, int twips)
{
    setProperty(context.charFormat, VLMTextFormat::BlockRightEdge, wideTwipsToPixels(context.page.textWidth() - twips));
}

// The spacing and its base stay on the format as RTF gave them; only the
// line height derived from them is the engine's.
void VLMRtfParagraphFormat::applyLineSpacing()
{
    const VLMLineSpacing normalised =
        normaliseLineSpacing(paragraphFormat.doubleProperty(VLMTextFormat::LineSpacing),
                             paragraphFormat.doubleProperty(VLMTextFormat::LineSpacingBase));
    const VLMLineHeight height = lineHeightFor(normalised.spacing, normalised.base);
    paragraphFormat.setLineHeight(height.height, height.type);
}

// Stops are kept in input order, duplicates included. The list is taken out
// of the format before it grows, so that appending does not copy it.
void VLMRtfParagraphFormat::appendTabStop(int twips)
{
    const int kind = tabKind;
    tabKind = 0;
    QVariantList tabs = paragraphFormat.property(QTextFormat::TabPositions).toList();
    if (tabs.size() >= maximumTabStops) {
        if (warnings && !tabLimitReported) {
            tabLimitReported = true;
            warnings(VLMRtfDiagnostics::LimitReached,
                     QStringLiteral("a paragraph keeps %1 tab stops at most; more are dropped").arg(maximumTabStops));
        }
        return;
    }
    paragraphFormat.clearProperty(QTextFormat::TabPositions);
    const QTextOption::Tab tab(twipsToPixels(twips), QTextOption::TabType(kind),
                               kind == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar());
    tabs.append(QVariant::fromValue(tab));
    paragraphFormat.setProperty(QTextFormat::TabPositions, tabs);
}

int VLMRtfParagraphFormat::handleKeyword(const VLMRtfWord &word, Context &context)
{
    const int n = word.parameter;
    const QTextCharFormat &charFormat = context.charFormat;
    const KeywordEffect &effect = word.effect;
    switch (effect.kind) {
    case KeywordEffectKind::SetsInt:
        setProperty(charFormat, effect.key, effect.value);
        return NoError;
    case KeywordEffectKind::SetsTwips:
        setProperty(charFormat, effect.key, twipsToPixels(n));
        return NoError;
    // Page-break flags are the paragraph's even inside a note.
    case KeywordEffectKind::AddsFlag:
        paragraphFormat.setProperty(effect.key, paragraphFormat.intProperty(effect.key) | effect.value);
        return NoError;
    case KeywordEffectKind::Value:
        tabKind = effect.key;
        return NoError;
    default:
        break;
    }

    switch (word.id) {
    case Keyword::Pard:
        if (!VLMTextFormat::hasNoteMark(charFormat))
            reset();
        return NoError;
    case Keyword::Par:
    case Keyword::LineFeedParagraph:
        context.body.prepareParagraph();
        context.writer.startBlock();
        return NoError;
    case Keyword::Page:
        context.body.prepareParagraph();
        context.writer.insertBlockWithPageBreakAfter();
        return NoError;

    case Keyword::Li:
        setLeftIndent(charFormat, twipsToPixels(n));
        return NoError;
    case Keyword::Fi:
        setProperty(charFormat, QTextFormat::TextIndent,
                    paragraphFormat.doubleProperty(VLMTextFormat::BlockLeftIndent) + twipsToPixels(n));
        return NoError;
    // "Leading" is the right side of a right-to-left paragraph.
    case Keyword::Lin:
        if (isRightToLeft(paragraphFormat))
            setRightIndent(context, n);
        else
            setLeftIndent(charFormat, twipsToPixels(n));
        return NoError;
    case Keyword::Ri:
        setRightIndent(context, n);
        return NoError;
    case Keyword::Rin:
        if (isRightToLeft(paragraphFormat))
            setLeftIndent(charFormat, twipsToPixels(n));
        else
            setRightIndent(context, n);
        return NoError;

    case Keyword::Sl:
        setProperty(charFormat, VLMTextFormat::LineSpacing, n / 20.0);
        applyLineSpacing();
        return NoError;
    case Keyword::Slmult:
        // Multiple spacing counts in lines of 12 points; a negative "\sl"
        // (exactly) makes no sense as a multiple and is taken as positive.
        if (n == 1) {
            setProperty(charFormat, VLMTextFormat::LineSpacingBase, 12.0);
            if (paragraphFormat.hasProperty(VLMTextFormat::LineSpacing)) {
                const double spacing = paragraphFormat.doubleProperty(VLMTextFormat::LineSpacing);
                if (spacing < 0.0)
                    setProperty(charFormat, VLMTextFormat::LineSpacing, -spacing);
            }
        } else if (!VLMTextFormat::hasNoteMark(charFormat)) {
            paragraphFormat.clearProperty(VLMTextFormat::LineSpacingBase);
        }
        applyLineSpacing();
        return NoError;

    case Keyword::Deftab:
        context.writer.setDefaultTabStopDistance(twipsToPixels(n));
        return NoError;
    case Keyword::Tx:
        appendTabStop(n);
        return NoError;
    case Keyword::Outlinelevel:
        paragraphFormat.setProperty(VLMTextFormat::OutlineLevel, n);
        return NoError;
    default:
        return AssertionError;
    }
}
