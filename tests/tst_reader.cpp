// The read sequence, its error codes and messages, and the post-passes.
#include "rtftest.h"
#include "rtf/textengine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextOption>

// Feeds short byte strings to the reader and checks the error it reports and the document it
// leaves behind. The data-driven tests and the page break test go through readRtf and look at the
// finished result. The others build a VLMTextRtfReader on a device by hand, because they need
// control over that device or over the document's state before the read. The class holds no data,
// so no test depends on another having run.
class TestReader : public QObject
{
    Q_OBJECT
private slots:
    void errors_data();
    void errors();
    void plainTextInput_data();
    void plainTextInput();
    void whiteSpaceBeforeRtf_data();
    void whiteSpaceBeforeRtf();
    void nullDocument();
    void deviceThatCannotOpen();
    void closedDeviceIsOpened();
    void documentIsClearedFirst();
    void pageBreaksMoveToTheNextBlock();
    void undoRedoAndTextOptions();
};

// The number in the message is not the place of the error: in each error row it equals the length
// of the whole input, while the offset column holds where the fault lies. The leading space
// belongs to the text, as this is appended to a finished sentence.
static QString positionText(int bytes)
{
    return QStringLiteral(" RTF file position: %1").arg(bytes);
}

void TestReader::errors_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // Qt Test checks the type of each value against its column when the row is added, so the
    // offsets below must be written as qint64; a plain int would not match.
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    const QString ok;
    QTest::newRow("balanced input") << QByteArray("{\\rtf1 Hello}") << ok << "Hello" << qint64(-1) << 0 << 0;
    QTest::newRow("outer group never closed")
        << QByteArray("{\\rtf1 Hello")
        << QStringLiteral("Unmatched '{' in Rich Text file.") + positionText(12) << "Hello" << qint64(12) << 1 << 13;
    // Reading goes on after the extra brace, so "more" still reaches the document. The brace is
    // byte 13 counted from 0, hence column 14 counted from 1, and the message gives 19, the full
    // length.
    QTest::newRow("one closing brace too many")
        << QByteArray("{\\rtf1 Hello}}\nmore")
        << QStringLiteral("Unmatched '}' in Rich Text file.") + positionText(19) << "Hellomore" << qint64(13) << 1 << 14;
    // The second brace at offset 9 is reported and the bad escape on the next line is not, though
    // the text after it is still read.
    QTest::newRow("first of two errors wins")
        << QByteArray("{\\rtf1 a}}\n{\\'zz b")
        << QStringLiteral("Unmatched '}' in Rich Text file.") + positionText(18) << "a b" << qint64(9) << 1 << 10;
    QTest::newRow("backslash as last byte")
        << QByteArray("{\\rtf1 a}\\")
        << QStringLiteral("Unexpected end of file.") + positionText(10) << "a" << qint64(9) << 1 << 10;
    QTest::newRow("word cut off by the end of input")
        << QByteArray("{\\rtf1 a}\r\n\\par")
        << QStringLiteral("Invalid control word encountered.") + positionText(15) << "a" << qint64(11) << 2 << 1;
    QTest::newRow("bad hex escape on line 3")
        << QByteArray("{\\rtf1 a\n\nb\\'4}")
        << QStringLiteral("Invalid control word parameter encountered.") + positionText(15) << "ab" << qint64(11) << 3 << 2;
}

void TestReader::errors()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QFETCH(qint64, offset);
    QFETCH(int, line);
    QFETCH(int, column);

    const RtfResult result = readRtf(rtf);
    QCOMPARE(result.ok, message.isEmpty());
    QCOMPARE(result.message, message);
    QCOMPARE(result.text(), text);
    QCOMPARE(result.position.offset, offset);
    QCOMPARE(result.position.line, line);
    QCOMPARE(result.position.column, column);
}

void TestReader::plainTextInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty device") << QByteArray() << QString();
    QTest::newRow("only the first line is read") << QByteArray("first line\nsecond\nthird") << QStringLiteral("first line\n");
    QTest::newRow("rtf marker is case-sensitive") << QByteArray("{\\RTF1 x}") << QStringLiteral("{\\RTF1 x}");
    QTest::newRow("long line stops at 255 bytes") << QByteArray(400, 'a') << QString(255, QLatin1Char('a'));
    QTest::newRow("brace and line end without rtf") << QByteArray("{\n\n\\RTF1 x}") << QStringLiteral("{\n");
    // The explicit length of 8 is needed, since a QByteArray built from a bare literal would
    // itself stop at the NUL and the reader would never see the rest.
    QTest::newRow("a NUL byte ends the text") << QByteArray("ab\0cd\nef", 8) << QStringLiteral("ab");
    // 5000 spaces are too many for the search for \rtf, while the 1000 in whiteSpaceBeforeRtf_data
    // are accepted. The input then counts as plain text and is cut at 255 bytes: the brace and 254
    // spaces.
    QTest::newRow("white space without end before rtf")
        << QByteArray("{" + QByteArray(5000, ' ') + "\\rtf1 x}") << QString(QLatin1Char('{') + QString(254, QLatin1Char(' ')));
}

// Writers may put spaces or line ends between the opening brace and \rtf;
// the file is still RTF, and the white space is not text.
void TestReader::whiteSpaceBeforeRtf_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");

    QTest::newRow("a space") << QByteArray("{ \\rtf1 Hello}") << QStringLiteral("Hello");
    QTest::newRow("CR LF") << QByteArray("{\r\n\\rtf1 Hello}") << QStringLiteral("Hello");
    QTest::newRow("lines of white space") << QByteArray("{\n \t\r\n\n\\rtf1\\ansi Hello\\par}") << QStringLiteral("Hello\n");
    QTest::newRow("a long line of white space")
        << QByteArray("{" + QByteArray(1000, ' ') + "\\rtf1 Hello}") << QStringLiteral("Hello");
}

void TestReader::whiteSpaceBeforeRtf()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
}

// Input without an RTF header is no error: the read succeeds with an empty message, and even an
// empty device gives an empty document.
void TestReader::plainTextInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    QVERIFY(result.message.isEmpty());
    QCOMPARE(result.text(), text);
}

// The input lacks its closing brace, so an empty error string and offset -1 show that a null
// document is refused before any parsing could report that.
void TestReader::nullDocument()
{
    QBuffer buffer;
    buffer.setData("{\\rtf1 x");
    VLMTextRtfReader reader(&buffer);
    QVERIFY(!reader.read(nullptr));
    QVERIFY(reader.errorString().isEmpty());
    QCOMPARE(reader.errorPosition().offset, qint64(-1));
}

// The file is never created, so opening it for reading fails. The old text must be gone all the
// same: the document is cleared even when nothing can be read into it.
void TestReader::deviceThatCannotOpen()
{
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("missing.rtf")));
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    VLMTextRtfReader reader(&missing);
    QVERIFY(!reader.read(&document));
    QCOMPARE(reader.errorString(), QStringLiteral("Could not open device."));
    QVERIFY(document.isEmpty());
}

void TestReader::closedDeviceIsOpened()
{
    QBuffer buffer;
    buffer.setData("{\\rtf1 opened}");
    QTextDocument document;
    VLMTextRtfReader reader(&buffer);
    QVERIFY(reader.read(&document));
    QCOMPARE(document.toPlainText(), QStringLiteral("opened"));
}

void TestReader::documentIsClearedFirst()
{
    QBuffer buffer;
    buffer.setData("{\\rtf1 new}");
    QTextDocument document;
    document.setPlainText(QStringLiteral("old content"));
    QTextCharFormat base;
    base.setForeground(Qt::red);
    base.setBackground(Qt::blue);
    base.setFontItalic(true);
    VLMTextEngine::setDefaultCharFormat(&document, base);
    VLMTextRtfReader reader(&buffer);
    QVERIFY(reader.read(&document));
    QCOMPARE(document.toPlainText(), QStringLiteral("new"));
    QTextCursor cursor(&document);
    // QTextCursor::charFormat() describes the character before the cursor, so position 1 gives the
    // format of the "n"; the red and blue set as defaults must not show up there.
    cursor.setPosition(1);
    QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::BackgroundBrush));
}

// Three breaks make four blocks, the last one empty. Each break is kept as a property of the block
// after it, so the first block has none and the closing \page still needs a block to carry it.
void TestReader::pageBreaksMoveToTheNextBlock()
{
    const RtfResult result = readRtf("{\\rtf1 one\\page two\\page three\\page}");
    QVERIFY(result.ok);
    QCOMPARE(result.document->blockCount(), 4);
    QCOMPARE(int(result.block(0).blockFormat().pageBreakPolicy()), 0);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(int(result.block(i).blockFormat().pageBreakPolicy()), int(QTextFormat::PageBreak_AlwaysBefore));
}

// Undo stays switched on, but the load itself leaves no step to undo. Option flags set on the
// document before the read are reset to none.
void TestReader::undoRedoAndTextOptions()
{
    QBuffer buffer;
    buffer.setData("{\\rtf1 x\\par y}");
    QTextDocument document;
    QTextOption option = document.defaultTextOption();
    option.setFlags(QTextOption::ShowTabsAndSpaces);
    document.setDefaultTextOption(option);
    document.setUndoRedoEnabled(true);
    VLMTextRtfReader reader(&buffer);
    QVERIFY(reader.read(&document));
    QVERIFY(document.isUndoRedoEnabled());
    QVERIFY(!document.isUndoAvailable());
    QCOMPARE(int(document.defaultTextOption().flags()), 0);
}

VLM_RTF_TEST_MAIN(TestReader)
#include "tst_reader.moc"
