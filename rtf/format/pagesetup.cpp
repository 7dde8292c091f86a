// Page, section, header and footer words.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handlePageSetupKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    if (id == Keyword::Info)
        return skipGroup();
    return NoError;
}
