// The font table: numbered fonts with their families and code pages.
#include "fonttable.h"

#include "../codepages.h"
#include "../qtcompat.h"
#include "../textstate.h"
#include "fontcatalogue.h"
#include "fontresolver.h"

namespace {

// Longer than any family name a font system knows (Windows keeps 31
// characters of one). A font name reaches every format that uses the font
// and is hashed again for each new one, so a longer name is cut here.
constexpr int maximumFontNameLength = 256;

// The Windows code page of an RTF character set; unknown sets are Western.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 1: return 0;  // the default set: the document's ANSI code page
    case 2: return 42; // symbol
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 1252;
    }
}

// Writers repeat the font word on every run; leaving a format untouched
// when the font is already the current one keeps its data shared with the
// formats the reader has kept, which makes the words after it cheap.
void setPropertyIfChanged(QTextCharFormat &format, int key, const QVariant &value)
{
    const QVariant current = format.property(key);
    if (current.userType() != value.userType() || current != value)
        format.setProperty(key, value);
}

} // namespace

int VLMRtfFontTable::handleKeyword(const VLMRtfWord &word, Context &context)
{
    const int parameter = word.parameter;
    const bool inFontTable = context.destination == Destination::FontTable;
    if (word.effect.kind == KeywordEffectKind::Value) {
        // The family words: the style hint of the entry being read.
        fontStyleHint = word.effect.key;
        return NoError;
    }
    switch (word.id) {
    case Keyword::F:
        if (inFontTable)
            startEntry(parameter, context.text, context.charFormat);
        else
            selectFont(parameter, context.charFormat, context.text.fontCodePage);
        return NoError;
    case Keyword::Fcharset:
        // The charset also decodes the rest of the entry's own name.
        if (inFontTable) {
            context.text.fontCodePage = codePageForCharset(parameter);
            fontCodePages.insert(currentFontNumber, context.text.fontCodePage);
            if (warnings)
                checkCodePage(context.text.fontCodePage);
        }
        return NoError;
    case Keyword::Cpg:
        if (inFontTable) {
            fontCodePages.insert(currentFontNumber, parameter);
            if (warnings)
                checkCodePage(parameter);
        }
        return NoError;
    case Keyword::Deff:
        defaultFontNumber = parameter;
        return NoError;
    case Keyword::Fprq:
        // A pitch given inside an entry reaches its font through the base
        // font, which is taken from the current character format.
        if (parameter == 1)
            context.charFormat.setProperty(QTextFormat::FontFixedPitch, true);
        else if (parameter == 2)
            context.charFormat.setProperty(QTextFormat::FontFixedPitch, false);
        else
            context.charFormat.clearProperty(QTextFormat::FontFixedPitch);
        return NoError;
    default:
        return AssertionError;
    }
}

// \f N inside the font table. In a flat table (\f0 Arial;\f1 Times;) no group
// end closes an entry, so the next \f does. The entry is registered even when
// its number already has a font (from an alternative name, or an earlier
// table): registration keeps that font unless the new name is found, and
// leaving the text pending would glue it to the next entry's name.
void VLMRtfFontTable::startEntry(int number, VLMRtfTextState &text, const QTextCharFormat &charFormat)
{
    registerEntry(text, charFormat);
    currentFontNumber = number;
}

// \f N in the body: only the family and the pitch of the font reach the text,
// and its code page decodes the escaped bytes that follow.
void VLMRtfFontTable::selectFont(int number, QTextCharFormat &charFormat, int &fontCodePage)
{
    currentFontNumber = number;
    const auto font = fontTable.constFind(number);
    if (font == fontTable.cend())
        return;
    setPropertyIfChanged(charFormat, VLMQtCompat::fontFamilyProperty(), VLMQtCompat::fontFamilyValue(font->family()));
    setPropertyIfChanged(charFormat, QTextFormat::FontFixedPitch, font->fixedPitch());
    fontCodePage = fontCodePages.value(number, -1);
}

// The entry's text so far names the font of the current number. Font-table
// text is kept until here and filtered once, when it is taken.
void VLMRtfFontTable::registerEntry(VLMRtfTextState &text, const QTextCharFormat &charFormat)
{
    if (text.pendingText.isEmpty())
        return;
    text.filterInvalidChars();
    QString name = text.pendingText.trimmed();
    text.pendingText.clear();
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    name.truncate(maximumFontNameLength);

    // Keywords inside the entry (\fprq, \fs, ...) have acted on the current
    // character format, so they reach the font through its base.
    QFont base = charFormat.font();
    base.setStyleHint(QFont::StyleHint(fontStyleHint), QFont::PreferDefault);

    bool found = false;
    const QFont font = VLMFontResolver::fontFromEntryName(name, fontStyleHint, base, found);
    if (warnings && !found && !name.isEmpty())
        reportSubstitution(name, font);
    // A name that matches no installed family does not displace a font that
    // the number already has (the alternative name of an entry, say).
    if (found || !fontTable.contains(currentFontNumber))
        fontTable.insert(currentFontNumber, font);
    fontStyleHint = QFont::AnyStyle;
}

// A font name that matches no installed family: the text keeps the family
// the resolver chose, and the font system draws it with what it matches.
void VLMRtfFontTable::reportSubstitution(const QString &name, const QFont &font) const
{
    const QString drawn = VLMFontResolver::catalogue().match(font).family;
    QString message = QStringLiteral("font \"%1\" is not installed").arg(name);
    if (font.family() != name)
        message += QStringLiteral(": \"%1\" is used").arg(font.family());
    if (!drawn.isEmpty() && drawn != font.family())
        message += QStringLiteral(", drawn with \"%1\"").arg(drawn);
    warnings(VLMRtfDiagnostics::FontSubstituted, message);
}

// A code page that a font names but no converter of this build decodes.
void VLMRtfFontTable::checkCodePage(int codePage) const
{
    if (codePage > 0 && !VLMCodePages::isAvailable(codePage)) {
        warnings(VLMRtfDiagnostics::CodePageUnavailable,
                 QStringLiteral("font %1 uses code page %2, which has no converter in this build")
                     .arg(currentFontNumber)
                     .arg(codePage));
    }
}

void VLMRtfFontTable::finishEntry(VLMRtfTextState &text, const QTextCharFormat &charFormat,
                                  QTextCharFormat &defaultCharFormat, bool tableCloses)
{
    registerEntry(text, charFormat);
    const auto defaultFont = fontTable.constFind(defaultFontNumber);
    if (defaultFont != fontTable.cend()) {
        defaultCharFormat.setProperty(VLMQtCompat::fontFamilyProperty(), VLMQtCompat::fontFamilyValue(defaultFont->family()));
        defaultCharFormat.setProperty(QTextFormat::FontWeight, defaultFont->weight());
        defaultCharFormat.setProperty(QTextFormat::FontFixedPitch, defaultFont->fixedPitch());
    }
    if (tableCloses)
        currentFontNumber = 0;
}
