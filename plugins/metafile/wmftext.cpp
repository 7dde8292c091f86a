/*
 * Turns the bytes and font record of a metafile string into a QString and a QFont. decoded takes
 * one of three routes: a table lookup for the Symbol font, ICU with the code page that codePage
 * picks from the character set, or Latin-1 when there is no page name or ICU fails. font is
 * independent of it and copies the family, weight and styles. Both accept a null font, and nothing
 * is kept between calls.
 */
#include "wmftext.h"

#include <unicode/ucnv.h>

#include <memory>

namespace VLMWmfText {

namespace {

// Rounds to the nearest hundred, halves up, and uses that as an index: 400 gives 450 / 100 - 1 =
// 3, Normal, and 650 gives 6, Bold. Results outside the nine entries are clamped, so 40 gives Thin
// and 1200 gives Black.
QFont::Weight qtWeight(int weight)
{
    // Without this test, zero would give index -1 and be clamped to Thin.
    if (weight <= 0)
        return QFont::Normal;
    static const QFont::Weight weights[] = {QFont::Thin,   QFont::ExtraLight, QFont::Light,     QFont::Normal, QFont::Medium,
                                  QFont::DemiBold, QFont::Bold,     QFont::ExtraBold, QFont::Black};
    return weights[qBound(0, (weight + 50) / 100 - 1, 8)];
}

// The code page of a font's character set; empty for the symbol set,
// whose bytes name glyphs.
QByteArray codePage(int charSet)
{
    switch (charSet) {
    case 2:
        return QByteArray();
    case 77:
        return "macintosh";
    case 128:
        return "Shift_JIS";
    case 129:
        return "windows-949";
    case 134:
        return "GBK";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 163:
        return "windows-1258";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 222:
        return "windows-874";
    case 238:
        return "windows-1250";
    // Character set 0, which decoded passes when there is no font, ends here too, as does any set
    // not listed.
    default:
        return "windows-1252";
    }
}

// The characters of the Symbol font from 0x20 on, which equations and
// charts use for Greek letters and mathematical signs; 0 where none is
// defined.
constexpr char16_t symbolCharacters[] = {
    /* 20 */ 0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    /* 50 */ 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    /* 60 */ 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    /* 70 */ 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    /* 80 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* 90 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* A0 */ 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    /* B0 */ 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    /* C0 */ 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    /* D0 */ 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    /* E0 */ 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    /* F0 */ 0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};
// decoded indexes the table with byte - 0x20 and no upper check, so a shorter table would be read
// past its end.
static_assert(sizeof(symbolCharacters) / sizeof(char16_t) == 0x100 - 0x20, "one entry for each byte from 0x20");

struct ConverterClose
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

// Decodes a string of the code page through ICU; false when ICU does not
// know the page.
bool decodeWith(const char *codePageName, const char *bytes, QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(codePageName, &status));
    if (U_FAILURE(status))
        return false;
    // The bytes must end in a zero, which is the only mark of their length.
    const int32_t length = int32_t(qstrlen(bytes));
    // A byte makes at most one character, of at most two UTF-16 units.
    text.resize(2 * length + 1);
    const int32_t units = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()),
                                        int32_t(text.size()), bytes, length, &status);
    // Bytes that are invalid in the page don't end up here, as ICU's default callback replaces
    // them with U+FFFD. After a failure the text holds leftovers that the caller must not use.
    if (U_FAILURE(status))
        return false;
    // The count leaves out the terminator, so this cuts off the unused tail.
    text.resize(units);
    return true;
}

// Both the character set and the name must match, the name in any case. Other fonts of set 2 have
// glyphs of their own, which the table doesn't describe.
bool isSymbolFont(const wmfFont *font)
{
    return font && font->lfCharSet == 2 && font->lfFaceName && qstricmp(font->lfFaceName, "Symbol") == 0;
}

} // namespace

QString decoded(const char *bytes, const wmfFont *metafileFont)
{
    if (isSymbolFont(metafileFont)) {
        QString text;
        for (const char *b = bytes; *b; ++b) {
            // Where char is signed, bytes from 0x80 would otherwise be negative and miss the
            // table.
            const uchar byte = uchar(*b);
            // Byte 0x61 reads entry 0x41, U+03B1 (alpha). Control bytes and zero entries keep
            // their own number.
            const char16_t mapped = byte >= 0x20 ? symbolCharacters[byte - 0x20] : 0;
            text += QChar(mapped ? mapped : char16_t(byte));
        }
        return text;
    }
    const QByteArray name = codePage(metafileFont ? metafileFont->lfCharSet : 0);
    QString text;
    if (!name.isEmpty() && decodeWith(name.constData(), bytes, text))
        return text;
    // Latin-1 can't fail: each byte becomes the character of the same number.
    return QString::fromLatin1(bytes);
}

QFont font(const wmfFont *metafileFont)
{
    const wmfFont *f = metafileFont;
    QFont qt(f && f->lfFaceName ? QString::fromLatin1(f->lfFaceName) : QString());
    if (f) {
        qt.setWeight(qtWeight(f->lfWeight));
        qt.setItalic(f->lfItalic != 0);
        qt.setUnderline(f->lfUnderline != 0);
        qt.setStrikeOut(f->lfStrikeOut != 0);
    }
    return qt;
}

} // namespace VLMWmfText
