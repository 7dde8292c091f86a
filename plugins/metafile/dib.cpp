#include "dib.h"

#include "metafilelimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

namespace VLMDib {

namespace {

enum HeaderSize : quint32 {
    CoreHeader = 12,  // 16-bit sizes, three-byte colour entries
    InfoHeader = 40,
    Os2Header = 64,
    V4Header = 108,
    V5Header = 124,
};

bool knownHeaderSize(quint32 size)
{
    return size == CoreHeader || size == InfoHeader || size == Os2Header || size == V4Header
        || size == V5Header;
}

bool knownBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool isCompressed(quint32 compression)
{
    return compression == Rle8 || compression == Rle4 || compression == Jpeg || compression == Png;
}

qint64 colourTableEntries(int bitCount, quint32 coloursUsed)
{
    if (bitCount > 0 && bitCount <= 8) {
        const qint64 full = qint64(1) << bitCount;
        return coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
    }
    // A deeper bitmap may carry a palette as a hint for display devices.
    return coloursUsed;
}

// The header fields and the extent of header, masks and colour table; the
// pixel data is not looked at.
bool readHeader(const uchar *data, qint64 length, Header *header)
{
    if (length < 4)
        return false;
    const quint32 size = qFromLittleEndian<quint32>(data);
    if (!knownHeaderSize(size) || length < size)
        return false;

    Header h;
    quint32 coloursUsed = 0;
    qint64 entryBytes = 4;
    if (size == CoreHeader) {
        h.width = qFromLittleEndian<quint16>(data + 4);
        h.height = qFromLittleEndian<quint16>(data + 6);
        h.bitCount = qFromLittleEndian<quint16>(data + 10);
        entryBytes = 3;
    } else {
        h.width = qFromLittleEndian<qint32>(data + 4);
        const qint32 height = qFromLittleEndian<qint32>(data + 8);
        h.bottomUp = height > 0;
        h.height = height < 0 ? -qint64(height) : height;
        h.bitCount = qFromLittleEndian<quint16>(data + 14);
        h.compression = qFromLittleEndian<quint32>(data + 16);
        coloursUsed = qFromLittleEndian<quint32>(data + 32);
    }
    if (h.width <= 0 || h.height <= 0 || h.compression > AlphaBitFields || coloursUsed > (1u << 16))
        return false;
    if (h.compression == Jpeg || h.compression == Png)
        h.bitCount = 0;
    else if (!knownBitCount(h.bitCount))
        return false;
    // Run-length data is stored bottom-up only, in the depth it is made for.
    if ((h.compression == Rle8 && h.bitCount != 8) || (h.compression == Rle4 && h.bitCount != 4))
        return false;
    if (isCompressed(h.compression) && !h.bottomUp)
        return false;

    qint64 masks = 0;
    if (size == InfoHeader && h.compression == BitFields)
        masks = 12;
    else if (size == InfoHeader && h.compression == AlphaBitFields)
        masks = 16;
    h.headerBytes = size + masks + colourTableEntries(h.bitCount, coloursUsed) * entryBytes;
    if (h.headerBytes > length)
        return false;
    *header = h;
    return true;
}

// Whether the pixel data is there for the declared size, within the limit.
bool dataFits(Header *header, qint64 dataLength, qint64 pixelLimit)
{
    header->dataBytes = dataLength;
    if (dataLength < 0 || header->pixels() > pixelLimit)
        return false;
    if (isCompressed(header->compression))
        return header->pixels() <= dataLength * VLMMetafileLimits::MaxPixelsPerCompressedByte + 65536;
    const qint64 stride = ((header->width * header->bitCount + 31) / 32) * 4;
    return stride * header->height <= dataLength;
}

// A bitmap in a format the image reader knows, size checked first. Only the
// named format is tried: recognising the content could hand a metafile
// inside a bitmap back to the metafile reader, and so on without end.
QImage decodeEmbedded(const QByteArray &bytes, const char *format, qint64 pixelLimit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > pixelLimit)
        return QImage();
    return reader.read();
}

} // namespace

bool parseHeader(const uchar *data, qint64 headerLength, qint64 dataLength, Header *header, qint64 pixelLimit)
{
    Header h;
    if (!readHeader(data, headerLength, &h) || !dataFits(&h, dataLength, pixelLimit))
        return false;
    *header = h;
    return true;
}

bool parse(const uchar *data, qint64 length, Header *header, qint64 pixelLimit)
{
    Header h;
    if (!readHeader(data, length, &h) || !dataFits(&h, length - h.headerBytes, pixelLimit))
        return false;
    *header = h;
    return true;
}

QImage decode(const uchar *data, qint64 length, qint64 pixelLimit)
{
    Header h;
    if (!parse(data, length, &h, pixelLimit))
        return QImage();
    const char *bits = reinterpret_cast<const char *>(data + h.headerBytes);
    if (h.compression == Jpeg || h.compression == Png)
        return decodeEmbedded(QByteArray(bits, int(h.dataBytes)), h.compression == Jpeg ? "jpeg" : "png", pixelLimit);

    // The image reader knows the bitmap file, which is this bitmap behind a
    // 14-byte file header naming where the pixels start.
    constexpr int fileHeaderBytes = 14;
    QByteArray file(fileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(fileHeaderBytes + length), file.data() + 2);
    qToLittleEndian<quint32>(quint32(fileHeaderBytes + h.headerBytes), file.data() + 10);
    file.append(reinterpret_cast<const char *>(data), int(length));
    QImage image = decodeEmbedded(file, "bmp", pixelLimit);
    if (image.isNull() || image.width() != h.width || image.height() != h.height)
        return QImage();
    return image;
}

} // namespace VLMDib
