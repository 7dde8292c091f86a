// Decoding picture bytes and naming decoded images, shared by the picture and
// PDF picture destinations.
#ifndef VLM_PICTURES_H
#define VLM_PICTURES_H

#include "../readerdefs.h"
#include "../reporting.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;
class VLMRtfDocumentWriter;
class VLMRtfTextState;

namespace VLMPictures {

// The most pixels one decoded or rendered image may have (8192 x 8192). A
// picture header can declare any size, so a declared size over the limit is
// refused before any pixel is allocated.
constexpr qint64 MaxImagePixels = qint64(1) << 26;

// The most pixels one read may decode or render in all, each picture counted
// every time it appears: a small input repeating one huge picture must not
// keep the reader busy for minutes.
constexpr qint64 MaxReadImagePixels = qint64(4) << 26;

// Why bytes gave no image, for the diagnostics, in rising order of
// gravity: loadImage keeps the gravest reason of its attempts.
enum class DecodeFailure : int {
    None = 0,
    NoDecoder,        // no image reader of this build knows the data
    Corrupt,          // a decoder took the data and failed
    OverDecoderLimit, // the data asks its decoder for too much work (imagelimits.h)
    OverPixelBudget,  // more pixels than one picture or the rest of the read may have
};

// Decodes the bytes with Qt's image reader, in the named format or, for an
// empty name, in the format the reader recognises. Where detectedFormat is
// given, it receives the reader's format name when an image results. An
// image of more than pixelLimit pixels (at most MaxImagePixels) is not
// decoded. The image is normalised (see below).
// failure, where given, receives why no image resulted and declaredSize
// the size the data's header declares, when it does.
QImage readImage(const QByteArray &bytes, const QByteArray &format, QByteArray *detectedFormat = nullptr,
                 qint64 pixelLimit = MaxImagePixels, DecodeFailure *failure = nullptr, QSize *declaredSize = nullptr);

// readImage in the named format first, then by recognition.
QImage loadImage(const QByteArray &bytes, const QByteArray &format, QByteArray *detectedFormat = nullptr,
                 qint64 pixelLimit = MaxImagePixels, DecodeFailure *failure = nullptr, QSize *declaredSize = nullptr);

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

// Pictures and PDF pictures: their settings while a group is read, and the
// image each becomes when its group ends.
class VLMRtfPictures
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;

    // What the picture words may change beside the settings.
    struct Context
    {
        Destination &destination;
        VLMRtfTextState &text;  // the data mode the picture bytes are read in
    };
    // What completing a picture reads and where its image goes.
    struct Insertion
    {
        const QByteArray &objectData;
        const QTextCharFormat &charFormat;
        VLMRtfDocumentWriter &writer;
        VLMRtfBodySteps &body;
    };

    // Every read numbers its unnamed pictures from 1 and has its whole budget.
    void startRead();

    int handleKeyword(const VLMRtfWord &word, Context &context);
    int handlePdfKeyword(const VLMRtfWord &word, Context &context);
    void finishPicture(Insertion &insertion);
    void finishPdfPicture(Insertion &insertion);

    QString pictureFormat;
    QString pictureFileName;
    QString mathMLSource;
    int pictureWidth = -1;
    int pictureHeight = -1;
    int goalWidth = -1;   // pixels
    int goalHeight = -1;  // pixels
    int scaleX = -1;      // percent
    int scaleY = -1;      // percent
    int imageCounter = 1;
    qint64 imagePixelsRead = 0;  // pixels decoded or rendered during this read
    QString pdfFileName;

private:
    qint64 imagePixelLimit() const;
    QString admitImage(const QImage &image);
    void reportUndecoded(const QByteArray &bytes, VLMPictures::DecodeFailure failure, const QSize &declared);
    void resetSettings();
};

#endif
