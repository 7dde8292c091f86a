// Decoding picture bytes and naming decoded images, shared by the picture and
// PDF picture destinations.
#ifndef VLM_PICTURES_H
#define VLM_PICTURES_H

#include <QByteArray>
#include <QImage>
#include <QString>

class QTextDocument;

namespace VLMPictures {

// The most pixels one decoded or rendered image may have (8192 x 8192). A
// picture header can declare any size, so a declared size over the limit is
// refused before any pixel is allocated.
constexpr qint64 MaxImagePixels = qint64(1) << 26;

// The most pixels one read may decode or render in all, each picture counted
// every time it appears: a small input repeating one huge picture must not
// keep the reader busy for minutes.
constexpr qint64 MaxReadImagePixels = qint64(4) << 26;

// Decodes the bytes with Qt's image reader, in the named format or, for an
// empty name, in the format the reader recognises. Where detectedFormat is
// given, it receives the reader's format name when an image results. An
// image of more than pixelLimit pixels (at most MaxImagePixels) is not
// decoded. The image is normalised (see below).
QImage readImage(const QByteArray &bytes, const QByteArray &format, QByteArray *detectedFormat = nullptr,
                 qint64 pixelLimit = MaxImagePixels);

// readImage in the named format first, then by recognition.
QImage loadImage(const QByteArray &bytes, const QByteArray &format, QByteArray *detectedFormat = nullptr,
                 qint64 pixelLimit = MaxImagePixels);

// The resource name of an image: the MD4 digest of its scan lines as 16
// three-digit decimal numbers joined by "-"; empty for a null image.
QString imageKey(const QImage &image);

// Prepares a decoded image so that its key depends on its pixels alone: an
// image with a colour table becomes a 32-bit image (equal indices under
// different colour tables must not share a resource), and the bytes that
// pad a scan line beyond its pixels, which decoders leave uninitialised,
// are zeroed.
QImage normalisedImage(QImage image);

// Gives a document the image resources that the pictures of another
// document use. Moving text between documents copies the image formats but
// not the resources they name.
void copyImageResources(const QTextDocument &from, QTextDocument &to);

} // namespace VLMPictures

#endif
