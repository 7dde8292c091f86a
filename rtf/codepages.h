#ifndef VLM_CODEPAGES_H
#define VLM_CODEPAGES_H

#include <QByteArray>
#include <QChar>

// Windows code pages by number: their maximum character size, their default
// character and strict decoding of one character. Code page 1252 comes from a
// built-in table; the others from the ICU converters. A code page ICU lacks is
// one whose information cannot be obtained.
namespace VLMCodePages {

struct Info
{
    int maxCharSize = 0;
    char16_t defaultChar = 0;
};

// The information of the code page; when it cannot be obtained, that of the
// last code page that could (a one-entry cache of the thread), or zeros.
Info codePageInfo(int codePage);
int maxCharSize(int codePage);

// The first UTF-16 unit of the bytes in the code page, or its default
// character when they are not a valid sequence.
QChar decodeChar(const char *bytes, int length, int codePage);
inline QChar decodeChar(const QByteArray &bytes, int codePage)
{
    return decodeChar(bytes.constData(), bytes.size(), codePage);
}

// Whether ICU has a converter for the code page.
bool isAvailable(int codePage);

} // namespace VLMCodePages

#endif
