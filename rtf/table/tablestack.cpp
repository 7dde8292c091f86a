// The stack of open tables: cells are written into private documents and
// moved into the document's table when their row ends.
#include "tablestack.h"

#include "tablelayout.h"
#include "../documentwriter.h"
#include "../format/pagesetup.h"
#include "../format/paragraphformat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextTable>

#include <algorithm>
#include <iterator>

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

// Later rows add columns where their boundaries fall inside or beyond the
// table's, and every added column gives every row read so far one more
// cell: rows whose boundaries move a little each time would make a grid of
// rows times rows. The widest tables word processors write have 63 columns.
// Past 64 columns a table takes no more: a boundary inside a column is read
// as the column's own, and a cell beyond the last column joins the row's
// last cell.
constexpr int maxTableColumns = 64;

// What a read may spend adding columns to tables, in rows times places of
// the table's grid: Qt adds a column row by row, and every cell it adds or
// merges moves the list of all the table's cells. About a second of work.
// Past this tables keep their columns, as past the column bound.
constexpr qint64 maxColumnChangeWork = qint64(1) << 31;

// Merging checks every row and column along the merged area's edges, so a
// cell merged down row by row costs the square of its height. Past this many
// rows and columns merged in a read, continuation cells stay unmerged.
constexpr qint64 maxMergeWork = qint64(1) << 25;

// A row with fewer cells than the table has columns gets a cell for every
// column it lacks, which Qt makes and then merges away or keeps empty: rows
// whose boundaries drift a little each time widen their table to the column
// bound, and every later row then costs that many cells whatever it holds.
// Past this many cells made to fit rows in a read (about a second of Qt's
// work), a row that does not match its table's columns starts a new table
// instead, in which later rows are matched by their number of cells alone,
// each cell taking the next column. Real tables fit their rows with far
// fewer.
constexpr qint64 maxFittedCells = qint64(1) << 18;

// A nested table's cells are copied again into every table around it, each
// time through the frames of every level: a block k levels deep costs about
// 1 + 2 + ... + (k - 1) frame steps on its way out. Each block a row puts
// into a table k levels deep counts those steps still to come; past this
// many in a read (about a second of copying) tables no longer nest: open
// nested tables close at the next paragraph with the rows they finished,
// and later nested rows and cells are read into the outermost table, text
// and all. Real documents nest a few levels deep and stay far below it.
constexpr qint64 maxNestedCopyWork = qint64(1) << 18;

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

// The blocks of a cell document outside the tables nested in it.
int ownBlocks(const QTextDocument *document)
{
    if (!document)
        return 0;
    int blocks = document->blockCount();
    const QList<QTextFrame *> nested = document->rootFrame()->childFrames();
    for (const QTextFrame *frame : nested) {
        blocks -= document->findBlock(frame->lastPosition()).blockNumber()
            - document->findBlock(frame->firstPosition()).blockNumber() + 1;
    }
    return blocks;
}

// Whether a cell document holds anything but empty paragraphs and spaces.
bool hasContent(const QTextDocument *document)
{
    return document && !document->toRawText().trimmed().isEmpty();
}

// What a waiting row counts against the bound on waiting cells.
int pendingCost(const PendingRow &row)
{
    int cost = 1 + int(row.cellDocuments.size());
    for (const CellDocument &cell : row.cellDocuments)
        cost += int(cell.joined.size());
    return cost;
}

// A cell that finds no column: its documents follow the content of the
// row's last cell that has a document of its own.
void joinToLastCell(std::vector<CellDocument> &cells, CellDocument &&cell)
{
    auto owner = std::find_if(cells.rbegin(), cells.rend(),
                              [](const CellDocument &candidate) { return candidate.document != nullptr; });
    if (owner == cells.rend())
        return;
    if (cell.document)
        owner->joined.push_back(std::move(cell.document));
    std::move(cell.joined.begin(), cell.joined.end(), std::back_inserter(owner->joined));
}

// Merges cells only when every cell in the area lies wholly inside it,
// unmerged or merged within it: a cell reaching over the area's edge would
// be cut in two, its parts overlapping their neighbours. Qt 5.15 makes the
// same check; the reader does not lean on it. A cell crossing
// the edge is the same cell on both sides of it, so the edges are all that
// need looking at (cells are compared by identity: asking one for its place
// searches the table). The area is cut at the table's sides, as Qt cuts it.
bool mergeWholeCells(QTextTable &table, int row, int column, int rows, int columns)
{
    rows = std::min(rows, table.rows() - row);
    columns = std::min(columns, table.columns() - column);
    if (row < 0 || column < 0 || rows <= 0 || columns <= 0)
        return false;
    const int lastRow = row + rows - 1;
    const int lastColumn = column + columns - 1;
    for (int r = row; r <= lastRow; ++r) {
        if (table.cellAt(r, column) == table.cellAt(r, column - 1)
            || table.cellAt(r, lastColumn) == table.cellAt(r, lastColumn + 1))
            return false;
    }
    for (int c = column; c <= lastColumn; ++c) {
        if (table.cellAt(row, c) == table.cellAt(row - 1, c)
            || table.cellAt(lastRow, c) == table.cellAt(lastRow + 1, c))
            return false;
    }
    table.mergeCells(row, column, rows, columns);
    return true;
}

// The last of the cells from the given one on that continue the cell to
// their left, within the first count cells.
int continuationRunEnd(const std::vector<CellDefinition> &definitions, size_t first, size_t count)
{
    const size_t end = std::min(definitions.size(), count);
    size_t last = first;
    while (last + 1 < end && definitions[last + 1].horizontalMerge && !definitions[last + 1].verticalMerge)
        ++last;
    return int(last);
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
        // A row definition begins a row: the paragraph it is in is the row's
        // first cell, whether or not it says \intbl.
        if (paragraph.tableDepth == 0)
            paragraph.tableDepth = 1;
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

int VLMRtfTableStack::depthLimit() const
{
    return nestedCopyWork > maxNestedCopyWork ? 1 : maxTableDepth;
}

// Says once per read, to a reader that listens, which bound cut the nesting.
void VLMRtfTableStack::reportDepthLimit(int limit)
{
    if (!warnings)
        return;
    if (limit == maxTableDepth && !depthLimitReported) {
        depthLimitReported = true;
        warnings(VLMRtfDiagnostics::LimitReached,
                 QStringLiteral("tables nested deeper than %1 levels are read into the table at level %1")
                     .arg(maxTableDepth));
    } else if (limit < maxTableDepth && !nestingStopReported) {
        nestingStopReported = true;
        warnings(VLMRtfDiagnostics::LimitReached,
                 QStringLiteral("tables hold too much nested content to nest further; later nested rows are read into the outermost table"));
    }
}

void VLMRtfTableStack::openTables(int depth, VLMRtfDocumentWriter &writer)
{
    const int limit = depthLimit();
    if (depth > limit)
        reportDepthLimit(limit);
    depth = std::min(depth, limit);
    while (writer.isWriting() && int(tableStack.size()) < depth) {
        TableLevel level;
        resetRowState(level);
        level.grid.reset(new TableGrid);
        level.grid->depth = int(tableStack.size()) + 1;
        QTextDocument *cell = level.cellDocuments.back().document.get();
        tableStack.push_back(std::move(level));
        writer.openCell(cell);
    }
}

void VLMRtfTableStack::closeTables(int depth, VLMRtfDocumentWriter &writer, const VLMRtfPageSetup &page)
{
    depth = std::min(depth, depthLimit());
    bool closed = false;
    while (!tableStack.empty() && int(tableStack.size()) > depth) {
        TableLevel &level = tableStack.back();
        writer.closeCell();
        flushPendingRows(level, writer);
        if (level.grid && level.grid->table)
            setColumnWidths(*level.grid, page, writer);
        keepUnfinishedRow(level, writer);
        // Goes with the grid and its documents; the level's cursor went first.
        tableStack.pop_back();
        closed = true;
    }
    if (closed && writer.isWriting())
        writer.insertBlock();
}

// The cells of a row that never ended keep their text: it follows the
// table, where the level's cursor has just returned, one paragraph or more
// for each cell.
void VLMRtfTableStack::keepUnfinishedRow(const TableLevel &level, VLMRtfDocumentWriter &writer)
{
    if (!writer.isWriting())
        return;
    for (const CellDocument &cell : level.cellDocuments) {
        if (hasContent(cell.document.get()))
            writer.insertCellContent(cell.document.get());
        for (const std::unique_ptr<QTextDocument> &joined : cell.joined) {
            if (hasContent(joined.get()))
                writer.insertCellContent(joined.get());
        }
    }
}

void VLMRtfTableStack::resetRowState(TableLevel &level, std::unique_ptr<QTextDocument> firstCell)
{
    level.format = freshRowFormat();
    level.cellDefinitions.assign(1, CellDefinition());
    level.cellDocuments.clear();
    if (firstCell) {
        CellDocument cell;
        cell.document = std::move(firstCell);
        level.cellDocuments.push_back(std::move(cell));
    } else {
        level.cellDocuments.push_back(newCellDocument());
    }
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
    if (!tableIsOpen()) {
        // Outside any table a cell end still ends the text before it.
        context.writer.startBlock();
        return;
    }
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
    // What follows a nested row belongs to the table around it until a
    // paragraph says otherwise: a \cell right after \nestrow ends the outer
    // cell and closes only the nested table.
    context.paragraph.leaveTable(std::max(0, int(tableStack.size()) - 1));
    if (!tableIsOpen())
        return;
    TableLevel &level = tableStack.back();

    // Text after the row's last \cell went into a document of its own: it
    // joins the last cell. An empty one serves as the next row's first
    // cell, or is dropped. Either is freed only when the level's cursor has
    // left it.
    std::vector<CellDocument> consumed;
    std::unique_ptr<QTextDocument> nextFirstCell;
    if (!level.cellDocuments.back().closed && level.cellDocuments.size() > 1) {
        // A paragraph end or formats still waiting go into it first, as they
        // would when the cursor left it.
        writer.applyPendingBlock();
        CellDocument trailing = std::move(level.cellDocuments.back());
        level.cellDocuments.pop_back();
        if (hasContent(trailing.document.get()))
            level.cellDocuments.back().joined.push_back(std::move(trailing.document));
        else if (trailing.joined.empty() && writer.renewEmptyCell(trailing.document.get()))
            nextFirstCell = std::move(trailing.document);
        else
            consumed.push_back(std::move(trailing));
    }
    if (!level.cellDefinitions.empty() && !level.cellDefinitions.back().bounded)
        level.cellDefinitions.pop_back();

    if (level.grid->table && tableFittedCells > maxFittedCells && !rowMatchesColumns(level))
        startNewTable(level, writer, context.page);
    TableGrid &grid = *level.grid;
    bool flush = false;
    if (!grid.table) {
        const size_t cells = level.cellDocuments.size();
        grid.table = writer.insertTableForInnermostCell(int(cells), level.format);
        // Boundaries beyond the row's cells (a definition written twice)
        // describe no column.
        for (size_t i = 0; i < level.cellDefinitions.size() && i < cells; ++i)
            grid.columnBoundaries.push_back(level.cellDefinitions[i].boundary);
        if (grid.table) {
            fillRow(grid, 0, level.cellDefinitions, level.cellDocuments, writer);
            writer.setTableFormat(grid.table, level.format);
        }
        std::move(level.cellDocuments.begin(), level.cellDocuments.end(), std::back_inserter(consumed));
        level.cellDocuments.clear();
    } else {
        PendingRow row;
        row.cellDefinitions = std::move(level.cellDefinitions);
        row.cellDocuments = std::move(level.cellDocuments);
        level.cellDocuments.clear();
        const size_t ownCells = row.cellDocuments.size();
        if (!grid.fitsByCount)
            fitRowToColumns(level, row, writer);
        if (row.cellDocuments.size() > ownCells)
            tableFittedCells += qint64(row.cellDocuments.size() - ownCells);
        pendingTableCells += pendingCost(row);
        level.pendingRows.push_back(std::move(row));
        level.pendingFormat = level.format;
        flush = pendingTableCells >= maxPendingTableCells;
    }

    if (level.lastRow) {
        closeTables(int(tableStack.size()) - 1, writer, context.page);
        return;
    }
    resetRowState(level, std::move(nextFirstCell));
    writer.moveToCell(level.cellDocuments.back().document.get());
    if (flush)
        flushAllPendingRows(writer);
}

// Whether the row being ended has a cell for every column of its table,
// each ending at the column's boundary (or, in a table past the fitting
// bound, just as many cells): such a row needs no fitting.
bool VLMRtfTableStack::rowMatchesColumns(const TableLevel &level)
{
    const TableGrid &grid = *level.grid;
    const size_t columns = size_t(grid.table->columns());
    if (grid.fitsByCount)
        return level.cellDocuments.size() == columns;
    if (level.cellDocuments.size() != columns || level.cellDefinitions.size() != columns
        || grid.columnBoundaries.size() != columns)
        return false;
    for (size_t i = 0; i < columns; ++i) {
        const CellDefinition &definition = level.cellDefinitions[i];
        if (definition.horizontalMerge || definition.verticalMerge
            || definition.boundary != grid.columnBoundaries[i])
            return false;
    }
    return true;
}

// Finishes the level's table as its end would, and gives the level a new
// grid: the row being ended becomes the first row of a table of its own,
// which follows the finished one.
void VLMRtfTableStack::startNewTable(TableLevel &level, VLMRtfDocumentWriter &writer, const VLMRtfPageSetup &page)
{
    flushPendingRows(level, writer);
    setColumnWidths(*level.grid, page, writer);
    const int depth = level.grid->depth;
    level.grid.reset(new TableGrid);
    level.grid->depth = depth;
    level.grid->fitsByCount = true;
    if (warnings && !fittingStopReported) {
        fittingStopReported = true;
        warnings(VLMRtfDiagnostics::LimitReached,
                 QStringLiteral("too many cells were made to fit rows to their tables' columns; rows that do not fit start new tables"));
    }
}

// Fits a row's cell boundaries to the table's columns: a boundary inside a
// column splits it, a cell wider than its column continues into the next,
// and cells past the last column add columns. Rows already in the table keep
// their shape. Where no column may be added, a boundary inside a column is
// read as the column's own, and a cell beyond the last column joins the
// row's last cell. The row then gets one cell for every column.
void VLMRtfTableStack::fitRowToColumns(TableLevel &level, PendingRow &row, VLMRtfDocumentWriter &writer)
{
    TableGrid &grid = *level.grid;
    // Changed in place: a row only ever adds boundaries, where it adds
    // columns or where no row gave a column's boundary yet. There is never
    // one more than there are columns.
    std::vector<int> &boundaries = grid.columnBoundaries;
    const std::vector<CellDefinition> &definitions = row.cellDefinitions;
    std::vector<CellDocument> &documents = row.cellDocuments;

    std::vector<CellDefinition> fittedDefinitions;
    std::vector<CellDocument> fittedDocuments;
    fittedDefinitions.reserve(documents.size());
    fittedDocuments.reserve(documents.size());

    // Cells are taken in order; a continuation made at one column is the
    // next cell, compared with the next column. The first row's boundaries
    // may far outnumber its cells, so a row makes a bounded number of
    // continuations; past that a wide cell ends at its column.
    size_t next = 0;
    bool haveContinuation = false;
    CellDefinition continuation;
    int continuations = 0;
    bool columnsFull = false;
    for (int c = 0;;) {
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

        const size_t known = boundaries.size();
        if (c >= grid.table->columns()) {
            columnsFull = columnsFull || !addColumn(level, c, ColumnChange::Append, writer);
            if (columnsFull) {
                joinToLastCell(fittedDocuments, std::move(document));
                continue;
            }
            // A cell without a definition gives its column no width.
            if (known == size_t(c))
                boundaries.push_back(defined ? definition.boundary : (known > 0 ? boundaries.back() : 0));
        } else if (!defined) {
            // Nothing to compare: the cell takes the column.
        } else if (size_t(c) >= known) {
            // A column whose boundary no earlier row gave takes this one.
            if (known == size_t(c))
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
        ++c;
    }

    row.cellDefinitions = std::move(fittedDefinitions);
    row.cellDocuments = std::move(fittedDocuments);
    padRow(grid, row);
}

// A row with fewer cells than the table has columns gets the rest: columns
// up to the row's right edge continue its last cell (a boundary repeated in
// the first row makes such columns, with no width), columns beyond it get
// empty cells.
void VLMRtfTableStack::padRow(const TableGrid &grid, PendingRow &row)
{
    const std::vector<int> &boundaries = grid.columnBoundaries;
    const size_t columns = size_t(grid.table->columns());
    while (row.cellDefinitions.size() < columns) {
        const size_t column = row.cellDefinitions.size();
        const CellDefinition &last = row.cellDefinitions.back();
        const bool lastHasEdge = last.bounded || last.horizontalMerge;
        CellDefinition padding;
        if (lastHasEdge && column < boundaries.size() && boundaries[column] <= last.boundary)
            padding = continuationOf(last);
        row.cellDefinitions.push_back(padding);
        row.cellDocuments.emplace_back();
    }
}

// Adds one column for the row being fitted: appended at the end, or
// inserted after the given column. An inserted column belongs to the cell
// at that column, so the cells that rows already in the table have there
// are widened over it. Refused past the bounds, and where Qt would not keep
// the table's cells in place.
bool VLMRtfTableStack::addColumn(TableLevel &level, int column, ColumnChange change, VLMRtfDocumentWriter &writer)
{
    TableGrid &grid = *level.grid;
    QTextTable *table = grid.table;
    const int columns = table->columns();
    if (columns >= maxTableColumns)
        return false;
    // Rows still waiting are rows of the table: they go in before its
    // columns change, and only when the change is made.
    const qint64 rows = qint64(table->rows()) + qint64(level.pendingRows.size());
    const qint64 work = rows * rows * (qint64(columns) + 1);
    if (work > maxColumnChangeWork - tableColumnWork)
        return false;
    tableColumnWork += work;
    flushPendingRows(level, writer);

    // Qt places the new cells rightly in every row no cell spans down into.
    const int position = change == ColumnChange::InsertAndWiden ? column + 1 : columns;
    if (grid.cellsSpanRows && !VLMRtfTableLayout(*table).columnInsertionKeepsCells(position))
        return false;
    table->insertColumns(position, 1);
    if (change == ColumnChange::Append)
        return true;

    for (int row = 0; row < table->rows();) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            break;
        const int rowSpan = cell.rowSpan();
        // A cell across the new column's place was widened over it already;
        // widening it again would swallow its neighbour.
        if (cell.column() + cell.columnSpan() == column + 1)
            mergeWholeCells(*table, cell.row(), cell.column(), rowSpan, cell.columnSpan() + 1);
        row += std::max(1, rowSpan);
    }
    return true;
}

// Moves a row's cells into row R of the table, or merges continuation cells
// with the cell they continue. The table's row R exists and is empty. Text
// of a continuation cell, or text joined to a cell, follows the content of
// the cell that covers its place.
void VLMRtfTableStack::fillRow(TableGrid &grid, int row, const std::vector<CellDefinition> &definitions,
                               const std::vector<CellDocument> &documents, VLMRtfDocumentWriter &writer)
{
    QTextTable *table = grid.table;
    for (size_t i = 0; i < documents.size(); ++i) {
        const int column = int(i);
        const CellDefinition definition = i < definitions.size() ? definitions[i] : CellDefinition();
        const CellDocument &document = documents[i];
        bool continues = false;
        if (definition.verticalMerge) {
            continues = true;
            if (row > 0) {
                const QTextTableCell above = table->cellAt(row - 1, column);
                if (above.isValid())
                    mergeTableCells(grid, above.row(), above.column(), row - above.row() + 1, above.columnSpan());
            }
        } else if (definition.horizontalMerge) {
            continues = true;
            if (column > 0)
                mergeIntoLeftCell(grid, row, column, continuationRunEnd(definitions, i, documents.size()));
        }
        const QTextDocument *content = document.document.get();
        if (continues && !hasContent(content) && document.joined.empty())
            continue;
        countNestedCopies(grid, content, document.joined);
        QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            continue;
        if (continues) {
            if (hasContent(content))
                writer.appendToCell(table, cell, content);
        } else {
            const QTextBlock firstBlock = content ? content->begin() : QTextBlock();
            writer.fillCell(table, cell, cellFormat(cell.format(), definition, firstBlock.charFormat()), content);
        }
        for (const std::unique_ptr<QTextDocument> &joined : document.joined) {
            if (hasContent(joined.get()))
                writer.appendToCell(table, cell, joined.get());
        }
    }
}

// Counts the copies still to come of what one cell puts into a table at
// its depth: its own blocks, or one for a cell with none. Blocks of tables
// nested in it were counted at their own depth.
void VLMRtfTableStack::countNestedCopies(const TableGrid &grid, const QTextDocument *content,
                                         const std::vector<std::unique_ptr<QTextDocument>> &joined)
{
    if (grid.depth < 2)
        return;
    qint64 blocks = std::max(1, ownBlocks(content));
    for (const std::unique_ptr<QTextDocument> &document : joined)
        blocks += ownBlocks(document.get());
    nestedCopyWork += blocks * (qint64(grid.depth) * (grid.depth - 1) / 2);
}

// Merges a cell that continues the one to its left into it, and with it the
// continuations that follow in the row: every merge moves the table's list
// of cells, so a wide cell is merged once, not once for each column it
// covers. A left cell that spans rows down to this one is widened a column
// at a time, as the checks at its edges need.
void VLMRtfTableStack::mergeIntoLeftCell(TableGrid &grid, int row, int column, int lastColumn)
{
    QTextTable *table = grid.table;
    const QTextTableCell left = table->cellAt(row, column - 1);
    if (!left.isValid() || table->cellAt(row, column) == left)
        return;
    const int leftRow = left.row();
    const int leftColumn = left.column();
    const int rowSpan = left.rowSpan();
    if (lastColumn > column && leftRow == row && rowSpan == 1
        && mergeTableCells(grid, row, leftColumn, 1, lastColumn - leftColumn + 1))
        return;
    mergeTableCells(grid, leftRow, leftColumn, rowSpan, column - leftColumn + 1);
}

bool VLMRtfTableStack::mergeTableCells(TableGrid &grid, int row, int column, int rows, int columns)
{
    const qint64 work = qint64(rows) + columns;
    if (work > maxMergeWork - tableMergeWork)
        return false;
    tableMergeWork += work;
    if (!mergeWholeCells(*grid.table, row, column, rows, columns))
        return false;
    grid.cellsSpanRows = grid.cellsSpanRows || rows > 1;
    return true;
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
        fillRow(*level.grid, row, pending.cellDefinitions, pending.cellDocuments, writer);
        pendingTableCells -= pendingCost(pending);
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

// At the end of the input, open tables keep the rows they finished and the
// text of the row they did not, but get neither widths nor a block after
// them. The cursor that was current before the first table returns.
void VLMRtfTableStack::releaseOpenTables(VLMRtfDocumentWriter &writer)
{
    flushAllPendingRows(writer);
    while (!tableStack.empty()) {
        writer.closeCell();
        keepUnfinishedRow(tableStack.back(), writer);
        tableStack.pop_back();
    }
    pendingTableCells = 0;
}
