// The stack of open tables: cells are written into private documents and
// moved into the document's table when their row ends.
#include "tablestack.h"

#include "../documentwriter.h"
#include "../format/pagesetup.h"
#include "../format/paragraphformat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLength>
#include <QTextTable>

#include <algorithm>

namespace {

// Nesting deeper than this is read as the deepest level: \itap takes any
// number, and every level costs a private document.
constexpr int maxTableDepth = 32;

// Cell documents of unfinished rows over all levels. Past this, \cell keeps
// the following text in the cell it closed instead of starting a document.
constexpr int maxOpenCellDocuments = 4096;

// Rows wait until they hold this many cell documents (each row counting one
// more) before they go into their tables together.
constexpr int maxPendingTableCells = 4096;

// Grid cells a read may visit while adding columns to rows a table already
// holds. Each added column walks every row; past this tables keep their
// columns: a boundary inside a column is read as the column's own, and a
// row with cells beyond the last column stays empty.
constexpr qint64 maxColumnChangeWork = qint64(1) << 24;

// Merging checks every row and column along the merged area's edges, so a
// cell merged down row by row costs the square of its height. Past this many
// rows and columns merged in a read, continuation cells stay unmerged.
constexpr qint64 maxMergeWork = qint64(1) << 25;

CellDocument newCellDocument()
{
    CellDocument cell;
    cell.document.reset(new QTextDocument);
    // Nothing is ever undone in a cell; the history would only hold memory.
    cell.document->setUndoRedoEnabled(false);
    return cell;
}

// The cell that continues a cell wider than its column into the next column.
CellDefinition continuationOf(const CellDefinition &definition)
{
    CellDefinition continuation;
    continuation.boundary = definition.boundary;
    continuation.verticalMerge = definition.verticalMerge;
    continuation.horizontalMerge = true;
    return continuation;
}

} // namespace

// One per thread: a document computes and keeps the hash of a format in
// its shared data, which readers on other threads must not share.
const QTextTableFormat &freshRowFormat()
{
    thread_local const QTextTableFormat format = [] {
        QTextTableFormat made;
        made.setProperty(QTextFormat::TableCellSpacing, 0.0);
        return made;
    }();
    return format;
}

int VLMRtfTableStack::handleKeyword(const VLMRtfWord &word, Context &context)
{
    const int parameter = word.parameter;
    VLMRtfParagraphFormat &paragraph = context.paragraph;
    switch (word.id) {
    case Keyword::Intbl:
        if (paragraph.tableDepth == 0)
            paragraph.tableDepth = 1;
        openTables(paragraph.tableDepth, context.writer);
        return NoError;
    case Keyword::Itap:
        paragraph.tableDepth = parameter;
        if (parameter > 0)
            openTables(parameter, context.writer);
        return NoError;
    case Keyword::Cellx: {
        if (!tableIsOpen())
            openTables(1, context.writer);
        if (!tableIsOpen())
            return NoError;
        CellDefinition &definition = currentCellDefinition();
        definition.boundary = parameter;
        definition.bounded = true;
        tableStack.back().cellDefinitions.emplace_back();
        return NoError;
    }
    case Keyword::Cell:
    case Keyword::Nestcell:
        endCell(context);
        return NoError;
    case Keyword::Row:
    case Keyword::Nestrow:
        endRow(context);
        return NoError;
    case Keyword::Lastrow:
        if (tableIsOpen())
            tableStack.back().lastRow = true;
        return NoError;
    default:
        return handleFormatKeyword(word, context);
    }
}

CellDefinition &VLMRtfTableStack::currentCellDefinition()
{
    std::vector<CellDefinition> &definitions = tableStack.back().cellDefinitions;
    if (definitions.empty())
        definitions.emplace_back();
    return definitions.back();
}

int VLMRtfTableStack::openCellDocumentCount() const
{
    int count = 0;
    for (const TableLevel &level : tableStack)
        count += int(level.cellDocuments.size());
    return count;
}

void VLMRtfTableStack::openTables(int depth, VLMRtfDocumentWriter &writer)
{
    depth = std::min(depth, maxTableDepth);
    while (writer.isWriting() && int(tableStack.size()) < depth) {
        TableLevel level;
        resetRowState(level);
        level.grid.reset(new TableGrid);
        QTextDocument *cell = level.cellDocuments.back().document.get();
        tableStack.push_back(std::move(level));
        writer.openCell(cell);
    }
}

void VLMRtfTableStack::closeTables(int depth, VLMRtfDocumentWriter &writer, const VLMRtfPageSetup &page)
{
    bool closed = false;
    while (!tableStack.empty() && int(tableStack.size()) > depth) {
        TableLevel &level = tableStack.back();
        flushPendingRows(level, writer);
        if (level.grid && level.grid->table)
            setColumnWidths(*level.grid, page, writer);
        writer.closeCell();
        // Goes with the grid, its documents and whatever cell content never
        // reached a table; the level's cursor went first.
        tableStack.pop_back();
        closed = true;
    }
    if (closed && writer.isWriting())
        writer.insertBlock();
}

void VLMRtfTableStack::resetRowState(TableLevel &level)
{
    level.format = freshRowFormat();
    level.cellDefinitions.assign(1, CellDefinition());
    level.cellDocuments.clear();
    level.cellDocuments.push_back(newCellDocument());
    level.lastRow = false;
}

void VLMRtfTableStack::endCell(Context &context)
{
    if (context.paragraph.tableDepth == 0 && tableIsOpen()) {
        const std::vector<CellDefinition> &definitions = tableStack.back().cellDefinitions;
        if (!definitions.empty() && definitions.front().verticalMerge)
            context.paragraph.tableDepth = 1;
    }
    context.body.prepareParagraph();
    if (!tableIsOpen())
        return;
    TableLevel &level = tableStack.back();
    level.cellDocuments.back().closed = true;
    if (openCellDocumentCount() >= maxOpenCellDocuments)
        return;
    level.cellDocuments.push_back(newCellDocument());
    context.writer.moveToCell(level.cellDocuments.back().document.get());
}

void VLMRtfTableStack::endRow(Context &context)
{
    VLMRtfDocumentWriter &writer = context.writer;
    context.paragraph.leaveTable();
    if (!tableIsOpen())
        return;
    TableLevel &level = tableStack.back();

    // Text after the row's last \cell went into a document of its own; it is
    // dropped, and freed only when the level's cursor has left it.
    std::unique_ptr<QTextDocument> dropped;
    if (!level.cellDocuments.back().closed && level.cellDocuments.size() > 1) {
        dropped = std::move(level.cellDocuments.back().document);
        level.cellDocuments.pop_back();
    }
    if (!level.cellDefinitions.empty() && !level.cellDefinitions.back().bounded)
        level.cellDefinitions.pop_back();

    TableGrid &grid = *level.grid;
    if (!grid.table) {
        const int cells = int(level.cellDocuments.size());
        grid.table = writer.insertTableForInnermostCell(cells, level.format);
        for (const CellDefinition &definition : level.cellDefinitions)
            grid.columnBoundaries.push_back(definition.boundary);
        if (grid.table) {
            fillRow(grid, 0, level.cellDefinitions, level.cellDocuments, writer);
            writer.setTableFormat(grid.table, level.format);
        }
    } else {
        PendingRow row;
        row.cellDefinitions = std::move(level.cellDefinitions);
        row.cellDocuments = std::move(level.cellDocuments);
        fitRowToColumns(level, row.cellDefinitions, row.cellDocuments, writer);
        row.filled = int(row.cellDocuments.size()) == grid.table->columns();
        if (!row.filled)
            row.cellDocuments.clear();
        pendingTableCells += 1 + int(row.cellDocuments.size());
        level.pendingRows.push_back(std::move(row));
        level.pendingFormat = level.format;
        if (pendingTableCells >= maxPendingTableCells)
            flushAllPendingRows(writer);
    }

    if (level.lastRow) {
        closeTables(int(tableStack.size()) - 1, writer, context.page);
        return;
    }
    resetRowState(level);
    writer.moveToCell(level.cellDocuments.back().document.get());
}

// Fits a row's cell boundaries to the table's columns: a boundary inside a
// column splits it, a cell wider than its column continues into the next,
// and cells past the last column add columns. Rows already in the table keep
// their shape. The continuation cells are added to the row's lists.
void VLMRtfTableStack::fitRowToColumns(TableLevel &level, std::vector<CellDefinition> &definitions,
                                       std::vector<CellDocument> &documents, VLMRtfDocumentWriter &writer)
{
    TableGrid &grid = *level.grid;
    QTextTable *table = grid.table;
    // Changed in place: a row only ever adds boundaries, where it adds columns.
    std::vector<int> &boundaries = grid.columnBoundaries;

    std::vector<CellDefinition> fittedDefinitions;
    std::vector<CellDocument> fittedDocuments;
    fittedDefinitions.reserve(definitions.size());
    fittedDocuments.reserve(documents.size());

    // Cells are taken in order; a continuation made at one column is the
    // next cell, compared with the next column. The first row's boundaries
    // may far outnumber its cells, so a row makes a bounded number of
    // continuations; past that a wide cell ends at its column.
    size_t next = 0;
    bool haveContinuation = false;
    CellDefinition continuation;
    int continuations = 0;
    for (int c = 0;; ++c) {
        CellDefinition definition;
        CellDocument document;
        bool defined = true;
        if (haveContinuation) {
            definition = continuation;
            haveContinuation = false;
        } else if (next < documents.size()) {
            document = std::move(documents[next]);
            defined = next < definitions.size();
            if (defined)
                definition = definitions[next];
            ++next;
        } else {
            break;
        }

        if (!defined) {
            if (c > table->columns() && addColumn(level, c, ColumnChange::Append, writer))
                boundaries.push_back(0);
            fittedDocuments.push_back(std::move(document));
            continue;
        }
        if (size_t(c) >= boundaries.size()) {
            if (addColumn(level, c, ColumnChange::AppendAndWiden, writer))
                boundaries.push_back(definition.boundary);
        } else if (definition.boundary < boundaries[size_t(c)]) {
            if (addColumn(level, c, ColumnChange::InsertAndWiden, writer))
                boundaries.insert(boundaries.begin() + c, definition.boundary);
        } else if (definition.boundary > boundaries[size_t(c)] && continuations < maxOpenCellDocuments) {
            continuation = continuationOf(definition);
            haveContinuation = true;
            ++continuations;
        }
        fittedDefinitions.push_back(definition);
        fittedDocuments.push_back(std::move(document));
    }
    // Definitions beyond the last cell are kept, unused, as read.
    for (; next < definitions.size(); ++next)
        fittedDefinitions.push_back(definitions[next]);

    definitions = std::move(fittedDefinitions);
    documents = std::move(fittedDocuments);
}

// Adds one column for the row being fitted: appended at the end, or
// inserted after the given column. When the new column belongs to the cell
// at that column, the cells that rows already in the table have there are
// widened over it.
bool VLMRtfTableStack::addColumn(TableLevel &level, int column, ColumnChange change, VLMRtfDocumentWriter &writer)
{
    TableGrid &grid = *level.grid;
    QTextTable *table = grid.table;
    // Earlier rows must be in the table before its columns change.
    flushPendingRows(level, writer);
    const int rows = table->rows();
    const qint64 work = qint64(rows) * (qint64(table->columns()) + 1);
    if (work > maxColumnChangeWork - tableColumnWork)
        return false;
    tableColumnWork += work;

    if (change == ColumnChange::InsertAndWiden)
        table->insertColumns(column + 1, 1);
    else
        table->appendColumns(1);
    if (change == ColumnChange::Append)
        return true;

    for (int row = 0; row < table->rows();) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            break;
        const int rowSpan = cell.rowSpan();
        // A cell that spanned the place of the new column was widened over
        // it already; widening it again would swallow its neighbour.
        if (cell.column() + cell.columnSpan() == column + 1)
            table->mergeCells(cell.row(), cell.column(), rowSpan, cell.columnSpan() + 1);
        row += std::max(1, rowSpan);
    }
    return true;
}

// Moves a row's cells into row R of the table, or merges continuation cells
// with the cell they continue. The table's row R exists and is empty.
void VLMRtfTableStack::fillRow(TableGrid &grid, int row, const std::vector<CellDefinition> &definitions,
                               const std::vector<CellDocument> &documents, VLMRtfDocumentWriter &writer)
{
    QTextTable *table = grid.table;
    for (size_t i = 0; i < documents.size(); ++i) {
        const int column = int(i);
        const CellDefinition definition = i < definitions.size() ? definitions[i] : CellDefinition();
        if (definition.verticalMerge) {
            if (row > 0) {
                const QTextTableCell above = table->cellAt(row - 1, column);
                if (above.isValid())
                    mergeTableCells(grid, above.row(), above.column(), row - above.row() + 1, above.columnSpan());
            }
            continue;
        }
        if (definition.horizontalMerge) {
            if (column > 0) {
                const QTextTableCell left = table->cellAt(row, column - 1);
                if (left.isValid())
                    mergeTableCells(grid, left.row(), left.column(), left.rowSpan(), column - left.column() + 1);
            }
            continue;
        }
        QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            continue;
        const QTextDocument *content = documents[i].document.get();
        const QTextBlock firstBlock = content ? content->begin() : QTextBlock();
        writer.fillCell(table, cell, cellFormat(cell.format(), definition, firstBlock.charFormat()), content);
    }
}

void VLMRtfTableStack::mergeTableCells(TableGrid &grid, int row, int column, int rows, int columns)
{
    const qint64 work = qint64(rows) + columns;
    if (work > maxMergeWork - tableMergeWork)
        return;
    tableMergeWork += work;
    grid.table->mergeCells(row, column, rows, columns);
}

void VLMRtfTableStack::flushPendingRows(TableLevel &level, VLMRtfDocumentWriter &writer)
{
    if (level.pendingRows.empty())
        return;
    QTextTable *table = level.grid->table;
    const int firstRow = table->rows();
    table->appendRows(int(level.pendingRows.size()));
    int row = firstRow;
    for (const PendingRow &pending : level.pendingRows) {
        if (pending.filled)
            fillRow(*level.grid, row, pending.cellDefinitions, pending.cellDocuments, writer);
        pendingTableCells -= 1 + int(pending.cellDocuments.size());
        ++row;
    }
    // Each row's format replaced the one before; the last one stays.
    writer.setTableFormat(table, level.pendingFormat);
    level.pendingRows.clear();
}

void VLMRtfTableStack::flushAllPendingRows(VLMRtfDocumentWriter &writer)
{
    for (TableLevel &level : tableStack)
        flushPendingRows(level, writer);
}

// Column widths are percentages of the text width, from the boundaries of
// the first row that defined them.
void VLMRtfTableStack::setColumnWidths(const TableGrid &grid, const VLMRtfPageSetup &page, VLMRtfDocumentWriter &writer)
{
    QTextTable *table = grid.table;
    const int columns = table->columns();
    if (columns <= 0)
        return;
    const std::vector<int> &boundaries = grid.columnBoundaries;
    const double width = double(page.textWidth());
    QVector<QTextLength> widths;
    widths.reserve(columns);
    // Without a text width there is nothing to measure against: the columns
    // share the table evenly, as when boundaries are missing.
    if (boundaries.size() < size_t(columns) || width == 0.0) {
        for (int i = 0; i < columns; ++i)
            widths.append(QTextLength(QTextLength::PercentageLength, 100.0 / columns));
    } else {
        double left = 0.0;
        for (int i = 0; i < columns; ++i) {
            const double right = boundaries[size_t(i)];
            widths.append(QTextLength(QTextLength::PercentageLength, (right - left) / width * 100.0));
            left = right;
        }
    }
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(widths);
    writer.setTableFormat(table, format);
}

// At the end of the input, open tables keep the rows they finished; the
// unfinished row is dropped, and the tables get neither widths nor a block
// after them. The cursor that was current before the first table returns.
void VLMRtfTableStack::releaseOpenTables(VLMRtfDocumentWriter &writer)
{
    flushAllPendingRows(writer);
    writer.closeAllCells();
    while (!tableStack.empty())
        tableStack.pop_back();
    pendingTableCells = 0;
}
