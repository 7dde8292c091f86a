// Special characters, code pages and the invalid-character filter.
#include "readerharness.h"
#include "rtftest.h"
#include "rtf/codepages.h"
#include "rtf/documentwriter.h"

#include <new>

// Checks how bytes and escapes become characters, from whole reads down to single calls of the
// code page functions and the document writer. The data-driven text tests wrap a body in a minimal
// RTF group and compare the finished text, while codePageService asks VLMCodePages directly. The
// last two tests look inside instead: one at the list table a ReaderHarness exposes, the other at
// documents filled by a writer with no reader at all. VLMCodePages is reached through static
// calls, so anything it remembered would carry over between rows and tests; the history test
// guards against that.
class TestTextInsertion : public QObject
{
    Q_OBJECT
private slots:
    void characters_data();
    void characters();
    void invalidCharacters_data();
    void invalidCharacters();
    void codePageService_data();
    void codePageService();
    void codePagesDoNotDependOnHistory_data();
    void codePagesDoNotDependOnHistory();
    void levelTextInADoubleBytePage();
    void emptyBlockUnderAReplacedCursor();
};

void TestTextInsertion::characters_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("special characters")
        << QByteArray("\\~\\-\\_\\tab\\lquote\\rquote\\ldblquote\\rdblquote\\endash\\emdash\\bullet")
        << QStringLiteral(u"\u00A0-\u2011\t\u2018\u2019\u201C\u201D\u2013\u2014\u2022");
    // U+2028 breaks the line inside one block; a new paragraph would show as "\n" in the expected
    // text.
    QTest::newRow("line is a line separator") << QByteArray("a\\line b") << QStringLiteral(u"a\u2028b");
    QTest::newRow("ansicpg1251") << QByteArray("\\ansicpg1251\\'e0\\'c0") << QStringLiteral(u"\u0430\u0410");
    // The page is first set to 1251, where E0 is a Cyrillic letter, so the Latin letter shows that
    // a bare \ansicpg really switches back.
    QTest::newRow("ansicpg without parameter is 1252") << QByteArray("\\ansicpg1251\\ansicpg\\'e0") << QStringLiteral(u"\u00E0");
    QTest::newRow("ansicpg zero is 1252") << QByteArray("\\ansicpg0\\'e0") << QStringLiteral(u"\u00E0");
    QTest::newRow("double-byte pair decodes together") << QByteArray("\\ansicpg932\\'82\\'a0") << QStringLiteral(u"\u3042");
    QTest::newRow("single-byte character of a double-byte page") << QByteArray("\\ansicpg932\\'41x") << QStringLiteral("Ax");
    // A space cannot complete the pair begun by 82, so the lead byte alone becomes the page's
    // default character, and the space stays in the text.
    QTest::newRow("lone lead byte gives the default character") << QByteArray("\\ansicpg932\\'82 x") << QStringLiteral(u"\u30FB x");
    // The escape decodes to U+0098, which lies in the filtered range. The filter therefore works
    // on decoded characters, not just on raw bytes.
    QTest::newRow("C1 code point of a single-byte page is filtered") << QByteArray("\\ansicpg1251\\'98") << QStringLiteral(u"\uFFFD");
    QTest::newRow("ansicpg applies to escapes after it") << QByteArray("\\'e0\\ansicpg1251\\'e0") << QStringLiteral(u"\u00E0\u0430");
    QTest::newRow("pc is code page 437") << QByteArray("\\pc \\'f1\\'f2\\'f3") << QStringLiteral(u"\u00B1\u2265\u2264");
    QTest::newRow("pca is code page 850") << QByteArray("\\pca \\'f1\\'f2\\'f3") << QStringLiteral(u"\u00B1\u2017\u00BE");
    QTest::newRow("mac is Mac Roman") << QByteArray("\\mac \\'8e\\'a5") << QStringLiteral(u"\u00E9\u2022");
    QTest::newRow("ansicpg after pc wins") << QByteArray("\\pc\\ansicpg1251\\'e0") << QStringLiteral(u"\u0430");

    // Fonts whose character set has no converter of its own.
    QTest::newRow("symbol font bytes are private-use glyphs")
        << QByteArray("{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a\\'c5b\\'00") << QStringLiteral(u"a\uF0C5b\uF000");
    QTest::newRow("default character set is the document's code page")
        << QByteArray("\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 X;}}\\f0\\'e0") << QStringLiteral(u"\u0430");
    // Decoding works pair by pair: 82 A0 gives one hiragana character, and B1 is a complete
    // half-width katakana in the same page.
    QTest::newRow("Mac Japanese through Windows Japanese")
        << QByteArray("{\\fonttbl{\\f0\\fcharset78 X;}}\\f0\\'82\\'a0\\'b1") << QStringLiteral(u"\u3042\uFF71");
    QTest::newRow("Mac Traditional Chinese through Windows")
        << QByteArray("{\\fonttbl{\\f0\\fcharset81 X;}}\\f0\\'a4\\'40") << QStringLiteral(u"\u4E00");
    QTest::newRow("Mac Korean through Windows")
        << QByteArray("{\\fonttbl{\\f0\\fcharset79 X;}}\\f0\\'b0\\'a1") << QStringLiteral(u"\uAC00");
    QTest::newRow("Mac Simplified Chinese through Windows")
        << QByteArray("{\\fonttbl{\\f0\\fcharset80 X;}}\\f0\\'b0\\'a1") << QStringLiteral(u"\u554A");
    // Such a page counts as single-byte, so the three escapes give three question marks; 82 A0 is
    // not joined as it would be in page 932. The unescaped letters are unaffected.
    QTest::newRow("a page without converter gives its default character")
        << QByteArray("\\ansicpg99999 a\\'c5\\'82\\'a0b") << QStringLiteral("a???b");
}

void TestTextInsertion::characters()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const RtfResult result = readRtf("{\\rtf1 " + body + "}");
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
}

void TestTextInsertion::invalidCharacters_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("text");

    // The raw byte 93 is taken as the code point U+0093 and so is invalid, although an escaped 93
    // in page 1252 would be a quotation mark.
    QTest::newRow("raw control byte is replaced") << QByteArray("a\x93z") << false << QStringLiteral(u"a\uFFFDz");
    QTest::newRow("raw control byte is removed") << QByteArray("a\x93z") << true << QStringLiteral("az");
    QTest::newRow("u147 is replaced") << QByteArray("a\\u147 z") << false << QStringLiteral(u"a\uFFFD");
    QTest::newRow("u147 is removed") << QByteArray("a\\u147 ?z") << true << QStringLiteral("az");
    // The literal is split because a hex escape takes every hex digit after it: written together,
    // "\x7fb" would be read as one escape.
    QTest::newRow("range ends are filtered") << QByteArray("\x7f" "b\x9f") << true << QStringLiteral("b");
    // Byte 80 is in the filtered range but decodes to U+20AC in page 1252, so it must pass even
    // when invalid characters are removed.
    QTest::newRow("escaped 0x80 is the euro sign") << QByteArray("\\'80") << true << QStringLiteral(u"\u20AC");
    QTest::newRow("no-break space is kept") << QByteArray("\\~") << true << QStringLiteral(u"\u00A0");
    QTest::newRow("0xA0 is kept") << QByteArray("\xa0") << false << QStringLiteral(u"\u00A0");
    // Long runs are checked several characters at a time: an invalid one must
    // be found at every place in a group, and its neighbours must pass.
    QTest::newRow("long run is replaced at every place")
        << QByteArray("abc\x7f" "d\x80" "efgh\x9fi\x90jklmn\x7f") << false
        << QStringLiteral(u"abc\uFFFDd\uFFFDefgh\uFFFDi\uFFFDjklmn\uFFFD");
    // The invalid characters stand at indexes 3, 5, 10, 12 and 18, which in groups of four are
    // places 3, 1, 2, 0 and 2. Removal must also close the gaps in order.
    QTest::newRow("long run is compacted at every place")
        << QByteArray("abc\x7f" "d\x80" "efgh\x9fi\x90jklmn\x7f") << true << QStringLiteral("abcdefghijklmn");
    QTest::newRow("long run keeps the range's neighbours")
        << QByteArray("~~~~\\u160?\\u-32641?\\u-32609?\\u-128?xyz~") << true
        << QStringLiteral(u"~~~~\u00A0\u807F\u809F\uFF80xyz~");
}

void TestTextInsertion::invalidCharacters()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, remove);
    QFETCH(QString, text);
    const RtfResult result = readRtf("{\\rtf1 " + body + "}", remove);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
}

void TestTextInsertion::codePageService_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxCharSize");
    QTest::addColumn<int>("character");

    QTest::newRow("1252 euro") << 1252 << QByteArray("\x80") << 1 << 0x20AC;
    // An undefined byte gives the null character here, unlike a missing page, which gives a
    // question mark.
    QTest::newRow("1252 undefined byte") << 1252 << QByteArray("\x8d") << 1 << 0;
    QTest::newRow("1251 small a") << 1251 << QByteArray("\xe0") << 1 << 0x0430;
    QTest::newRow("1253 alpha") << 1253 << QByteArray("\xe1") << 1 << 0x03B1;
    QTest::newRow("932 hiragana a") << 932 << QByteArray("\x82\xa0") << 2 << 0x3042;
    QTest::newRow("936 first hanzi") << 936 << QByteArray("\xb0\xa1") << 2 << 0x554A;
    QTest::newRow("949 ga") << 949 << QByteArray("\xb0\xa1") << 2 << 0xAC00;
    QTest::newRow("950 first hanzi") << 950 << QByteArray("\xa4\x40") << 2 << 0x4E00;
    QTest::newRow("874 ko kai") << 874 << QByteArray("\xa1") << 1 << 0x0E01;
    QTest::newRow("10000 mac e acute") << 10000 << QByteArray("\x8e") << 1 << 0x00E9;
    QTest::newRow("10001 through 932") << 10001 << QByteArray("\x82\xa0") << 2 << 0x3042;
    // Symbol bytes are moved into the private-use area by adding F000, so B7 becomes F0B7.
    QTest::newRow("42 symbol") << 42 << QByteArray("\xb7") << 1 << 0xF0B7;
    QTest::newRow("missing page") << 99999 << QByteArray("\xe0") << 1 << int('?');
}

void TestTextInsertion::codePageService()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxCharSize);
    QFETCH(int, character);
    QCOMPARE(VLMCodePages::maxCharSize(codePage), maxCharSize);
    // Both sides are compared as int, so a failure prints the code points as numbers.
    QCOMPARE(int(VLMCodePages::decodeChar(bytes, codePage).unicode()), character);
}

// What a code page gives depends on that page alone: a page that cannot be
// had once gave the size and the default character of the page read before
// it, so one file read differently after another.
void TestTextInsertion::codePagesDoNotDependOnHistory_data()
{
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("nothing before") << QByteArray();
    QTest::newRow("after a double-byte page") << QByteArray("{\\rtf1\\ansicpg932\\'82\\'a0}");
    QTest::newRow("after a single-byte page") << QByteArray("{\\rtf1\\ansicpg1251\\'e0}");
    QTest::newRow("after a missing page") << QByteArray("{\\rtf1\\ansicpg99999\\'e0}");
}

// The earlier read must come first and in the same process, so that anything it left behind could
// affect the second one. The row without earlier input gives the same expected text, which makes
// the result independent of the other rows.
void TestTextInsertion::codePagesDoNotDependOnHistory()
{
    QFETCH(QByteArray, before);
    if (!before.isEmpty())
        QVERIFY(readRtf(before).ok);
    const RtfResult result = readRtf(
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset2 Symbol;}{\\f1\\fnil\\fcharset238 Dlg;}}"
        "\\pard{\\f0\\'c5}{\\f1\\'c5}\\ansicpg99999\\'82\\'a0\\par}");
    QVERIFY(result.ok);
    // C5 is decoded twice, as a symbol glyph in the first font and as U+0139 through page 1250 in
    // the second. The missing page then turns 82 and A0 into one question mark each; had the size
    // of page 932 lingered, they would have been taken as a pair.
    QCOMPARE(result.text(), QStringLiteral(u"\uF0C5\u0139??\n"));
    QVERIFY(!VLMCodePages::isAvailable(99999));
    QCOMPARE(VLMCodePages::maxCharSize(99999), 1);
}

// List level texts hold their placeholders as escaped control bytes, which
// no code page pairs with the byte after them.
void TestTextInsertion::levelTextInADoubleBytePage()
{
    // Page 950 is double-byte, so a decoder that paired blindly would swallow 00 together with 02.
    // Here 02 is the length of the level text, the placeholder and the full stop, and 00 names
    // level 0, which is stored as "%0.".
    ReaderHarness reader;
    QCOMPARE(reader.read("{\\rtf1\\ansicpg950{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                         "\\listid1}}}"),
             0);
    // The sizes are checked before first() is called, as that needs a non-empty container; a
    // failed QCOMPARE leaves the test at once.
    QCOMPARE(reader.lists.listTable.size(), 1);
    QCOMPARE(reader.lists.listTable.first().levels.size(), 1);
    QCOMPARE(reader.lists.listTable.first().levels.first().text, QStringLiteral("%0."));
}

// After an insertion the writer knows its block holds text for as long as
// the cursor stays put. A new cursor, even one built where a freed cursor
// stood, standing at the same position in another document, must not inherit
// that.
void TestTextInsertion::emptyBlockUnderAReplacedCursor()
{
    // The documents are declared before the writer, so they are destroyed after it and outlive any
    // cursor it still holds on them.
    QTextDocument main;
    QTextDocument first;
    QTextDocument second;
    VLMRtfDocumentWriter writer;
    writer.begin(&main);

    writer.openCell(&first);
    // Two characters leave the cursor at position 2, with the writer knowing that its block holds
    // text.
    writer.insertText(QStringLiteral("ab"), QTextCharFormat());
    writer.closeCell();

    writer.openCell(&second);
    // Each new block moves the cursor on by one, so two of them bring it to position 2 again, now
    // in an empty third block of another document.
    writer.insertBlock();
    writer.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // This takes effect only on a block the writer believes to be empty. If the knowledge from the
    // first cell were still trusted because the positions match, the centring would be lost and
    // the last check would fail.
    writer.formatEmptyBlock(QTextCharFormat(), centred);
    writer.insertText(QStringLiteral("x"), QTextCharFormat());
    writer.end();

    QCOMPARE(second.blockCount(), 3);
    QCOMPARE(second.lastBlock().text(), QStringLiteral("x"));
    QCOMPARE(second.lastBlock().blockFormat().alignment(), Qt::AlignHCenter);
}

VLM_RTF_TEST_MAIN(TestTextInsertion)
#include "tst_textinsertion.moc"
