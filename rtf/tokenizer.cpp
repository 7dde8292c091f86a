// The main loop and the control-word lexer.
#include "codepages.h"
#include "textrtfreader_p.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr int LexingWindow = 64;
constexpr int MaxHexRun = 1024;
// The longest character of any code page (GB18030 and UTF-8 take four bytes).
constexpr int MaxCharacterBytes = 4;

inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, or -1 for any other byte.
inline int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

// The byte written by the two characters after \', or -1 when they are not
// one. They are read as strtol reads a base-16 number that must take both:
// two digits, or one digit after white space or a sign, a minus giving the
// byte of the negative value.
int escapedByteValue(char first, char second)
{
    const int high = hexDigitValue(first);
    const int low = hexDigitValue(second);
    if (low < 0)
        return -1;
    if (high >= 0)
        return high * 16 + low;
    if (first == '-')
        return -low & 0xFF;
    if (first == '+' || std::isspace(static_cast<unsigned char>(first)))
        return low;
    return -1;
}

// Bytes that end a run of plain text in text mode: a semicolon too, as it
// ends an entry in the colour tables. A table, because the scan of a run
// tests every byte of the text.
constexpr std::array<bool, 256> textRunEnds = [] {
    std::array<bool, 256> ends{};
    for (const char c : {'\\', '{', '}', '\r', '\n', ';'})
        ends[uchar(c)] = true;
    return ends;
}();

} // namespace

void VLMTextRtfReaderPrivate::runMainLoop()
{
    bool ok = true;
    for (;;) {
        const char c = input.peekByte(0, &ok);
        if (!ok)
            break;
        stepStart = input.absolutePosition();
        if (reporter.sink && groups.empty())
            noteBytesAfterEnd(input.current(), input.held());
        switch (c) {
        case '\r':
        case '\n':
            input.skipBytes(1);
            break;
        case '\\':
            noteError(readControlWord());
            break;
        case '{':
            flushText();
            noteError(beginGroup());
            input.skipBytes(1);
            break;
        case '}':
            flushText();
            noteError(endGroup());
            input.skipBytes(1);
            break;
        default:
            if (text.dataMode == HexMode) {
                readHexRun();
                break;
            }
            if (c == ';' && (groups.destination == Destination::ColourTable
                             || groups.destination == Destination::ExpandedColourTable)) {
                text.pendingText += QLatin1Char(';');
                input.skipBytes(1);
                flushText();
                break;
            }
            {
                // Take the whole run of plain bytes held in the buffer at once;
                // each byte is the character with the same number.
                const char *data = input.current();
                const int held = input.held();
                int end = 1;
                while (end < held && !textRunEnds[uchar(data[end])])
                    ++end;
                text.pendingText += QLatin1String(data, end);
                input.skipBytes(end);
            }
            break;
        }
    }
    // Text still pending when the input ends (a group left open, or text
    // after the last brace) is handed on rather than lost.
    flushText();
    writer.applyPendingBlock();
}

// One run of hexadecimal digits becomes object data; anything else in
// hexadecimal mode is passed over.
int VLMTextRtfReaderPrivate::readHexRun()
{
    int run = 0;
    bool ok = true;
    while (run < MaxHexRun && isHexDigit(input.peekByte(run, &ok)) && ok)
        ++run;
    if (run == 0) {
        input.skipBytes(1);
        return NoError;
    }
    text.objectData += QByteArray::fromHex(QByteArray::fromRawData(input.current(), run));
    input.skipBytes(run);
    return NoError;
}

int VLMTextRtfReaderPrivate::readControlWord()
{
    input.peekByte(LexingWindow);
    const int window = std::min(input.held(), LexingWindow);
    if (window < 2) {
        flushText();
        input.skipBytes(1);
        return UnexpectedEndOfFile;
    }
    const char *word = input.current();
    int taken = 2;
    bool hasParameter = false;
    qint32 parameter = 0;

    if (isLetter(word[1])) {
        while (taken < window && isLetter(word[taken]))
            ++taken;
        if (taken >= window) {
            // Too long to be a word, or cut off by the end of the input: the
            // backslash and the letters are passed over.
            flushText();
            input.skipBytes(1);
            bool ok = true;
            while (isLetter(input.peekByte(0, &ok)) && ok)
                input.skipBytes(1);
            return InvalidControlWord;
        }
        const int letters = taken;
        bool negative = false;
        if (word[taken] == '-') {
            negative = true;
            ++taken;
        }
        quint32 value = 0;
        while (taken < window && isDigit(word[taken])) {
            value = value * 10u + quint32(word[taken] - '0');
            hasParameter = true;
            ++taken;
        }
        if (taken < window && word[taken] == ' ')
            ++taken;
        parameter = hasParameter ? qint32(negative ? 0u - value : value) : 0;
        const int id = lookupKeyword(word, letters);
        if (id < 0 && reporter.sink && !groups.skipping())
            reportUnknownWord(word, letters);
        flushTextBefore(id);
        input.skipBytes(taken);
        return dispatchKeyword(id, hasParameter, parameter);
    }

    // A backslash before a line end ends the paragraph whichever convention
    // the line end follows: CR alone, CR LF (whose LF is then a raw line
    // end, dropped) or LF.
    const int id = word[1] == '\r' ? int(Keyword::LineFeedParagraph) : lookupKeyword(word, 2);
    if (id < 0 && reporter.sink && !groups.skipping())
        reportUnknownWord(word, 2);
    flushTextBefore(id);
    input.skipBytes(taken);
    return dispatchKeyword(id, false, 0);
}

// Words whose whole effect is to append characters to the pending text.
static bool onlyAddsCharacters(Keyword id)
{
    return id == Keyword::U || id == Keyword::HexEscape
        || keywordEffect(id).kind == KeywordEffectKind::InsertsCharacter;
}

// Pending text is flushed before every control word. Body text may wait
// across words that only add characters (escapes, \u, special characters):
// they change no format, so one insertion of the whole run reads the same.
void VLMTextRtfReaderPrivate::flushTextBefore(int identifier)
{
    const Destination destination = groups.destination;
    const bool bodyText = destination == Destination::BodyText || destination == Destination::FieldResult;
    if (bodyText && !groups.skipping() && identifier >= 0 && onlyAddsCharacters(Keyword(identifier)))
        return;
    flushText();
}

int VLMTextRtfReaderPrivate::handleTokenizerKeyword(const VLMRtfWord &word)
{
    switch (word.id) {
    case Keyword::Uc:
        text.unicodeSkipCount = word.hasParameter ? word.parameter : 0;
        return NoError;
    case Keyword::U:
        return readUnicodeCharacter(word.hasParameter, word.parameter);
    case Keyword::HexEscape:
        return readHexEscape();
    case Keyword::Bin:
        return readBinaryData(word.parameter, true);
    default:
        return AssertionError;
    }
}

// The fallback after \u is skipped by byte count; it is never parsed. The
// count never swallows a brace: a fallback shorter than \uc says (as in
// "{\uc2\u228\'e8a}") would otherwise take the group's end with it.
int VLMTextRtfReaderPrivate::readUnicodeCharacter(bool hasParameter, int parameter)
{
    text.pendingText += hasParameter ? QChar(ushort(quint32(parameter) & 0xFFFFu)) : QChar(QLatin1Char('?'));
    const qint64 count = std::max(text.unicodeSkipCount, 0);
    const char b0 = input.peekByte(0);
    const char b1 = input.peekByte(1);
    if (b0 == '\\' && b1 == '\'') {
        skipFallback(4 * count);
    } else if (b0 == '\r' && b1 == '\n' && input.peekByte(2) == '\\' && input.peekByte(3) == '\'') {
        skipFallback(2 + 4 * count);
    } else if ((b0 == '\r' || b0 == '\n') && b1 == '\\' && input.peekByte(2) == '\'') {
        skipFallback(1 + 4 * count);
    } else {
        skipFallback(count);
    }
    return NoError;
}

void VLMTextRtfReaderPrivate::skipFallback(qint64 bytes)
{
    bool ok = true;
    for (; bytes > 0; --bytes) {
        const char c = input.peekByte(0, &ok);
        if (!ok || c == '{' || c == '}')
            return;
        input.skipBytes(1);
    }
}

// \'hh, decoded in the current font's code page or else the document's. In
// a multi-byte code page a lead byte takes the bytes that complete its
// character from the escapes after it, or from the plain byte right after
// it: writers escape only the bytes above ASCII, so "\'83A" is one
// katakana. A byte that does not belong to the character is left for the
// next one: a byte that is a whole character by itself (half-width
// katakana, control bytes in list level texts) is never paired, and plain
// text is taken only when it completes a valid character.
int VLMTextRtfReaderPrivate::readHexEscape()
{
    const int codePage = text.codePage();
    bool firstOk = false;
    bool secondOk = false;
    const char first = input.peekByte(0, &firstOk);
    const char second = firstOk ? input.peekByte(1, &secondOk) : '\0';
    const int value = escapedByteValue(first, second);
    input.skipBytes(2);
    if (!firstOk || !secondOk || value < 0)
        return InvalidParameter;

    char bytes[MaxCharacterBytes] = {char(value)};
    int count = 1;
    int escaped = 1;  // bytes before the first plain one
    qint64 extent[MaxCharacterBytes] = {0};  // input bytes taken with the first count bytes
    VLMCodePages::Sequence sequence{1, true};
    if (VLMCodePages::maxCharSize(codePage) > 1)
        sequence = VLMCodePages::firstCharacter(bytes, 1, codePage);
    while (sequence.length == 0 && count < MaxCharacterBytes) {
        int width = 0;
        const int next = continuationByte(extent[count - 1], width);
        if (next < 0)
            break;
        if (width == 4 && escaped == count)
            ++escaped;
        bytes[count] = char(next);
        extent[count] = extent[count - 1] + width;
        ++count;
        sequence = VLMCodePages::firstCharacter(bytes, count, codePage);
    }
    // A character that is cut off or invalid takes the escapes it was given
    // and decodes to the default character; plain text stays text.
    int used = sequence.length == 0 ? count : sequence.length;
    if (!sequence.valid)
        used = std::min(used, escaped);
    input.skipBytes(extent[used - 1]);
    text.pendingText += VLMCodePages::decode(bytes, used, codePage);
    return NoError;
}

// The byte at offset (from the read position) that may continue a character:
// an escape, or a plain byte that is not RTF syntax or a line end. -1 when
// there is none; width is how many input bytes it takes.
int VLMTextRtfReaderPrivate::continuationByte(qint64 offset, int &width)
{
    bool ok = false;
    const char c = input.peekByte(offset, &ok);
    if (!ok)
        return -1;
    if (c == '\\') {
        bool firstOk = false;
        bool secondOk = false;
        if (input.peekByte(offset + 1) != '\'')
            return -1;
        const char high = input.peekByte(offset + 2, &firstOk);
        const char low = firstOk ? input.peekByte(offset + 3, &secondOk) : '\0';
        const int value = firstOk && secondOk ? escapedByteValue(high, low) : -1;
        width = 4;
        return value;
    }
    if (c == '{' || c == '}' || c == '\r' || c == '\n')
        return -1;
    width = 1;
    return uchar(c);
}

// \bin N: the next N bytes are raw object data. The device is read on until
// they are all there; an input that ends first leaves them to be read as RTF.
// In a skipped group the bytes are passed over without being kept: read as
// RTF they could open or close groups.
int VLMTextRtfReaderPrivate::readBinaryData(int count, bool keep)
{
    if (count <= 0)
        return NoError;
    return input.takeBinary(count, keep ? &text.objectData : nullptr) ? NoError : InvalidParameter;
}
