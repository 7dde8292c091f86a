/*
 * Reads short RTF strings and checks the table, cell and character formats that reach the finished
 * document. Qt Test calls each _data method to fill rows, then runs the method of the same name
 * once per row. That method reads the input, takes the single table or a piece of text from the
 * result, and compares stored properties or a string drawing of the cells. The inputs share one
 * colour table, so a colour number means the same colour throughout. Unset properties are told
 * apart from zero ones, because the reader leaves some of them unset on purpose of the format
 * words given.
 */
#include "tabletest.h"

namespace {

// Colour 0 is the automatic colour, 1 red and 2 blue.
QByteArray rtf(const QByteArray &body)
{
    // Only the numbers 0 to 2 exist, so rows that use 5 or 7 point past the table. The last brace
    // closes the group opened before \rtf1, so a body has to balance its own braces.
    return "{\\rtf1{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}" + body + '}';
}

// Null when the root frame holds no table or more than one; a table nested in a cell does not
// count. Callers check for null before use. The table belongs to the result's document, so the
// result has to outlive the pointer.
QTextTable *onlyTable(const RtfResult &result)
{
    const QList<QTextTable *> tables = tablesIn(result.document.get());
    return tables.size() == 1 ? tables.first() : nullptr;
}

} // namespace

class TestTableFormat : public QObject
{
    Q_OBJECT
private slots:
    void cellFormat_data();
    void cellFormat();
    void tableFormat_data();
    void tableFormat();
    void merges_data();
    void merges();
    void characterAlignment_data();
    void characterAlignment();
};

void TestTableFormat::cellFormat_data()
{
    QTest::addColumn<QByteArray>("definition");  // words between \trowd and the first \cellx
    QTest::addColumn<QByteArray>("content");     // of the first cell
    QTest::addColumn<QColor>("background");      // invalid: no background brush
    QTest::addColumn<int>("alignment");

    // The unnamed enumerators become plain ints here, to match the type of the alignment column
    // that QFETCH later asks for.
    const int top = QTextCharFormat::AlignTop;
    const int middle = QTextCharFormat::AlignMiddle;
    const int bottom = QTextCharFormat::AlignBottom;
    QTest::newRow("a fresh cell is aligned to the top, unshaded") << QByteArray() << QByteArray("A") << QColor() << top;
    QTest::newRow("clcbpat shades with a colour of the table")
        << QByteArray("\\clcbpat2") << QByteArray("A") << QColor(Qt::blue) << top;
    // The colour table ends at 2, so 5 finds no entry and the cell gets no brush at all, not a
    // black one.
    QTest::newRow("clcbpat outside the colour table leaves no shading")
        << QByteArray("\\clcbpat5") << QByteArray("A") << QColor() << top;
    QTest::newRow("a bare clcbpat is colour 0, the automatic colour: no shading")
        << QByteArray("\\clcbpat") << QByteArray("A") << QColor() << top;
    QTest::newRow("clcbpat1 shades red") << QByteArray("\\clcbpat1") << QByteArray("A") << QColor(Qt::red) << top;
    // The shading comes first so that there is something to remove; the later word decides.
    QTest::newRow("clshdrawnil removes the shading again")
        << QByteArray("\\clcbpat2\\clshdrawnil") << QByteArray("A") << QColor() << top;
    // \trgaph0 stands first because \trowd alone does not yet open the table for alignment words.
    // Shading differs: \clcbpat2 directly after \trowd takes effect.
    QTest::newRow("clvertalc centres") << QByteArray("\\trgaph0\\clvertalc") << QByteArray("A") << QColor() << middle;
    QTest::newRow("clvertalb aligns to the bottom")
        << QByteArray("\\trgaph0\\clvertalb") << QByteArray("A") << QColor() << bottom;
    // Centring first makes the result differ from the default, so top can only come from
    // \clvertalt.
    QTest::newRow("clvertalt aligns to the top")
        << QByteArray("\\trgaph0\\clvertalc\\clvertalt") << QByteArray("A") << QColor() << top;
    // The same word as two rows above, but without \trgaph0 before it, so the cell stays at the
    // top.
    QTest::newRow("cell alignment words need an open table")
        << QByteArray("\\clvertalb") << QByteArray("A") << QColor() << top;
    QTest::newRow("an empty cell keeps its alignment")
        << QByteArray("\\trgaph0\\clvertalb") << QByteArray() << QColor() << bottom;
    // The group's own alignment is in force when the cell's first text arrives, so bottom replaces
    // the middle set by \clvertalc.
    QTest::newRow("the first paragraph's alignment wins over the cell's")
        << QByteArray("\\trgaph0\\clvertalc") << QByteArray("{\\vertalb A}") << QColor() << bottom;
    // A has already been written with no alignment of its own when \vertalb arrives, so the cell
    // stays at middle.
    QTest::newRow("alignment of later text does not reach the cell")
        << QByteArray("\\trgaph0\\clvertalc") << QByteArray("A{\\vertalb B}") << QColor() << middle;
}

void TestTableFormat::cellFormat()
{
    QFETCH(QByteArray, definition);
    QFETCH(QByteArray, content);
    QFETCH(QColor, background);
    QFETCH(int, alignment);

    // For the first row's content this gives "\trowd\cellx1000\cellx2000\pard\intbl A\cell
    // B\cell\row". The space after \intbl ends that word, so the content is not read as part of
    // it.
    const RtfResult result =
        readRtf(rtf("\\trowd" + definition + "\\cellx1000\\cellx2000\\pard\\intbl " + content + "\\cell B\\cell\\row"));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QTextCharFormat format = table->cellAt(0, 0).format();
    // A format without a brush still returns a default QBrush, so the property's presence has to
    // be checked apart from its colour.
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid()) {
        QCOMPARE(format.background().color(), background);
        QCOMPARE(format.background().style(), Qt::SolidPattern);
    }
    // An unset property reads as 0, which is AlignNormal, so a match with AlignTop also proves
    // that an alignment was stored.
    QCOMPARE(format.intProperty(QTextFormat::TextVerticalAlignment), alignment);
    // The second cell had no cell words.
    QCOMPARE(table->cellAt(0, 1).format().intProperty(QTextFormat::TextVerticalAlignment), int(QTextCharFormat::AlignTop));
}

void TestTableFormat::tableFormat_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QVariant>("padding");  // each an exact property value; invalid: not set
    QTest::addColumn<QVariant>("borderStyle");
    QTest::addColumn<QVariant>("border");
    QTest::addColumn<QVariant>("borderBrush");

    // What a row starts from: Qt's own border.
    const QTextTableFormat fresh;
    const QVariant none;
    // Taken from a fresh format at run time, so the expectations follow the Qt in use. Where Qt
    // leaves a property unset, the variant is invalid and the table's property must be unset too.
    const QVariant qtStyle = fresh.property(QTextFormat::FrameBorderStyle);
    const QVariant qtBorder = fresh.property(QTextFormat::FrameBorder);
    const QVariant qtBrush = fresh.property(QTextFormat::FrameBorderBrush);
    const QVariant solid = int(QTextFrameFormat::BorderStyle_Solid);
    const auto brush = [](Qt::GlobalColor colour) { return QVariant(QBrush(colour, Qt::SolidPattern)); };

    QTest::newRow("rows have no cell spacing and Qt's border")
        << rtf("\\trowd\\cellx1000\\pard\\intbl A\\cell\\row") << none << qtStyle << qtBorder << qtBrush;
    // 108 twips at 20 to the point make 5.4.
    QTest::newRow("trgaph is the padding in points")
        << rtf("\\trowd\\trgaph108\\cellx1000\\pard\\intbl A\\cell\\row") << QVariant(5.4) << qtStyle << qtBorder
        << qtBrush;
    // The width is 30 / 20 = 1.5 points and colour 1 is red. \trgaph0 opens the table before the
    // border words and also stores a padding of 0.0, where rows without \trgaph leave it unset.
    QTest::newRow("cell border words give the table a border")
        << rtf("\\trowd\\trgaph0\\clbrdrb\\brdrw30\\brdrcf1\\cellx1000\\pard\\intbl A\\cell\\row")
        << QVariant(0.0) << solid << QVariant(1.5) << brush(Qt::red);
    // Here \cellx1000 has opened the table, so the border word may follow it without \trgaph.
    QTest::newRow("brdrs is a solid border of one point")
        << rtf("\\trowd\\cellx1000\\clbrdrl\\brdrs\\pard\\intbl A\\cell\\row") << none << solid << QVariant(1.0)
        << qtBrush;
    // Width 40 would give 2.0 if the row border were mapped; Qt's border has to remain instead.
    QTest::newRow("row border words leave the border alone")
        << rtf("\\trowd\\cellx1000\\trbrdrt\\brdrs\\brdrw40\\pard\\intbl A\\cell\\row") << none << qtStyle
        << qtBorder << qtBrush;
    // The cell border's 20 twips give 1.0. The 60 after \trbrdrb would give 3.0 and must not
    // replace it.
    QTest::newRow("a row border word stops the mapping of cell borders")
        << rtf("\\trowd\\cellx1000\\clbrdrt\\brdrw20\\trbrdrb\\brdrw60\\pard\\intbl A\\cell\\row")
        << none << solid << QVariant(1.0) << qtBrush;
    QTest::newRow("border words need an open table")
        << rtf("\\trowd\\clbrdrb\\brdrs\\brdrw40\\brdrcf1\\cellx1000\\pard\\intbl A\\cell\\row") << none
        << qtStyle << qtBorder << qtBrush;
    // A colour alone already makes the border solid, while its width stays as Qt set it.
    QTest::newRow("brdrcf without a parameter takes the default text colour")
        << rtf("\\trowd\\cellx1000\\clbrdrb\\brdrcf\\pard\\intbl A\\cell\\row") << none << solid << qtBorder
        << brush(Qt::black);
    QTest::newRow("brdrcf outside the colour table takes the default text colour")
        << rtf("\\trowd\\cellx1000\\clbrdrb\\brdrcf7\\pard\\intbl A\\cell\\row") << none << solid << qtBorder
        << brush(Qt::black);
    // Width 1.5 and blue are set first, so the row shows that \brdrnil clears both and stores the
    // style None instead of leaving it unset.
    QTest::newRow("brdrnil removes the border")
        << rtf("\\trowd\\cellx1000\\clbrdrb\\brdrw30\\brdrcf2\\brdrnil\\pard\\intbl A\\cell\\row")
        << none << QVariant(int(QTextFrameFormat::BorderStyle_None)) << none << none;
    // Both rows join one table. The second sets neither padding nor border, so the first row's 5.4
    // and solid border must not survive.
    QTest::newRow("the last row's format is the table's")
        << rtf("\\trowd\\trgaph108\\clbrdrb\\brdrs\\cellx1000\\pard\\intbl A\\cell\\row"
               "\\trowd\\cellx1000\\pard\\intbl B\\cell\\row")
        << none << qtStyle << qtBorder << qtBrush;
    // \clbrdrb appears only in the first row, yet the second row's \brdrw60 still sets the table's
    // border: 60 / 20 = 3.0.
    QTest::newRow("border mapping outlives the row")
        << rtf("\\trowd\\clbrdrb\\cellx1000\\pard\\intbl A\\cell\\row\\trowd\\cellx1000\\brdrw60\\pard\\intbl B\\cell\\row")
        << none << solid << QVariant(3.0) << qtBrush;
}

void TestTableFormat::tableFormat()
{
    QFETCH(QByteArray, input);
    QFETCH(QVariant, padding);
    QFETCH(QVariant, borderStyle);
    QFETCH(QVariant, border);
    QFETCH(QVariant, borderBrush);

    const RtfResult result = readRtf(input);
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QTextTableFormat format = table->format();
    // Compared as raw properties, since the typed getters return 0 for an unset value and would
    // hide the difference between unset and 0.0. Spacing has no column because it is 0.0 for every
    // row.
    QCOMPARE(format.property(QTextFormat::TableCellSpacing), QVariant(0.0));
    QCOMPARE(format.property(QTextFormat::TableCellPadding), padding);
    QCOMPARE(format.property(QTextFormat::FrameBorderStyle), borderStyle);
    QCOMPARE(format.property(QTextFormat::FrameBorder), border);
    QCOMPARE(format.property(QTextFormat::FrameBorderBrush), borderBrush);
}

void TestTableFormat::merges_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("shape");

    // In the expected shape "[2x1]" means two rows by one column, and "+" joins the paragraphs of
    // a cell. The second row lists D alone, because its first place belongs to A.
    QTest::newRow("clvmrg continues the cell above, its text follows that cell's")
        << rtf("\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
               "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl kept\\cell D\\cell\\row")
        << "A+kept[2x1] | B / D";
    // B grows from one row to two and then to three. The empty continuing cells add no paragraph,
    // or the text would read "B+".
    QTest::newRow("a vertical merge grows over several rows")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
               "\\trowd\\cellx1000\\clvmrg\\cellx2000\\pard\\intbl C\\cell\\cell\\row"
               "\\trowd\\cellx1000\\clvmrg\\cellx2000\\pard\\intbl E\\cell\\cell\\row")
        << "A | B[3x1] / C / E";
    QTest::newRow("clmrg continues the cell to the left")
        << rtf("\\trowd\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl A\\cell kept\\cell C\\cell\\row")
        << "A+kept[1x2] | C";
    // If \clmrg won, C would be two columns wide and B would stay one row high.
    QTest::newRow("clvmrg wins over clmrg")
        << rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
               "\\trowd\\cellx1000\\clmrg\\clvmrg\\cellx2000\\pard\\intbl C\\cell\\cell\\row")
        << "A | B[2x1] / C";
    // The first row makes A 1x2, and the second extends it to 2x2. No cell starts in the second
    // row, so nothing follows the slash.
    QTest::newRow("a vertical merge keeps the width of the cell above")
        << rtf("\\trowd\\cellx1000\\clmrg\\cellx2000\\pard\\intbl A\\cell\\cell\\row"
               "\\trowd\\clvmrg\\cellx1000\\clvmrg\\cellx2000\\pard\\intbl\\cell\\cell\\row")
        << "A[2x2] / ";
    QTest::newRow("clvmrg in the first row merges nothing and keeps the text")
        << rtf("\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row") << "A | B";
    QTest::newRow("clmrg on the first cell merges nothing and keeps the text")
        << rtf("\\trowd\\clmrg\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row") << "A | B";
    // Only the continuing words merge; the row for \clmrg above works without any \clmgf before
    // it.
    QTest::newRow("clmgf and clvmgf mark nothing")
        << rtf("\\trowd\\clmgf\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row") << "A | B";
}

void TestTableFormat::merges()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, shape);

    const RtfResult result = readRtf(input);
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    // One string covers places, spans and text, so text lost in a merge fails as surely as a wrong
    // span.
    QCOMPARE(shapeOf(table), shape);
}

void TestTableFormat::characterAlignment_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("alignment");

    QTest::newRow("vertalt is top") << QByteArray("\\vertalt") << int(QTextCharFormat::AlignTop);
    QTest::newRow("vertalt0 is normal") << QByteArray("\\vertalt0") << int(QTextCharFormat::AlignNormal);
    QTest::newRow("vertalc is middle") << QByteArray("\\vertalc") << int(QTextCharFormat::AlignMiddle);
    QTest::newRow("vertal is bottom") << QByteArray("\\vertal") << int(QTextCharFormat::AlignBottom);
    QTest::newRow("vertalb is bottom") << QByteArray("\\vertalb1") << int(QTextCharFormat::AlignBottom);
    QTest::newRow("vertalj is baseline") << QByteArray("\\vertalj") << int(QTextCharFormat::AlignBaseline);
    // Baseline is set first, so normal proves that the 0 switched the alignment off, even though a
    // different word had set it.
    QTest::newRow("vertalb0 switches back to normal") << QByteArray("\\vertalj\\vertalb0") << int(QTextCharFormat::AlignNormal);
}

void TestTableFormat::characterAlignment()
{
    QFETCH(QByteArray, words);
    QFETCH(int, alignment);

    // The space before x ends the control word, and the braces keep the alignment away from the
    // text before them.
    const RtfResult result = readRtf(rtf("plain {" + words + " x}\\par"));
    QVERIFY(result.ok);
    const QTextCharFormat format = result.charFormatOf(QStringLiteral("x"));
    // AlignNormal is 0, the same as the answer for an unset property, so the \vertalt0 row would
    // prove nothing without this check.
    QVERIFY(format.hasProperty(QTextFormat::TextVerticalAlignment));
    QCOMPARE(format.intProperty(QTextFormat::TextVerticalAlignment), alignment);
    QVERIFY(!result.charFormatOf(QStringLiteral("plain")).hasProperty(QTextFormat::TextVerticalAlignment));
}

VLM_RTF_TEST_MAIN(TestTableFormat)
#include "tst_tableformat.moc"
