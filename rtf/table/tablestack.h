// The open tables of the reader, innermost last, and what each holds while
// its rows are read.
#ifndef VLM_TABLESTACK_H
#define VLM_TABLESTACK_H

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <memory>
#include <vector>

class QTextTable;

// How a column is added while a row is fitted to a table.
enum class ColumnChange {
    Append,          // at the end, for a cell without a definition
    AppendAndWiden,  // at the end, for the cell at the last column
    InsertAndWiden,  // after the column the cell splits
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
// A continuation cell made while fitting a row to the columns has none: its
// content is never copied.
struct CellDocument
{
    std::unique_ptr<QTextDocument> document;
    bool closed = false;
};

struct TableGrid
{
    QTextTable *table = nullptr;          // null until the first row ends
    std::vector<int> columnBoundaries;    // right edge of each column, twips
};

// A row that has been fitted to the columns and waits to be appended with
// others: the document's table rebuilds its whole grid after every appended
// row, so rows go in together.
struct PendingRow
{
    std::vector<CellDefinition> cellDefinitions;
    std::vector<CellDocument> cellDocuments;  // empty when the row stays empty
    bool filled = false;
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
    QTextCursor *parentCursor = nullptr;  // not owned
    std::unique_ptr<TableGrid> grid;

    // The cursor on the last cell document: the reader's cursor while this
    // level is the innermost, the next level's parent cursor otherwise.
    // Declared after the documents so that it goes first.
    std::unique_ptr<QTextCursor> cellCursor;

    std::vector<PendingRow> pendingRows;
    QTextTableFormat pendingFormat = freshRowFormat();  // format of the last pending row
};

#endif
