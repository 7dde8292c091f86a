// The colour tables: 8-bit entries and their high-precision twins.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleColourTableKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    if (id == Keyword::Colortbl)
        destination = Destination::ColourTable;
    else if (id == Keyword::Expandedcolortbl)
        destination = Destination::ExpandedColourTable;
    return NoError;
}

void VLMTextRtfReaderPrivate::flushColourTableText()
{
}

void VLMTextRtfReaderPrivate::publishColourPalette()
{
}
