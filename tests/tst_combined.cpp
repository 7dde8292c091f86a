// Features meeting each other: fields, pictures, notes and lists inside
// table cells, and pictures inside hyperlink results.
#include "objects/picturetest.h"

#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include "rtf/formatproperties.h"

namespace {

// Looks only at frames directly under the root, so a table nested in a cell isn't found. Returns
// null when there is none, which callers check before using the result.
QTextTable *firstTable(const QTextDocument *document)
{
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

// Selects from the first to the last cursor position of the cell. In the returned text a paragraph
// break is U+2029 and a picture is U+FFFC, so a cell with several paragraphs doesn't compare equal
// to text with "\n".
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The format of the character at a position of a cell.
QTextCharFormat cellCharFormat(QTextTable *table, int row, int column, int offset)
{
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    // Without a selection, charFormat gives the format of the character before the cursor, hence
    // the extra 1: offset 0 puts the cursor behind the first character and reads that one.
    cursor.setPosition(cursor.position() + offset + 1);
    return cursor.charFormat();
}

// Defines a row of two cells by their right edges. The trailing space ends \cellx4000, so whatever
// a test appends can't run into its number.
const QByteArray row = "\\trowd\\cellx2000\\cellx4000 ";

} // namespace

// Each test reads a small RTF body with readBody, stops if the read failed, and then examines the
// document that came out. Character formats matter as much as text here: a link, a note or a
// picture must start and stop at the right character even though a table or a field surrounds it.
class TestCombined : public QObject
{
    Q_OBJECT
private slots:
    void hyperlinkInATableCell();
    void pictureInAHyperlinkResult();
    void pictureInATableCell();
    void footnoteInATableCell();
    void listParagraphInATableCell();
    void noteText_data();
    void noteText();
};

void TestCombined::hyperlinkInATableCell()
{
    // The space after the field's last brace is text, which is why the cell reads "link after".
    // The paragraph after \row ends the table, so the cells are followed by ordinary body text.
    const RtfResult result = readBody(row + "\\intbl {\\field{\\*\\fldinst HYPERLINK \"http://example.com/a\"}"
                                            "{\\fldrslt link}} after\\cell b\\cell\\row\\pard next\\par");
    QVERIFY2(result.ok, qPrintable(result.message));
    QTextTable *table = firstTable(result.document.get());
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("link after"));
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("b"));
    const QTextCharFormat link = cellCharFormat(table, 0, 0, 0);
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("http://example.com/a"));
    // In "link after" the link takes offsets 0 to 3 and the space 4, so offset 5 is the "a" of
    // "after", where the anchor must be gone.
    QVERIFY(!cellCharFormat(table, 0, 0, 5).isAnchor());
}

void TestCombined::pictureInAHyperlinkResult()
{
    const QByteArray png = encoded(patternImage(8, 8), "PNG");
    const RtfResult result = readBody("{\\field{\\*\\fldinst HYPERLINK \"http://example.com/p\"}{\\fldrslt "
                                      + pict("\\pngblip", png) + "}} tail");
    QVERIFY2(result.ok, qPrintable(result.message));
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    // Picture and link share one character format, so setting the one must not wipe out the other.
    QVERIFY(images.first().isAnchor());
    QCOMPARE(images.first().anchorHref(), QStringLiteral("http://example.com/p"));
    QVERIFY(!result.charFormatOf(QStringLiteral("tail")).isAnchor());
    // The format holds only a name; the picture itself is a resource of the document and must be
    // found under that name.
    QVERIFY(!resourceImage(result.document.get(), images.first().name()).isNull());
}

void TestCombined::pictureInATableCell()
{
    const QByteArray png = encoded(patternImage(6, 4), "PNG");
    const RtfResult result = readBody(row + "\\intbl " + pict("\\pngblip", png) + "\\cell text\\cell\\row");
    QVERIFY2(result.ok, qPrintable(result.message));
    QTextTable *table = firstTable(result.document.get());
    QVERIFY(table);
    // A picture counts as exactly one character. Equality also proves that none of the hex data
    // ended up in the cell as text.
    QCOMPARE(cellText(table, 0, 0), QString(QChar::ObjectReplacementCharacter));
    const QTextCharFormat picture = cellCharFormat(table, 0, 0, 0);
    QVERIFY(picture.isImageFormat());
    QVERIFY(!resourceImage(result.document.get(), picture.toImageFormat().name()).isNull());
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("text"));
}

void TestCombined::footnoteInATableCell()
{
    const RtfResult result = readBody(row + "\\intbl a{\\footnote note}b\\cell c\\cell\\row");
    QVERIFY2(result.ok, qPrintable(result.message));
    QTextTable *table = firstTable(result.document.get());
    QVERIFY(table);
    // The note is read inline: "a" is offset 0, "note" 1 to 4 and "b" 5. The two checks below
    // therefore probe the first character of the note and the first one after it.
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("anoteb"));
    QVERIFY(cellCharFormat(table, 0, 0, 1).boolProperty(VLMTextFormat::InlineFootnoteText));
    QVERIFY(!cellCharFormat(table, 0, 0, 5).boolProperty(VLMTextFormat::InlineFootnoteText));
}

void TestCombined::listParagraphInATableCell()
{
    // \ls1 in a paragraph leads to the override with \ls1, whose \listid5 leads to the list with
    // the same id. The three numbers have to be changed together.
    const QByteArray lists = "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}"
                             "{\\levelnumbers;}\\fi-360\\li720}\\listid5}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls1}}";
    // The list paragraphs stand before and after the table. The \pard between them ends the list
    // formatting, so the row doesn't inherit it.
    const RtfResult result = readBody(lists + "\\pard\\ls1\\ilvl0 item one\\par\\pard " + row
                                      + "\\intbl cell\\cell x\\cell\\row\\pard\\ls1\\ilvl0 item two\\par");
    QVERIFY2(result.ok, qPrintable(result.message));
    QTextList *first = result.block(0).textList();
    QVERIFY(first);
    // Searches backwards by text, because the cells add blocks of their own and an empty block may
    // follow the last paragraph. If the text is missing the loop ends on an invalid block, which
    // the next check reports.
    QTextBlock last = result.document->lastBlock();
    while (last.isValid() && last.text() != QStringLiteral("item two"))
        last = last.previous();
    QVERIFY(last.isValid());
    // Both blocks must return the same QTextList object: the table interrupts the list but must
    // not start a second one.
    QCOMPARE(last.textList(), first);
    QVERIFY(firstTable(result.document.get()));
}

// Footnote text read inline keeps its mark through \plain and leaves the
// surrounding paragraph's format alone.
void TestCombined::noteText_data()
{
    // probe is the text whose format is examined, marked tells whether it must carry a note mark,
    // and alignment belongs to the paragraph after the note.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("alignment");

    QTest::newRow("plain keeps the footnote mark")
        << QByteArray("\\qc a{\\footnote\\b x\\plain y}b\\par c\\par") << QStringLiteral("y") << true << int(Qt::AlignHCenter);
    // If \ql acted outside the footnote, the following paragraph would be left-aligned; it must
    // still inherit the centring from \qc.
    QTest::newRow("pard and ql in a footnote change nothing")
        << QByteArray("\\qc a{\\footnote\\pard\\ql y}b\\par c\\par") << QStringLiteral("b") << false << int(Qt::AlignHCenter);
    // Nothing sets an alignment here, and intProperty returns 0 for a property that is absent.
    QTest::newRow("annotation mark ends with its group")
        << QByteArray("a{\\annotation note}b\\par c\\par") << QStringLiteral("b") << false << 0;
}

void TestCombined::noteText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, probe);
    QFETCH(bool, marked);
    QFETCH(int, alignment);

    const RtfResult result = readBody(body);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(VLMTextFormat::hasNoteMark(result.charFormatOf(probe)), marked);
    // The paragraph after the note shows whether a paragraph word in it acted.
    QCOMPARE(result.block(1).text(), QStringLiteral("c"));
    // Reads the raw property because alignment() reports left for an unset value, which would hide
    // the difference between unset and \ql.
    QCOMPARE(result.block(1).blockFormat().intProperty(QTextFormat::BlockAlignment), alignment);
}

VLM_RTF_TEST_MAIN(TestCombined)
#include "tst_combined.moc"
