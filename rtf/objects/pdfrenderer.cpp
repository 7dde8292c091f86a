#include "pdfrenderer.h"

#include "pdflimits.h"
#include "pictures.h"

#include "popplerqt.h"

#include <QColor>
#include <QSizeF>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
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

// A page that asks its renderer for more work than the counts before
// rendering can see (forms reached in ways they do not follow) is given up
// after this much processor time of the rendering thread, and gives no
// picture. Processor time rather than wall time: a busy machine must not
// cost an ordinary page its picture.
constexpr std::chrono::milliseconds maxRenderTime(2000);

std::chrono::nanoseconds threadCpuTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Carried through the renderer to its abort check, which runs on the
// rendering thread.
struct RenderWatch
{
    std::chrono::nanoseconds deadline;
    bool abandoned = false;
};

bool renderTakesTooLong(const QVariant &closure)
{
    auto *watch = reinterpret_cast<RenderWatch *>(closure.value<quintptr>());
    if (threadCpuTime() > watch->deadline)
        watch->abandoned = true;
    return watch->abandoned;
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
    RenderWatch watch;
    watch.deadline = threadCpuTime() + maxRenderTime;
    QImage image = page->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                                       renderTakesTooLong, QVariant::fromValue(quintptr(&watch)));
    if (watch.abandoned || image.isNull() || qint64(image.width()) * image.height() > pixelLimit)
        return QImage();
    return VLMPictures::normalisedImage(std::move(image));
}

} // namespace VLMPdfRenderer
