// The font table: numbered fonts with their families and code pages.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleFontTableKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    if (id == Keyword::Fonttbl)
        destination = Destination::FontTable;
    return NoError;
}

void VLMTextRtfReaderPrivate::finishFontEntry()
{
}
