// What an enhanced metafile holds before it is drawn: its frame and size,
// and a checked copy of its records for the converter.
#ifndef VLM_EMFINFO_H
#define VLM_EMFINFO_H

#include <QByteArray>
#include <QRectF>
#include <QSize>

class VLMEmfInfo
{
public:
    // Reads the header and walks the records. Records that break a limit,
    // that point outside themselves or at objects that cannot exist, and
    // records that draw nothing the converter needs, are left out of the
    // copy; it ends with an end record after the last good one.
    explicit VLMEmfInfo(const QByteArray &bytes);

    bool isValid() const { return valid; }
    // The copy, followed by zero bytes that are not part of it.
    const QByteArray &convertData() const { return data; }
    qint64 convertLength() const { return length; }
    // The size at 96 dpi of the header's frame.
    QSize frameSize() const { return size; }
    // The frame in the reference device's pixels, from the top left of the
    // header's bounds: the coordinates of the converter's drawing.
    QRectF frameInBounds() const { return frame; }

private:
    bool valid = false;
    QByteArray data;
    qint64 length = 0;
    QSize size;
    QRectF frame;
};

#endif
