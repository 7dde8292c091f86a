// The paragraph state and the words that end paragraphs.
#include "../textrtfreader_p.h"

#include <QTextCursor>

int VLMTextRtfReaderPrivate::handleParagraphFormatKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Pard:
        tableDepthApplied = false;
        tableDepth = 0;
        paragraphFormat = QTextBlockFormat();
        return NoError;
    case Keyword::Par:
    case Keyword::LineFeedParagraph:
        prepareParagraph();
        cursor->insertBlock();
        return NoError;
    case Keyword::Page: {
        prepareParagraph();
        QTextBlockFormat format = cursor->blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
        cursor->setBlockFormat(format);
        cursor->insertBlock();
        format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysAfter);
        cursor->setBlockFormat(format);
        return NoError;
    }
    default:
        return NoError;
    }
}
