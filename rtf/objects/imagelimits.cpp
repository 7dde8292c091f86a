/*
 * Tells pictures apart by their leading bytes and walks PNG or JPEG structure without
 * decompressing anything. A PNG is stepped through chunk by chunk and must reach IEND; a JPEG is
 * scanned marker by marker, and running out of data there is no reason for refusal. Both walks
 * stop at the first exceeded limit and keep no state between calls.
 */
#include "imagelimits.h"

#include <algorithm>
#include <cstring>

namespace {

quint32 bigEndian32(const uchar *bytes)
{
    // Each byte is widened first: shifted as an int, a top byte of 0x80 or more would overflow
    // into the sign.
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

int bigEndian16(const uchar *bytes)
{
    return (int(bytes[0]) << 8) | int(bytes[1]);
}

// ---- PNG: a signature, then chunks of a length, a type, data and a CRC.

const uchar pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(const QByteArray &bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), pngSignature, 8) == 0;
}

// An international text chunk: keyword, zero, then its compression flag.
bool isCompressedInternationalText(const uchar *data, qint64 length)
{
    const void *end = std::memchr(data, 0, size_t(length));
    if (!end)
        return false;
    // With the keyword "Title" the zero is at index 5 and the flag at 6.
    const qint64 flag = static_cast<const uchar *>(end) - data + 1;
    return flag < length && data[flag] != 0;
}

bool pngDecodable(const QByteArray &bytes)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    int compressedTexts = 0;
    for (qint64 at = 8; at + 8 <= size;) {
        const qint64 length = bigEndian32(data + at);
        const uchar *type = data + at + 4;
        // The 12 bytes are length, type and CRC. In 64 bits, a length near 2^32 cannot wrap, so
        // the walk always moves forward.
        const qint64 next = at + 12 + length;
        if (next > size)
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        if (std::memcmp(type, "zTXt", 4) == 0
            || (std::memcmp(type, "iTXt", 4) == 0 && isCompressedInternationalText(data + at + 8, length))) {
            if (++compressedTexts > VLMImageLimits::MaxPngCompressedTexts)
                return false;
        }
        at = next;
    }
    return false;
}

// ---- JPEG: markers with segments; entropy-coded data follows each scan
// header up to the next marker.

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes.at(0)) == 0xFF && uchar(bytes.at(1)) == 0xD8 && uchar(bytes.at(2)) == 0xFF;
}

bool isFrameHeader(uchar marker)
{
    // C4, C8 and CC lie in this range but carry no frame dimensions.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegDecodable(const QByteArray &bytes)
{
    const uchar *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 pixels = 0;
    qint64 scans = 0;
    qint64 at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            ++at;  // entropy-coded data, or stray bytes a decoder skips too
            continue;
        }
        const uchar marker = data[at + 1];
        if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            // A fill byte advances by one only, since the second 0xFF may itself begin a marker.
            at += marker == 0xFF ? 1 : 2;  // fill byte, stuffed zero, restart marker
            continue;
        }
        if (marker == 0xD9)
            break;
        if (at + 4 > size)
            break;
        const int length = bigEndian16(data + at + 2);
        if (isFrameHeader(marker) && at + 9 <= size)
            pixels = qint64(bigEndian16(data + at + 5)) * bigEndian16(data + at + 7);
        if (marker == 0xDA) {
            ++scans;
            // At 8192 x 8192 (2^26 pixels), 16 scans just reach 2^30 and pass; the 17th is
            // refused.
            if (scans > VLMImageLimits::MaxJpegScans || scans * pixels > VLMImageLimits::MaxJpegScanPixels)
                return false;
        }
        // The length counts its own two bytes; smaller values are raised to 2.
        at += 2 + std::max(length, 2);
    }
    return true;
}

} // namespace

namespace VLMImageLimits {

bool decodable(const QByteArray &bytes)
{
    if (isPng(bytes))
        return pngDecodable(bytes);
    if (isJpeg(bytes))
        return jpegDecodable(bytes);
    return true;
}

} // namespace VLMImageLimits
