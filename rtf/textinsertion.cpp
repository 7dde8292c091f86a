// Special characters, the invalid-character filter and body-text insertion.
#include "textrtfreader_p.h"

#include <QTextBlock>
#include <QTextCursor>

namespace {

// The character each special-character keyword stands for.
QChar specialCharacter(Keyword id)
{
    switch (id) {
    case Keyword::EscapedBackslash: return QChar(0x005C);
    case Keyword::EscapedOpenBrace: return QChar(0x007B);
    case Keyword::EscapedCloseBrace: return QChar(0x007D);
    case Keyword::NonBreakingSpace: return QChar(0x00A0);
    case Keyword::OptionalHyphen: return QChar(0x002D);
    case Keyword::NonBreakingHyphen: return QChar(0x2011);
    case Keyword::Tab: return QChar(0x0009);
    case Keyword::Line: return QChar(0x2028);
    case Keyword::Lquote: return QChar(0x2018);
    case Keyword::Rquote: return QChar(0x2019);
    case Keyword::Ldblquote: return QChar(0x201C);
    case Keyword::Rdblquote: return QChar(0x201D);
    case Keyword::Endash: return QChar(0x2013);
    case Keyword::Emdash: return QChar(0x2014);
    case Keyword::Bullet: return QChar(0x2022);
    default: return QChar();
    }
}

inline bool isInvalidCharacter(QChar c)
{
    return c.unicode() >= 0x7F && c.unicode() <= 0x9F;
}

} // namespace

// Words whose whole effect is to append characters to the pending text.
bool VLMTextRtfReaderPrivate::onlyAddsCharacters(Keyword id)
{
    return id == Keyword::U || id == Keyword::HexEscape || !specialCharacter(id).isNull();
}

int VLMTextRtfReaderPrivate::handleTextKeyword(Keyword id, bool hasParameter, int parameter)
{
    if (id == Keyword::Ansicpg) {
        documentCodePage = hasParameter && parameter >= 1 ? parameter : 1252;
        return NoError;
    }
    const QChar c = specialCharacter(id);
    if (c.isNull())
        return AssertionError;
    pendingText += c;
    return NoError;
}

// Control characters U+007F to U+009F are dropped with --removeinvalidchar
// and shown as U+FFFD otherwise.
void VLMTextRtfReaderPrivate::filterInvalidChars()
{
    QChar *text = pendingText.data();
    const int length = pendingText.size();
    int i = 0;
    while (i < length && !isInvalidCharacter(text[i]))
        ++i;
    if (i == length)
        return;
    if (!removeInvalidChars) {
        for (; i < length; ++i) {
            if (isInvalidCharacter(text[i]))
                text[i] = QChar(QChar::ReplacementCharacter);
        }
        return;
    }
    int kept = i;
    for (; i < length; ++i) {
        if (!isInvalidCharacter(text[i]))
            text[kept++] = text[i];
    }
    pendingText.truncate(kept);
}

void VLMTextRtfReaderPrivate::setCursor(QTextCursor *current)
{
    // A paragraph ended under the old cursor gets its block there.
    if (cursor && current != cursor)
        applyPendingBlockFormats();
    cursor = current;
    textEndCursor = nullptr;
}

// Looking the block up is the dearest part of asking whether it is empty;
// right after an insertion the answer is known. The reader only ever adds
// at the cursor, so any later addition moves it, and a cursor replaced (even
// by a new one at the same address) goes through setCursor.
bool VLMTextRtfReaderPrivate::blockHoldsText()
{
    if (blockInsertionPending)
        return false;
    if (cursor == textEndCursor && cursor->position() == textEndPosition)
        return true;
    return cursor->block().length() != 1;
}

// An empty block takes the current character and paragraph formats.
void VLMTextRtfReaderPrivate::formatEmptyBlock()
{
    if (blockHoldsText())
        return;
    if (blockInsertionPending) {
        blockInsertionPending = false;
        cursor->insertBlock(paragraphFormat, charFormat);
        return;
    }
    cursor->setBlockCharFormat(charFormat);
    cursor->setBlockFormat(paragraphFormat);
}

// A paragraph's end only notes that a new block follows: the block goes in
// with the formats it will have once it is first flushed into, which saves
// giving it formats twice. Whatever touches the document first puts it in
// (through applyPendingBlockFormats, as for the formats of an empty block).
void VLMTextRtfReaderPrivate::startBlock()
{
    applyPendingBlockFormats();
    blockInsertionPending = true;
}

// A flush without text only formats a still-empty block, and the next flush
// may format it again. Words that change nothing but the reader's own state
// come between such flushes in runs (a paragraph's formatting words), so the
// formats are noted and given to the block once, before anything else can
// touch the document: the result is the same as formatting at every flush.
void VLMTextRtfReaderPrivate::deferEmptyBlockFormats()
{
    if (blockHoldsText())
        return;
    emptyBlockFormatsPending = true;
    pendingBlockCharFormat = charFormat;
    pendingBlockFormat = paragraphFormat;
}

void VLMTextRtfReaderPrivate::applyPendingBlockFormats()
{
    if (blockInsertionPending) {
        blockInsertionPending = false;
        if (emptyBlockFormatsPending) {
            emptyBlockFormatsPending = false;
            cursor->insertBlock(pendingBlockFormat, pendingBlockCharFormat);
        } else {
            // Not flushed into yet: the block inherits, as a block does.
            cursor->insertBlock();
        }
        return;
    }
    if (!emptyBlockFormatsPending)
        return;
    emptyBlockFormatsPending = false;
    cursor->setBlockCharFormat(pendingBlockCharFormat);
    cursor->setBlockFormat(pendingBlockFormat);
}

void VLMTextRtfReaderPrivate::insertBodyText()
{
    if (pendingText.isEmpty()) {
        deferEmptyBlockFormats();
        return;
    }
    // The same block is formatted at once with the current formats, which
    // supersede any noted ones. Once the table depth is settled,
    // prepareParagraph would only format the block again, identically.
    emptyBlockFormatsPending = false;
    // Handed over in the form the document already keeps, the format is
    // found among the document's own without comparing its properties.
    charFormatCache.share(charFormat);
    formatEmptyBlock();
    if (!tableDepthApplied)
        prepareParagraph();
    cursor->insertText(pendingText, charFormat);
    textEndCursor = cursor;
    textEndPosition = cursor->position();
}

// Run before anything is added to the document: the paragraph's table depth
// is enforced once, and an empty block takes the current formats.
void VLMTextRtfReaderPrivate::prepareParagraph()
{
    applyPendingBlockFormats();
    if (!tableDepthApplied) {
        tableDepthApplied = true;
        closeTablesToDepth();
    }
    formatEmptyBlock();
}
