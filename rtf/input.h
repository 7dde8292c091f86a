// The input: a window of bytes over the device, the read position in it, and
// what is needed to give any recent offset its line and column.
#ifndef VLM_INPUT_H
#define VLM_INPUT_H

#include "textrtfreader.h"

#include <QByteArray>

#include <array>

class QIODevice;

class VLMRtfInput
{
public:
    explicit VLMRtfInput(QIODevice *device)
        : device(device)
    {
    }

    QIODevice *device = nullptr;  // not owned

    // Nearly every byte asked for is already held, so that case is answered
    // inline; the device is only asked beyond it.
    char peekByte(qint64 offset, bool *ok = nullptr)
    {
        const qint64 index = readPosition + offset;
        if (index >= 0 && index < buffer.size()) {
            if (ok)
                *ok = true;
            return buffer.constData()[index];
        }
        return peekBeyondBuffer(index, ok);
    }
    // Most skips stay within the held bytes and leave nothing to drop; they
    // only move the read position on.
    void skipBytes(qint64 n)
    {
        const qint64 target = readPosition + n;
        if (n >= 0 && target <= buffer.size() && target <= DiscardStep)
            readPosition = int(target);
        else
            skipAndDiscard(n);
    }

    // The bytes held from the read position on, and how many there are.
    const char *current() const { return buffer.constData() + readPosition; }
    int held() const { return buffer.size() - readPosition; }
    // Whether the bytes held from the start of the input begin with prefix.
    bool startsWith(const char *prefix) const { return buffer.startsWith(prefix); }
    const QByteArray &heldBytes() const { return buffer; }

    qint64 absolutePosition() const { return discardedBytes + readPosition; }
    VLMRtfErrorPosition positionAt(qint64 offset) const;

    // Takes count raw bytes (for \bin) after reading on until they are all
    // held. False when the input ends first; the bytes then stay to be read.
    bool takeBinary(int count, QByteArray *bytes);

    static void countLineFeeds(const char *data, qint64 length, qint64 base, int &lines, qint64 &lineStart);

private:
    static constexpr int DiscardStep = 1024;  // bytes dropped from the front of the buffer at a time

    char peekBeyondBuffer(qint64 index, bool *ok);
    void skipAndDiscard(qint64 n);
    bool appendChunk(qint64 maxSize);
    void dropFront(int count);

    QByteArray buffer;
    int readPosition = 0;
    qint64 discardedBytes = 0;           // bytes dropped from the front of buffer
    int discardedLines = 0;              // line feeds among them
    qint64 discardedLineStart = 0;       // offset just after the last of those line feeds
    qint64 lineStartBeforeLastDrop = 0;  // the same, before the latest chunk was dropped
    std::array<char, 1024> lastDiscarded{};  // the latest dropped chunk, for error positions
};

#endif
