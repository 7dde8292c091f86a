// Footnotes, annotations and comments.
#include "../textrtfreader_p.h"

#include "../formatproperties.h"

// Notes stay inline: their text is body text at the place of the reference,
// marked on the character format of the note's group. The group's end
// restores the format saved at its brace, so the mark ends with the note.
int VLMTextRtfReaderPrivate::handleNoteKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Footnote:
        charFormat.setProperty(VLMTextFormat::InlineFootnoteText, true);
        return NoError;
    case Keyword::Annotation:
        charFormat.setProperty(VLMTextFormat::InlineAnnotationText, true);
        return NoError;
    // Annotated ranges are not marked, and an endnote (a footnote group
    // carrying \ftnalt) leaves nothing behind.
    case Keyword::Atrfstart:
    case Keyword::Atrfend:
    case Keyword::Ftnalt:
        return skipGroup();
    // The annotation's initials, author and reference identifier are dropped;
    // keywords inside them still act.
    case Keyword::Atnid:
        destination = Destination::AnnotationId;
        return NoError;
    case Keyword::Atnauthor:
        destination = Destination::AnnotationAuthor;
        return NoError;
    case Keyword::Atnref:
        destination = Destination::AnnotationReference;
        return NoError;
    // Reference characters are not produced, and the numbering, placement and
    // restart settings of footnotes and endnotes are not kept.
    case Keyword::Chftn:
    case Keyword::Chatn:
    case Keyword::Fet:
    case Keyword::Ftnbj:
    case Keyword::Aenddoc:
    case Keyword::Ftnstart:
    case Keyword::Ftnrstpg:
    case Keyword::Ftnrestart:
    case Keyword::Sftnrstpg:
    case Keyword::Sftnrestart:
    case Keyword::Ftnrstcont:
    case Keyword::Ftnnar:
    case Keyword::Ftnnalc:
    case Keyword::Ftnnauc:
    case Keyword::Ftnnrlc:
    case Keyword::Ftnnruc:
    case Keyword::Ftnnchi:
    case Keyword::Sftnnar:
    case Keyword::Sftnnalc:
    case Keyword::Sftnnauc:
    case Keyword::Sftnnrlc:
    case Keyword::Sftnnruc:
    case Keyword::Sftnnchi:
    case Keyword::Aftnstart:
    case Keyword::Aftnrestart:
    case Keyword::Aftnrstcont:
    case Keyword::Aftnnar:
    case Keyword::Aftnnalc:
    case Keyword::Aftnnauc:
    case Keyword::Aftnnrlc:
    case Keyword::Aftnnruc:
    case Keyword::Aftnnchi:
        return NoError;
    default:
        return AssertionError;
    }
}
