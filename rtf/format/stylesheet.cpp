// The stylesheet: named paragraph styles.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleStyleSheetKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    if (id == Keyword::Stylesheet)
        destination = Destination::StyleSheet;
    return NoError;
}

void VLMTextRtfReaderPrivate::flushStyleSheetText()
{
}

void VLMTextRtfReaderPrivate::finishStyleDefinition()
{
}
