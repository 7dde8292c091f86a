#include "codepages.h"

#include <QVarLengthArray>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>

namespace {

// Windows-1252 for 0x80 to 0x9F; the five undefined bytes give U+0000.
// The bytes below and above map to the characters with the same number.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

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

ConverterPtr openConverter(int codePage)
{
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

// The one-entry cache: the last code page whose information was obtained on
// this thread, with its converter kept open for decoding. In a single-byte
// code page a character depends on its one byte alone, so each byte is
// decoded by the converter once and its character remembered.
struct Cache
{
    int codePage = -1;
    VLMCodePages::Info info;
    ConverterPtr converter;
    std::array<char16_t, 256> singleByteChars{};
    std::bitset<256> singleByteKnown;
};

// One per thread: readers on several threads at once each keep their own
// converter, which ICU does not allow to be shared.
Cache &cache()
{
    thread_local Cache instance;
    return instance;
}

} // namespace

namespace VLMCodePages {

Info codePageInfo(int codePage)
{
    Cache &cached = cache();
    if (codePage < 0 || codePage == cached.codePage)
        return cached.info;
    if (codePage == 1252) {
        cached.codePage = 1252;
        cached.info = Info{1, u'?'};
        cached.converter.reset();
        return cached.info;
    }
    ConverterPtr converter = openConverter(codePage);
    if (!converter)
        return cached.info;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    cached.codePage = codePage;
    cached.info = Info{ucnv_getMaxCharSize(converter.get()), defaultCharFor(codePage)};
    cached.converter = std::move(converter);
    cached.singleByteKnown.reset();
    return cached.info;
}

int maxCharSize(int codePage)
{
    return codePageInfo(codePage).maxCharSize;
}

bool isAvailable(int codePage)
{
    return codePage == 1252 || openConverter(codePage) != nullptr;
}

QChar decodeChar(const char *bytes, int length, int codePage)
{
    const char first = length > 0 ? bytes[0] : '\0';
    if (codePage == 1252) {
        const uchar byte = uchar(first);
        if (byte < 0x80 || byte >= 0xA0)
            return QChar(ushort(byte));
        return QChar(windows1252High[byte - 0x80]);
    }
    const Info info = codePageInfo(codePage);
    Cache &cached = cache();
    if (cached.codePage != codePage || !cached.converter || info.maxCharSize <= 0)
        return QChar(info.defaultChar);
    // The bytes and a terminating zero, cut to the code page's longest
    // character, must decode strictly.
    const int inputSize = std::min(std::max(length, 0) + 1, info.maxCharSize);
    const uchar byte = uchar(first);
    if (inputSize == 1 && cached.singleByteKnown.test(byte))
        return QChar(cached.singleByteChars[byte]);
    QVarLengthArray<char, 8> input(inputSize);
    for (int i = 0; i < inputSize; ++i)
        input[i] = i < length ? bytes[i] : '\0';
    UChar output[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(cached.converter.get());
    const int32_t units = ucnv_toUChars(cached.converter.get(), output, 8, input.constData(), inputSize, &status);
    const QChar decoded = U_SUCCESS(status) && units > 0 ? QChar(output[0]) : QChar(info.defaultChar);
    if (inputSize == 1) {
        cached.singleByteChars[byte] = decoded.unicode();
        cached.singleByteKnown.set(byte);
    }
    return decoded;
}

} // namespace VLMCodePages
