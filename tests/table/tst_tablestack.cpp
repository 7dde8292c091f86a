#include "tabletest.h"

#include "rtf/documentwriter.h"

#include <QSignalSpy>

#include <climits>

namespace {

QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1 " + body + '}';
}

// One row of cells "text\cell" over the given boundaries.
QByteArray row(const QList<int> &boundaries, const QStringList &cells)
{
    QByteArray bytes = "\\trowd";
    for (int boundary : boundaries)
        bytes += "\\cellx" + QByteArray::number(boundary);
    bytes += "\\pard\\intbl ";
    for (const QString &cell : cells)
        bytes += cell.toLatin1() + "\\cell ";
    return bytes + "\\row\n";
}

QByteArray row(const QList<int> &boundaries, std::initializer_list<const char *> cells)
{
    QStringList texts;
    for (const char *cell : cells)
        texts.append(QLatin1String(cell));
    return row(boundaries, texts);
}

double percentOfTextWidth(int twips)
{
    return twips / 8640.0 * 100.0;
}

} // namespace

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
    void mergingIsBounded();
    void cellDocumentsAreWrittenInOneEditBlock_data();
    void cellDocumentsAreWrittenInOneEditBlock();
};

void TestTableStack::shape_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("tables");
    QTest::addColumn<QString>("shape");    // of the first table
    QTest::addColumn<QString>("outside");  // blocks outside tables

    QTest::newRow("two cells make a one-row table")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par")
        << 1 << "A | B" << "||after|";
    QTest::newRow("a repeated row definition keeps two columns")
        << rtf("\\trowd\\cellx1000\\cellx2000\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par")
        << 1 << "A | B" << "||after|";
    QTest::newRow("a boundary inside a column splits it")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 1500, 2000}, {"C", "D", "E"}))
        << 1 << "A | B[1x2] / C | D | E" << "|";
    QTest::newRow("a cell wider than its column continues into the next")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 1500, 2000}, {"C", "D", "E"})
               + row({1000, 2000}, {"F", "G"}))
        << 1 << "A | B[1x2] / C | D | E / F | G[1x2]" << "|";
    QTest::newRow("a boundary past the last column appends one")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 2000, 3000}, {"C", "D", "E"}))
        << 1 << "A | B | _ / C | D | E" << "|";
    QTest::newRow("more cells than boundaries leave the row empty")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 2000}, {"C", "D", "E"}))
        << 1 << "A | B / _ | _" << "|";
    QTest::newRow("splitting under a spanning cell keeps its neighbours")
        << rtf(row({1000, 3000, 4000}, {"A", "B", "C"}) + row({1000, 2000, 3000, 4000}, {"D", "E", "F", "G"})
               + row({1000, 1500, 2000, 3000, 4000}, {"H", "I", "J", "K", "L"}))
        << 1 << "A | B[1x3] | C / D | E[1x2] | F | G / H | I | J | K | L" << "|";
    QTest::newRow("a row without any cell keeps its text")
        << rtf("\\pard\\intbl text\\row\\pard after\\par") << 1 << "text" << "||after|";
    QTest::newRow("text after the last cell is dropped")
        << rtf("\\trowd\\cellx1000\\pard\\intbl A\\cell dropped\\row\\pard after\\par") << 1 << "A" << "||after|";
    QTest::newRow("paragraphs of a cell stay together")
        << rtf("\\trowd\\cellx1000\\pard\\intbl one\\par two\\cell\\row") << 1 << "one+two" << "|";
    QTest::newRow("lastrow closes the table at its row end")
        << rtf("\\trowd\\cellx1000\\pard\\intbl A\\cell\\lastrow\\row\\trowd\\cellx1000\\pard\\intbl B\\cell\\row")
        << 2 << "A" << "|||";
    QTest::newRow("cellx after pard closes again at the first text")
        << rtf("\\pard\\cellx1000 text\\cell\\row\\pard after\\par") << 0 << "" << "|textafter|";
    QTest::newRow("cellx within an applied paragraph takes its text")
        << rtf("before\\cellx1000 text\\cell\\row\\pard after\\par") << 1 << "text" << "before||after|";
    QTest::newRow("a row that never ends is dropped when its table closes")
        << rtf(row({1000}, {"A"}) + "\\trowd\\cellx1000\\pard\\intbl B\\cell\\pard after\\par")
        << 1 << "A" << "||after|";
    QTest::newRow("a table without a finished row inserts only a block")
        << rtf("\\pard\\intbl A\\cell\\pard after\\par") << 0 << "" << "|after|";
}

void TestTableStack::shape()
{
    QFETCH(QByteArray, input);
    QFETCH(int, tables);
    QFETCH(QString, shape);
    QFETCH(QString, outside);

    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    const QList<QTextTable *> found = tablesIn(result.document.get());
    QCOMPARE(found.size(), tables);
    if (tables > 0)
        QCOMPARE(shapeOf(found.first()), shape);
    QCOMPARE(outsideText(result.document.get()), outside);
}

void TestTableStack::columnWidths_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QVector<double>>("widths");

    const double w1000 = percentOfTextWidth(1000);
    QTest::newRow("boundaries are shares of the text width")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par")
        << QVector<double>{w1000, w1000};
    QTest::newRow("each column is the distance from its left neighbour")
        << rtf(row({2000, 5000}, {"A", "B"}) + "\\pard after\\par")
        << QVector<double>{percentOfTextWidth(2000), percentOfTextWidth(3000)};
    QTest::newRow("boundaries beyond the columns are ignored")
        << rtf("\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx5000\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par")
        << QVector<double>{w1000, w1000};
    QTest::newRow("a split column has both its parts")
        << rtf(row({1000, 2000}, {"A", "B"}) + row({1000, 1500, 2000}, {"C", "D", "E"}) + "\\pard x\\par")
        << QVector<double>{w1000, percentOfTextWidth(500), percentOfTextWidth(500)};
    QTest::newRow("without boundaries columns share the table evenly")
        << rtf("\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par") << QVector<double>{50.0, 50.0};
    QTest::newRow("a single column without boundary is the whole width")
        << rtf("\\pard\\intbl text\\row\\pard x\\par") << QVector<double>{100.0};
    QTest::newRow("boundaries at the integer limits stay finite")
        << rtf("\\trowd\\cellx-2147483648\\cellx2147483647\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par")
        << QVector<double>{-2147483648.0 / 8640.0 * 100.0, 4294967295.0 / 8640.0 * 100.0};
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
    QCOMPARE(found.size(), widths.size());
    for (int i = 0; i < widths.size(); ++i)
        QVERIFY2(qFuzzyCompare(found[i], widths[i]), qPrintable(QString::number(found[i])));
}

// A page whose margins leave no text width gives the columns even shares
// rather than infinite ones.
void TestTableStack::zeroTextWidth()
{
    const QByteArray table = "\\trowd\\cellx1000\\cellx3000\\intbl A\\cell B\\cell\\row\\pard C\\par}";
    const RtfResult even = readRtf("{\\rtf1\\paperw3600\\margl1800\\margr1800" + table);
    QVERIFY2(even.ok, qPrintable(even.message));
    QCOMPARE(tablesIn(even.document.get()).size(), 1);
    QCOMPARE(widthsOf(tablesIn(even.document.get()).first()), (QVector<double>{50.0, 50.0}));

    // A negative text width is still a width: the shares follow it.
    const RtfResult negative = readRtf("{\\rtf1\\paperw3600\\margl1800\\margr2520" + table);
    QVERIFY2(negative.ok, qPrintable(negative.message));
    QCOMPARE(widthsOf(tablesIn(negative.document.get()).first()),
             (QVector<double>{1000.0 / -720.0 * 100.0, 2000.0 / -720.0 * 100.0}));
}

void TestTableStack::nesting_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("shape");  // of every top-level table, joined by " || "

    QTest::newRow("nested rows end up inside the outer cell")
        << rtf("\\trowd\\cellx3000\\cellx6000\\pard\\intbl Outer\\cell"
               "\\pard\\intbl\\itap2 In1\\nestcell In2\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
               "\\pard\\intbl\\itap2 In3\\nestcell In4\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
               "\\pard\\intbl tail\\cell\\row\\pard after\\par")
        << "Outer | +{In1 | In2 / In3 | In4}++tail";
    QTest::newRow("lastrow closes a nested table inside its cell")
        << rtf("\\trowd\\cellx3000\\pard\\intbl\\itap2 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\lastrow\\nestrow}"
               "\\pard\\intbl\\itap2 Again\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
               "\\pard\\intbl tail\\cell\\row")
        << "+{In}+++{Again}++tail";
    QTest::newRow("itap 3 nests three tables")
        << rtf("\\pard\\itap3 D\\nestcell{\\*\\nesttableprops\\nestrow}\\pard\\itap2\\nestcell{\\*\\nesttableprops\\nestrow}"
               "\\pard\\itap1\\cell\\row")
        << "+{+{D}++}++";
    QTest::newRow("a cell at depth zero closes every open table")
        << rtf("\\trowd\\cellx3000\\pard\\intbl\\itap2 In\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
               "\\cell\\row\\pard after\\par")
        << "";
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
    const int rows = 5000;
    QByteArray body;
    for (int i = 0; i < rows - 1; ++i)
        body += row({1000, 2000}, {QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i)});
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
    QTest::addColumn<int>("rows");  // of the one table kept, 0 for none
    QTest::addColumn<QString>("first");

    QTest::newRow("finished rows stay, the unfinished one is dropped")
        << QByteArray("{\\rtf1 ") + row({1000}, {"A"}) + "\\trowd\\cellx1000\\pard\\intbl B\\cell" << 1 << "A";
    QByteArray many;
    for (int i = 0; i < 6000; ++i)
        many += row({1000}, {QStringLiteral("r%1").arg(i)});
    QTest::newRow("rows still waiting to be added stay")
        << QByteArray("{\\rtf1 ") + many + "\\trowd\\cellx1000\\pard\\intbl unfinished" << 6000 << "r0";
    QTest::newRow("nested levels open at the end leave no table")
        << QByteArray("{\\rtf1 \\pard\\intbl\\itap2 X\\nestcell\\nestrow\\pard\\intbl\\itap3 Y") << 0 << "";
}

// The document of a read that ended inside a table is complete and can be
// edited: its own edit block was ended.
void TestTableStack::truncatedInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, rows);
    QFETCH(QString, first);

    const RtfResult result = readRtf(input);
    QVERIFY(!result.ok);
    QTextDocument *document = result.document.get();
    const QList<QTextTable *> tables = tablesIn(document);
    QCOMPARE(tables.size(), rows > 0 ? 1 : 0);
    if (rows > 0) {
        QCOMPARE(tables.first()->rows(), rows);
        QCOMPARE(cellText(tables.first()->cellAt(0, 0)), first);
        QVERIFY(widthsOf(tables.first()).isEmpty());
    }

    QVERIFY(document->isUndoRedoEnabled());
    QSignalSpy changed(document, &QTextDocument::contentsChanged);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("more"));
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
    for (int depth = 40; depth > 1; --depth)
        deep += "\\pard\\itap" + QByteArray::number(depth) + "\\nestcell\\nestrow";
    QTest::newRow("itap INT_MAX nests no deeper than the bound")
        << rtf(deep + "\\pard\\intbl\\cell\\row\\pard after\\par") << 32 << "deep";
    QTest::newRow("itap INT_MIN closes every table")
        << rtf(row({1000}, {"A"}) + "\\pard\\itap-2147483648 B\\par") << 1 << "B";
    QTest::newRow("row and cell ends without a table")
        << rtf("\\row\\nestrow\\cell\\nestcell\\lastrow text\\par") << 0 << "text";
    QTest::newRow("unbalanced nesting")
        << rtf("\\itap5 a\\row\\row\\itap3 b\\cell\\nestrow\\itap1\\cell\\cell\\row\\lastrow\\nestrow\\pard c\\par")
        << 1 << "c";
    QTest::newRow("a row of cells without a single cellx")
        << rtf("\\pard\\intbl\\cell\\cell\\cell\\row\\pard\\intbl\\row\\row\\pard x\\par") << 1 << "x";
    QTest::newRow("table words at the integer limits")
        << rtf("\\trowd\\trgaph-2147483648\\clbrdrb\\brdrw2147483647\\brdrcf-2147483648\\clcbpat2147483647"
               "\\cellx2147483647\\clvmrg\\clmrg\\cellx-2147483648\\pard\\intbl A\\cell B\\cell\\row\\pard x\\par")
        << 1 << "x";
    QByteArray boundaries = "\\trowd";
    for (int i = 1; i <= 6000; ++i)
        boundaries += "\\cellx" + QByteArray::number(i);
    QByteArray wideRows;
    for (int i = 0; i < 50; ++i)
        wideRows += "\\trowd\\cellx2147483647\\pard\\intbl wide\\cell\\row ";
    QTest::newRow("wide cells over many boundaries")
        << rtf(boundaries + "\\pard\\intbl first\\cell\\row " + wideRows + "\\pard after\\par") << 1 << "first";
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
    QVERIFY(allWidthsFinite(root));
    QVERIFY(result.text().contains(text));
}

// Cell documents cost memory, so a row holds a bounded number; text of
// cells past the bound stays in the last one.
void TestTableStack::cellsBeyondTheOpenLimitKeepTheirText()
{
    QByteArray body = "\\pard\\intbl ";
    const int cells = 5000;
    for (int i = 0; i < cells; ++i)
        body += "x\\cell ";
    const RtfResult result = readRtf(rtf(body + "\\row\\pard after\\par"));
    QVERIFY(result.ok);
    const QList<QTextTable *> tables = tablesIn(result.document.get());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first()->columns(), 4096);
    QCOMPARE(result.text().count(QLatin1Char('x')), cells);
}

// Every column added to a table walks all its rows. Once a read has spent
// its share of that work, tables keep their columns and a row that needs
// more stays empty.
void TestTableStack::columnChangesAreBounded()
{
    const int rows = 5000;
    const int cells = 200;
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
    QVERIFY(table->columns() > 1);
    QVERIFY(table->columns() < cells);
    // Rows already read were widened over every column that was added.
    QCOMPARE(table->cellAt(rows - 1, 0).columnSpan(), table->columns());
    QCOMPARE(cellText(table->cellAt(rows - 1, 0)), QStringLiteral("old"));
    QVERIFY(!result.text().contains(QLatin1String("new")));
    QVERIFY(allWidthsFinite(result.document->rootFrame()));
}

// A cell merged down row by row costs the square of its height. Once a read
// has spent its share of merging, continuation cells stay cells of their own.
void TestTableStack::mergingIsBounded()
{
    const int rows = 10000;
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
    QVERIFY(top.rowSpan() > 1000);
    QVERIFY(top.rowSpan() < rows);
    const QTextTableCell last = table->cellAt(rows - 1, 0);
    QCOMPARE(last.row(), rows - 1);
    QCOMPARE(last.rowSpan(), 1);
    QCOMPARE(cellText(table->cellAt(rows - 1, 1)), QStringLiteral("r%1").arg(rows - 1));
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
    QTextDocument main;
    QTextDocument cell;
    QTextDocument next;
    VLMRtfDocumentWriter writer;
    writer.begin(&main);
    writer.openCell(&cell);
    QSignalSpy changed(&cell, &QTextDocument::contentsChanged);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int i = 0; i < 100; ++i)
        writer.insertText(QStringLiteral("run "), i % 2 ? bold : QTextCharFormat());
    writer.insertBlock();
    QCOMPARE(changed.count(), 0);

    if (leaving == QLatin1String("move")) {
        writer.moveToCell(&next);
    } else if (leaving == QLatin1String("close")) {
        writer.closeCell();
    } else if (leaving == QLatin1String("closeAll")) {
        writer.closeAllCells();
    } else {
        QTextTable *table = writer.insertTableForInnermostCell(1, QTextTableFormat());
        QTextTableCell target = table->cellAt(0, 0);
        writer.fillCell(table, target, QTextCharFormat(), &cell);
        QVERIFY(table->cellAt(0, 0).firstCursorPosition().block().text().startsWith(QLatin1String("run run")));
    }
    QCOMPARE(changed.count(), 1);
    writer.end();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cell.toPlainText().count(QLatin1String("run")), 100);
}

VLM_RTF_TEST_MAIN(TestTableStack)
#include "tst_tablestack.moc"
