// PDF pictures: the application's own destination for a PDF shown as the
// image of its first page, with the PDF itself kept on the image format.
#include "pdfrenderer.h"
#include "pictures.h"

#include "../documentwriter.h"
#include "../formatproperties.h"
#include "../textstate.h"

#include <QTextImageFormat>

namespace {

constexpr int PdfResolution = 144;  // dots per inch

} // namespace

int VLMRtfPictures::handlePdfKeyword(const VLMRtfWord &word, Context &context)
{
    if (word.id != Keyword::Quorvelinpdf)
        return AssertionError;
    context.destination = Destination::PdfPicture;
    context.text.dataMode = HexMode;
    return NoError;
}

// Unlike a picture, a PDF picture neither uses nor resets the picture
// settings: its size is that of the rendered page.
void VLMRtfPictures::finishPdfPicture(Insertion &insertion)
{
    const QByteArray &objectData = insertion.objectData;
    QImage image;
    if (!objectData.isEmpty())
        image = VLMPdfRenderer::renderPdfPage(objectData, PdfResolution, QByteArray(), imagePixelLimit());
    const QString key = admitImage(image);
    if (key.isEmpty()) {
        if (warnings && !objectData.isEmpty()) {
            warnings(VLMRtfDiagnostics::PictureNotDecoded,
                     QStringLiteral("PDF picture not rendered (%1 bytes): no renderer in this build, over the pixel "
                                    "budget, or the PDF cannot be read")
                         .arg(objectData.size()));
            warnings.undecodedPicture(objectData, QStringLiteral("pdf"));
        }
        pdfFileName.clear();
        return;
    }

    insertion.body.prepareParagraph();
    QTextImageFormat format = insertion.writer.imageFormat(image, key, insertion.charFormat);
    format.setProperty(VLMTextFormat::ImageFileName, pdfFileName.isEmpty() ? key : pdfFileName);
    format.setProperty(VLMTextFormat::ImagePdfData, objectData);
    if (!pdfFileName.isEmpty())
        format.setProperty(VLMTextFormat::ImagePdfFileName, pdfFileName);
    format.setWidth(image.width());
    format.setHeight(image.height());
    insertion.writer.insertImage(format);
    pdfFileName.clear();
}
