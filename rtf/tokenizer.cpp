// The input window over the device, the main loop and the control-word lexer.
#include "codepages.h"
#include "textrtfreader_p.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr int LexingWindow = 64;
constexpr int MaxReadSize = 1024;
constexpr int MaxHexRun = 1024;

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

// Reads one line of at most maxSize - 1 bytes onto the end of the buffer, as
// QIODevice::readLine would. The line is peeked and then read in one piece:
// readLine itself goes byte by byte on unbuffered devices such as QBuffer.
bool VLMTextRtfReaderPrivate::appendChunk(qint64 maxSize)
{
    if (device->atEnd() || maxSize < 2)
        return false;
    const int oldSize = inputBuffer.size();
    inputBuffer.resize(oldSize + int(maxSize - 1));
    char *chunk = inputBuffer.data() + oldSize;
    qint64 got = device->peek(chunk, maxSize - 1);
    if (got > 0) {
        if (const void *lineFeed = std::memchr(chunk, '\n', size_t(got)))
            got = static_cast<const char *>(lineFeed) - chunk + 1;
        got = device->read(chunk, got);
    }
    inputBuffer.resize(oldSize + int(std::max<qint64>(got, 0)));
    return got > 0;
}

// The part of peekByte that asks the device for more input.
char VLMTextRtfReaderPrivate::peekBeyondBuffer(qint64 index, bool *ok)
{
    if (index >= inputBuffer.size() && !device->atEnd())
        appendChunk(std::min<qint64>(index - inputBuffer.size() + 256, MaxReadSize));
    if (index >= 0 && index < inputBuffer.size()) {
        if (ok)
            *ok = true;
        return inputBuffer.at(int(index));
    }
    if (ok)
        *ok = false;
    return '?';
}

// Counts the line feeds among length bytes that stand at absolute offset base,
// and moves lineStart just past the last of them. Line feeds are rare in RTF,
// so they are searched for rather than every byte being compared.
void VLMTextRtfReaderPrivate::countLineFeeds(const char *data, qint64 length, qint64 base, int &lines,
                                             qint64 &lineStart)
{
    const char *const end = data + std::max<qint64>(length, 0);
    for (const char *lineFeed = data;
         (lineFeed = static_cast<const char *>(std::memchr(lineFeed, '\n', size_t(end - lineFeed)))); ++lineFeed) {
        ++lines;
        lineStart = base + (lineFeed - data) + 1;
    }
}

// Drops bytes from the front of the buffer, keeping what error positions need:
// the line feeds among them and the latest chunk itself.
void VLMTextRtfReaderPrivate::dropFront(int count)
{
    count = std::min(count, inputBuffer.size());
    if (count <= 0)
        return;
    const char *data = inputBuffer.constData();
    lineStartBeforeLastDrop = discardedLineStart;
    countLineFeeds(data, count, discardedBytes, discardedLines, discardedLineStart);
    const int kept = std::min<int>(count, int(lastDiscarded.size()));
    std::memmove(lastDiscarded.data(), lastDiscarded.data() + kept, lastDiscarded.size() - size_t(kept));
    std::memcpy(lastDiscarded.data() + (lastDiscarded.size() - size_t(kept)), data + count - kept, size_t(kept));
    inputBuffer.remove(0, count);
    discardedBytes += count;
}

// The part of skipBytes that drops bytes or reads on.
void VLMTextRtfReaderPrivate::skipAndDiscard(qint64 n)
{
    qint64 target = readPosition + std::max<qint64>(n, 0);
    // A skip past the buffer consumes the device too, a chunk at a time, so
    // that memory stays bounded whatever the count.
    while (target > inputBuffer.size()) {
        const int held = inputBuffer.size();
        dropFront(held);
        target -= held;
        readPosition = 0;
        if (!appendChunk(MaxReadSize)) {
            target = 0;
            break;
        }
    }
    readPosition = int(target);
    if (readPosition > DiscardStep) {
        dropFront(DiscardStep);
        readPosition -= DiscardStep;
    }
}

void VLMTextRtfReaderPrivate::runMainLoop()
{
    bool ok = true;
    for (;;) {
        const char c = peekByte(0, &ok);
        if (!ok)
            break;
        stepStart = absolutePosition();
        switch (c) {
        case '\r':
        case '\n':
            skipBytes(1);
            break;
        case '\\':
            noteError(readControlWord());
            break;
        case '{':
            flushText();
            noteError(beginGroup());
            skipBytes(1);
            break;
        case '}':
            flushText();
            noteError(endGroup());
            skipBytes(1);
            break;
        default:
            if (dataMode == HexMode) {
                readHexRun();
                break;
            }
            if (c == ';' && (destination == Destination::ColourTable
                             || destination == Destination::ExpandedColourTable)) {
                pendingText += QLatin1Char(';');
                skipBytes(1);
                flushText();
                break;
            }
            {
                // Take the whole run of plain bytes held in the buffer at once;
                // each byte is the character with the same number.
                const char *data = inputBuffer.constData();
                int end = readPosition + 1;
                const int held = inputBuffer.size();
                while (end < held && !textRunEnds[uchar(data[end])])
                    ++end;
                pendingText += QLatin1String(data + readPosition, end - readPosition);
                skipBytes(end - readPosition);
            }
            break;
        }
    }
    // Text still pending when the input ends (a group left open, or text
    // after the last brace) is handed on rather than lost.
    flushText();
    applyPendingBlockFormats();
}

// One run of hexadecimal digits becomes object data; anything else in
// hexadecimal mode is passed over.
int VLMTextRtfReaderPrivate::readHexRun()
{
    int run = 0;
    bool ok = true;
    while (run < MaxHexRun && isHexDigit(peekByte(run, &ok)) && ok)
        ++run;
    if (run == 0) {
        skipBytes(1);
        return NoError;
    }
    objectData += QByteArray::fromHex(QByteArray::fromRawData(inputBuffer.constData() + readPosition, run));
    skipBytes(run);
    return NoError;
}

int VLMTextRtfReaderPrivate::readControlWord()
{
    peekByte(LexingWindow);
    const int window = std::min(inputBuffer.size() - readPosition, LexingWindow);
    if (window < 2) {
        flushText();
        skipBytes(1);
        return UnexpectedEndOfFile;
    }
    const char *word = inputBuffer.constData() + readPosition;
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
            skipBytes(1);
            bool ok = true;
            while (isLetter(peekByte(0, &ok)) && ok)
                skipBytes(1);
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
        flushTextBefore(id);
        skipBytes(taken);
        return dispatchKeyword(id, hasParameter, parameter);
    }

    const int id = lookupKeyword(word, 2);
    flushTextBefore(id);
    skipBytes(taken);
    return dispatchKeyword(id, false, 0);
}

// Pending text is flushed before every control word. Body text may wait
// across words that only add characters (escapes, \u, special characters):
// they change no format, so one insertion of the whole run reads the same.
void VLMTextRtfReaderPrivate::flushTextBefore(int identifier)
{
    const bool bodyText = destination == Destination::BodyText || destination == Destination::FieldResult;
    if (bodyText && skipCounter == 0 && identifier >= 0 && onlyAddsCharacters(Keyword(identifier)))
        return;
    flushText();
}

int VLMTextRtfReaderPrivate::handleTokenizerKeyword(Keyword id, bool hasParameter, int parameter)
{
    switch (id) {
    case Keyword::Uc:
        unicodeSkipCount = hasParameter ? parameter : 0;
        return NoError;
    case Keyword::U:
        return readUnicodeCharacter(hasParameter, parameter);
    case Keyword::HexEscape:
        return readHexEscape();
    case Keyword::Bin:
        return readBinaryData(parameter, true);
    default:
        return AssertionError;
    }
}

// The fallback after \u is skipped by byte count; it is never parsed. The
// count never swallows a brace: a fallback shorter than \uc says (as in
// "{\uc2\u228\'e8a}") would otherwise take the group's end with it.
int VLMTextRtfReaderPrivate::readUnicodeCharacter(bool hasParameter, int parameter)
{
    pendingText += hasParameter ? QChar(ushort(quint32(parameter) & 0xFFFFu)) : QChar(QLatin1Char('?'));
    const qint64 count = std::max(unicodeSkipCount, 0);
    const char b0 = peekByte(0);
    const char b1 = peekByte(1);
    if (b0 == '\\' && b1 == '\'') {
        skipFallback(4 * count);
    } else if (b0 == '\r' && b1 == '\n' && peekByte(2) == '\\' && peekByte(3) == '\'') {
        skipFallback(2 + 4 * count);
    } else if ((b0 == '\r' || b0 == '\n') && b1 == '\\' && peekByte(2) == '\'') {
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
        const char c = peekByte(0, &ok);
        if (!ok || c == '{' || c == '}')
            return;
        skipBytes(1);
    }
}

// \'hh, decoded in the current font's code page or else the document's.
int VLMTextRtfReaderPrivate::readHexEscape()
{
    const int codePage = fontCodePage != -1 ? fontCodePage : documentCodePage;
    const int maxBytes = std::min(VLMCodePages::maxCharSize(codePage), 2);
    char bytes[2];
    int count = 0;
    while (count < maxBytes) {
        bool firstOk = false;
        bool secondOk = false;
        const char first = peekByte(0, &firstOk);
        const char second = firstOk ? peekByte(1, &secondOk) : '\0';
        const int value = escapedByteValue(first, second);
        skipBytes(2);
        if (!firstOk || !secondOk || value < 0)
            return InvalidParameter;
        bytes[count++] = char(value);
        if (count >= maxBytes || peekByte(0) != '\\' || peekByte(1) != '\'')
            break;
        skipBytes(2);
    }
    pendingText += VLMCodePages::decodeChar(bytes, count, codePage);
    return NoError;
}

// \bin N: the next N bytes are raw object data. The device is read on until
// they are all there; an input that ends first leaves them to be read as RTF.
// In a skipped group the bytes are passed over without being kept: read as
// RTF they could open or close groups.
int VLMTextRtfReaderPrivate::readBinaryData(int count, bool keep)
{
    if (count <= 0)
        return NoError;
    const qint64 needed = qint64(readPosition) + count + 1;
    while (inputBuffer.size() < needed && !device->atEnd()) {
        const qint64 missing = needed - inputBuffer.size();
        const QByteArray more = device->read(std::min<qint64>(missing, 1 << 20));
        if (more.isEmpty())
            break;
        inputBuffer += more;
    }
    if (inputBuffer.size() < needed)
        return InvalidParameter;
    if (keep)
        objectData = inputBuffer.mid(readPosition, count);
    skipBytes(count);
    return NoError;
}
