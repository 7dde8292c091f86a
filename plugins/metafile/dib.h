// Device-independent bitmaps as metafiles embed them: a bitmap header, a
// colour table and the pixels, with no file header before them.
#ifndef VLM_DIB_H
#define VLM_DIB_H

#include <QImage>
#include <QtGlobal>

namespace VLMDib {

enum Compression : quint32 {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
};

struct Header
{
    qint64 width = 0;
    qint64 height = 0;       // pixels, positive
    bool bottomUp = true;    // the first scan line stored is the bottom one
    int bitCount = 0;
    quint32 compression = Rgb;
    qint64 headerBytes = 0;  // the header, its colour masks and colour table
    qint64 dataBytes = 0;    // the pixel data present after them

    qint64 pixels() const { return width * height; }
};

// Reads and checks the header of a bitmap whose header and colour table lie
// in headerLength bytes and whose pixel data has dataLength bytes: a known
// header size, a sensible size and depth, and enough data for the pixels. The
// pixel limit applies to the declared size, and to compressed bitmaps also in
// proportion to their data.
bool parseHeader(const uchar *data, qint64 headerLength, qint64 dataLength, Header *header, qint64 pixelLimit);

// The same for a bitmap stored in one piece of length bytes, its pixel data
// right after its colour table.
bool parse(const uchar *data, qint64 length, Header *header, qint64 pixelLimit);

// Decodes the bitmap, or gives a null image when parse() refuses it or the
// pixels cannot be decoded. The image has the stored orientation undone:
// scan line 0 is the top.
QImage decode(const uchar *data, qint64 length, qint64 pixelLimit);

} // namespace VLMDib

#endif
