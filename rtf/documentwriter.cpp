// Every insertion into the documents being read into.
#include "documentwriter.h"

#include "formatproperties.h"
#include "objects/pictures.h"
#include "textlistlevel.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QHash>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>
#include <QUrl>

VLMRtfDocumentWriter::VLMRtfDocumentWriter() = default;

// Cell cursors go before the main cursor, and all of them before the
// documents they stand in, which their owners free after the read.
VLMRtfDocumentWriter::~VLMRtfDocumentWriter()
{
    cellCursors.clear();
}

void VLMRtfDocumentWriter::begin(QTextDocument *document)
{
    mainDocument = document;
    formattedCursor = nullptr;
    separator.clear();
    mainCursor.reset(new QTextCursor(document));
    setCursor(mainCursor.get());
    mainCursor->beginEditBlock();
}

// The edit block ends on the document it was begun on, whatever cursor a
// truncated input left current.
void VLMRtfDocumentWriter::end()
{
    if (!mainCursor)
        return;
    applyPendingBlock();
    closeAllCells();
    mainCursor->endEditBlock();
    setCursor(nullptr);
    mainCursor.reset();
    mainDocument = nullptr;
}

void VLMRtfDocumentWriter::insertPlainText(const QString &text)
{
    QTextCursor plain(mainDocument);
    plain.insertText(text);
}

void VLMRtfDocumentWriter::setCursor(QTextCursor *current)
{
    // A paragraph ended under the old cursor gets its block there.
    if (cursor && current != cursor)
        applyPendingBlock();
    cursor = current;
    textEndCursor = nullptr;
    formattedCursor = nullptr;
}

// Looking the block up is the dearest part of asking whether it is empty;
// right after an insertion the answer is known. The reader only ever adds
// at the cursor, so any later addition moves it, and a cursor replaced (even
// by a new one at the same address) goes through setCursor.
bool VLMRtfDocumentWriter::blockHoldsText()
{
    if (blockInsertionPending)
        return false;
    if (cursor == textEndCursor && cursor->position() == textEndPosition)
        return true;
    return cursor->block().length() != 1;
}

void VLMRtfDocumentWriter::applyPendingBlock()
{
    if (blockInsertionPending || emptyBlockFormatsPending)
        formattedCursor = nullptr;
    if (blockInsertionPending) {
        blockInsertionPending = false;
        if (emptyBlockFormatsPending) {
            emptyBlockFormatsPending = false;
            cursor->insertBlock(separated(pendingBlockFormat), separated(pendingBlockCharFormat));
        } else {
            // Not flushed into yet: the block inherits, as a block does.
            cursor->insertBlock();
        }
        return;
    }
    if (!emptyBlockFormatsPending)
        return;
    emptyBlockFormatsPending = false;
    cursor->setBlockCharFormat(separated(pendingBlockCharFormat));
    cursor->setBlockFormat(separated(pendingBlockFormat));
}

// Formats noted earlier are given first: the current ones replace them.
void VLMRtfDocumentWriter::formatEmptyBlock(const QTextCharFormat &charFormat, const QTextBlockFormat &blockFormat)
{
    if (emptyBlockFormatsPending)
        applyPendingBlock();
    if (!blockInsertionPending && cursor == formattedCursor && cursor->position() == formattedPosition
        && charFormat == formattedCharFormat && blockFormat == formattedBlockFormat)
        return;
    if (blockHoldsText())
        return;
    if (blockInsertionPending) {
        blockInsertionPending = false;
        cursor->insertBlock(separated(blockFormat), separated(charFormat));
    } else {
        cursor->setBlockCharFormat(separated(charFormat));
        cursor->setBlockFormat(separated(blockFormat));
    }
    formattedCursor = cursor;
    formattedPosition = cursor->position();
    formattedCharFormat = charFormat;
    formattedBlockFormat = blockFormat;
}

void VLMRtfDocumentWriter::noteEmptyBlockFormats(const QTextCharFormat &charFormat,
                                                 const QTextBlockFormat &blockFormat)
{
    if (blockHoldsText())
        return;
    emptyBlockFormatsPending = true;
    pendingBlockCharFormat = charFormat;
    pendingBlockFormat = blockFormat;
}

void VLMRtfDocumentWriter::insertText(const QString &text, const QTextCharFormat &format)
{
    applyPendingBlock();
    cursor->insertText(text, separated(format));
    textEndCursor = cursor;
    textEndPosition = cursor->position();
}

void VLMRtfDocumentWriter::startBlock()
{
    applyPendingBlock();
    blockInsertionPending = true;
}

// The break is put after the ended block; once the parse is over it is moved
// onto the block that follows.
void VLMRtfDocumentWriter::insertBlockWithPageBreakAfter()
{
    applyPendingBlock();
    QTextBlockFormat format = cursor->blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
    cursor->setBlockFormat(separated(format));
    cursor->insertBlock();
    format.setPageBreakPolicy(format.pageBreakPolicy()
                              & ~QTextFormat::PageBreakFlags(QTextFormat::PageBreak_AlwaysAfter));
    cursor->setBlockFormat(separated(format));
}

void VLMRtfDocumentWriter::insertBlock()
{
    applyPendingBlock();
    cursor->insertBlock();
}

QTextImageFormat VLMRtfDocumentWriter::imageFormat(const QImage &image, const QString &key,
                                                   const QTextCharFormat &charFormat)
{
    applyPendingBlock();
    cursor->document()->addResource(QTextDocument::ImageResource, QUrl(key), image);
    QTextImageFormat format;
    format.merge(charFormat);
    format.setName(key);
    return format;
}

void VLMRtfDocumentWriter::insertImage(const QTextImageFormat &format)
{
    applyPendingBlock();
    cursor->insertImage(separated(format));
}

VLMRtfDocumentWriter::CellCursor VLMRtfDocumentWriter::startCellCursor(QTextDocument *cell)
{
    CellCursor started;
    started.cursor.reset(new QTextCursor(cell));
    started.cursor->beginEditBlock();
    started.editing = true;
    return started;
}

void VLMRtfDocumentWriter::finishCellCursor(CellCursor &cell)
{
    if (!cell.editing)
        return;
    cell.editing = false;
    cell.cursor->endEditBlock();
}

// Only the innermost cell's document can still be open: every other cell
// cursor has moved on or holds a table being built.
void VLMRtfDocumentWriter::finishEditsOn(const QTextDocument *cell)
{
    if (!cellCursors.empty() && cellCursors.back().cursor->document() == cell)
        finishCellCursor(cellCursors.back());
}

void VLMRtfDocumentWriter::openCell(QTextDocument *cell)
{
    cellCursors.push_back(startCellCursor(cell));
    setCursor(cellCursors.back().cursor.get());
}

void VLMRtfDocumentWriter::moveToCell(QTextDocument *cell)
{
    CellCursor next = startCellCursor(cell);
    setCursor(next.cursor.get());
    finishCellCursor(cellCursors.back());
    cellCursors.back() = std::move(next);
}

void VLMRtfDocumentWriter::closeCell()
{
    if (cellCursors.empty())
        return;
    setCursor(parentOfInnermostCell());
    finishCellCursor(cellCursors.back());
    cellCursors.pop_back();
}

void VLMRtfDocumentWriter::closeAllCells()
{
    if (cellCursors.empty())
        return;
    setCursor(mainCursor.get());
    for (CellCursor &cell : cellCursors)
        finishCellCursor(cell);
    cellCursors.clear();
}

QTextCursor *VLMRtfDocumentWriter::parentOfInnermostCell() const
{
    return cellCursors.size() > 1 ? cellCursors[cellCursors.size() - 2].cursor.get() : mainCursor.get();
}

QTextTable *VLMRtfDocumentWriter::insertTableForInnermostCell(int columns, const QTextTableFormat &format)
{
    applyPendingBlock();
    QTextCursor *parent = parentOfInnermostCell();
    QTextTable *table = parent->insertTable(1, columns, separated(format));
    parent->movePosition(QTextCursor::End, QTextCursor::MoveAnchor, 1);
    return table;
}

void VLMRtfDocumentWriter::setTableFormat(QTextTable *table, const QTextTableFormat &format)
{
    table->setFormat(separated(format));
}

void VLMRtfDocumentWriter::fillCell(QTextTable *table, QTextTableCell &cell, const QTextCharFormat &cellFormat,
                                    const QTextDocument *content)
{
    applyPendingBlock();
    finishEditsOn(content);
    const QTextBlock firstBlock = content ? content->begin() : QTextBlock();
    const QTextCharFormat separatedCellFormat = separated(cellFormat);
    cell.setFormat(separatedCellFormat);
    QTextCursor at = cell.lastCursorPosition();
    if (firstBlock.isValid())
        at.setBlockFormat(separated(firstBlock.blockFormat()));
    at.setCharFormat(separatedCellFormat);
    if (content && !content->isEmpty()) {
        at.insertFragment(QTextDocumentFragment(content));
        VLMPictures::copyImageResources(*content, *table->document());
    }
}

void VLMRtfDocumentWriter::appendToCell(QTextTable *table, const QTextTableCell &cell, const QTextDocument *content)
{
    applyPendingBlock();
    finishEditsOn(content);
    QTextCursor at = cell.lastCursorPosition();
    const QTextBlock firstBlock = content->begin();
    if (at.block().length() > 1)
        at.insertBlock(firstBlock.blockFormat(), firstBlock.charFormat());
    at.insertFragment(QTextDocumentFragment(content));
    VLMPictures::copyImageResources(*content, *table->document());
}

void VLMRtfDocumentWriter::insertCellContent(const QTextDocument *content)
{
    applyPendingBlock();
    finishEditsOn(content);
    const QTextBlock firstBlock = content->begin();
    if (blockHoldsText())
        cursor->insertBlock(firstBlock.blockFormat(), firstBlock.charFormat());
    cursor->insertFragment(QTextDocumentFragment(content));
    VLMPictures::copyImageResources(*content, *cursor->document());
}

// The formats it was given stay unused in the document; copying a cell takes
// only the formats its text uses.
bool VLMRtfDocumentWriter::renewEmptyCell(QTextDocument *cell)
{
    if (!cell || !cell->isEmpty() || cell->blockCount() != 1)
        return false;
    QTextCursor renewing(cell);
    renewing.setBlockFormat(QTextBlockFormat());
    renewing.setBlockCharFormat(QTextCharFormat());
    return true;
}

namespace {

// Qt revisits every block of a list whenever a block joins it, so one list
// of n items costs n * n / 2 visits. Past this many in a read (a list of
// about 5800 items, a second or two), a list that holds the given number of
// items continues in a new list of the same format: later items are
// numbered from the start again, but a document of one very long list reads
// in time proportional to its length.
constexpr qint64 maxListJoinWork = qint64(1) << 24;
constexpr int maxItemsPerListPastJoinWork = 256;

} // namespace

void VLMRtfDocumentWriter::putBlocksInLists(const std::function<QTextListFormat(int number)> &formatFor)
{
    applyPendingBlock();
    QHash<int, QTextList *> listsByOverride;  // not owned: the document owns its lists
    qint64 joinWork = 0;                      // blocks Qt has revisited so far
    for (QTextBlock block = mainDocument->firstBlock(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        if (!blockFormat.hasProperty(VLMTextFormat::ListOverrideNumber))
            continue;
        const int number = blockFormat.intProperty(VLMTextFormat::ListOverrideNumber);
        const int level = blockFormat.intProperty(VLMTextFormat::ListLevelNumber);

        QTextList *list = listsByOverride.value(number);
        if (list && joinWork > maxListJoinWork && list->count() >= maxItemsPerListPastJoinWork)
            list = nullptr;
        if (list) {
            joinWork += list->count();
            // One change adds the block to its list and records its level:
            // Qt revisits every block of a list whenever one of them changes.
            QTextBlockFormat itemFormat = blockFormat;
            itemFormat.setObjectIndex(list->objectIndex());
            itemFormat.setProperty(VLMTextEngine::ListItemLevel, level);
            QTextCursor(block).setBlockFormat(itemFormat);
        } else {
            list = QTextCursor(block).createList(separated(formatFor(number)));
            listsByOverride.insert(number, list);
            VLMTextEngine::setListLevel(list, block, level);
        }
    }
}

void VLMRtfDocumentWriter::setDefaultTabStopDistance(double pixels)
{
    if (!mainDocument)
        return;
    QTextOption option = mainDocument->defaultTextOption();
    option.setTabStopDistance(pixels);
    mainDocument->setDefaultTextOption(option);
}

void VLMRtfDocumentWriter::finishDocument(QTextDocument *document)
{
    QTextOption option = document->defaultTextOption();
    option.setFlags(QTextOption::Flags());
    document->setDefaultTextOption(option);

    // A page break after a block becomes a page break before the block after
    // it; one after the last block is dropped. Only blocks whose breaks
    // change are written.
    QTextCursor writer(document);
    writer.beginEditBlock();
    bool previousHadBreakAfter = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QTextFormat::PageBreakFlags policy = format.pageBreakPolicy();
        const bool addedBefore = previousHadBreakAfter;
        if (addedBefore)
            policy |= QTextFormat::PageBreak_AlwaysBefore;
        previousHadBreakAfter = policy.testFlag(QTextFormat::PageBreak_AlwaysAfter);
        policy &= ~QTextFormat::PageBreakFlags(QTextFormat::PageBreak_AlwaysAfter);
        if (addedBefore || previousHadBreakAfter) {
            format.setPageBreakPolicy(policy);
            writer.setPosition(block.position());
            writer.setBlockFormat(format);
        }
    }
    writer.endEditBlock();
}
