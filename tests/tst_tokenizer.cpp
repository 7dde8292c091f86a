// Lexing of control words and symbols, Unicode and hexadecimal escapes, \bin,
// raw line ends and the buffered input window.
#include "rtftest.h"

// Qt Test runs the private slots as tests. Before a test it calls the slot of the same name ending
// in _data, then repeats the test for each row added there, so both names of a pair must change
// together. A row tag such as "one long line" picks out a single case in the test output. The
// class is defined in a .cpp file, so the moc output has to be included at the end of it.
class TestTokenizer : public QObject
{
    Q_OBJECT
private slots:
    void lexing_data();
    void lexing();
    void longInput_data();
    void longInput();
    void errorPositionAfterDiscards_data();
    void errorPositionAfterDiscards();
    void hostileInput_data();
    void hostileInput();
};

void TestTokenizer::lexing_data()
{
    // QFETCH looks columns up by these names and types, and the order in which they are added is
    // the order in which the rows stream their values.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    // The space after \rtf1 is used up as that word's delimiter, so a body that starts with a
    // space or a letter reaches the reader unchanged. The closing brace is added here too, so
    // bodies must balance their own braces.
    auto row = [](const char *tag, const QByteArray &body, const QString &text, bool ok = true) {
        QTest::newRow(tag) << QByteArray("{\\rtf1 " + body + "}") << text << ok;
    };
    row("space after the parameter is the delimiter", "\\uc1 a", QStringLiteral("a"));
    row("only one delimiter space is taken", "\\uc1  a", QStringLiteral(" a"));
    row("sign without digits is consumed", "\\uc-a", QStringLiteral("a"));
    row("line ends are never text", "a\r\nb\nc\rd", QStringLiteral("abcd"));
    row("u appends the unit and skips one fallback byte", "\\u8220?x", QStringLiteral(u"\u201Cx"));
    row("u skips a hex escape as its fallback", "\\u8220\\'93x", QStringLiteral(u"\u201Cx"));
    row("uc0 keeps the escape", "\\uc0\\u8220\\'e9", QStringLiteral(u"\u201C\u00E9"));
    row("uc2 skips two escapes", "\\uc2\\u8220\\'81\\'82x", QStringLiteral(u"\u201Cx"));
    // The parameter is a signed 16-bit number: -4064 + 65536 = 61472, which is 0xF020. The space
    // ends the control word and the question mark is the one fallback character skipped.
    row("negative u wraps", "\\u-4064 ?x", QStringLiteral(u"\uF020x"));
    // The space is the delimiter and x is skipped as the fallback, so the question mark in the
    // result comes from the reader and not from the input.
    row("u without parameter appends a question mark", "\\u x", QStringLiteral("?"));
    row("fallback after a line end and escape", "\\u233\r\n\\'e9x", QStringLiteral(u"\u00E9x"));
    row("fallback after a line feed and escape", "\\u233\n\\'e9x", QStringLiteral(u"\u00E9x"));
    row("negative uc skips nothing", "\\uc-1\\u233 x", QStringLiteral(u"\u00E9x"));
    row("uc is restored with the group", "{\\uc0\\u233 a}\\u233 ab", QStringLiteral(u"\u00E9a\u00E9b"));
    row("hex escape in 1252", "\\'e9\\'80\\'98\\'99", QStringLiteral(u"\u00E9\u20AC\u02DC\u2122"));
    row("undefined 1252 byte gives U+0000", "\\'81", QString(QChar(0)));
    row("hex escape digits upper case", "\\'E9", QStringLiteral(u"\u00E9"));
    row("bad hex escape is code 9 and appends nothing", "a\\'zzb", QStringLiteral("ab"), false);
    // A failed escape makes the read report an error, yet the text after it is still expected. The
    // brace must close the group and not be swallowed as the missing second digit.
    row("short hex escape before a brace", "a{\\'4}b", QStringLiteral("ab"), false);
    // The two characters are read as a number with an optional sign or leading space: "+9" and "
    // 9" give 9, a tab, and "-1" gives the byte 0xFF.
    row("one hex digit after a sign or a space", "\\'+9\\'-1\\' 9", QStringLiteral(u"\t\u00FF\t"));
    row("hex prefix is no hex escape", "a\\'0xb", QStringLiteral("ab"), false);
    row("hex escapes in an ICU single-byte page", "\\ansicpg1251\\'e0\\'ff\\'e0\\'98",
        QStringLiteral(u"\u0430\u044F\u0430\uFFFD"));
    row("hex escape pair in a double-byte page", "\\ansicpg932\\'82\\'a0\\'41", QStringLiteral(u"\u3042A"));
    row("lead byte alone in a double-byte page", "\\ansicpg932\\'82{x}", QStringLiteral(u"\u30FBx"));
    row("plain trail byte after an escaped lead byte", "\\ansicpg932 x\\'83Ay", QStringLiteral(u"x\u30A2y"));
    // 0x82 opens a pair, but 0x82 0x41 is no character in this code page. The lead byte alone
    // becomes U+30FB and the A is kept as text, unlike 0x83 0x41 in the row above, which makes one
    // character.
    row("plain byte that makes no character stays text", "\\ansicpg932\\'82Ax", QStringLiteral(u"\u30FBAx"));
    row("escape that cannot be a trail byte is a character", "\\ansicpg932\\'82\\'31", QStringLiteral(u"\u30FB1"));
    row("half-width katakana are single bytes", "\\ansicpg932\\'b1\\'b2\\'b3\\'82\\'a0",
        QStringLiteral(u"\uFF71\uFF72\uFF73\u3042"));
    row("a byte below the lead bytes is never paired", "\\ansicpg950\\'02\\'00.", QString(QChar(2)) + QChar(0) + QLatin1Char('.'));
    row("four-byte character of GB18030", "\\ansicpg54936\\'95\\'32\\'82\\'36", QStringLiteral(u"\U00020000"));
    row("three-byte character of UTF-8", "\\ansicpg65001\\'e2\\'80\\'9cx", QStringLiteral(u"\u201Cx"));
    row("a character cut off by plain text leaves the text", "\\ansicpg65001\\'e2\\'80xy", QStringLiteral("?xy"));
    row("raw byte is Latin-1 whatever the code page", "\\ansicpg1251 \xe9", QStringLiteral(u"\u00E9"));
    row("bin takes raw bytes", "a\\bin3 {\\}b", QStringLiteral("ab"));
    row("bin zero does nothing", "a\\bin0 b", QStringLiteral("ab"));
    row("bin negative does nothing", "a\\bin-5 b", QStringLiteral("ab"));
    row("bin beyond the input is code 9", "a\\bin99 b", QStringLiteral("ab"), false);
    row("parameter overflow wraps", "\\uc4294967297 \\u233 ab", QStringLiteral(u"\u00E9b"));
    row("unknown symbol consumes its byte", "a\\|bc", QStringLiteral("abc"));
    row("a short fallback never takes the group's end", "{\\uc2\\u228\\'e8a}b", QStringLiteral(u"\u00E4b"));
    // Three fallback characters are allowed for, but the brace ends the skipping after the a, so
    // the b inside the group survives.
    row("fallback stops at an opening brace", "\\uc3\\u228 a{b}", QStringLiteral(u"\u00E4b"));
    // The four data bytes are a closing brace, an opening brace, a backslash and a space. If they
    // were lexed, the group would end too early; the brace after them is the real end.
    row("bin data in a skipped group is passed over", "{\\*\\unknown\\bin4 }{\\ }x", QStringLiteral("x"));
    row("escaped braces and backslash", "\\{\\}\\\\", QStringLiteral("{}\\"));
}

void TestTokenizer::lexing()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const RtfResult result = readRtf(rtf);
    QCOMPARE(result.text(), text);
    QCOMPARE(result.ok, ok);
}

// Inputs much larger than the input window, with control words, escapes and
// \bin data straddling every possible chunk boundary.
void TestTokenizer::longInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QByteArray oneLine = "{\\rtf1 ";
    QString oneLineText;
    // One round is 18 bytes with no line end, about 54,000 bytes in one line. As 1024 is no
    // multiple of 18, block boundaries of that size fall at changing places within a round.
    for (int i = 0; i < 3000; ++i) {
        oneLine += "ab\\'e9\\u8220?\\tab ";
        oneLineText += QStringLiteral(u"ab\u00E9\u201C\t");
    }
    oneLine += "}";
    QTest::newRow("one long line") << oneLine << oneLineText;

    QByteArray lines = "{\\rtf1\n";
    QString linesText;
    // The run of z grows from 0 to 69 and starts again, so line lengths vary and the line ends
    // drift against the window. The two braces are \bin data and must not appear in the text.
    for (int i = 0; i < 2000; ++i) {
        lines += "x\\bin2 {}y\n" + QByteArray(i % 70, 'z') + "\r\n";
        linesText += QStringLiteral("xy") + QString(i % 70, QLatin1Char('z'));
    }
    lines += "}";
    QTest::newRow("many short lines") << lines << linesText;

    // Were a single one of these braces read as markup, the document would close and the b would
    // be lost or reported as an error.
    QByteArray big = "{\\rtf1 a\\bin5000 " + QByteArray(5000, '}') + "b}";
    QTest::newRow("bin larger than one read") << big << QStringLiteral("ab");
}

void TestTokenizer::longInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const RtfResult result = readRtf(rtf);
    // Checked before the text so that a failed read shows the reader's own message instead of a
    // long text difference.
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
}

// The input window drops read bytes in steps of 1024 and keeps only what
// error positions need: an error found just after a drop, or far behind the
// line feeds already dropped, is still placed on its own line and column.
void TestTokenizer::errorPositionAfterDiscards_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qint64>("offset");

    // The first brace closes the document and the second one is the error, so the expected offset
    // is one past the start of this string. The bad escape is reported at its backslash.
    const QByteArray closingBrace = "}}";
    const QByteArray badEscape = "\\'zz}";
    for (const QByteArray &error : {closingBrace, badEscape}) {
        for (const int lines : {0, 3, 400}) {
            // Paddings around the drops; with 3 lines 1002 to 1004 and 2026 to
            // 2028 bytes, and with 400 lines 1462 to 1464, put the bad escape
            // among the bytes dropped by its own step.
            for (const int padding : {1002, 1003, 1004, 1017, 1023, 1024, 1025, 1462, 1463, 1464, 2026, 2027, 2028, 2048}) {
                // The header takes 7 bytes, so without extra lines a padding of 1017 makes the
                // error text begin at offset 1024.
                QByteArray rtf = "{\\rtf1 ";
                for (int i = 0; i < lines; ++i)
                    rtf += "ab\r\n";
                QByteArray pad(padding, 'y');
                if (lines == 3)
                    pad[padding - 5] = '\n';
                rtf += pad;
                const qint64 offset = rtf.size() + (error == closingBrace ? 1 : 0);
                // The line feed behind the error must not be counted in the reported line, even if
                // it has already been read into the window.
                rtf += error + "\nq";
                const QByteArray tag = (error == closingBrace ? "extra brace" : "bad escape") + QByteArray(" after ")
                                       + QByteArray::number(lines) + " lines and " + QByteArray::number(padding)
                                       + " bytes";
                QTest::newRow(tag.constData()) << rtf << offset;
            }
        }
    }
    // A \bin run far larger than the window is dropped in one piece; the line
    // feeds among its bytes still count.
    for (const int size : {1025, 5000, 1 << 20}) {
        QByteArray data(size, 'b');
        for (int i = 7; i < size; i += 97)
            data[i] = '\n';
        // The data sits in a skipped group, and text and empty groups follow it, so the reader
        // goes back to normal lexing before it meets the extra brace.
        QByteArray rtf = "{\\rtf1 x{\\*\\blob\\bin" + QByteArray::number(size) + ' ' + data + "}\r\nab" + "{}{}{}";
        const qint64 offset = rtf.size() + 1;
        rtf += "}}";
        QTest::addRow("extra brace after bin data of %d bytes", size) << rtf << offset;
    }
}

void TestTokenizer::errorPositionAfterDiscards()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qint64, offset);
    const RtfResult result = readRtf(rtf);
    QVERIFY(!result.ok);
    QCOMPARE(result.position.offset, offset);
    const QByteArray before = rtf.left(int(offset));
    // The expected position is worked out from the input itself: lines are counted by line feeds
    // alone and columns in bytes, both from 1. Without a line feed lastIndexOf() gives -1, so the
    // line starts at offset 0.
    QCOMPARE(result.position.line, before.count('\n') + 1);
    QCOMPARE(result.position.column, int(offset - (before.lastIndexOf('\n') + 1)) + 1);
}

// Inputs built to hurt end in an error code or a normal read.
void TestTokenizer::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("message");

    QTest::newRow("word of 63 letters")
        << QByteArray("{\\rtf1 \\" + QByteArray(63, 'a') + " x}") << QStringLiteral("Invalid control word encountered.");
    QTest::newRow("word of 100000 letters")
        << QByteArray("{\\rtf1 \\" + QByteArray(100000, 'a') + " x}") << QStringLiteral("Invalid control word encountered.");
    QTest::newRow("parameter of 100000 digits")
        << QByteArray("{\\rtf1 \\uc" + QByteArray(100000, '9') + " x}") << QString();
    // The fallback count is far larger than the input, so skipping has to stop at the closing
    // brace and the read still succeeds.
    QTest::newRow("uc near the integer limit")
        << QByteArray("{\\rtf1 \\uc2147483647\\u65 " + QByteArray(5000, 'x') + "}") << QString();
    QTest::newRow("bin near the integer limit")
        << QByteArray("{\\rtf1 \\bin2147483647 abc}") << QStringLiteral("Invalid control word parameter encountered.");
    QTest::newRow("nesting a million deep")
        << QByteArray("{\\rtf1 " + QByteArray(1000000, '{') + "x") << QStringLiteral("Unmatched '{' in Rich Text file.");
    QTest::newRow("closing a million too many")
        << QByteArray("{\\rtf1 x}" + QByteArray(1000000, '}')) << QStringLiteral("Unmatched '}' in Rich Text file.");
}

void TestTokenizer::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, message);
    const RtfResult result = readRtf(rtf);
    // An empty message in the data stands for a successful read. The second check then holds
    // trivially, since each string starts with the empty one; otherwise the message may go on
    // after the expected words.
    QCOMPARE(result.ok, message.isEmpty());
    QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
}

VLM_RTF_TEST_MAIN(TestTokenizer)
#include "tst_tokenizer.moc"
