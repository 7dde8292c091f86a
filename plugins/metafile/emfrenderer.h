// Draws an enhanced metafile: the converter turns its records into a
// drawing description, which Qt's SVG renderer paints.
#ifndef VLM_EMFRENDERER_H
#define VLM_EMFRENDERER_H

#include <QImage>
#include <QSize>

class VLMEmfInfo;

class VLMEmfRenderer
{
public:
    // Draws the metafile's frame onto a white image of the given size; a
    // null image when it cannot be converted or drawn.
    static QImage render(const VLMEmfInfo &info, const QSize &imageSize);
};

#endif
