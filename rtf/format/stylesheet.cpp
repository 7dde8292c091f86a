// The stylesheet and the style words of body text.
#include "stylesheet.h"

#include "../formatproperties.h"
#include "paragraphformat.h"

namespace {

QString styleKeyFor(const char *prefix, int number)
{
    return QLatin1String(prefix) + QString::number(number);
}

} // namespace

int VLMRtfStyleSheet::handleKeyword(const VLMRtfWord &word, Context &context)
{
    const int n = word.hasParameter ? word.parameter : 0;
    const bool inStyleSheet = context.destination == Destination::StyleSheet;
    switch (word.id) {
    case Keyword::S:
    case Keyword::Cs:
        if (inStyleSheet) {
            // Each definition starts from nothing: words before its number
            // word do not belong to it.
            styleKey = styleKeyFor(word.id == Keyword::S ? "s" : "cs", n);
            context.paragraph.reset();
            context.charFormat = QTextCharFormat();
        } else if (word.id == Keyword::S) {
            applyStyle(n, context);
        } else {
            context.charFormat.clearProperty(VLMTextFormat::StyleIdentifier);
        }
        return NoError;
    case Keyword::Outlinelevel:
        // Inside a definition it makes the style a heading; levels below 1
        // mean body text and set nothing.
        if (word.parameter >= 1)
            context.paragraph.paragraphFormat.setProperty(QTextFormat::HeadingLevel, word.parameter);
        return NoError;
    default:
        return AssertionError;
    }
}

void VLMRtfStyleSheet::flushText(const QString &text)
{
    if (text.isEmpty())
        return;
    QString name = text;
    name.remove(QLatin1Char(';'));
    styleName += name;
}

// A nested group ends the definition it sits in. A definition needs a name,
// a number word and some formatting to be recorded.
void VLMRtfStyleSheet::finishDefinition(const QTextBlockFormat &paragraphFormat, const QTextCharFormat &charFormat)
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
void VLMRtfStyleSheet::applyStyle(int n, Context &context) const
{
    QTextBlockFormat &paragraphFormat = context.paragraph.paragraphFormat;
    const auto key = styleIdsByKey.constFind(styleKeyFor("s", n));
    if (key != styleIdsByKey.constEnd()) {
        const int index = styleIndexById.value(key.value(), -1);
        if (index >= 0 && index < styles.size()) {
            const VLMTextStyle &style = styles.at(index);
            if (style.contents & VLMTextStyle::BlockFormatContent)
                paragraphFormat = style.blockFormat;
            if (style.contents & VLMTextStyle::CharFormatContent)
                context.charFormat = style.charFormat;
        }
    }
    paragraphFormat.clearProperty(VLMTextFormat::StyleIdentifier);
    context.charFormat.clearProperty(VLMTextFormat::StyleIdentifier);
}
