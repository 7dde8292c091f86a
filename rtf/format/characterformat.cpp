// Character formatting of the text being read.
#include "characterformat.h"

#include "../formatproperties.h"
#include "../qtcompat.h"
#include "../textstate.h"
#include "fontresolver.h"
#include "fonttable.h"

#include <QBrush>
#include <QPen>

#include <climits>


namespace {

// The writing application marks revised text with these colours; text in one
// of them carries the revision level instead of the colour.
const QColor revisionColours[] = {
    QColor(251, 0, 23),
    QColor(16, 128, 214),
    QColor(48, 150, 3),
    QColor(218, 102, 7),
    QColor(128, 34, 175),
};

// The 1-based revision level a colour stands for, or 0 for none. An exact
// match wins over one on red, green and blue alone.
int revisionLevelOf(const QColor &colour)
{
    constexpr int count = int(sizeof(revisionColours) / sizeof(revisionColours[0]));
    for (int i = 0; i < count; ++i) {
        if (colour == revisionColours[i])
            return i + 1;
    }
    const QRgb rgb = colour.rgb();
    for (int i = 0; i < count; ++i) {
        if (rgb == revisionColours[i].rgb())
            return i + 1;
    }
    return 0;
}

QBrush solidBrush(const QColor &colour)
{
    return QBrush(colour, Qt::SolidPattern);
}

// Outlined glyphs are drawn with the pen and not filled.
QBrush transparentBrush()
{
    return QBrush(QColor(Qt::transparent), Qt::SolidPattern);
}

void setOutline(QTextCharFormat &format, const QColor &colour)
{
    format.setProperty(QTextFormat::TextOutline, QPen(colour));
    format.setProperty(QTextFormat::ForegroundBrush, transparentBrush());
}

bool isIndexOf(const QVector<QColor> &table, int index)
{
    return index >= 0 && index < table.size();
}

// Bold asks the font resolver, which lives with the font table, for the
// weight the family really offers. Built without it, the requested weight
// stands, as it does for a format without a family.
int boldWeight(const QTextCharFormat &format, bool on)
{
    const int weight = on ? QFont::Bold : QFont::Normal;
    const QString family = VLMQtCompat::fontFamily(format);
    if (family.isEmpty())
        return weight;
    const int requested = VLMQtCompat::fromQtWeight(weight);
    return VLMQtCompat::toQtWeight(VLMFontResolver::closestAvailableWeight(family, requested));
}

// Index 0 is the automatic colour whatever the table holds there.
void applyTextColour(QTextCharFormat &format, const QVector<QColor> &table, int index)
{
    if (!isIndexOf(table, index))
        return;
    const QColor &colour = table.at(index);
    if (format.hasProperty(QTextFormat::TextOutline)) {
        setOutline(format, colour);
        return;
    }
    if (index != 0) {
        if (const int level = revisionLevelOf(colour)) {
            format.setProperty(VLMTextFormat::TextRevisionLevel, level);
            return;
        }
        format.setProperty(QTextFormat::ForegroundBrush, solidBrush(colour));
    } else {
        format.clearProperty(QTextFormat::ForegroundBrush);
    }
    format.clearProperty(VLMTextFormat::TextRevisionLevel);
}

// Writers put white at index 1 and black or the automatic colour at index 0
// to mean "no background"; anywhere else a colour is a real background.
void applyBackgroundColour(QTextCharFormat &format, const QVector<QColor> &table, int index)
{
    if (!isIndexOf(table, index))
        return;
    const QColor &colour = table.at(index);
    bool none = false;
    if (index == 1)
        none = colour == QColor(Qt::white);
    else if (index == 0)
        none = colour == QColor(Qt::black) || !colour.isValid();
    if (none)
        format.clearProperty(QTextFormat::BackgroundBrush);
    else
        format.setProperty(QTextFormat::BackgroundBrush, solidBrush(colour));
}

// Outline moves the text colour to the pen and back.
void applyOutline(QTextCharFormat &format, bool on)
{
    if (on) {
        const QColor colour = format.hasProperty(QTextFormat::ForegroundBrush)
            ? format.brushProperty(QTextFormat::ForegroundBrush).color()
            : QColor(Qt::black);
        setOutline(format, colour);
        return;
    }
    const QColor colour = format.hasProperty(QTextFormat::TextOutline)
        ? format.penProperty(QTextFormat::TextOutline).color()
        : QColor(Qt::black);
    format.setProperty(QTextFormat::ForegroundBrush, solidBrush(colour));
    format.clearProperty(QTextFormat::TextOutline);
}

// The document's default format with every font property spelt out, while
// text that belongs to an inline note stays marked as such.
QTextCharFormat plainFormat(const QTextCharFormat &current, const QTextCharFormat &defaults)
{
    const bool inAnnotation = current.boolProperty(VLMTextFormat::InlineAnnotationText);
    const bool inFootnote = current.boolProperty(VLMTextFormat::InlineFootnoteText);

    QTextCharFormat format = defaults;
    for (const int property : {int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush),
                               int(QTextFormat::FontWeight), int(QTextFormat::FontItalic),
                               int(QTextFormat::FontUnderline), int(QTextFormat::TextUnderlineStyle),
                               int(QTextFormat::FontOverline), int(QTextFormat::FontStrikeOut),
                               int(QTextFormat::TextOutline)})
        format.clearProperty(property);

    QFont font = format.font();
    font.setStrikeOut(false);
    font.setOverline(false);
    format.setFont(font);

    if (inAnnotation)
        format.setProperty(VLMTextFormat::InlineAnnotationText, true);
    if (inFootnote)
        format.setProperty(VLMTextFormat::InlineFootnoteText, true);
    return format;
}

} // namespace

int VLMRtfCharacterFormat::handleKeyword(const VLMRtfWord &word, Context &context)
{
    if (word.id == Keyword::Plain) {
        // Escapes are decoded in the document's code page again.
        context.fonts.selectDefaultNumber();
        context.text.fontCodePage = -1;
    }
    // The format a word gives depends only on the format before it, the word
    // and the tables it reads, so a word met before on the same format is
    // replayed.
    charFormatCache.setContext(context.colours, defaultCharFormat);
    if (charFormatCache.replay(charFormat, int(word.id), word.hasParameter, word.parameter))
        return NoError;
    apply(word, context.colours);
    charFormatCache.noteResult(charFormat);
    return NoError;
}

// Words of one shape set a property from the keyword list's data; the rest
// are written out.
void VLMRtfCharacterFormat::apply(const VLMRtfWord &word, const QVector<QColor> &colourTable)
{
    const bool on = word.isOn();
    const int number = word.hasParameter ? word.parameter : 0;
    const KeywordEffect &effect = word.effect;

    switch (effect.kind) {
    case KeywordEffectKind::SetsInt:
        charFormat.setProperty(effect.key, effect.value);
        return;
    case KeywordEffectKind::SetsBool:
        charFormat.setProperty(effect.key, true);
        return;
    case KeywordEffectKind::SwitchesInt:
        charFormat.setProperty(effect.key, on ? effect.value : effect.offValue);
        return;
    case KeywordEffectKind::SwitchesBool:
        charFormat.setProperty(effect.key, on);
        return;
    case KeywordEffectKind::ClearsProperty:
        charFormat.clearProperty(effect.key);
        return;
    case KeywordEffectKind::SetsNumber:
        charFormat.setProperty(effect.key, number);
        return;
    default:
        break;
    }

    switch (word.id) {
    case Keyword::Plain:
        charFormat = plainFormat(charFormat, defaultCharFormat);
        break;
    case Keyword::B:
        charFormat.setProperty(QTextFormat::FontWeight, boldWeight(charFormat, on));
        break;
    case Keyword::Ulnone:
        charFormat.clearProperty(QTextFormat::TextUnderlineStyle);
        charFormat.clearProperty(QTextFormat::TextUnderlineColor);
        break;
    case Keyword::Ulc:
        if (isIndexOf(colourTable, number))
            charFormat.setProperty(QTextFormat::TextUnderlineColor, colourTable.at(number));
        break;
    case Keyword::Strike:
    case Keyword::Striked:
        charFormat.setProperty(QTextFormat::FontStrikeOut, on);
        if (!on)
            charFormat.clearProperty(VLMTextFormat::TextRevisionLevel);
        break;
    // Raised and lowered text keep their offset in half-points.
    case Keyword::Up:
        charFormat.setProperty(QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignMiddle));
        charFormat.setProperty(VLMTextFormat::TextBaselineOffset, number);
        break;
    case Keyword::Dn:
        charFormat.setProperty(QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignMiddle));
        // INT_MIN has no negation; the furthest raise stands in for it.
        charFormat.setProperty(VLMTextFormat::TextBaselineOffset, number == INT_MIN ? INT_MAX : -number);
        break;
    case Keyword::Outl:
        applyOutline(charFormat, on);
        break;
    case Keyword::Strokec:
        if (isIndexOf(colourTable, number))
            setOutline(charFormat, colourTable.at(number));
        break;
    // Half-points; sizes of a point or less fall back to 10 points.
    case Keyword::Fs:
        charFormat.setProperty(QTextFormat::FontPointSize, number > 2 ? number * 0.5 : 10.0);
        break;
    case Keyword::Cf:
    case Keyword::Chcfpat:
    case Keyword::Strikec:
        applyTextColour(charFormat, colourTable, number);
        break;
    case Keyword::Cb:
    case Keyword::Highlight:
    case Keyword::Chcbpat:
        applyBackgroundColour(charFormat, colourTable, number);
        break;
    default:
        break;
    }
}
