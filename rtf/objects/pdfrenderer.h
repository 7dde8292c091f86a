// The one place the reader renders PDF: the first page of a PDF as an image.
#ifndef VLM_PDFRENDERER_H
#define VLM_PDFRENDERER_H

#include <QByteArray>
#include <QImage>

namespace VLMPdfRenderer {

// Page 1 of the PDF rendered at the resolution (dots per inch) on white
// paper, opened with the password. A null image when the bytes are empty,
// the document cannot be loaded, is locked without the right password, or
// has no page. A page that would render to more pixels than the picture
// budget allows is rendered at the highest resolution within it.
QImage renderPdfPage(const QByteArray &bytes, int resolution, const QByteArray &password);

} // namespace VLMPdfRenderer

#endif
