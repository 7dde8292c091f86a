// Row and cell formatting.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleTableFormatKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(id)
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    return NoError;
}
