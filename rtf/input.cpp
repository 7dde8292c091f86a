// The input window over the device and the line and column of an offset.
#include "input.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxReadSize = 1024;

} // namespace

// Reads one line of at most maxSize - 1 bytes onto the end of the buffer, as
// QIODevice::readLine would. The line is peeked and then read in one piece:
// readLine itself goes byte by byte on unbuffered devices such as QBuffer.
bool VLMRtfInput::appendChunk(qint64 maxSize)
{
    if (device->atEnd() || maxSize < 2)
        return false;
    const int oldSize = buffer.size();
    buffer.resize(oldSize + int(maxSize - 1));
    char *chunk = buffer.data() + oldSize;
    qint64 got = device->peek(chunk, maxSize - 1);
    if (got > 0) {
        if (const void *lineFeed = std::memchr(chunk, '\n', size_t(got)))
            got = static_cast<const char *>(lineFeed) - chunk + 1;
        got = device->read(chunk, got);
    }
    buffer.resize(oldSize + int(std::max<qint64>(got, 0)));
    return got > 0;
}

// The part of peekByte that asks the device for more input.
char VLMRtfInput::peekBeyondBuffer(qint64 index, bool *ok)
{
    if (index >= buffer.size() && !device->atEnd())
        appendChunk(std::min<qint64>(index - buffer.size() + 256, MaxReadSize));
    if (index >= 0 && index < buffer.size()) {
        if (ok)
            *ok = true;
        return buffer.at(int(index));
    }
    if (ok)
        *ok = false;
    return '?';
}

// Counts the line feeds among length bytes that stand at absolute offset base,
// and moves lineStart just past the last of them. Line feeds are rare in RTF,
// so they are searched for rather than every byte being compared.
void VLMRtfInput::countLineFeeds(const char *data, qint64 length, qint64 base, int &lines, qint64 &lineStart)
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
void VLMRtfInput::dropFront(int count)
{
    count = std::min(count, int(buffer.size()));
    if (count <= 0)
        return;
    const char *data = buffer.constData();
    lineStartBeforeLastDrop = discardedLineStart;
    countLineFeeds(data, count, discardedBytes, discardedLines, discardedLineStart);
    const int kept = std::min<int>(count, int(lastDiscarded.size()));
    std::memmove(lastDiscarded.data(), lastDiscarded.data() + kept, lastDiscarded.size() - size_t(kept));
    std::memcpy(lastDiscarded.data() + (lastDiscarded.size() - size_t(kept)), data + count - kept, size_t(kept));
    buffer.remove(0, count);
    discardedBytes += count;
}

// The part of skipBytes that drops bytes or reads on.
void VLMRtfInput::skipAndDiscard(qint64 n)
{
    qint64 target = readPosition + std::max<qint64>(n, 0);
    // A skip past the buffer consumes the device too, a chunk at a time, so
    // that memory stays bounded whatever the count.
    while (target > buffer.size()) {
        const int heldBytes = buffer.size();
        dropFront(heldBytes);
        target -= heldBytes;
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

// The device is read on until the bytes are all there, beyond the window;
// the byte after them must be there too, as the caller reads on from it.
bool VLMRtfInput::takeBinary(int count, QByteArray *bytes)
{
    const qint64 needed = qint64(readPosition) + count + 1;
    while (buffer.size() < needed && !device->atEnd()) {
        const qint64 missing = needed - buffer.size();
        const QByteArray more = device->read(std::min<qint64>(missing, 1 << 20));
        if (more.isEmpty())
            break;
        buffer += more;
    }
    if (buffer.size() < needed)
        return false;
    if (bytes)
        *bytes = buffer.mid(readPosition, count);
    skipBytes(count);
    // The run is dropped at once: left in the window, it would go a step at a
    // time, and every later step would move all the rest of it again.
    if (readPosition > DiscardStep) {
        dropFront(readPosition);
        readPosition = 0;
    }
    return true;
}

// Line and column of an absolute input offset. The offset lies in the buffer,
// or, when the step that failed crossed a discard, in the chunk dropped last.
VLMRtfErrorPosition VLMRtfInput::positionAt(qint64 offset) const
{
    VLMRtfErrorPosition position;
    position.offset = offset;
    qint64 lineStart = discardedLineStart;
    int lines = discardedLines;
    const char *begin = buffer.constData();
    qint64 end = offset - discardedBytes;
    if (end < 0) {
        // Count back out of the chunk that was dropped last.
        const qint64 chunkStart = discardedBytes - qint64(lastDiscarded.size());
        const qint64 inChunk = std::max<qint64>(0, offset - chunkStart);
        for (qint64 i = inChunk; i < qint64(lastDiscarded.size()); ++i) {
            if (lastDiscarded[size_t(i)] == '\n')
                --lines;
        }
        lineStart = lineStartBeforeLastDrop;
        for (qint64 i = inChunk - 1; i >= 0; --i) {
            if (lastDiscarded[size_t(i)] == '\n') {
                lineStart = chunkStart + i + 1;
                break;
            }
        }
        end = 0;
    }
    countLineFeeds(begin, std::min<qint64>(end, buffer.size()), discardedBytes, lines, lineStart);
    position.line = lines + 1;
    position.column = int(offset - lineStart) + 1;
    return position;
}
