// The reader's diagnostics: every error and warning with its place, the
// brace left open, and a read that is the same with them as without.
#include "rtftest.h"

#include "rtf/diagnostics.h"

#include <QImage>

namespace {

// Writes what it hears as short lines: "error 2 at 1:10", "open brace at
// 2:1", "warning PlainTextInput at 1:1: ...".
class Recorder : public VLMRtfDiagnostics
{
public:
    // Kept in the order of the calls, so comparing the list also checks the order of the reports.
    QStringList lines;
    QList<QByteArray> undecoded;
    QStringList warningMessages;

    static QString place(const VLMRtfErrorPosition &at)
    {
        return QStringLiteral("%1:%2").arg(at.line).arg(at.column);
    }
    void error(int code, const QString &message, const VLMRtfErrorPosition &at) override
    {
        // A failing QVERIFY leaves only this callback: the test is marked as failed and the line
        // isn't recorded, but the read goes on.
        QVERIFY(!message.isEmpty());
        // The place is passed separately in at, so the message must not state it a second time.
        QVERIFY(!message.contains(QLatin1String("position")));
        lines << QStringLiteral("error %1 at %2").arg(code).arg(place(at));
    }
    void openBraceLeft(const VLMRtfErrorPosition &at) override
    {
        lines << QStringLiteral("open brace at %1").arg(place(at));
    }
    void warning(WarningKind kind, const QString &message, const VLMRtfErrorPosition &at) override
    {
        // The kind is written as its enum number. errors() drops these lines by their leading
        // "warning", so that word has to stay first.
        lines << QStringLiteral("warning %1 at %2").arg(int(kind)).arg(place(at));
        warningMessages << message;
    }
    void undecodedPicture(const QByteArray &bytes, const QString &, const VLMRtfErrorPosition &) override
    {
        undecoded << bytes;
    }
};

struct Read
{
    bool ok = false;
    QString message;
    VLMRtfErrorPosition position;
    QString html;
};

// Copies everything the tests compare out of the reader and the document, since both are gone on
// return. The buffer is declared before the reader that uses it and so outlives it. diagnostics
// may be null, which means that nobody listens.
Read readWith(const QByteArray &bytes, VLMRtfDiagnostics *diagnostics, bool removeInvalidChars = false)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QTextDocument document;
    VLMTextRtfReader reader(&buffer);
    reader.setDiagnostics(diagnostics);
    Read result;
    result.ok = reader.read(&document, removeInvalidChars);
    result.message = reader.errorString();
    result.position = reader.errorPosition();
    // Taken even when the read failed, so that what was read up to or after an error can be
    // compared too.
    result.html = document.toHtml();
    return result;
}

} // namespace

// errors checks what a listener hears, as exact lines in order; sameReadWithAndWithout checks that
// listening changes nothing in what the reader returns.
class TestDiagnostics : public QObject
{
    Q_OBJECT
private slots:
    void errors_data();
    void errors();
    void sameReadWithAndWithout_data();
    void sameReadWithAndWithout();
};

// Lines and columns count from 1, and error codes are the reader's own. A group left open gives
// two reports: the error at the end of the input and then the brace that was not closed.
void TestDiagnostics::errors_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("clean") << QByteArray("{\\rtf1 a\\par b}") << QStringList();
    // "b" is at 2:1, so the end of the input is one column further, at 2:2.
    QTest::newRow("outer group open") << QByteArray("{\\rtf1 a\nb") << QStringList{
        QStringLiteral("error 1 at 2:2"), QStringLiteral("open brace at 1:1")};
    // The innermost group still open is the one named, not the document's.
    QTest::newRow("inner group open") << QByteArray("{\\rtf1 a\n  {\\b bold\n}\n{\\i x\n") << QStringList{
        QStringLiteral("error 1 at 5:1"), QStringLiteral("open brace at 4:1")};
    // The brace in column 9 closes the document group, so column 10 is the first one too many.
    // Reading goes on, and the brace on the next line is reported as well.
    QTest::newRow("two closing braces too many") << QByteArray("{\\rtf1 a}}\n}") << QStringList{
        QStringLiteral("error 2 at 1:10"), QStringLiteral("error 2 at 2:1")};
    QTest::newRow("bad escape, then a brace") << QByteArray("{\\rtf1 \\'zz a}\n}") << QStringList{
        QStringLiteral("error 9 at 1:8"), QStringLiteral("error 2 at 2:1")};
    // Groups left open after another error: the read returns the first
    // error, the diagnostics hear both.
    QTest::newRow("open group after another error") << QByteArray("{\\rtf1 }}{\\b x") << QStringList{
        QStringLiteral("error 2 at 1:9"), QStringLiteral("error 1 at 1:15"), QStringLiteral("open brace at 1:10")};
    // The place is the backslash itself in column 10, not the end of the input behind it.
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a}\\") << QStringList{
        QStringLiteral("error 7 at 1:10")};
    // 70 letters exceed the longest word the reader accepts. The error is placed at the start of
    // the word, not where the limit was passed.
    QTest::newRow("word too long") << (QByteArray("{\\rtf1 \\") + QByteArray(70, 'a') + "}") << QStringList{
        QStringLiteral("error 8 at 1:8")};
}

void TestDiagnostics::errors()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    Recorder recorder;
    readWith(rtf, &recorder);
    QStringList errors;
    for (const QString &line : qAsConst(recorder.lines)) {
        if (!line.startsWith(QLatin1String("warning")))
            errors << line;
    }
    // Compares whole lists, so an additional report fails as surely as a missing one.
    QCOMPARE(errors, expected);
}

// The result, the first error, its message and the document are the same
// whether anyone listens or not.
void TestDiagnostics::sameReadWithAndWithout_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("clean") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\par b}");
    // Holds several errors, so the two reads must also agree on which one is returned.
    QTest::newRow("errors") << QByteArray("{\\rtf1 }}\\'zz{\\b x");
    QTest::newRow("plain text") << QByteArray("just text\nsecond line\n");
    QTest::newRow("trailing bytes") << QByteArray("{\\rtf1 a}tail{\\b b}");
    QTest::newRow("unknown words") << QByteArray("{\\rtf1 \\foo a{\\*\\bar b}\\~c}");
    QTest::newRow("bad picture") << QByteArray("{\\rtf1 {\\pict\\pngblip 0102030405}x}");
}

void TestDiagnostics::sameReadWithAndWithout()
{
    QFETCH(QByteArray, rtf);
    Recorder recorder;
    // Each call builds its own reader and document, so the second read can't be influenced by the
    // first.
    const Read with = readWith(rtf, &recorder);
    const Read without = readWith(rtf, nullptr);
    QCOMPARE(with.ok, without.ok);
    QCOMPARE(with.message, without.message);
    QCOMPARE(with.position.offset, without.position.offset);
    QCOMPARE(with.position.line, without.position.line);
    QCOMPARE(with.position.column, without.position.column);
    QCOMPARE(with.html, without.html);
}

VLM_RTF_TEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
