// Pictures.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handlePictureKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Nonshppict:
        return skipGroup();
    case Keyword::Pict:
        destination = Destination::Picture;
        return NoError;
    case Keyword::Nisusfilename:
        destination = Destination::PictureFileName;
        return NoError;
    case Keyword::Mathmlequation:
        destination = Destination::MathMLSource;
        return NoError;
    default:
        return NoError;
    }
}

void VLMTextRtfReaderPrivate::flushPictureFileName()
{
}

void VLMTextRtfReaderPrivate::flushMathMLSource()
{
}

void VLMTextRtfReaderPrivate::finishPicture()
{
}
