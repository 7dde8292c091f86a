// Body text: the pending text of the body goes into the document at the
// cursor, after the step every addition to the body takes first.
#include "textrtfreader_p.h"

void VLMTextRtfReaderPrivate::insertBodyText()
{
    const QTextBlockFormat &paragraphFormat = paragraphs.paragraphFormat;
    if (text.pendingText.isEmpty()) {
        writer.noteEmptyBlockFormats(characters.charFormat, paragraphFormat);
        return;
    }
    // The same block is formatted at once with the current formats, which
    // supersede any noted ones. Once the table depth is settled,
    // prepareParagraph would only format the block again, identically.
    writer.dropNotedFormats();
    characters.share();
    writer.formatEmptyBlock(characters.charFormat, paragraphFormat);
    if (!paragraphs.tableDepthApplied)
        prepareParagraph();
    writer.insertText(text.pendingText, characters.charFormat);
}

// The paragraph's table depth is enforced once, then an empty block takes
// the current formats.
void VLMTextRtfReaderPrivate::prepareParagraph()
{
    if (!paragraphs.tableDepthApplied) {
        paragraphs.tableDepthApplied = true;
        tables.closeTables(paragraphs.tableDepth, writer, page);
    }
    writer.formatEmptyBlock(characters.charFormat, paragraphs.paragraphFormat);
}
