// The stack of open tables.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleTableStackKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    if (id == Keyword::Nonesttables)
        return skipGroup();
    return NoError;
}

void VLMTextRtfReaderPrivate::closeTablesToDepth()
{
}
