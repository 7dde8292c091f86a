// The stylesheet: named paragraph and character styles. A style is recorded
// with the formats its definition produced; body text copies them and keeps
// no reference to the style.
#include "stylesheet.h"

#include "../formatproperties.h"
#include "../textrtfreader_p.h"

namespace {

QString styleKeyFor(const char *prefix, int number)
{
    return QLatin1String(prefix) + QString::number(number);
}

} // namespace

int VLMTextRtfReaderPrivate::handleStyleSheetKeyword(Keyword id, bool hasParameter, int parameter)
{
    const int n = hasParameter ? parameter : 0;
    switch (id) {
    case Keyword::Stylesheet:
        destination = Destination::StyleSheet;
        return NoError;
    case Keyword::S:
    case Keyword::Cs:
        if (destination == Destination::StyleSheet) {
            // Each definition starts from nothing: words before its number
            // word do not belong to it.
            styleKey = styleKeyFor(id == Keyword::S ? "s" : "cs", n);
            tableDepthApplied = false;
            tableDepth = 0;
            paragraphFormat = QTextBlockFormat();
            charFormat = QTextCharFormat();
        } else if (id == Keyword::S) {
            applyStyle(n);
        } else {
            charFormat.clearProperty(VLMTextFormat::StyleIdentifier);
        }
        return NoError;
    default:
        return AssertionError;
    }
}

// \outlinelevel inside a definition makes the style a heading; levels below 1
// mean body text and set nothing.
void VLMTextRtfReaderPrivate::applyStyleOutlineLevel(int parameter)
{
    if (parameter >= 1)
        paragraphFormat.setProperty(QTextFormat::HeadingLevel, parameter);
}

void VLMTextRtfReaderPrivate::flushStyleSheetText()
{
    if (pendingText.isEmpty())
        return;
    QString name = pendingText;
    name.remove(QLatin1Char(';'));
    styleName += name;
}

// Runs at the end of every group in the stylesheet, so a nested group ends
// the definition it sits in. A definition needs a name, a number word and
// some formatting to be recorded.
void VLMTextRtfReaderPrivate::finishStyleDefinition()
{
    const bool hasBlockFormat = paragraphFormat.propertyCount() > 0;
    const bool hasCharFormat = charFormat.propertyCount() > 0;
    if (!styleName.isEmpty() && !styleKey.isEmpty() && (hasBlockFormat || hasCharFormat)) {
        VLMTextStyle style;
        style.name = styleName;
        style.id = QUuid::createUuid();
        style.contents = 0;
        if (hasBlockFormat && styleKey.startsWith(QLatin1Char('s'))) {
            style.blockFormat = paragraphFormat;
            style.contents |= VLMTextStyle::BlockFormatContent;
        }
        if (hasCharFormat) {
            style.charFormat = charFormat;
            style.contents |= VLMTextStyle::CharFormatContent;
        }
        styleIdsByKey.insert(styleKey, style.id);
        if (!styleIndexById.contains(style.id))
            styleIndexById.insert(style.id, styles.size());
        styles.append(style);
    }
    styleKey.clear();
    styleName.clear();
}

// \s in body text: the style's formats replace the current ones, and neither
// keeps a reference to an application style.
void VLMTextRtfReaderPrivate::applyStyle(int n)
{
    const auto key = styleIdsByKey.constFind(styleKeyFor("s", n));
    if (key != styleIdsByKey.constEnd()) {
        const int index = styleIndexById.value(key.value(), -1);
        if (index >= 0 && index < styles.size()) {
            const VLMTextStyle &style = styles.at(index);
            if (style.contents & VLMTextStyle::BlockFormatContent)
                paragraphFormat = style.blockFormat;
            if (style.contents & VLMTextStyle::CharFormatContent)
                charFormat = style.charFormat;
        }
    }
    paragraphFormat.clearProperty(VLMTextFormat::StyleIdentifier);
    charFormat.clearProperty(VLMTextFormat::StyleIdentifier);
}
