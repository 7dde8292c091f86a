// Footnotes and annotations kept inline, with their metadata dropped.
#include "rtftest.h"

#include "rtf/formatproperties.h"

#include <QTextBlock>

namespace {

// The runs of text that carry a note mark, one entry per run within a block.
QStringList markedRuns(const RtfResult &result, int property)
{
    // Only the mark decides what belongs together: adjacent marked fragments join even when the
    // rest of their format differs, as when an annotation inside a footnote splits bcd into three
    // fragments.
    QStringList runs;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        // Starting afresh in each block gives a note with a paragraph break one entry per
        // paragraph, even though the mark goes on across the break.
        bool inRun = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool marked = fragment.charFormat().boolProperty(property);
            if (marked && inRun)
                runs.last() += fragment.text();
            else if (marked)
                runs << fragment.text();
            inRun = marked;
        }
    }
    return runs;
}

} // namespace

// One test slot serves all the rows. Each row states the text, the runs under both marks and the
// message, so a word that wrongly sets the other mark is caught too.
class TestNotes : public QObject
{
    Q_OBJECT
private slots:
    void notes_data();
    void notes();
};

void TestNotes::notes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("footnotes");
    QTest::addColumn<QStringList>("annotations");
    QTest::addColumn<QString>("message");

    const QStringList none;
    // An empty message stands for a read that succeeds; notes() derives the expected ok flag from
    // it.
    const QString ok;
    QTest::newRow("footnote between two words stays inline")
        << QByteArray("{\\rtf1 The sentence{\\footnote A note.} goes on.}")
        << QStringLiteral("The sentenceA note. goes on.") << QStringList{QStringLiteral("A note.")} << none << ok;
    QTest::newRow("nested groups inherit the mark")
        << QByteArray("{\\rtf1 a{\\footnote b{c{d}}e}f}")
        << QStringLiteral("abcdef") << QStringList{QStringLiteral("bcde")} << none << ok;
    // The break falls inside the note, so the note's b and the body's y share the second
    // paragraph, and only b may carry the mark.
    QTest::newRow("paragraph break in a footnote splits the paragraph")
        << QByteArray("{\\rtf1 x{\\footnote a\\par b}y}")
        << QStringLiteral("xa\nby") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << none << ok;
    QTest::newRow("footnote reference character inserts nothing")
        << QByteArray("{\\rtf1 x{\\footnote\\chftn note}y{\\chftn}z}")
        << QStringLiteral("xnoteyz") << QStringList{QStringLiteral("note")} << none << ok;
    // \ftnalt turns the footnote into an endnote, whose nested text and paragraph breaks must
    // vanish. A \par that still acted would split x from y.
    QTest::newRow("endnote leaves nothing, not even its paragraph breaks")
        << QByteArray("{\\rtf1 x{\\footnote\\ftnalt end\\par {more}\\par}y}")
        << QStringLiteral("xy") << none << none << ok;
    QTest::newRow("annotation metadata is dropped")
        << QByteArray("{\\rtf1 x{\\*\\atnid AB}{\\*\\atnauthor Ann Author}\\chatn"
                      "{\\*\\annotation{\\*\\atnref 1}Comment text}y}")
        << QStringLiteral("xComment texty") << none << QStringList{QStringLiteral("Comment text")} << ok;
    QTest::newRow("metadata without the ignorable mark is dropped too")
        << QByteArray("{\\rtf1 x{\\atnid AB}{\\atnauthor Ann}{\\annotation{\\atnref 7}c}y}")
        << QStringLiteral("xcy") << none << QStringList{QStringLiteral("c")} << ok;
    // Unlike in an endnote, only the text of the metadata group is dropped: AB disappears while
    // its \par still breaks the paragraph.
    QTest::newRow("control words in annotation metadata still act")
        << QByteArray("{\\rtf1 x{\\*\\atnid AB\\par}y}")
        << QStringLiteral("x\ny") << none << none << ok;
    // The space makes each 1 text rather than a parameter, so it has to be dropped as content. The
    // last group has no \* mark and checks that nested text goes too.
    QTest::newRow("annotated range is ordinary text")
        << QByteArray("{\\rtf1 {\\*\\atrfstart 1}annotated{\\*\\atrfend 1} text{\\atrfstart x{y}}}")
        << QStringLiteral("annotated text") << none << none << ok;
    // The annotation adds its mark without taking the footnote's away, so c appears in both lists.
    QTest::newRow("footnote and annotation marks are independent")
        << QByteArray("{\\rtf1 a{\\footnote b{\\annotation c}d}e}")
        << QStringLiteral("abcde") << QStringList{QStringLiteral("bcd")} << QStringList{QStringLiteral("c")} << ok;
    // A word that inserted text, dropped what follows or set a mark would change the expected xny
    // or its single footnote run.
    QTest::newRow("numbering words have no effect")
        << QByteArray("{\\rtf1\\fet2\\ftnbj\\aenddoc\\ftnstart5\\ftnrstpg\\ftnrestart\\sftnrstpg\\sftnrestart"
                      "\\ftnrstcont\\ftnnar\\ftnnalc\\ftnnauc\\ftnnrlc\\ftnnruc\\ftnnchi\\sftnnar\\sftnnalc"
                      "\\sftnnauc\\sftnnrlc\\sftnnruc\\sftnnchi\\aftnstart3\\aftnrestart\\aftnrstcont\\aftnnar"
                      "\\aftnnalc\\aftnnauc\\aftnnrlc\\aftnnruc\\aftnnchi x{\\footnote n}y}")
        << QStringLiteral("xny") << QStringList{QStringLiteral("n")} << none << ok;
    QTest::newRow("numbering words at the integer limits")
        << QByteArray("{\\rtf1\\ftnstart-2147483648\\aftnstart2147483647\\fet-2147483648 x}")
        << QStringLiteral("x") << none << none << ok;
    // A parameter of 0 turns off toggles such as \b, but here \footnote0 must mark its text as
    // \footnote does.
    QTest::newRow("note words with parameters still mark")
        << QByteArray("{\\rtf1{\\footnote0 a}{\\annotation5 b}}")
        << QStringLiteral("ab") << QStringList{QStringLiteral("a")} << QStringList{QStringLiteral("b")} << ok;
    QTest::newRow("note in a hyperlink result keeps both")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt a{\\footnote b}}}c}")
        << QStringLiteral("abc") << QStringList{QStringLiteral("b")} << none << ok;
    // The only closing brace ends the footnote, so the document's own group is left open. The read
    // fails, yet the text and the mark read so far are still expected.
    QTest::newRow("unterminated note group is an unmatched brace")
        << QByteArray("{\\rtf1 x{\\footnote y}")
        << QStringLiteral("xy") << QStringList{QStringLiteral("y")} << none << QStringLiteral("Unmatched '{'");
}

void TestNotes::notes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QStringList, footnotes);
    QFETCH(QStringList, annotations);
    QFETCH(QString, message);
    const RtfResult result = readRtf(rtf);
    // The document is compared even when the read fails, so this checks the flag against the row
    // instead of demanding success.
    QCOMPARE(result.ok, message.isEmpty());
    // Only the start of the message is compared, which leaves room for details after it. For rows
    // with an empty message this holds for whatever the reader says, and the flag above does the
    // checking.
    QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
    QCOMPARE(result.text(), text);
    QCOMPARE(markedRuns(result, VLMTextFormat::InlineFootnoteText), footnotes);
    QCOMPARE(markedRuns(result, VLMTextFormat::InlineAnnotationText), annotations);
}

VLM_RTF_TEST_MAIN(TestNotes)
#include "tst_notes.moc"
