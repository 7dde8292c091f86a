// Page, section, header and footer words. The document is a flow, not pages:
// only the paper size and the margins are kept, because right indents and
// table column widths are measured against the text width.
#include "../textrtfreader_p.h"

// Paper width less both margins, in twips, from the values in force now.
// Any of them may be anything an int holds, so the difference is taken in
// 64 bits.
qint64 VLMTextRtfReaderPrivate::textWidth() const
{
    return qint64(paperWidth) - qint64(marginLeft) - qint64(marginRight);
}

int VLMTextRtfReaderPrivate::handlePageSetupKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    // Geometry is stored as given, in twips: zero and negative values too.
    switch (id) {
    case Keyword::Paperw:
        paperWidth = parameter;
        return NoError;
    case Keyword::Paperh:
        paperHeight = parameter;
        return NoError;
    case Keyword::Margl:
        marginLeft = parameter;
        return NoError;
    case Keyword::Margr:
        marginRight = parameter;
        return NoError;
    case Keyword::Margt:
        marginTop = parameter;
        return NoError;
    case Keyword::Margb:
        marginBottom = parameter;
        return NoError;

    // Title, author, dates and the rest of the document information are
    // not part of the text.
    case Keyword::Info:
        return skipGroup();

    // Sections, headers, footers and page numbers have no place in a flow.
    // A header or footer group is not a destination of its own: its text
    // stays where it stands in the body.
    case Keyword::Sect:
    case Keyword::Sectd:
    case Keyword::Header:
    case Keyword::Headerf:
    case Keyword::Headerl:
    case Keyword::Headerr:
    case Keyword::Footer:
    case Keyword::Footerf:
    case Keyword::Footerl:
    case Keyword::Footerr:
    case Keyword::Chpgn:
    case Keyword::Titlepg:
    case Keyword::Pgnrestart:
    case Keyword::Pgnstarts:
    case Keyword::Pgncont:
    case Keyword::Pgndec:
    case Keyword::Pgnucrm:
    case Keyword::Pgnlcrm:
    case Keyword::Pgnucltr:
    case Keyword::Pgnlcltr:
    case Keyword::Facingp:
    case Keyword::Margmirror:
        return NoError;
    default:
        return NoError;
    }
}
