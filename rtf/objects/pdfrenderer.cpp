#include "pdfrenderer.h"

#include "pdflimits.h"
#include "pictures.h"

#include <poppler-qt5.h>

#include <QColor>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The renderer's library sets up and tears down process-wide state with its
// first and last document, unguarded: readers on several threads render one
// at a time. Its messages go to Qt's logging, where the host decides what
// becomes of them; the reader leaves the library's message handler alone.
std::mutex &rendererMutex()
{
    static std::mutex mutex;
    return mutex;
}

double pixelCount(const QSizeF &points, double dpi)
{
    return std::ceil(points.width() * dpi / 72.0) * std::ceil(points.height() * dpi / 72.0);
}

// The requested resolution, or a lower one at which the page has at most
// pixelLimit pixels; 0 when the page size is unusable or nothing fits.
double fittedResolution(const QSizeF &points, int resolution, qint64 pixelLimit)
{
    const double width = points.width();
    const double height = points.height();
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0 || pixelLimit < 1)
        return 0;
    const double limit = double(pixelLimit);
    double dpi = resolution;
    const double pixels = pixelCount(points, dpi);
    if (pixels <= limit)
        return dpi;
    dpi *= std::sqrt(limit / pixels) * 0.999;
    return dpi > 0 && pixelCount(points, dpi) <= limit ? dpi : 0;
}

} // namespace

namespace VLMPdfRenderer {

QImage renderPdfPage(const QByteArray &bytes, int resolution, const QByteArray &password, qint64 pixelLimit)
{
    pixelLimit = std::min(pixelLimit, VLMPictures::MaxImagePixels);
    if (bytes.isEmpty() || resolution <= 0 || pixelLimit < 1 || !VLMPdfLimits::renderable(bytes))
        return QImage();

    const std::lock_guard<std::mutex> locker(rendererMutex());
    const std::unique_ptr<Poppler::Document> document(Poppler::Document::loadFromData(bytes, password, password));
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    document->setPaperColor(QColor(255, 255, 255, 255));
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);

    const std::unique_ptr<Poppler::Page> page(document->page(0));
    if (!page)
        return QImage();
    const double dpi = fittedResolution(page->pageSizeF(), resolution, pixelLimit);
    if (dpi <= 0)
        return QImage();
    QImage image = page->renderToImage(dpi, dpi);
    if (image.isNull() || qint64(image.width()) * image.height() > pixelLimit)
        return QImage();
    return VLMPictures::normalisedImage(std::move(image));
}

} // namespace VLMPdfRenderer
