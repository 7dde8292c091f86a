// PDF pictures: the application's own destination for a PDF shown as the
// image of its first page, with the PDF itself kept on the image format.
#include "pdfrenderer.h"
#include "pictures.h"

#include "../formatproperties.h"
#include "../textrtfreader_p.h"

#include <QTextCursor>

namespace {

constexpr int PdfResolution = 144;  // dots per inch

} // namespace

int VLMTextRtfReaderPrivate::handlePdfPictureKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Quorvelinpdf:
        destination = Destination::PdfPicture;
        dataMode = HexMode;
        return NoError;
    case Keyword::Pdffilename:
        destination = Destination::PdfFileName;
        return NoError;
    default:
        return AssertionError;
    }
}

void VLMTextRtfReaderPrivate::flushPdfFileName()
{
    pdfFileName += pendingText;
}

// Unlike a picture, a PDF picture neither uses nor resets the picture
// settings: its size is that of the rendered page.
void VLMTextRtfReaderPrivate::finishPdfPicture()
{
    QImage image;
    if (!objectData.isEmpty())
        image = VLMPdfRenderer::renderPdfPage(objectData, PdfResolution, QByteArray(), imagePixelLimit());
    const QString key = admitImage(image);
    if (key.isEmpty()) {
        pdfFileName.clear();
        return;
    }

    prepareParagraph();
    QTextImageFormat format = addImageResource(image, key);
    format.setProperty(VLMTextFormat::ImageFileName, pdfFileName.isEmpty() ? key : pdfFileName);
    format.setProperty(VLMTextFormat::ImagePdfData, objectData);
    if (!pdfFileName.isEmpty())
        format.setProperty(VLMTextFormat::ImagePdfFileName, pdfFileName);
    format.setWidth(image.width());
    format.setHeight(image.height());
    cursor->insertImage(format);
    pdfFileName.clear();
}
