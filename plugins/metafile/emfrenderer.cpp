#include "emfrenderer.h"

#include "emfinfo.h"
#include "metafilelimits.h"

#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>

#include <cstdlib>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(char *text) const { std::free(text); }
};

// The drawing description of the metafile's records, or empty.
QByteArray convert(const VLMEmfInfo &info)
{
    // The converter takes writable bytes, though it only writes them on
    // big-endian machines.
    QByteArray bytes = info.convertData();
    generatorOptions options{};
    // No namespace prefix: the converter leaves it off some closing tags.
    options.nameSpace = const_cast<char *>("");
    options.svgDelimiter = true;
    // Dual files carry the same picture as plain records, which the
    // converter reads more completely.
    options.emfplus = false;
    char *out = nullptr;
    size_t outLength = 0;
    const int ok = emf2svg(bytes.data(), size_t(info.convertLength()), &out, &outLength, &options);
    const std::unique_ptr<char, FreeDeleter> owned(out);
    if (!ok || !out || outLength == 0 || qint64(outLength) > VLMMetafileLimits::MaxSvgBytes)
        return QByteArray();
    return QByteArray(out, int(outLength));
}

} // namespace

QImage VLMEmfRenderer::render(const VLMEmfInfo &info, const QSize &imageSize)
{
    if (!info.isValid() || imageSize.isEmpty())
        return QImage();
    const QByteArray svg = convert(info);
    if (svg.isEmpty())
        return QImage();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(imageSize, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    image.fill(Qt::white);
    // The description is in the reference device's pixels from the top left
    // of the metafile's bounds; its frame fills the picture.
    renderer.setViewBox(info.frameInBounds());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(imageSize)));
    return image;
}
