/*
 * Checks the layout's forecast of whether inserting a column into a QTextTable keeps its cells, by
 * letting Qt carry out the insertions it allows. Cells are named by their text, so each can be
 * found again after the table has changed. The expected places are worked out from a snapshot
 * taken before the insertion and compared with what Qt made of the table. Fixed cases pin the
 * forecast for known layouts, and random tables look for an allowed insertion that goes wrong.
 */
#include "rtftest.h"

#include "rtf/table/tablelayout.h"

#include <QTextTable>

#include <random>

namespace {

// A cell's top left place and its span, in grid units. The equality operator is what lets two
// whole hashes be compared.
struct Placed
{
    int row;
    int column;
    int rowSpan;
    int columnSpan;
    bool operator==(const Placed &other) const
    {
        return row == other.row && column == other.column && rowSpan == other.rowSpan
            && columnSpan == other.columnSpan;
    }
};

// Each cell of the table, named by its text; cells without text are left out.
QHash<QString, Placed> cellsByText(const QTextTable *table)
{
    QHash<QString, Placed> cells;
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns a spanning cell for every place it covers, so only its top left place
            // may record it.
            if (cell.row() != r || cell.column() != c)
                continue;
            // The first paragraph alone names the cell, so text that a merge adds below it does
            // not change the name. Names have to be unique, as a repeated one would replace the
            // earlier entry.
            const QString text = cell.firstCursorPosition().block().text();
            if (!text.isEmpty())
                cells.insert(text, Placed{r, c, cell.rowSpan(), cell.columnSpan()});
        }
    }
    return cells;
}

// A table of the given size, each cell named by its place, with the given
// merges (row, column, rows, columns) made in order.
QTextTable *makeTable(QTextDocument &document, int rows, int columns, const QVector<QVector<int>> &merges)
{
    QTextCursor cursor(&document);
    QTextTable *table = cursor.insertTable(rows, columns);
    // Text goes in before the merges; afterwards several places would lead to the same cell and
    // the names would run together.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("%1.%2").arg(r).arg(c));
    }
    for (const QVector<int> &merge : merges)
        table->mergeCells(merge[0], merge[1], merge[2], merge[3]);
    return table;
}

// What a sound insertion gives: cells from position on one column to the
// right, cells across it one column wider.
QHash<QString, Placed> shiftedBy(const QHash<QString, Placed> &cells, int position)
{
    QHash<QString, Placed> shifted;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        Placed cell = it.value();
        // With position 1, a cell at column 1 moves to 2, and one at column 0 spanning 3 grows to
        // 4. A cell at column 0 spanning 1 ends at the position (0 + 1 > 1 is false) and stays as
        // it is.
        if (cell.column >= position)
            ++cell.column;
        else if (cell.column + cell.columnSpan > position)
            ++cell.columnSpan;
        shifted.insert(it.key(), cell);
    }
    return shifted;
}

// Inserts the column and checks that every cell went where it should and
// the new ones fill the rest.
void insertAndCheck(QTextTable *table, int position)
{
    const int rows = table->rows();
    const int columns = table->columns();
    // Has to be worked out before the insertion, which changes the table in place.
    const QHash<QString, Placed> expected = shiftedBy(cellsByText(table), position);
    table->insertColumns(position, 1);
    QCOMPARE(table->rows(), rows);
    QCOMPARE(table->columns(), columns + 1);
    QCOMPARE(cellsByText(table), expected);
    // New cells are empty and so missing from the hash; the area accounts for them. A 2 x 3 table
    // grown to four columns must add up to 8, so a gap or a cell counted with a wrong span shows.
    int area = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns + 1; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QVERIFY(cell.isValid());
            if (cell.row() == r && cell.column() == c)
                area += cell.rowSpan() * cell.columnSpan();
        }
    }
    QCOMPARE(area, rows * (columns + 1));
}

} // namespace

class TestTableLayout : public QObject
{
    Q_OBJECT
private slots:
    void columnInsertion_data();
    void columnInsertion();
    void randomTables();
};

void TestTableLayout::columnInsertion_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QVector<QVector<int>>>("merges");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("keepsCells");

    using Merges = QVector<QVector<int>>;
    QTest::newRow("a plain table") << 3 << 3 << Merges{} << 1 << true;
    // A position equal to the column count appends after the last column.
    QTest::newRow("appending to a plain table") << 3 << 3 << Merges{} << 3 << true;
    QTest::newRow("a cell across the position grows") << 2 << 3 << Merges{{0, 0, 1, 3}} << 1 << true;
    QTest::newRow("a cell spanning down left of the position") << 3 << 3 << Merges{{0, 0, 3, 1}} << 1 << true;
    // This cell starts at the position, so it moves right as a whole; the one in the row before
    // ends there and stays.
    QTest::newRow("a cell spanning down at the position") << 3 << 3 << Merges{{0, 1, 3, 1}} << 1 << true;
    // The four merges cover both rows across all five columns, so no cell starts in the second
    // row.
    QTest::newRow("cells spanning down side by side")
        << 2 << 5 << Merges{{0, 0, 2, 1}, {0, 1, 2, 1}, {0, 2, 2, 1}, {0, 3, 2, 2}} << 2 << false;
    // Column 0 spans all three rows and column 1 spans the last two, so the last row starts no
    // cell of its own.
    QTest::newRow("appending beside cells spanning down")
        << 3 << 2 << Merges{{0, 0, 3, 1}, {1, 1, 2, 1}} << 2 << false;
}

// Whatever the layout says is sound, Qt does soundly.
void TestTableLayout::columnInsertion()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QVector<QVector<int>>, merges);
    QFETCH(int, position);
    QFETCH(bool, keepsCells);

    QTextDocument document;
    QTextTable *table = makeTable(document, rows, columns, merges);
    QCOMPARE(VLMRtfTableLayout(*table).columnInsertionKeepsCells(position), keepsCells);
    if (keepsCells)
        insertAndCheck(table, position);
}

// Small tables with random merges: every insertion the layout allows keeps
// the cells, and both answers occur.
void TestTableLayout::randomTables()
{
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on each run.
    std::mt19937 random(20240611);
    int allowed = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const int rows = 1 + int(random() % 5);
        const int columns = 1 + int(random() % 5);
        QVector<QVector<int>> merges;
        const int mergeCount = int(random() % 4);
        for (int i = 0; i < mergeCount; ++i) {
            const int row = int(random() % unsigned(rows));
            const int column = int(random() % unsigned(columns));
            // At least one row and column remain, so the remainder never divides by zero and the
            // merge stays inside the table: with 5 rows and row 3, it takes 1 or 2 rows. Braces
            // evaluate from left to right, which keeps the order of the draws fixed.
            merges.append({row, column, 1 + int(random() % unsigned(rows - row)),
                           1 + int(random() % unsigned(columns - column))});
        }
        // Runs from 1 to the column count, so appending is included and inserting before the first
        // column is not.
        const int position = 1 + int(random() % unsigned(columns));
        QTextDocument document;
        QTextTable *table = makeTable(document, rows, columns, merges);
        if (!VLMRtfTableLayout(*table).columnInsertionKeepsCells(position)) {
            ++refused;
            continue;
        }
        ++allowed;
        insertAndCheck(table, position);
        // A failed check inside insertAndCheck returns only from that function, so the loop has to
        // ask and stop, naming the table that failed.
        if (QTest::currentTestFailed()) {
            qWarning("round %d: %d x %d, insertion at %d", round, rows, columns, position);
            return;
        }
    }
    // Without these limits, a layout that refused everything would pass with no insertion tried,
    // and one that allowed nearly everything would go unnoticed if no sound check failed.
    QVERIFY(allowed > 1000);
    QVERIFY(refused > 10);
}

VLM_RTF_TEST_MAIN(TestTableLayout)
#include "tst_tablelayout.moc"
