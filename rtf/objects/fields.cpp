// Fields, hyperlinks and bookmarks.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleFieldKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Bkmkstart:
    case Keyword::Bkmkend:
        return skipGroup();
    case Keyword::Field:
        destination = Destination::Field;
        return NoError;
    case Keyword::Fldinst:
        destination = Destination::FieldInstruction;
        return NoError;
    case Keyword::Fldrslt:
        destination = Destination::FieldResult;
        return NoError;
    default:
        return NoError;
    }
}

void VLMTextRtfReaderPrivate::flushFieldInstruction()
{
}

void VLMTextRtfReaderPrivate::finishField()
{
}

void VLMTextRtfReaderPrivate::finishFieldInstruction()
{
}
