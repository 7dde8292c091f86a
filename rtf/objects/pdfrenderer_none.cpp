// PDF pictures in a build without the PDF renderer: every PDF picture is one
// that cannot be rendered, as undecodable picture data is.
#include "pdfrenderer.h"

QImage VLMPdfRenderer::renderPdfPage(const QByteArray &, int, const QByteArray &, qint64)
{
    return QImage();
}
