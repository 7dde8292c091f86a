// Pictures: \pict groups whose PNG, JPEG, WMF or EMF bytes become document images.
#include "pictures.h"

#include "../documentwriter.h"
#include "../format/paragraphformat.h"
#include "../formatproperties.h"
#include "../qtcompat.h"
#include "../textstate.h"
#include "imagelimits.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Truncated toward zero; a resolution far beyond any screen's cannot push a
// length past the int range.
int truncatedPixels(double pixels)
{
    if (pixels >= double(INT_MAX))
        return INT_MAX;
    if (pixels <= double(INT_MIN))
        return INT_MIN;
    return int(pixels);
}

// Halves round upward, as qRound does for positive values, but in doubles:
// a scale near INT_MAX times a large size is far outside the int range.
double roundedUp(double value)
{
    return std::floor(value + 0.5);
}

bool isJpegName(const QString &name)
{
    return name.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace VLMPictures {

QImage normalisedImage(QImage image)
{
    if (image.isNull())
        return image;
    const QImage::Format format = image.format();
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const qint64 lineBytes = image.bytesPerLine();
    const qint64 pixelBytes = (qint64(image.width()) * image.depth() + 7) / 8;
    if (pixelBytes < lineBytes) {
        for (int y = 0; y < image.height(); ++y)
            std::memset(image.scanLine(y) + pixelBytes, 0, size_t(lineBytes - pixelBytes));
    }
    return image;
}

QImage readImage(const QByteArray &bytes, const QByteArray &format, QByteArray *detectedFormat, qint64 pixelLimit,
                 DecodeFailure *failure, QSize *declaredSize)
{
    DecodeFailure unused;
    DecodeFailure &why = failure ? *failure : unused;
    why = DecodeFailure::None;
    pixelLimit = std::min(pixelLimit, MaxImagePixels);
    // Even the header is not read from data that asks too much of its
    // decoder: PNG text chunks are unpacked with the header.
    if (!VLMImageLimits::decodable(bytes)) {
        why = DecodeFailure::OverDecoderLimit;
        return QImage();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format);
    if (format.isEmpty())
        reader.setAutoDetectImageFormat(true);
    reader.setAutoTransform(true);

    // Qt's PNG decoder reads no further than the signature, but asking for
    // the size skips that check, and the PNG library then writes its
    // complaint straight to standard error, past Qt's logging.
    if (reader.format().toLower() == "png" && !reader.canRead()) {
        why = DecodeFailure::Corrupt;
        return QImage();
    }
    // The size a header declares is known before any pixel is allocated.
    const QSize declared = reader.size();
    if (declaredSize && declared.isValid())
        *declaredSize = declared;
    if (declared.isValid() && qint64(declared.width()) * declared.height() > pixelLimit) {
        why = DecodeFailure::OverPixelBudget;
        return QImage();
    }
    // Asked before reading: once its data is consumed, a reader that
    // recognised the format by the content no longer names it.
    const QByteArray name = reader.format();
    QImage image = reader.read();
    // A reader that could not tell the size beforehand is held to the
    // budget afterwards.
    if (image.isNull()) {
        if (VLMQtCompat::overImageAllocationLimit(declared))
            why = DecodeFailure::OverPixelBudget;
        else if (reader.error() == QImageReader::UnsupportedFormatError)
            why = DecodeFailure::NoDecoder;
        else
            why = DecodeFailure::Corrupt;
        return QImage();
    }
    if (qint64(image.width()) * image.height() > pixelLimit) {
        why = DecodeFailure::OverPixelBudget;
        return QImage();
    }
    if (detectedFormat)
        *detectedFormat = name;
    return normalisedImage(std::move(image));
}

QImage loadImage(const QByteArray &bytes, const QByteArray &format, QByteArray *detectedFormat, qint64 pixelLimit,
                 DecodeFailure *failure, QSize *declaredSize)
{
    DecodeFailure named = DecodeFailure::None;
    if (!format.isEmpty()) {
        QImage image = readImage(bytes, format, detectedFormat, pixelLimit, &named, declaredSize);
        if (!image.isNull()) {
            if (failure)
                *failure = DecodeFailure::None;
            return image;
        }
    }
    DecodeFailure recognised = DecodeFailure::None;
    QImage image = readImage(bytes, QByteArray(), detectedFormat, pixelLimit, &recognised, declaredSize);
    if (failure)
        *failure = image.isNull() ? std::max(named, recognised) : DecodeFailure::None;
    return image;
}

QString imageKey(const QImage &image)
{
    if (image.isNull())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md4);
    const int lineBytes = image.bytesPerLine();
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArray::fromRawData(reinterpret_cast<const char *>(image.constScanLine(y)), lineBytes));
    const QByteArray digest = hash.result();
    QString key;
    key.reserve(digest.size() * 4);
    for (int i = 0; i < digest.size(); ++i) {
        if (i > 0)
            key += QLatin1Char('-');
        key += QStringLiteral("%1").arg(uint(uchar(digest.at(i))), 3, 10, QLatin1Char('0'));
    }
    return key;
}

} // namespace VLMPictures

void VLMRtfPictures::startRead()
{
    imageCounter = 1;
    imagePixelsRead = 0;
}

int VLMRtfPictures::handleKeyword(const VLMRtfWord &word, Context &context)
{
    const int parameter = word.parameter;
    switch (word.id) {
    case Keyword::Pict:
        context.destination = Destination::Picture;
        context.text.dataMode = HexMode;
        return NoError;
    case Keyword::Pngblip:
        pictureFormat = QStringLiteral("PNG");
        context.text.dataMode = HexMode;
        return NoError;
    case Keyword::Jpegblip:
        pictureFormat = QStringLiteral("JPEG");
        context.text.dataMode = HexMode;
        return NoError;
    case Keyword::Wmetafile:
        pictureFormat = QStringLiteral("WMF");
        context.text.dataMode = HexMode;
        return NoError;
    case Keyword::Emfblip:
        pictureFormat = QStringLiteral("emf");
        context.text.dataMode = HexMode;
        return NoError;
    case Keyword::Picscalex:
        scaleX = parameter;
        return NoError;
    case Keyword::Picscaley:
        scaleY = parameter;
        return NoError;
    case Keyword::Picw:
        pictureWidth = parameter;
        return NoError;
    case Keyword::Pich:
        pictureHeight = parameter;
        return NoError;
    case Keyword::Picwgoal:
        goalWidth = truncatedPixels(twipsToPixels(parameter));
        return NoError;
    case Keyword::Pichgoal:
        goalHeight = truncatedPixels(twipsToPixels(parameter));
        return NoError;
    default:
        return AssertionError;
    }
}

// How many pixels the next picture may have: the limit of one image, or
// what is left of the read's budget.
qint64 VLMRtfPictures::imagePixelLimit() const
{
    return std::min(VLMPictures::MaxImagePixels, VLMPictures::MaxReadImagePixels - imagePixelsRead);
}

// Counts a decoded or rendered image against the read's budget and returns
// its key; a null image counts nothing and has no key.
QString VLMRtfPictures::admitImage(const QImage &image)
{
    if (image.isNull())
        return QString();
    imagePixelsRead += qint64(image.width()) * image.height();
    return VLMPictures::imageKey(image);
}

void VLMRtfPictures::resetSettings()
{
    mathMLSource.clear();
    pictureFileName.clear();
    pictureFormat.clear();
    pictureWidth = -1;
    pictureHeight = -1;
    goalWidth = -1;
    goalHeight = -1;
    scaleX = -1;
    scaleY = -1;
}

void VLMRtfPictures::finishPicture(Insertion &insertion)
{
    const QByteArray &objectData = insertion.objectData;
    // A group without data leaves the settings for the picture that has it.
    if (objectData.isEmpty())
        return;

    QByteArray detectedFormat;
    VLMPictures::DecodeFailure failure = VLMPictures::DecodeFailure::None;
    QSize declared;
    const QImage image = VLMPictures::loadImage(objectData, pictureFormat.toLatin1(), &detectedFormat,
                                                imagePixelLimit(), &failure, &declared);
    if (!detectedFormat.isEmpty())
        pictureFormat = QString::fromLatin1(detectedFormat);

    insertion.body.prepareParagraph();

    const QString key = admitImage(image);
    if (!key.isEmpty()) {
        // The image becomes a resource of the document being written, which
        // inside a table cell is the cell's own document, and the format
        // carries the current character format (an anchor, for instance).
        QTextImageFormat format = insertion.writer.imageFormat(image, key, insertion.charFormat);
        // JPEG keeps the bytes as read, so that saving does not encode again.
        if (isJpegName(pictureFormat))
            format.setProperty(VLMTextFormat::ImageRawData, objectData);
        format.setProperty(VLMTextFormat::ImageFormat, pictureFormat);
        if (!pictureFileName.isEmpty()) {
            format.setProperty(VLMTextFormat::ImageFileName, pictureFileName);
        } else {
            format.setProperty(VLMTextFormat::ImageFileName, QStringLiteral("Image%1").arg(imageCounter));
            ++imageCounter;
        }

        double width = image.width();
        double height = image.height();
        if (goalWidth > 0 && goalHeight > 0) {
            width = goalWidth;
            height = goalHeight;
        }
        if (scaleX > 0 && scaleY > 0) {
            width = roundedUp(scaleX * width / 100.0);
            height = roundedUp(scaleY * height / 100.0);
        }
        format.setWidth(width);
        format.setHeight(height);

        if (!mathMLSource.isEmpty())
            format.setProperty(VLMTextFormat::ImageMathML, mathMLSource);
        insertion.writer.insertImage(format);
    } else if (warnings) {
        reportUndecoded(objectData, failure, declared);
    }
    resetSettings();
}

// A picture that gives no image: its format, its size and why, and its bytes
// for a host that keeps them.
void VLMRtfPictures::reportUndecoded(const QByteArray &bytes, VLMPictures::DecodeFailure failure, const QSize &declared)
{
    using VLMPictures::DecodeFailure;
    QString reason;
    switch (failure) {
    case DecodeFailure::None:
    case DecodeFailure::Corrupt:
        reason = QStringLiteral("the data is corrupt");
        break;
    case DecodeFailure::NoDecoder:
        reason = QStringLiteral("no decoder for it in this build");
        break;
    case DecodeFailure::OverDecoderLimit:
        reason = QStringLiteral("the data is cut short or asks its decoder for too much work");
        break;
    case DecodeFailure::OverPixelBudget:
        reason = QStringLiteral("over the pixel budget");
        break;
    }
    QString size;
    if (declared.isValid())
        size = QStringLiteral("%1x%2 pixels").arg(declared.width()).arg(declared.height());
    else if (pictureWidth > 0 && pictureHeight > 0)
        size = QStringLiteral("%1x%2").arg(pictureWidth).arg(pictureHeight);
    else
        size = QStringLiteral("size unknown");
    const QString format = pictureFormat.isEmpty() ? QStringLiteral("unnamed format") : pictureFormat;
    warnings(VLMRtfDiagnostics::PictureNotDecoded,
             QStringLiteral("picture not decoded (%1, %2, %3 bytes): %4").arg(format, size).arg(bytes.size()).arg(reason));
    warnings.undecodedPicture(bytes, pictureFormat);
}

void VLMPictures::copyImageResources(const QTextDocument &from, QTextDocument &to)
{
    QSet<QString> copied;
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (name.isEmpty() || copied.contains(name))
                continue;
            copied.insert(name);
            const QVariant image = from.resource(QTextDocument::ImageResource, QUrl(name));
            if (image.isValid())
                to.addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
    }
}
