// The keyword table, the keyword map and the dispatch of control words.
#include "rtftest.h"
#include "rtf/textrtfreader_p.h"

#include <set>
#include <string>

// Checks the keyword table from three sides: spelling to identifier through lookupKeyword,
// identifier to result through handleControlWord, and whole documents through readRtf. The first
// two call the reader's private class directly, so a failure there points at the table or the
// dispatch rather than at the reading of a document. The last test is data driven and compares the
// text that is left once words and groups have had their effect.
class TestDispatch : public QObject
{
    Q_OBJECT
private slots:
    void keywordTable();
    void unknownIdentifierIsAnAssertionError();
    void everyKeywordHasItsEffect();
    void dispatch_data();
    void dispatch();
};

// Every one of the 294 keywords maps back to its own identifier, and lookups
// match bytes exactly.
void TestDispatch::keywordTable()
{
    // The macro expands each table entry to its spelling, so position i holds the word that must
    // map to identifier i. The loop below depends on the table and the Keyword enumeration keeping
    // the same order.
    const char *const words[] = {
#define VLM_TEST_KEYWORD_BYTES(bytes, id, owner, effect) bytes,
        VLM_RTF_KEYWORDS(VLM_TEST_KEYWORD_BYTES)
#undef VLM_TEST_KEYWORD_BYTES
    };
    std::set<std::string> distinct;
    for (int i = 0; i < int(Keyword::Count); ++i) {
        const std::string word(words[i]);
        // A set refuses a second equal word, so two identifiers sharing one spelling fail here
        // with the word as the message.
        QVERIFY2(distinct.insert(word).second, word.c_str());
        QCOMPARE(VLMTextRtfReaderPrivate::lookupKeyword(word.data(), int(word.size())), i);
    }
    QCOMPARE(int(distinct.size()), 294);
    // Lengths count the backslash. A change of case and a mere prefix of \par both miss and give
    // -1, while a backslash before a raw line feed is a two-byte keyword of its own.
    QCOMPARE(VLMTextRtfReaderPrivate::lookupKeyword("\\PAR", 4), -1);
    QCOMPARE(VLMTextRtfReaderPrivate::lookupKeyword("\\pa", 3), -1);
    QCOMPARE(VLMTextRtfReaderPrivate::lookupKeyword("\\\n", 2), int(Keyword::LineFeedParagraph));
}

void TestDispatch::unknownIdentifierIsAnAssertionError()
{
    VLMTextRtfReaderPrivate reader(nullptr);
    // Count is one past the last identifier and -1 is what a failed lookup returns, so both lie
    // just outside the table and must give 6, while a known word gives 0.
    QCOMPARE(reader.handleControlWord(int(Keyword::Count), false, 0), 6);
    QCOMPARE(reader.handleControlWord(-1, true, 3), 6);
    QCOMPARE(reader.handleControlWord(int(Keyword::Rtf), true, 1), 0);
}

// Every word, with and without a parameter, in the body and in the
// destinations that give words another owner, reaches code that knows it:
// a word whose effect is neither data nor handled would be an assertion
// error.
void TestDispatch::everyKeywordHasItsEffect()
{
    const char *const words[] = {
#define VLM_TEST_KEYWORD_BYTES(bytes, id, owner, effect) bytes,
        VLM_RTF_KEYWORDS(VLM_TEST_KEYWORD_BYTES)
#undef VLM_TEST_KEYWORD_BYTES
    };
    const QByteArray contexts[] = {"%1 x", "%1 1 x", "{\\listtable{\\list\\listlevel %1 x}}",
                                   "{\\stylesheet{%1 2 Name;}}", "{\\fonttbl{%1 1 F;}}"};
    for (int i = 0; i < int(Keyword::Count); ++i) {
        QByteArray word(words[i]);
        // "\'" takes two hex digits, "\bin" raw bytes: both are read by the lexer.
        if (word == "\\'" || word == "\\bin")
            continue;
        for (const QByteArray &context : contexts) {
            QByteArray body = context;
            // The replacement works on a copy, so the template keeps its %1 for the next word.
            body.replace("%1", word);
            const RtfResult result = readRtf("{\\rtf1 " + body + "}");
            QVERIFY2(result.ok, (body + ": " + result.message.toUtf8()).constData());
        }
    }
}

void TestDispatch::dispatch_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("upper-case word is not recognised") << QByteArray("a\\PAR b") << QStringLiteral("ab");
    QTest::newRow("par with a parameter is still par") << QByteArray("a\\par5 b") << QStringLiteral("a\nb");
    QTest::newRow("ignorable unknown group is skipped whole")
        << QByteArray("{\\*\\unknown text {nested} more} d") << QStringLiteral(" d");
    // The space after \* is text, since a control symbol takes no delimiter. That space and the x
    // come before the unknown word that starts the skipping, so they stay and only the y is lost.
    QTest::newRow("text between star and word stays")
        << QByteArray("{\\* x\\unknown y} d") << QStringLiteral(" x d");
    QTest::newRow("a recognised word clears the flag")
        << QByteArray("{\\*\\rtf\\unknown kept} d") << QStringLiteral("kept d");
    QTest::newRow("the flag survives braces until the next word")
        << QByteArray("{\\*{\\unknown gone} here} d") << QStringLiteral(" here d");
    QTest::newRow("ud skips the unicode alternative")
        << QByteArray("{\\upr{ansi}{\\*\\ud{unicode}}}") << QStringLiteral("ansi");
    QTest::newRow("info is skipped") << QByteArray("{\\info{\\title x}}y") << QStringLiteral("y");
    QTest::newRow("bookmarks are skipped") << QByteArray("{\\*\\bkmkstart b}x{\\*\\bkmkend b}") << QStringLiteral("x");
    QTest::newRow("list text is skipped") << QByteArray("{\\listtext 1.}x{\\pntext 2.}") << QStringLiteral("x");
    QTest::newRow("shape-less picture is skipped") << QByteArray("{\\nonshppict x}y") << QStringLiteral("y");
    QTest::newRow("annotation ranges are skipped")
        << QByteArray("{\\*\\atrfstart 1}x{\\*\\atrfend 1}") << QStringLiteral("x");
    QTest::newRow("nonesttables is skipped") << QByteArray("{\\nonesttables x}y") << QStringLiteral("y");
    QTest::newRow("endnotes are skipped") << QByteArray("{\\ftnalt note}y") << QStringLiteral("y");
    QTest::newRow("skipping ignores words inside") << QByteArray("{\\info\\par\\u233 x}y") << QStringLiteral("y");
}

void TestDispatch::dispatch()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const RtfResult result = readRtf("{\\rtf1 " + body + "}");
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
}

VLM_RTF_TEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
