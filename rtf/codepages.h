#ifndef VLM_CODEPAGES_H
#define VLM_CODEPAGES_H

#include <QByteArray>
#include <QChar>
#include <QString>

// Windows code pages by number: their maximum character size, their default
// character, where a character ends, and strict decoding of one character.
// Code page 1252 comes from a built-in table and the symbol page 42 is mapped
// to the private-use block; the others come from the ICU converters, the Mac
// CJK pages through the nearest Windows page ICU has. A page without any of
// these decodes every byte to its default character. What is said about a
// page depends on that page alone, never on the pages asked about before.
namespace VLMCodePages {

struct Info
{
    int maxCharSize = 1;
    char16_t defaultChar = u'?';
};

Info codePageInfo(int codePage);
int maxCharSize(int codePage);

// How the first character of some bytes ends: after length bytes, which are
// a valid character or a sequence that cannot be one (valid false). A
// length of 0 means the bytes are the start of a longer character.
struct Sequence
{
    int length = 0;
    bool valid = false;
};
Sequence firstCharacter(const char *bytes, int length, int codePage);

// The UTF-16 units of the character the bytes make in the code page (two
// for a character beyond the BMP), or its default character when they are
// not a valid sequence.
QString decode(const char *bytes, int length, int codePage);
inline QChar decodeChar(const QByteArray &bytes, int codePage)
{
    return decode(bytes.constData(), bytes.size(), codePage).at(0);
}

// Whether the code page decodes by a mapping of its own rather than giving
// its default character for every byte.
bool isAvailable(int codePage);

} // namespace VLMCodePages

#endif
