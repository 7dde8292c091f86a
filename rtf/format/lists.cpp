// The list and list-override tables and the list pass after the parse.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleListKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Listname:
    case Keyword::Listtext:
    case Keyword::Pntext:
    case Keyword::Lfolevel:
        return skipGroup();
    case Keyword::Listtable:
        destination = Destination::ListTable;
        return NoError;
    case Keyword::Leveltext:
        destination = Destination::LevelText;
        return NoError;
    case Keyword::Levelmarker:
        destination = Destination::LevelMarker;
        return NoError;
    case Keyword::Listoverridetable:
        destination = Destination::ListOverrideTable;
        return NoError;
    case Keyword::Listoverride:
        if (destination == Destination::ListOverrideTable)
            destination = Destination::ListOverrideGroup;
        return NoError;
    default:
        return NoError;
    }
}

void VLMTextRtfReaderPrivate::flushLevelText()
{
}

void VLMTextRtfReaderPrivate::finishLevelText()
{
}

void VLMTextRtfReaderPrivate::flushLevelMarker()
{
}

void VLMTextRtfReaderPrivate::attachLists()
{
}
