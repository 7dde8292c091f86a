#include "codepages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <vector>

namespace {

// Windows-1252 for 0x80 to 0x9F; the five undefined bytes give U+0000.
// The bytes below and above map to the characters with the same number.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

constexpr int WesternCodePage = 1252;
// Symbol fonts: each byte is the glyph of that number in the font, which
// the private-use characters U+F000 + byte address.
constexpr int SymbolCodePage = 42;
constexpr char16_t SymbolBase = 0xF000;

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU names of the Windows code pages whose plain "windows-N" or "cpN"
// aliases ICU does not know or maps elsewhere.
const char *icuNameFor(int codePage)
{
    switch (codePage) {
    case 874: return "windows-874-2000";
    case 932: return "ibm-943_P15A-2003";
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 1361: return "ibm-1361_P110-1997";
    case 10000: return "macos-0_2-10.2";
    case 10006: return "macos-6_2-10.4";
    case 10007: return "macos-7_3-10.2";
    case 10029: return "macos-29-10.2";
    case 10079: return "x-mac-icelandic";
    case 10081: return "macos-35-10.2";
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932: return "EUC-JP";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

// ICU has no converters for the Mac pages of the CJK scripts. The Windows
// page of the same script encodes the same character set in nearly the same
// way (they differ in a few vendor extensions), so it reads them.
int nearestConvertiblePage(int codePage)
{
    switch (codePage) {
    case 10001: return 932;  // Japanese
    case 10002: return 950;  // Traditional Chinese
    case 10003: return 949;  // Korean
    case 10008: return 936;  // Simplified Chinese
    default: return codePage;
    }
}

ConverterPtr openConverter(int codePage)
{
    if (codePage <= 0)
        return ConverterPtr();
    UErrorCode status = U_ZERO_ERROR;
    if (const char *name = icuNameFor(codePage)) {
        ConverterPtr converter(ucnv_open(name, &status));
        return U_SUCCESS(status) ? std::move(converter) : ConverterPtr();
    }
    if (codePage >= 28591 && codePage <= 28606) {
        const QByteArray name = "ISO-8859-" + QByteArray::number(codePage - 28590);
        ConverterPtr converter(ucnv_open(name.constData(), &status));
        return U_SUCCESS(status) ? std::move(converter) : ConverterPtr();
    }
    for (const char *prefix : {"windows-", "ibm-"}) {
        status = U_ZERO_ERROR;
        const QByteArray name = prefix + QByteArray::number(codePage);
        ConverterPtr converter(ucnv_open(name.constData(), &status));
        if (U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING)
            return converter;
    }
    return ConverterPtr();
}

// The platform's default character: the katakana middle dot for Japanese,
// a question mark elsewhere.
char16_t defaultCharFor(int codePage)
{
    return codePage == 932 ? char16_t(0x30FB) : char16_t(u'?');
}

// One code page as the reader uses it: how it decodes, and what its single
// bytes were found to be. Bytes are looked up as they are met, so a page
// costs nothing for the bytes a document does not use.
class Page
{
public:
    explicit Page(int number)
        : codePage(number)
    {
        if (number == WesternCodePage) {
            kind = Kind::Western;
        } else if (number == SymbolCodePage) {
            kind = Kind::Symbol;
        } else {
            const int convertible = nearestConvertiblePage(number);
            converter = openConverter(convertible);
            if (converter) {
                UErrorCode status = U_ZERO_ERROR;
                ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
                kind = Kind::Converted;
                info = VLMCodePages::Info{ucnv_getMaxCharSize(converter.get()), defaultCharFor(convertible)};
            }
        }
    }

    const int codePage;
    VLMCodePages::Info info;

    bool isAvailable() const { return kind != Kind::Missing; }

    VLMCodePages::Sequence firstCharacter(const char *bytes, int length)
    {
        const uchar first = uchar(bytes[0]);
        if (kind != Kind::Converted)
            return {1, kind != Kind::Missing};
        lookUpByte(first);
        const VLMCodePages::Sequence alone = byteSequences[first];
        if (alone.length != 0 || length == 1)
            return alone;
        return streamedSequence(bytes, length);
    }

    QString decode(const char *bytes, int length)
    {
        const uchar first = uchar(bytes[0]);
        switch (kind) {
        case Kind::Western:
            return QString(QChar(first < 0x80 || first >= 0xA0 ? char16_t(first) : windows1252High[first - 0x80]));
        case Kind::Symbol:
            return QString(QChar(char16_t(SymbolBase + first)));
        case Kind::Missing:
            return QString(QChar(info.defaultChar));
        case Kind::Converted:
            break;
        }
        if (length == 1) {
            lookUpByte(first);
            return QString(QChar(byteChars[first]));
        }
        UChar output[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t units = ucnv_toUChars(converter.get(), output, 8, bytes, length, &status);
        if (U_FAILURE(status) || units <= 0)
            return QString(QChar(info.defaultChar));
        const bool pair = units >= 2 && QChar::isHighSurrogate(output[0]) && QChar::isLowSurrogate(output[1]);
        return QString(reinterpret_cast<const QChar *>(output), pair ? 2 : 1);
    }

private:
    enum class Kind { Western, Symbol, Converted, Missing };

    // The converter is given one byte at a time without flushing, so that it
    // tells when a character (or an invalid sequence) is complete.
    VLMCodePages::Sequence streamedSequence(const char *bytes, int length)
    {
        UConverter *stream = converter.get();
        ucnv_resetToUnicode(stream);
        for (int i = 0; i < length; ++i) {
            UChar output[4];
            UChar *target = output;
            const char *source = bytes + i;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(stream, &target, output + 4, &source, bytes + i + 1, nullptr, false, &status);
            if (U_FAILURE(status)) {
                // ICU names the bytes it found invalid: the lead byte alone
                // when the last byte cannot continue it, all of them when
                // they are a well-formed sequence without a character.
                char invalid[8];
                int8_t invalidLength = sizeof invalid;
                UErrorCode invalidStatus = U_ZERO_ERROR;
                ucnv_getInvalidChars(stream, invalid, &invalidLength, &invalidStatus);
                const bool known = U_SUCCESS(invalidStatus) && invalidLength > 0 && invalidLength <= i + 1;
                ucnv_resetToUnicode(stream);
                return {known ? int(invalidLength) : i + 1, false};
            }
            if (target != output) {
                ucnv_resetToUnicode(stream);
                return {i + 1, true};
            }
        }
        ucnv_resetToUnicode(stream);
        return {0, false};
    }

    void lookUpByte(uchar byte)
    {
        if (byteKnown.test(byte))
            return;
        const char alone = char(byte);
        byteSequences[byte] = streamedSequence(&alone, 1);
        char16_t character = info.defaultChar;
        if (byteSequences[byte].valid) {
            UChar output[4];
            UErrorCode status = U_ZERO_ERROR;
            if (ucnv_toUChars(converter.get(), output, 4, &alone, 1, &status) > 0 && U_SUCCESS(status))
                character = output[0];
        }
        byteChars[byte] = character;
        byteKnown.set(byte);
    }

    Kind kind = Kind::Missing;
    ConverterPtr converter;
    std::array<VLMCodePages::Sequence, 256> byteSequences{};
    std::array<char16_t, 256> byteChars{};
    std::bitset<256> byteKnown;
};

// The pages met lately, the latest first. Documents switch between a few
// code pages with their fonts; a page met again keeps its converter and
// what it has learnt. ICU converters serve one thread at a time, so each
// thread has pages of its own.
Page &pageFor(int codePage)
{
    constexpr size_t MaxPages = 8;
    thread_local std::vector<std::unique_ptr<Page>> pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->codePage != codePage)
            continue;
        if (i > 0)
            std::rotate(pages.begin(), pages.begin() + qptrdiff(i), pages.begin() + qptrdiff(i) + 1);
        return *pages.front();
    }
    if (pages.size() == MaxPages)
        pages.pop_back();
    pages.insert(pages.begin(), std::make_unique<Page>(codePage));
    return *pages.front();
}

} // namespace

namespace VLMCodePages {

Info codePageInfo(int codePage)
{
    return pageFor(codePage).info;
}

int maxCharSize(int codePage)
{
    return codePageInfo(codePage).maxCharSize;
}

bool isAvailable(int codePage)
{
    return pageFor(codePage).isAvailable();
}

Sequence firstCharacter(const char *bytes, int length, int codePage)
{
    if (length <= 0)
        return {0, false};
    return pageFor(codePage).firstCharacter(bytes, length);
}

QString decode(const char *bytes, int length, int codePage)
{
    Page &page = pageFor(codePage);
    if (length <= 0)
        return QString(QChar(page.info.defaultChar));
    return page.decode(bytes, length);
}

} // namespace VLMCodePages
