// The one place the reader renders PDF: the first page of a PDF as an image.
#ifndef VLM_PDFRENDERER_H
#define VLM_PDFRENDERER_H

#include "pictures.h"

#include <QByteArray>
#include <QImage>

namespace VLMPdfRenderer {

// Page 1 of the PDF rendered at the resolution (dots per inch) on white
// paper, opened with the password. A null image when the bytes are empty,
// the document cannot be loaded, is locked without the right password, or
// has no page. A page that would render to more than pixelLimit pixels (at
// most the limit of one picture) is rendered at the highest resolution
// within it; a null image when not even that fits, and for a PDF that asks
// more work of the renderer than its bytes (pdflimits.h). One PDF is
// rendered at a time in the process.
QImage renderPdfPage(const QByteArray &bytes, int resolution, const QByteArray &password,
                     qint64 pixelLimit = VLMPictures::MaxImagePixels);

} // namespace VLMPdfRenderer

#endif
