// The open tables of the reader, innermost last, and what each holds while
// its rows are read.
#ifndef VLM_TABLESTACK_H
#define VLM_TABLESTACK_H

#include "../readerdefs.h"
#include "../reporting.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>
#include <QVector>

#include <memory>
#include <vector>

class QTextTable;
class VLMRtfDocumentWriter;
class VLMRtfPageSetup;
class VLMRtfParagraphFormat;

// How a column is added while a row is fitted to a table.
enum class ColumnChange {
    Append,          // at the end, for a cell beyond the last column
    InsertAndWiden,  // after the column the cell splits, which earlier rows keep whole
};

// One cell of the row being defined; the cell words fill the last one and
// \cellx closes it.
struct CellDefinition
{
    QColor background;  // invalid: no shading
    int boundary = 0;   // right edge, twips
    int verticalAlignment = QTextCharFormat::AlignTop;
    bool verticalMerge = false;    // continues the cell above
    bool horizontalMerge = false;  // continues the cell to the left
    bool bounded = false;          // \cellx has been read for it
};

// The private document a cell's content is written into until its row ends.
// A cell made while fitting a row to the columns (continuing a wide cell, or
// filling a short row) has none. Text that belongs to the cell but came in
// documents of its own (after the row's last \cell, or in cells beyond the
// table's last column) follows its content.
struct CellDocument
{
    std::unique_ptr<QTextDocument> document;
    std::vector<std::unique_ptr<QTextDocument>> joined;
    bool closed = false;
};

struct TableGrid
{
    QTextTable *table = nullptr;          // null until the first row ends
    std::vector<int> columnBoundaries;    // right edge of each column, twips
    bool cellsSpanRows = false;           // a merge has made a cell taller than one row
    int depth = 1;                        // 1 for a table outside every table
    bool fitsByCount = false;             // started past the fitting bound: rows match by cell count
};

// A row that has been fitted to the columns and waits to be appended with
// others: the document's table rebuilds its whole grid after every appended
// row, so rows go in together. It has one cell for every column.
struct PendingRow
{
    std::vector<CellDefinition> cellDefinitions;
    std::vector<CellDocument> cellDocuments;
};

// The format every row starts from: Qt's table format without cell spacing.
// Made once; formats are shared, so copies are cheap.
const QTextTableFormat &freshRowFormat();

struct TableLevel
{
    QTextTableFormat format = freshRowFormat();  // of the row being read
    std::vector<CellDefinition> cellDefinitions;
    std::vector<CellDocument> cellDocuments;
    bool lastRow = false;
    std::unique_ptr<TableGrid> grid;

    std::vector<PendingRow> pendingRows;
    QTextTableFormat pendingFormat = freshRowFormat();  // format of the last pending row
};

// The stack of open tables, innermost last. Each level's cell documents are
// written through the document writer's cell cursor for that level; the
// stack owns the documents until their content is in the table.
class VLMRtfTableStack
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;
    bool depthLimitReported = false;
    bool nestingStopReported = false;
    bool fittingStopReported = false;

    // What the table words may read and change beside the stack.
    struct Context
    {
        VLMRtfParagraphFormat &paragraph;         // the paragraph's table depth
        VLMRtfDocumentWriter &writer;             // tables, cells and cell cursors
        VLMRtfBodySteps &body;                    // the step before a cell ends
        const VLMRtfPageSetup &page;              // column widths count from the text width
        const QVector<QColor> &colours;           // shading and border colours
        const QTextCharFormat &defaultCharFormat; // the colour of a border without one
    };

    // Row and cell structure (tablestack.cpp) and formatting (tableformat.cpp).
    int handleKeyword(const VLMRtfWord &word, Context &context);

    // Closes the tables nested deeper than depth, which a paragraph's depth
    // asks for before it takes content.
    void closeTables(int depth, VLMRtfDocumentWriter &writer, const VLMRtfPageSetup &page);
    // At the end of the input: open tables keep the rows they finished.
    void releaseOpenTables(VLMRtfDocumentWriter &writer);

    bool tableIsOpen() const { return !tableStack.empty(); }

    std::vector<TableLevel> tableStack;
    bool bordersToTable = false;  // border words act on the innermost table
    int pendingTableCells = 0;    // cell documents and rows waiting in all levels
    qint64 tableColumnWork = 0;   // rows times grid places of the column changes in this read
    qint64 tableMergeWork = 0;    // rows and columns along merged edges in this read
    qint64 nestedCopyWork = 0;    // copies of nested cells' blocks still to come, in this read
    qint64 tableFittedCells = 0;  // cells made to fit rows to their tables' columns in this read

private:
    int handleFormatKeyword(const VLMRtfWord &word, Context &context);
    int depthLimit() const;
    void reportDepthLimit(int limit);
    void openTables(int depth, VLMRtfDocumentWriter &writer);
    void countNestedCopies(const TableGrid &grid, const QTextDocument *content,
                           const std::vector<std::unique_ptr<QTextDocument>> &joined);
    void endCell(Context &context);
    void endRow(Context &context);
    // A new row; its first cell is written into firstCell when given.
    void resetRowState(TableLevel &level, std::unique_ptr<QTextDocument> firstCell = nullptr);
    static bool rowMatchesColumns(const TableLevel &level);
    void startNewTable(TableLevel &level, VLMRtfDocumentWriter &writer, const VLMRtfPageSetup &page);
    void fitRowToColumns(TableLevel &level, PendingRow &row, VLMRtfDocumentWriter &writer);
    static void padRow(const TableGrid &grid, PendingRow &row);
    bool addColumn(TableLevel &level, int column, ColumnChange change, VLMRtfDocumentWriter &writer);
    void fillRow(TableGrid &grid, int row, const std::vector<CellDefinition> &definitions,
                 const std::vector<CellDocument> &documents, VLMRtfDocumentWriter &writer);
    bool mergeTableCells(TableGrid &grid, int row, int column, int rows, int columns);
    void mergeIntoLeftCell(TableGrid &grid, int row, int column, int lastColumn);
    static void keepUnfinishedRow(const TableLevel &level, VLMRtfDocumentWriter &writer);
    void flushPendingRows(TableLevel &level, VLMRtfDocumentWriter &writer);
    void flushAllPendingRows(VLMRtfDocumentWriter &writer);
    void setColumnWidths(const TableGrid &grid, const VLMRtfPageSetup &page, VLMRtfDocumentWriter &writer);
    int openCellDocumentCount() const;
    CellDefinition &currentCellDefinition();
    static QTextCharFormat cellFormat(const QTextCharFormat &base, const CellDefinition &definition,
                                      const QTextCharFormat &firstBlockFormat);
};

#endif
