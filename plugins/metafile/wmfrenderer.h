// Draws a Windows metafile with QPainter: the metafile library reads the
// records and calls back for each drawing operation.
#ifndef VLM_WMFRENDERER_H
#define VLM_WMFRENDERER_H

#include "wmfinfo.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <memory>

class VLMWmfRenderer
{
public:
    explicit VLMWmfRenderer(const VLMWmfInfo &info);
    ~VLMWmfRenderer();

    // The size at 96 dpi: the frame's, or for a metafile whose frame is
    // the bounds of its drawing, those found by a scan that draws nothing.
    // Invalid when the metafile cannot be read or draws nothing.
    QSize size();

    // Draws the metafile onto a white image of the given size; a null
    // image when it cannot be drawn, or not within the time limit.
    QImage render(const QSize &imageSize);

    // The library's state while it reads one metafile (in the source file).
    struct Session;

private:
    bool scanBounds();

    const VLMWmfInfo &info;
    bool scanned = false;
    bool scanFailed = false;
    QRectF deviceBounds;
};

#endif
