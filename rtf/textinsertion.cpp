// Special characters, the invalid-character filter and body-text insertion.
#include "textrtfreader_p.h"

#include <QTextBlock>
#include <QTextCursor>

#include <cstring>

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

// U+007F to U+009F, tested with one unsigned comparison.
inline bool isInvalidCharacter(QChar c)
{
    return unsigned(c.unicode() - 0x7F) <= unsigned(0x9F - 0x7F);
}

// Whether any of the four UTF-16 units packed in the word is invalid, all
// four tested at once. A lane's top bit survives exactly when its unit is
// below 0x8000, at least 0x7F and at most 0x9F; neither sum can carry into
// or borrow from the next lane.
inline bool holdsInvalidCharacter(quint64 units)
{
    constexpr quint64 Lanes = 0x0001000100010001ULL;
    const quint64 low = units & (Lanes * 0x7FFF);
    const quint64 atMost9F = Lanes * (0x7FFF + 0xA0) - low;
    const quint64 atLeast7F = low + Lanes * (0x8000 - 0x7F);
    return (atMost9F & atLeast7F & ~units & (Lanes * 0x8000)) != 0;
}

// Where the first group of four characters holding an invalid one starts, or
// the length when there is none. Almost all text is clean, so it is checked
// four characters at a time without a branch per character.
int firstGroupWithInvalidCharacter(const QChar *text, int length)
{
    int start = 0;
    for (; start + 4 <= length; start += 4) {
        quint64 units;
        std::memcpy(&units, text + start, sizeof units);
        if (holdsInvalidCharacter(units))
            return start;
    }
    for (int i = start; i < length; ++i) {
        if (isInvalidCharacter(text[i]))
            return start;
    }
    return length;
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
    // Only text that needs changing is written to: data() would detach, and
    // on the empty string, the most common case, allocate.
    const int length = pendingText.size();
    int i = firstGroupWithInvalidCharacter(pendingText.constData(), length);
    if (i == length)
        return;
    QChar *text = pendingText.data();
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
