// Footnotes, annotations and comments.
#include "../textrtfreader_p.h"

int VLMTextRtfReaderPrivate::handleNoteKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Atrfstart:
    case Keyword::Atrfend:
    case Keyword::Ftnalt:
        return skipGroup();
    case Keyword::Atnid:
        destination = Destination::AnnotationId;
        return NoError;
    case Keyword::Atnauthor:
        destination = Destination::AnnotationAuthor;
        return NoError;
    case Keyword::Atnref:
        destination = Destination::AnnotationReference;
        return NoError;
    default:
        return NoError;
    }
}
