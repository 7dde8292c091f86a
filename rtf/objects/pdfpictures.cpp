// PDF pictures.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handlePdfPictureKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    if (id == Keyword::Quorvelinpdf)
        destination = Destination::PdfPicture;
    else if (id == Keyword::Pdffilename)
        destination = Destination::PdfFileName;
    return NoError;
}

void VLMTextRtfReaderPrivate::flushPdfFileName()
{
}

void VLMTextRtfReaderPrivate::finishPdfPicture()
{
}
