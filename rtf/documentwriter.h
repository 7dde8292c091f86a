// The one place the reader writes into documents: the main document and the
// private documents of table cells. It owns every cursor, the block a
// paragraph end announced but did not insert yet, and the formats noted for
// a block still empty; whatever touches a document through it first gives
// that pending block its place and formats.
#ifndef VLM_DOCUMENTWRITER_H
#define VLM_DOCUMENTWRITER_H

#include "formatseparator.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QTextCursor;
class QTextDocument;
class QTextImageFormat;
class QTextListFormat;
class QTextTable;
class QTextTableCell;
class QTextTableFormat;

class VLMRtfDocumentWriter
{
public:
    VLMRtfDocumentWriter();
    ~VLMRtfDocumentWriter();

    // A read writes between begin and end, in one edit block of the document.
    void begin(QTextDocument *document);
    void end();
    QTextDocument *document() const { return mainDocument; }
    bool isWriting() const { return cursor != nullptr; }

    // Input that is not RTF goes in as one piece of plain text.
    void insertPlainText(const QString &text);

    // ---- Body text
    // Inserts text with its format; the block, if still empty, takes the
    // block formats given first.
    void insertText(const QString &text, const QTextCharFormat &format);
    // A block without text takes the current formats, now or, noted, before
    // anything else touches the document: flushes without text come in runs
    // between a paragraph's formatting words, and formatting once at the
    // first touch gives the same document.
    void formatEmptyBlock(const QTextCharFormat &charFormat, const QTextBlockFormat &blockFormat);
    void noteEmptyBlockFormats(const QTextCharFormat &charFormat, const QTextBlockFormat &blockFormat);
    void dropNotedFormats() { emptyBlockFormatsPending = false; }
    // A paragraph's end: a new block follows, inserted at the first touch
    // with the formats it has by then.
    void startBlock();
    // A paragraph end that also breaks the page after the ended block.
    void insertBlockWithPageBreakAfter();
    // The block after a table that was closed.
    void insertBlock();
    // Gives the pending block and noted formats to the document now.
    void applyPendingBlock();

    // ---- Images
    // Registers the image with the document being written (a cell's own
    // inside a table) and returns a format naming it over charFormat.
    QTextImageFormat imageFormat(const QImage &image, const QString &key, const QTextCharFormat &charFormat);
    void insertImage(const QTextImageFormat &format);

    // ---- Tables: one cell cursor per open table, innermost last
    // A cell document is written in one edit block, from the moment its
    // cursor is made until its content is complete: outside an edit block
    // every insertion lays out its whole paragraph again. The block ends
    // when the cursor leaves the document or its content is copied.
    void openCell(QTextDocument *cell);
    // The innermost cell cursor moves to a new cell document; the old one is
    // released only after the switch, which may still write through it.
    void moveToCell(QTextDocument *cell);
    void closeCell();
    void closeAllCells();
    // Inserts a table of one row under the innermost cell's parent and moves
    // past it.
    QTextTable *insertTableForInnermostCell(int columns, const QTextTableFormat &format);
    // Gives a table of the documents a new format.
    void setTableFormat(QTextTable *table, const QTextTableFormat &format);
    // Copies a cell document into an empty cell of a table, with the cell's
    // format and the first block's block format. A cell document still
    // being written is finished first.
    void fillCell(QTextTable *table, QTextTableCell &cell, const QTextCharFormat &cellFormat,
                  const QTextDocument *content);
    // Adds a cell document's content at the end of a table cell, in a
    // paragraph of its own when the cell already ends in text.
    void appendToCell(QTextTable *table, const QTextTableCell &cell, const QTextDocument *content);
    // Puts a cell document's content at the current cursor, in a paragraph of
    // its own when the current one holds text: the cells of a row that never
    // ended.
    void insertCellContent(const QTextDocument *content);
    // A cell document holding one empty block, which may have been given
    // formats, is made as good as new for another cell: the block takes the
    // formats a new document starts with. False, and nothing done, when it
    // holds more.
    bool renewEmptyCell(QTextDocument *cell);

    // ---- The whole document
    // The list pass: every block naming a list override number goes into
    // the list made for that number, the first such block creating it with
    // the format formatFor gives the number.
    void putBlocksInLists(const std::function<QTextListFormat(int number)> &formatFor);
    void setDefaultTabStopDistance(double pixels);
    // After the read: text option flags cleared, page breaks after a block
    // moved to the block after it.
    static void finishDocument(QTextDocument *document);

private:
    // Every format goes into a document through here.
    template <typename Format>
    Format separated(Format format)
    {
        separator.separate(format);
        return format;
    }
    void setCursor(QTextCursor *current);
    bool blockHoldsText();
    QTextCursor *parentOfInnermostCell() const;

    QTextDocument *mainDocument = nullptr;
    VLMRtfFormatSeparator separator;  // for the main document and the cells' alike
    std::unique_ptr<QTextCursor> mainCursor;
    // A cell cursor and whether the edit block it began on its document is
    // still open.
    struct CellCursor
    {
        std::unique_ptr<QTextCursor> cursor;
        bool editing = false;
    };
    static CellCursor startCellCursor(QTextDocument *cell);
    static void finishCellCursor(CellCursor &cell);
    void finishEditsOn(const QTextDocument *cell);

    std::vector<CellCursor> cellCursors;
    QTextCursor *cursor = nullptr;  // the current one: innermost cell's, else the main one

    bool blockInsertionPending = false;  // a paragraph ended; its successor is not in yet
    bool emptyBlockFormatsPending = false;
    QTextCharFormat pendingBlockCharFormat;
    QTextBlockFormat pendingBlockFormat;
    // Where the last text went: while the same cursor stands just after it,
    // its block is known not to be empty.
    const QTextCursor *textEndCursor = nullptr;
    int textEndPosition = -1;
    // The empty block formatted last and the formats it was given: a
    // paragraph's first text formats its block, and the step that settles
    // the table depth formats it again with the same formats when no table
    // closed. While the same cursor stands at the same place nothing has
    // been added, so the block is still that empty block with those formats.
    const QTextCursor *formattedCursor = nullptr;
    int formattedPosition = -1;
    QTextCharFormat formattedCharFormat;
    QTextBlockFormat formattedBlockFormat;
};

#endif
