/*
 * Runs RTF snippets through readRtf and checks the tables in the resulting QTextDocument: their
 * shape, column widths, nesting and surrounding text. The helpers in the anonymous namespace
 * assemble the input, and most tests take their named cases from a data function. The first tests
 * use small inputs with an exact expected shape; later ones use inputs large enough to reach the
 * reader's limits and check that the text is kept while depth, columns or merging stop growing.
 * The last test drives a VLMRtfDocumentWriter directly, without any RTF. Each case reads or writes
 * its own documents, so the tests share no state and need no order.
 */
#include "tabletest.h"

#include "rtf/documentwriter.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <climits>
#include <random>

namespace {

QByteArray rtf(const QByteArray &body)
{
    // The space ends the word \rtf1, so a body starting with a letter or digit is not taken as
    // part of it. The brace closes the document group; tests of input that stops early build their
    // bytes by hand to leave it out.
    return "{\\rtf1 " + body + '}';
}

// One row of cells "text\cell" over the given boundaries.
QByteArray row(const QList<int> &boundaries, const QStringList &cells)
{
    // \trowd starts a fresh definition, so no boundary of the row before carries over.
    QByteArray bytes = "\\trowd";
    for (int boundary : boundaries)
        bytes += "\\cellx" + QByteArray::number(boundary);
    // The space ends the control word and is not text, so the first cell starts exactly with its
    // own characters.
    bytes += "\\pard\\intbl ";
    // The number of cells need not match the number of boundaries; several cases rely on that. The
    // text goes in unescaped, so it must not hold braces or backslashes unless they are meant as
    // RTF.
    for (const QString &cell : cells)
        bytes += cell.toLatin1() + "\\cell ";
    // RTF ignores the newline as text, yet it ends the word \row, so rows can be joined by plain
    // concatenation.
    return bytes + "\\row\n";
}

QByteArray row(const QList<int> &boundaries, std::initializer_list<const char *> cells)
{
    // As a QStringList, the converted texts select the overload above; passing the initializer
    // list on would call this function again.
    QStringList texts;
    for (const char *cell : cells)
        texts.append(QLatin1String(cell));
    return row(boundaries, texts);
}

double percentOfTextWidth(int twips)
{
    // 8640 twips is the text width of RTF's default page: 12240 wide less two margins of 1800. A
    // boundary at 1000 thus gives about 11.57 percent.
    return twips / 8640.0 * 100.0;
}

// Tables nested `depth` deep, the innermost with `rows` rows of `cells`
// cells, each row's first cell saying "rN".
QByteArray deeplyNestedRows(int depth, int rows, int cells)
{
    QByteArray body;
    // Going inwards, each level gets a paragraph of its own and no cell end, so every table is
    // still open when the innermost rows start. The word "levelN" lets a test find the text of
    // each level again.
    for (int level = 1; level <= depth; ++level)
        body += "\\pard\\intbl\\itap" + QByteArray::number(level) + " level" + QByteArray::number(level) + ' ';
    // A nested row is defined after its cells, in this group, and \nestrow inside it ends the row.
    // The same bytes therefore follow the cells of each row.
    QByteArray definition = "{\\*\\nesttableprops\\trowd";
    for (int cell = 1; cell <= cells; ++cell)
        definition += "\\cellx" + QByteArray::number(cell * 100);
    definition += "\\nestrow}";
    for (int row = 0; row < rows; ++row) {
        body += "\\pard\\intbl\\itap" + QByteArray::number(depth) + " r" + QByteArray::number(row);
        // The first \nestcell ends the cell saying "rN"; the others make empty cells. With 4
        // cells, row 0 is "r0" and three empty ones.
        body += QByteArray("\\nestcell ").repeated(cells) + definition;
    }
    // Going outwards, each level around the innermost one gets "endN" and finishes a row. A depth
    // of 3 writes end2, then end1, and no end3.
    for (int level = depth - 1; level >= 1; --level) {
        body += "\\pard\\intbl\\itap" + QByteArray::number(level) + " end" + QByteArray::number(level) + "\\nestcell"
            + "{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}";
    }
    return rtf(body + "\\pard after\\par");
}

} // namespace

// QtTest runs each private slot as a test, except that one named with the suffix _data fills the
// cases for the slot without it. Renaming only one of a pair leaves the test without its cases,
// and its QFETCH calls fail.
class TestTableStack : public QObject
{
    Q_OBJECT
private slots:
    void shape_data();
    void shape();
    void columnWidths_data();
    void columnWidths();
    void zeroTextWidth();
    void nesting_data();
    void nesting();
    void rowsAreKeptInOrderAcrossBatches();
    void truncatedInput_data();
    void truncatedInput();
    void hostileInput_data();
    void hostileInput();
    void cellsBeyondTheOpenLimitKeepTheirText();
    void columnChangesAreBounded();
    void nestedCopiesAreBounded_data();
    void nestedCopiesAreBounded();
    void columnsPerTableAreBounded_data();
    void columnsPerTableAreBounded();
    void mixedMergesKeepEveryCell_data();
    void mixedMergesKeepEveryCell();
    void mergingIsBounded();
    void fittingRowsIsBounded_data();
    void fittingRowsIsBounded();
    void cellDocumentsAreWrittenInOneEditBlock_data();
    void cellDocumentsAreWrittenInOneEditBlock();
};

void TestTableStack::shape_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("tables");
    // In the expected strings " | " parts cells, " / " parts rows, "_" is an empty cell and "+"
    // parts the paragraphs of a cell. "B[1x2]" is a cell one row high and two columns wide.
    QTest::addColumn<QString>("shape");    // of the first table
    // Inputs that are nothing but one table expect "|" here; a paragraph "after" behind the table
    // makes it "||after|".
    QTest::addColumn<QString>("outside");  // blocks outside tables

    QTest::newRow("two cells make a one-row table")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par")
        << 1 << "A | B" << "||after|";
    // The boundaries fall back from 2000 to 1000, and only two cells follow, so the second half of
    // the list must not add columns.
    QTest::newRow("a repeated row definition keeps two columns")
        << rtf("\\trowd\\cellx1000\\cellx2000\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par")
        << 1 << "A | B" << "||after|";
    // 1500 lies between 1000 and 2000 and cuts the second column in two. B was there first and now
    // spans both halves, while D and E get one each.
    QTest::newRow("a boundary inside a column splits it")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 1500, 2000}, {"C", "D", "E"}))
        << 1 << "A | B[1x2] / C | D | E" << "|";
    // The third row is defined like the first but meets three columns by now. G reaches from 1000
    // to 2000 and so covers the two halves.
    QTest::newRow("a cell wider than its column continues into the next")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 1500, 2000}, {"C", "D", "E"})
               + row({1000, 2000}, {"F", "G"}))
        << 1 << "A | B[1x2] / C | D | E / F | G[1x2]" << "|";
    // Unlike a split, a new column at the right edge does not widen the rows above: B ends at 2000
    // as before, and the first row gets an empty cell.
    QTest::newRow("a boundary past the last column appends one")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 2000, 3000}, {"C", "D", "E"}))
        << 1 << "A | B | _ / C | D | E" << "|";
    // E has no boundary at all, yet it gets a column instead of being dropped or joined to D.
    QTest::newRow("more cells than boundaries extend the table")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 2000}, {"C", "D", "E"}))
        << 1 << "A | B | _ / C | D | E" << "|";
    // 3000 splits the column from 2000 to 4000, so B spans two. D ends at 3000, and the place from
    // there to 4000 is filled with an empty cell rather than by widening D.
    QTest::newRow("a narrower row is padded with an empty cell")
        << rtf("\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row "
               "\\trowd\\cellx2000\\cellx3000\\pard\\intbl C\\cell D\\cell\\row")
        << 1 << "A | B[1x2] / C | D | _" << "|";
    QTest::newRow("a row of fewer cells is padded")
        << rtf(row({1000, 2000, 3000}, {"A", "B", "C"}) + row({1000}, {"D"}))
        << 1 << "A | B | C / D | _ | _" << "|";
    QTest::newRow("a row of more cells adds columns")
        << rtf(row({1000}, {"A"}) + row({1000, 2000, 3000}, {"B", "C", "D"}))
        << 1 << "A | _ | _ / B | C | D" << "|";
    // Two cells meet four boundaries, 142 and 9662 given twice. The first pair serves both cells,
    // so each row stays two columns wide.
    QTest::newRow("row definitions written twice keep the row's cells")
        << rtf(row({142, 9662, 142, 9662}, {"A", "B"}) + row({142, 9662, 142, 9662}, {"C", "D"}))
        << 1 << "A | B / C | D" << "|";
    // All three boundaries of the first row are 3000, which makes one real column and two of no
    // width. The next row cuts the real one at 1000 and 2000, giving five columns: H is merged
    // over all of them, and C takes its own plus the two empty widths.
    QTest::newRow("columns of no width after a row's edge continue its last cell")
        << rtf("\\trowd\\clmgf\\cellx3000\\clmrg\\cellx3000\\clmrg\\cellx3000\\pard\\intbl H\\cell\\cell\\cell\\row "
               + row({1000, 2000, 3000}, {"A", "B", "C"}))
        << 1 << "H[1x5] / A | B | C[1x3]" << "|";
    // No paragraph parts the two groups of rows, so they form one table over the boundaries 500,
    // 1000, 1500 and 2000. A and B cover two columns each; the second row stops at 1500 and is
    // padded.
    QTest::newRow("two tables with only a section break between them keep their text")
        << rtf(row({1000, 2000}, {"A", "B"}) + "\\pard\\sect " + row({500, 1000, 1500}, {"C", "D", "E"}))
        << 1 << "A[1x2] | B[1x2] / C | D | E | _" << "|";
    // The boundaries grow to 1000, 1500, 2000, 3000 and 4000. B, from 1000 to 3000, is split twice
    // and ends up three columns wide; E, from 1000 to 2000, is split once. C, F and G must stay in
    // the last two columns.
    QTest::newRow("splitting under a spanning cell keeps its neighbours")
        << rtf(row({1000, 3000, 4000}, {"A", "B", "C"}) + row({1000, 2000, 3000, 4000}, {"D", "E", "F", "G"})
               + row({1000, 1500, 2000, 3000, 4000}, {"H", "I", "J", "K", "L"}))
        << 1 << "A | B[1x3] | C / D | E[1x2] | F | G / H | I | J | K | L" << "|";
    // There is no \cell, so the row end itself has to turn the pending text into a cell.
    QTest::newRow("a row without any cell keeps its text")
        << rtf("\\pard\\intbl text\\row\\pard after\\par") << 1 << "text" << "||after|";
    // "late" stands between \cell and \row. It becomes a second paragraph of A's cell instead of a
    // cell of its own.
    QTest::newRow("text after the last cell joins it")
        << rtf("\\trowd\\cellx1000\\pard\\intbl A\\cell late\\row\\pard after\\par") << 1 << "A+late" << "||after|";
    QTest::newRow("paragraphs of a cell stay together")
        << rtf("\\trowd\\cellx1000\\pard\\intbl one\\par two\\cell\\row") << 1 << "one+two" << "|";
    // Without \lastrow the two rows would follow each other directly and belong to one table.
    QTest::newRow("lastrow closes the table at its row end")
        << rtf("\\trowd\\cellx1000\\pard\\intbl A\\cell\\lastrow\\row\\trowd\\cellx1000\\pard\\intbl B\\cell\\row")
        << 2 << "A" << "|||";
    QTest::newRow("a row without intbl is a table")
        << rtf("\\trowd\\cellx720\\cellx6240 A1\\cell A2\\cell\\row\\pard after\\par") << 1 << "A1 | A2" << "||after|";
    // Here a \cellx alone, with neither \trowd nor \intbl, is enough to begin a row.
    QTest::newRow("a row without intbl after pard is a table")
        << rtf("\\pard\\cellx1000 text\\cell\\row\\pard after\\par") << 1 << "text" << "||after|";
    QTest::newRow("a cell end outside any table ends its paragraph")
        << rtf("one\\cell two\\cell three\\par") << 0 << "" << "one|two|three|";
    // The paragraph is already under way when \cellx arrives. What was read before it stays
    // outside the table, and what follows goes into the cell.
    QTest::newRow("cellx within an applied paragraph takes its text")
        << rtf("before\\cellx1000 text\\cell\\row\\pard after\\par") << 1 << "text" << "before||after|";
    // The second row has cells but no \row, so it never joins the table. B and C come out as
    // separate paragraphs, in order, behind the finished row.
    QTest::newRow("the text of a row that never ends follows its table")
        << rtf(row({1000}, {"A"}) + "\\trowd\\cellx1000\\pard\\intbl B\\cell C\\pard after\\par")
        << 1 << "A" << "|B|C|after|";
    // With no finished row there is nothing to keep as a table, so none may remain in the
    // document.
    QTest::newRow("a table without a finished row leaves its text as paragraphs")
        << rtf("\\pard\\intbl A\\cell\\pard after\\par") << 0 << "" << "A|after|";
}

void TestTableStack::shape()
{
    QFETCH(QByteArray, input);
    QFETCH(int, tables);
    QFETCH(QString, shape);
    QFETCH(QString, outside);

    // The result must stay in scope while its tables are used, as they belong to its document.
    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    const QList<QTextTable *> found = tablesIn(result.document.get());
    QCOMPARE(found.size(), tables);
    // Cases without a table leave the shape empty, and first() must not be called on an empty
    // list.
    if (tables > 0)
        QCOMPARE(shapeOf(found.first()), shape);
    QCOMPARE(outsideText(result.document.get()), outside);
}

void TestTableStack::columnWidths_data()
{
    QTest::addColumn<QByteArray>("input");
    // In percent, one for each column; an empty list means that the table has no width
    // constraints.
    QTest::addColumn<QVector<double>>("widths");

    const double w1000 = percentOfTextWidth(1000);
    QTest::newRow("boundaries are shares of the text width")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par")
        << QVector<double>{w1000, w1000};
    // The second boundary counts from the first: 5000 - 2000 = 3000 twips.
    QTest::newRow("each column is the distance from its left neighbour")
        << rtf(row({2000, 5000}, {"A", "B"}) + "\\pard after\\par")
        << QVector<double>{percentOfTextWidth(2000), percentOfTextWidth(3000)};
    // Two cells use only the first two of four boundaries, so 3000 and 5000 neither add columns
    // nor widen the second one.
    QTest::newRow("boundaries beyond the columns are ignored")
        << rtf("\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx5000\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par")
        << QVector<double>{w1000, w1000};
    // The column from 1000 to 2000 is cut at 1500, and both parts must get 500 rather than one
    // keeping the old 1000.
    QTest::newRow("a split column has both its parts")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 1500, 2000}, {"C", "D", "E"}) + "\\pard x\\par")
        << QVector<double>{w1000, percentOfTextWidth(500), percentOfTextWidth(500)};
    QTest::newRow("without boundaries columns share the table evenly")
        << rtf("\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par") << QVector<double>{50.0, 50.0};
    QTest::newRow("a single column without boundary is the whole width")
        << rtf("\\pard\\intbl text\\row\\pard x\\par") << QVector<double>{100.0};
    // The first width is the distance from 0, the second is 2147483647 - (-2147483648) =
    // 4294967295. That difference does not fit an int, so it has to be taken in a wider type.
    QTest::newRow("boundaries at the integer limits stay finite")
        << rtf("\\trowd\\cellx-2147483648\\cellx2147483647\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par")
        << QVector<double>{-2147483648.0 / 8640.0 * 100.0, 4294967295.0 / 8640.0 * 100.0};
    // The closing brace is missing, so the read stops with the table still open, although its row
    // is complete.
    QTest::newRow("a table open at the end of the input gets no widths")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\pard\\intbl A\\cell\\row ") << QVector<double>{};
}

void TestTableStack::columnWidths()
{
    QFETCH(QByteArray, input);
    QFETCH(QVector<double>, widths);

    const RtfResult result = readRtf(input);
    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    const QVector<double> found = widthsOf(tables.first());
    // The sizes have to agree before the loop, which indexes both lists with the same i.
    QCOMPARE(found.size(), widths.size());
    // qFuzzyCompare is relative, so it suits both small shares and the huge ones at the integer
    // limits. It is no use against an expected 0, which no case has.
    for (int i = 0; i < widths.size(); ++i)
        QVERIFY2(qFuzzyCompare(found[i], widths[i]), qPrintable(QString::number(found[i])));
}

// A page whose margins leave no text width gives the columns even shares
// rather than infinite ones.
void TestTableStack::zeroTextWidth()
{
    // The closing brace at the end belongs to the group opened in each of the two headers this is
    // appended to.
    const QByteArray table = "\\trowd\\cellx1000\\cellx3000\\intbl A\\cell B\\cell\\row\\pard C\\par}";
    // 3600 - 1800 - 1800 leaves a text width of 0, by which no boundary can be divided.
    const RtfResult even = readRtf("{\\rtf1\\paperw3600\\margl1800\\margr1800" + table);
    QVERIFY2(even.ok, qPrintable(even.message));
    QCOMPARE(tablesIn(even.document.get()).size(), 1);
    // The parentheses keep the preprocessor from splitting the braced list at its comma.
    QCOMPARE(widthsOf(tablesIn(even.document.get()).first()), (QVector<double>{50.0, 50.0}));

    // A negative text width is still a width: the shares follow it.
    const RtfResult negative = readRtf("{\\rtf1\\paperw3600\\margl1800\\margr2520" + table);
    QVERIFY2(negative.ok, qPrintable(negative.message));
    // The text width is 3600 - 1800 - 2520 = -720, so the columns of 1000 and 2000 twips become
    // about -138.9 and -277.8 percent.
    QCOMPARE(widthsOf(tablesIn(negative.document.get()).first()),
             (QVector<double>{1000.0 / -720.0 * 100.0, 2000.0 / -720.0 * 100.0}));
}

void TestTableStack::nesting_data()
{
    QTest::addColumn<QByteArray>("input");
    // Braces enclose a table nested in a cell, in the same notation as the outer one.
    QTest::addColumn<QString>("shape");  // of every top-level table, joined by " || "

    // \itap2 puts text on the second level. The \nonesttables groups are meant for readers that
    // know no nested tables; if their \par were followed, extra paragraphs would show up in the
    // outer cell.
    QTest::newRow("nested rows end up inside the outer cell")
        << rtf("\\trowd\\cellx3000\\cellx6000\\pard\\intbl Outer\\cell"
               "\\pard\\intbl\\itap2 In1\\nestcell In2\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
               "\\pard\\intbl\\itap2 In3\\nestcell In4\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
               "\\pard\\intbl tail\\cell\\row\\pard after\\par")
        << "Outer | +{In1 | In2 / In3 | In4}++tail";
    // Both inner rows are on level 2 of the same outer cell. \lastrow ends the first inner table,
    // so the second row starts another one instead of joining it.
    QTest::newRow("lastrow closes a nested table inside its cell")
        << rtf("\\trowd\\cellx3000\\pard\\intbl\\itap2 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\lastrow\\nestrow}"
               "\\pard\\intbl\\itap2 Again\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
               "\\pard\\intbl tail\\cell\\row")
        << "+{In}+++{Again}++tail";
    // The first paragraph jumps straight to level 3, so the two tables around it have to be opened
    // along with it. No row has a boundary.
    QTest::newRow("itap 3 nests three tables")
        << rtf("\\pard\\itap3 D\\nestcell{\\*\\nesttableprops\\nestrow}\\pard\\itap2\\nestcell{\\*\\nesttableprops\\nestrow}"
               "\\pard\\itap1\\cell\\row")
        << "+{+{D}++}++";
    // No \pard or \itap1 leads back to the outer level before \cell. The cell end must still close
    // the nested table and finish the outer cell.
    QTest::newRow("a cell right after a nested row ends the outer cell")
        << rtf("\\trowd\\cellx3000\\pard\\intbl\\itap2 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
               "\\cell\\row\\pard after\\par")
        << "+{In}++";
    // The same shortcut in two neighbouring cells: each must end up with a nested table of its
    // own, within one outer row.
    QTest::newRow("a nested row ended twice that way keeps both rows")
        << rtf("\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap2 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
               "\\cell\\pard\\intbl\\itap2 Two\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}\\cell\\row")
        << "+{In}++ | +{Two}++";
    // \clvmrg arrives between the nested row and the outer cell's end, with no \cellx after it. It
    // must not be taken for the start of another table.
    QTest::newRow("a vertical continuation keeps the outer table open")
        << rtf("\\trowd\\cellx3000\\pard\\intbl\\itap2 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
               "\\clvmrg\\cell\\row\\pard after\\par")
        << "+{In}++";
    QTest::newRow("nonesttables text is not read")
        << rtf("\\trowd\\cellx1000\\pard\\intbl A{\\nonesttables B}\\cell\\row") << "A";
}

void TestTableStack::nesting()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, shape);

    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    QStringList shapes;
    for (const QTextTable *table : tablesIn(result.document.get()))
        shapes.append(shapeOf(table));
    QCOMPARE(shapes.join(QStringLiteral(" || ")), shape);
}

// Rows go into their table in groups; the order and shape must be those of
// one row at a time, also when a later row changes the columns.
void TestTableStack::rowsAreKeptInOrderAcrossBatches()
{
    // Together with the sample below this covers rows far apart: the first two, the neighbours
    // 4095 and 4096, and the last row before the columns change.
    const int rows = 5000;
    QByteArray body;
    for (int i = 0; i < rows - 1; ++i)
        body += row({1000, 2000}, {QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i)});
    // Only this last row has a boundary at 1500. It splits the second column after 4999 rows
    // already use it, so each "b" cell has to span two columns afterwards.
    body += row({1000, 1500, 2000}, {"x", "y", "z"});
    const RtfResult result = readRtf(rtf(body + "\\pard after\\par"));

    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    QTextTable *table = tables.first();
    QCOMPARE(table->rows(), rows);
    QCOMPARE(table->columns(), 3);
    for (int i : {0, 1, 4095, 4096, rows - 2}) {
        QCOMPARE(cellText(table->cellAt(i, 0)), QStringLiteral("a%1").arg(i));
        QCOMPARE(cellText(table->cellAt(i, 1)), QStringLiteral("b%1").arg(i));
        QCOMPARE(table->cellAt(i, 1).columnSpan(), 2);
    }
    QCOMPARE(cellText(table->cellAt(rows - 1, 1)), QStringLiteral("y"));
    QCOMPARE(cellText(table->cellAt(rows - 1, 2)), QStringLiteral("z"));
}

void TestTableStack::truncatedInput_data()
{
    QTest::addColumn<QByteArray>("input");
    // With 0 the test expects no table and skips the checks on its rows.
    QTest::addColumn<int>("rows");  // of the one table kept, 0 for none
    QTest::addColumn<QString>("first");

    // B's cell is ended but its row is not, so the table keeps a single row.
    QTest::newRow("finished rows stay, the unfinished one is dropped")
        << QByteArray("{\\rtf1 ") + row({1000}, {"A"}) + "\\trowd\\cellx1000\\pard\\intbl B\\cell" << 1 << "A";
    QByteArray many;
    for (int i = 0; i < 6000; ++i)
        many += row({1000}, {QStringLiteral("r%1").arg(i)});
    // None of the 6000 finished rows may be lost because the input breaks off in the row after
    // them.
    QTest::newRow("rows still waiting to be added stay")
        << QByteArray("{\\rtf1 ") + many + "\\trowd\\cellx1000\\pard\\intbl unfinished" << 6000 << "r0";
    // X's row was finished by \nestrow, while Y was left open one level deeper.
    QTest::newRow("nested levels open at the end keep their text")
        << QByteArray("{\\rtf1 \\pard\\intbl\\itap2 X\\nestcell\\nestrow\\pard\\intbl\\itap3 Y") << 1 << "X";
}

// The document of a read that ended inside a table is complete and can be
// edited: its own edit block was ended.
void TestTableStack::truncatedInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, rows);
    QFETCH(QString, first);

    const RtfResult result = readRtf(input);
    // The early end is reported as a failure, yet the result still carries a document with what
    // was read so far.
    QVERIFY(!result.ok);
    QTextDocument *document = result.document.get();
    const QList<QTextTable *> tables = tablesIn(document);
    QCOMPARE(tables.size(), rows > 0 ? 1 : 0);
    if (rows > 0) {
        QCOMPARE(tables.first()->rows(), rows);
        QCOMPARE(cellText(tables.first()->cellAt(0, 0)), first);
        // Widths are set when a table closes normally, which this one never did.
        QVERIFY(widthsOf(tables.first()).isEmpty());
    }

    QVERIFY(document->isUndoRedoEnabled());
    // Connected after the read, the spy counts just the edit below.
    QSignalSpy changed(document, &QTextDocument::contentsChanged);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("more"));
    // QTextDocument holds this signal back while an edit block is open. A block left over from the
    // read would make the count 0.
    QCOMPARE(changed.count(), 1);
    QVERIFY(document->toPlainText().endsWith(QLatin1String("more")));
    QVERIFY(document->isUndoAvailable());
}

void TestTableStack::hostileInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("depth");  // of the nested tables read
    QTest::addColumn<QString>("text");  // must appear in the document

    // Every level finishes a row on the way out, so each one becomes a table.
    QByteArray deep = "\\pard\\itap2147483647 deep\\nestcell\\nestrow";
    // Starting at 40, beyond the expected depth of 32, some of these row ends name levels that no
    // table was opened for.
    for (int depth = 40; depth > 1; --depth)
        deep += "\\pard\\itap" + QByteArray::number(depth) + "\\nestcell\\nestrow";
    QTest::newRow("itap INT_MAX nests no deeper than the bound")
        << rtf(deep + "\\pard\\intbl\\cell\\row\\pard after\\par") << 32 << "deep";
    // The row of A makes one table; the negative level then has to leave it, so that B becomes an
    // ordinary paragraph behind it.
    QTest::newRow("itap INT_MIN closes every table")
        << rtf(row({1000}, {"A"}) + "\\pard\\itap-2147483648 B\\par") << 1 << "B";
    QTest::newRow("row and cell ends without a table")
        << rtf("\\row\\nestrow\\cell\\nestcell\\lastrow text\\par") << 0 << "text";
    // The levels go from 5 to 3 to 1, while cells and rows are ended on levels that do not match.
    // The case fixes the resulting depth and that the text behind it all is still read.
    QTest::newRow("unbalanced nesting")
        << rtf("\\itap5 a\\row\\row\\itap3 b\\cell\\nestrow\\itap1\\cell\\cell\\row\\lastrow\\nestrow\\pard c\\par")
        << 3 << "c";
    QTest::newRow("a row of cells without a single cellx")
        << rtf("\\pard\\intbl\\cell\\cell\\cell\\row\\pard\\intbl\\row\\row\\pard x\\par") << 1 << "x";
    QTest::newRow("table words at the integer limits")
        << rtf("\\trowd\\trgaph-2147483648\\clbrdrb\\brdrw2147483647\\brdrcf-2147483648\\clcbpat2147483647"
               "\\cellx2147483647\\clvmrg\\clmrg\\cellx-2147483648\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par")
        << 1 << "x";
    // One cell under 6000 boundaries, followed by 50 rows whose single cell reaches past all of
    // them. Boundaries without cells must not turn into thousands of columns to span.
    QByteArray boundaries = "\\trowd";
    for (int i = 1; i <= 6000; ++i)
        boundaries += "\\cellx" + QByteArray::number(i);
    QByteArray wideRows;
    for (int i = 0; i < 50; ++i)
        wideRows += "\\trowd\\cellx2147483647\\pard\\intbl wide\\cell\\row ";
    QTest::newRow("wide cells over many boundaries")
        << rtf(boundaries + "\\pard\\intbl first\\cell\\row " + wideRows + "\\pard after\\par") << 1 << "first";
    // Definitions with neither a cell nor a row end must not leave an empty table behind.
    QTest::newRow("row definitions without rows")
        << rtf("\\trowd\\cellx100\\cellx200\\trowd\\cellx300\\clvmrg\\clmrg\\trgaph5 free\\par") << 0 << "free";
}

void TestTableStack::hostileInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, depth);
    QFETCH(QString, text);

    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    const QTextFrame *root = result.document->rootFrame();
    QCOMPARE(nestingDepth(root), depth);
    // Widths must be finite at every depth, whatever the boundaries were: a division by zero or an
    // overflow would show here.
    QVERIFY(allWidthsFinite(root));
    QVERIFY(result.text().contains(text));
}

// Cell documents cost memory, so a row holds a bounded number; text of
// cells past the bound stays in the last one.
void TestTableStack::cellsBeyondTheOpenLimitKeepTheirText()
{
    QByteArray body = "\\pard\\intbl ";
    // 904 more than the 4096 cells that are kept apart. All are in the table's first row;
    // columnsPerTableAreBounded expects no more than 64 columns where later rows widen a table.
    const int cells = 5000;
    for (int i = 0; i < cells; ++i)
        body += "x\\cell ";
    const RtfResult result = readRtf(rtf(body + "\\row\\pard after\\par"));
    QVERIFY(result.ok);
    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first()->columns(), 4096);
    // The letter x occurs nowhere else in the input, so the count shows that each cell's text is
    // there once.
    QCOMPARE(result.text().count(QLatin1Char('x')), cells);
}

// Every column added to a table walks all its rows. Once a read has spent
// its share of that work, tables keep their columns and the cells of a row
// that needs more join its last cell.
void TestTableStack::columnChangesAreBounded()
{
    const int rows = 3000;
    // Below the 64 columns a table may grow to, so that it is the cost of walking 3000 rows that
    // stops the growth here.
    const int cells = 60;
    QByteArray body;
    for (int i = 0; i < rows; ++i)
        body += "\\pard\\intbl old\\row ";
    body += "\\trowd";
    for (int i = 1; i <= cells; ++i)
        body += "\\cellx" + QByteArray::number(i * 100);
    body += "\\pard\\intbl ";
    for (int i = 0; i < cells; ++i)
        body += "new\\cell ";
    const RtfResult result = readRtf(rtf(body + "\\row\\pard after\\par"));
    QVERIFY(result.ok);

    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    QTextTable *table = tables.first();
    QCOMPARE(table->rows(), rows + 1);
    // Some columns are added before the work is used up. The exact number is left open, so these
    // limits can be tuned without changing the test.
    QVERIFY(table->columns() > 1);
    QVERIFY(table->columns() < cells);
    QCOMPARE(cellText(table->cellAt(rows - 1, 0)), QStringLiteral("old"));
    QCOMPARE(result.text().count(QLatin1String("old")), rows);
    QCOMPARE(result.text().count(QLatin1String("new")), cells);
    const QTextTableCell last = table->cellAt(rows, table->columns() - 1);
    // With n columns, n - 1 cells stand alone and the last one holds the rest: for 10 columns that
    // is 60 - 10 + 1 = 51 words.
    QCOMPARE(cellText(last).count(QLatin1String("new")), cells - table->columns() + 1);
    QVERIFY(allWidthsFinite(result.document->rootFrame()));
}

// Content k tables deep is copied again into each table around it. Once a
// read has put too many blocks that deep, tables stop nesting: the open ones
// close with their rows, and later rows join the outermost table. No text is
// lost either way.
void TestTableStack::nestedCopiesAreBounded_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("nestingKept");
    QTest::newRow("ten deep, under the bound") << 10 << 200 << 4 << true;
    QTest::newRow("two deep, many rows under the bound") << 2 << 3000 << 2 << true;
    // This puts 400 * 64 = 25600 cells 32 levels deep, against 800 cells ten deep and 6000 two
    // deep in the cases above.
    QTest::newRow("thirty-two deep, wide rows past the bound") << 32 << 400 << 64 << false;
}

void TestTableStack::nestedCopiesAreBounded()
{
    QFETCH(int, depth);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QFETCH(bool, nestingKept);
    const RtfResult result = readRtf(deeplyNestedRows(depth, rows, cells));
    QVERIFY(result.ok);
    const QString text = result.text();
    QSet<int> rowsFound;
    // The word boundaries keep the pattern from matching inside "after" or "level1".
    const QRegularExpression rowWord(QStringLiteral("\\br(\\d+)\\b"));
    for (auto it = rowWord.globalMatch(text); it.hasNext();)
        rowsFound.insert(it.next().captured(1).toInt());
    // The set shows that no row number is missing, the count below that none appears twice, as a
    // copy left behind would make it.
    QCOMPARE(rowsFound.size(), rows);
    QCOMPARE(text.count(rowWord), rows);
    // Without the closing \b, "level1" would also be found in "level10".
    for (int level = 1; level <= depth; ++level)
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\blevel%1\\b").arg(level))), 1);
    // The innermost level has no "endN", hence the loop stops before it.
    for (int level = 1; level < depth; ++level)
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\bend%1\\b").arg(level))), 1);
    const int nesting = nestingDepth(result.document->rootFrame());
    if (nestingKept) {
        QCOMPARE(nesting, depth);
    } else {
        // Past the bound nesting stops growing but what was reached by then is not flattened
        // entirely.
        QVERIFY(nesting > 1);
        QVERIFY(nesting < depth);
    }
}

// Rows whose boundaries move every time would give a table as many columns
// as rows. A table takes 64 at most; past that a boundary inside a column
// is the column's own and cells beyond the last column join the row's last
// cell. No cell's text is lost either way.
void TestTableStack::columnsPerTableAreBounded_data()
{
    QTest::addColumn<int>("splittingRows");  // rows after the first, each splitting one column
    QTest::addColumn<int>("wideRowCells");   // cells of a row after them, 0 for none
    QTest::addColumn<int>("columns");

    // One column to begin with and one more for each split: 1 + 30 = 31.
    QTest::newRow("below the bound") << 30 << 0 << 31;
    QTest::newRow("at the bound") << 63 << 0 << 64;
    // 201 columns would be needed; the rows after the 63rd split find the table full.
    QTest::newRow("past the bound") << 200 << 0 << 64;
    QTest::newRow("a wide row at the bound") << 0 << 64 << 64;
    QTest::newRow("a wide row past the bound") << 0 << 100 << 64;
    // The splits alone use up 1 + 63 = 64 columns, so the ten wide cells can add none and must
    // share what is there.
    QTest::newRow("a wide row after the columns are used up") << 63 << 10 << 64;
}

void TestTableStack::columnsPerTableAreBounded()
{
    QFETCH(int, splittingRows);
    QFETCH(int, wideRowCells);
    QFETCH(int, columns);

    QStringList words;
    // Notes each word while the input is being built, so the check at the end covers exactly the
    // cells that were written.
    auto word = [&words](int row, int cell) {
        words.append(QStringLiteral("r%1c%2").arg(row).arg(cell));
        return words.last();
    };
    // Row 0 is a single column up to 100000. Row i then puts a boundary at 100000 - 100 * i:
    // 99900, 99800 and so on. Each lies to the left of all earlier ones and cuts the first column
    // once more.
    QByteArray body = row({100000}, {word(0, 0)});
    // Each row's first boundary falls inside the table's first column.
    for (int i = 1; i <= splittingRows; ++i)
        body += row({100000 - i * 100, 100000}, {word(i, 0), word(i, 1)});
    if (wideRowCells > 0) {
        QList<int> boundaries;
        QStringList cells;
        for (int i = 1; i <= wideRowCells; ++i) {
            // Beyond 100000 these boundaries split nothing; they can only add columns at the right
            // edge.
            boundaries.append(100000 + i * 100);
            cells.append(word(splittingRows + 1, i));
        }
        body += row(boundaries, cells);
    }
    const RtfResult result = readRtf(rtf(body + "\\pard after\\par"));
    QVERIFY(result.ok);
    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first()->columns(), columns);
    QCOMPARE(tables.first()->rows(), 1 + splittingRows + (wideRowCells > 0 ? 1 : 0));
    const QString text = result.text();
    for (const QString &expected : qAsConst(words))
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QVERIFY(allWidthsFinite(result.document->rootFrame()));
}

// Small tables mixing merges of both kinds with rows that split, widen and
// add columns, some with more or fewer cells than boundaries: whatever the
// mix, the table stays whole and every cell's text is in the document.
void TestTableStack::mixedMergesKeepEveryCell_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("words");

    // \clvmrg and \clmrg continue the cell above or to the left, \clvmgf and \clmgf start such a
    // merge. The repeated empty entries leave 3 of 8 boundaries plain on average.
    static const char *const marks[] = {"", "", "", "\\clvmrg", "\\clmrg", "\\clvmgf", "\\clmgf", "\\clvmrg\\clmrg"};
    // The fixed seed gives the same 400 documents on every run and platform. Plain remainders are
    // used below since the results of the standard distributions may differ between libraries.
    std::mt19937 random(20240611);
    for (int document = 0; document < 400; ++document) {
        QByteArray body;
        QStringList words;
        const int rows = 2 + int(random() % 5);
        for (int r = 0; r < rows; ++r) {
            const int definitions = 1 + int(random() % 5);
            body += "\\trowd";
            for (int d = 0; d < definitions; ++d) {
                body += marks[random() % (sizeof(marks) / sizeof(marks[0]))];
                // Multiples of 50 from 50 to 600, in no order: boundaries may repeat or go
                // backwards within a row, and rows often share some of them. The mark has to come
                // first, as it applies to the next \cellx.
                body += "\\cellx" + QByteArray::number(50 * (1 + int(random() % 12)));
            }
            // One cell fewer than boundaries, the same number or one more, but never none.
            const int cells = std::max(1, definitions + int(random() % 3) - 1);
            body += "\\pard\\intbl ";
            for (int c = 0; c < cells; ++c) {
                words.append(QStringLiteral("d%1r%2c%3").arg(document).arg(r).arg(c));
                body += words.last().toLatin1() + "\\cell ";
            }
            body += "\\row\n";
        }
        QTest::addRow("document %d", document) << rtf(body + "\\pard after\\par") << words;
    }
    // The second row continues cells downwards into columns that the first row, ending at 100,
    // does not have. The boundary at 150 then splits a column beneath them.
    QTest::newRow("rows splitting columns under cells merged down")
        << rtf("\\trowd\\cellx100\\pard\\intbl a1\\cell\\row \\trowd\\clvmrg\\cellx200\\clvmrg\\cellx300\\clvmrg\\cellx400"
               "\\clmrg\\cellx500\\pard\\intbl b1\\cell b2\\cell b3\\cell b4\\cell\\row \\trowd\\cellx150\\pard\\intbl c1\\cell\\row")
        << QStringLiteral("a1 b1 b2 b3 b4 c1").split(QLatin1Char(' '));
}

void TestTableStack::mixedMergesKeepEveryCell()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, words);

    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    // Every place of the grid belongs to exactly one cell.
    QTextTable *table = tables.first();
    // A merged cell is returned for each place it covers but counted only at its top left one. A
    // 2x3 table with one cell of 1x2 adds up to 2 + 4 = 6; overlapping cells or wrong spans would
    // miss the total.
    int area = 0;
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QVERIFY(cell.isValid());
            QVERIFY(cell.column() + cell.columnSpan() <= table->columns());
            QVERIFY(cell.row() + cell.rowSpan() <= table->rows());
            if (cell.row() == r && cell.column() == c)
                area += cell.rowSpan() * cell.columnSpan();
        }
    }
    QCOMPARE(area, table->rows() * table->columns());
    const QString text = result.text();
    for (const QString &word : qAsConst(words))
        QVERIFY2(text.contains(word), qPrintable(word));
}

// A cell merged down row by row costs the square of its height. Once a read
// has spent its share of merging, continuation cells stay cells of their own.
void TestTableStack::mergingIsBounded()
{
    const int rows = 10000;
    // The first column is one cell merged down through all the rows, with text only at its top.
    // The second column numbers the rows.
    QByteArray body = "\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl top\\cell r0\\cell\\row ";
    for (int i = 1; i < rows; ++i)
        body += "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell r" + QByteArray::number(i) + "\\cell\\row ";
    const RtfResult result = readRtf(rtf(body + "\\pard after\\par"));
    QVERIFY(result.ok);

    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    QTextTable *table = tables.first();
    QCOMPARE(table->rows(), rows);
    const QTextTableCell top = table->cellAt(0, 0);
    QCOMPARE(cellText(top), QStringLiteral("top"));
    // Merging has to work for a good stretch before it stops; the limits are kept wide because the
    // exact height is not what matters.
    QVERIFY(top.rowSpan() > 1000);
    QVERIFY(top.rowSpan() < rows);
    // For a place covered by a merge, row() would give the row where the merged cell starts.
    // Getting the last row itself shows that this cell stands alone.
    const QTextTableCell last = table->cellAt(rows - 1, 0);
    QCOMPARE(last.row(), rows - 1);
    QCOMPARE(last.rowSpan(), 1);
    QCOMPARE(cellText(table->cellAt(rows - 1, 1)), QStringLiteral("r%1").arg(rows - 1));
}

// Rows with fewer cells than their table's columns get the rest made for
// them. Past the bound on such cells, a row that does not fit its table
// starts a new one, whose later rows match it by their number of cells;
// every row and every word stays, in order.
void TestTableStack::fittingRowsIsBounded_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("lastColumns");  // of the last table

    // Each row moves its first boundary by 7 twips and would split a column again, until the table
    // has its 64.
    QTest::newRow("drifting boundaries below the bound") << "drift" << 1000 << 1 << 64;
    // The second table has 2 columns although its boundaries drift on: its rows are matched by
    // their two cells and no longer split anything.
    QTest::newRow("drifting boundaries past the bound") << "drift" << 6000 << 2 << 2;
    // Each one-cell row needs 63 cells made for it: 4000 rows take 252000, the 5000 of the next
    // case 315000. The two cases stand on either side of the bound.
    QTest::newRow("one-cell rows under a wide row, below the bound") << "narrow" << 4000 << 1 << 64;
    QTest::newRow("one-cell rows under a wide row, past the bound") << "narrow" << 5000 << 2 << 1;
}

void TestTableStack::fittingRowsIsBounded()
{
    QFETCH(QString, shape);
    QFETCH(int, rows);
    QFETCH(int, tables);
    QFETCH(int, lastColumns);

    QStringList words;
    QByteArray body;
    if (shape == QLatin1String("narrow")) {
        QList<int> boundaries;
        QStringList cells;
        for (int i = 1; i <= 64; ++i) {
            boundaries.append(i * 100);
            cells.append(QStringLiteral("w%1").arg(i));
        }
        body += row(boundaries, cells);
        words += cells;
    }
    for (int i = 0; i < rows; ++i) {
        // The "x" at the end keeps "a1x" from being found in "a10x".
        const QString first = QStringLiteral("a%1x").arg(i);
        if (shape == QLatin1String("drift")) {
            const QString second = QStringLiteral("b%1x").arg(i);
            // Even for the last of 6000 rows this boundary, 1000 + 7 * 5999 = 42993, stays below
            // 90000, so both cells always have a width.
            body += row({1000 + 7 * i, 90000}, {first, second});
            words << first << second;
        } else {
            body += row({100}, {first});
            words << first;
        }
    }
    const RtfResult result = readRtf(rtf(body + "\\pard after\\par"));
    QVERIFY(result.ok);

    const QList<QTextTable *> found = tablesIn(result.document.get());
    QCOMPARE(found.size(), tables);
    QCOMPARE(found.first()->columns(), 64);
    QCOMPARE(found.last()->columns(), lastColumns);
    int tableRows = 0;
    for (const QTextTable *table : found)
        tableRows += table->rows();
    // The narrow shape starts with the wide row, which comes on top of the counted ones.
    QCOMPARE(tableRows, rows + (shape == QLatin1String("narrow") ? 1 : 0));
    const QString text = result.text();
    int at = 0;
    for (const QString &word : qAsConst(words)) {
        // Each search starts at the word before, so a word that is present but out of order is not
        // found and gives -1.
        at = text.indexOf(word, at);
        QVERIFY2(at >= 0, qPrintable(word));
    }
    QVERIFY(text.indexOf(QLatin1String("after"), at) > at);
}

// A document in an edit block reports its changes once, when the block
// ends; outside one every insertion would lay out its paragraph again. A
// cell document's block ends when the writer leaves it or copies it.
void TestTableStack::cellDocumentsAreWrittenInOneEditBlock_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::newRow("moving to the next cell") << "move";
    QTest::newRow("closing the cell") << "close";
    QTest::newRow("closing every cell") << "closeAll";
    QTest::newRow("copying the cell into a table") << "fill";
}

void TestTableStack::cellDocumentsAreWrittenInOneEditBlock()
{
    QFETCH(QString, leaving);
    // The documents are declared before the writer and so outlive it, since it is handed plain
    // pointers to them.
    QTextDocument main;
    QTextDocument cell;
    QTextDocument next;
    VLMRtfDocumentWriter writer;
    writer.begin(&main);
    writer.openCell(&cell);
    // Created once the cell is open, so that only changes from the writing below are counted.
    QSignalSpy changed(&cell, &QTextDocument::contentsChanged);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Alternating formats keep neighbouring insertions apart as runs of their own.
    for (int i = 0; i < 100; ++i)
        writer.insertText(QStringLiteral("run "), i % 2 ? bold : QTextCharFormat());
    writer.insertBlock();
    // 101 changes were made by now; a single signal here would mean that they are not in one edit
    // block.
    QCOMPARE(changed.count(), 0);

    if (leaving == QLatin1String("move")) {
        writer.moveToCell(&next);
    } else if (leaving == QLatin1String("close")) {
        writer.closeCell();
    } else if (leaving == QLatin1String("closeAll")) {
        writer.closeAllCells();
    } else {
        // The cell is still open when it is copied, so fillCell has to end its edit block first.
        QTextTable *table = writer.insertTableForInnermostCell(1, QTextTableFormat());
        QTextTableCell target = table->cellAt(0, 0);
        writer.fillCell(table, target, QTextCharFormat(), &cell);
        QVERIFY(table->cellAt(0, 0).firstCursorPosition().block().text().startsWith(QLatin1String("run run")));
    }
    QCOMPARE(changed.count(), 1);
    writer.end();
    // Ending the writer must not touch the cell document again, whichever way it was left.
    QCOMPARE(changed.count(), 1);
    // The cell document keeps its text, even where it was copied into a table.
    QCOMPARE(cell.toPlainText().count(QLatin1String("run")), 100);
}

// The class has Q_OBJECT and is defined in a source file, so its meta-object code must be included
// below; without it the test does not link.
VLM_RTF_TEST_MAIN(TestTableStack)
#include "tst_tablestack.moc"
