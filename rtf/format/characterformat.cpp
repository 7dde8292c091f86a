// Character formatting of the text being read.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleCharacterFormatKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(id)
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    return NoError;
}
