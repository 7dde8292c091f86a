// Group frames, skipping and unmatched braces.
#include "rtftest.h"

// Each row is a whole document with the text it must leave and the start of its error message.
class TestGroupStack : public QObject
{
    Q_OBJECT
private slots:
    void groups_data();
    void groups();
};

void TestGroupStack::groups_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // An empty message stands for a read that succeeds; groups() derives the expected ok from it.
    const QString ok;
    QTest::newRow("pending text survives a nested group")
        << QByteArray("{\\rtf1 a{b}c}") << QStringLiteral("abc") << ok;
    QTest::newRow("font table text does not reach the body")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}x}") << QStringLiteral("x") << ok;
    QTest::newRow("unknown ignorable group with nested groups")
        << QByteArray("{\\rtf1{\\*\\unknown {a}{b} c} d}") << QStringLiteral(" d") << ok;
    QTest::newRow("unmatched close brace then more text")
        << QByteArray("{\\rtf1 a}}b") << QStringLiteral("ab") << QStringLiteral("Unmatched '}'");
    // The skip begins outside the closed group, so it passes over {x}, and the next closing brace
    // ends it instead of counting as unmatched; b is text again.
    QTest::newRow("skip after the outer group ends with its brace")
        << QByteArray("{\\rtf1 a}\\*\\unknown{x}}b") << QStringLiteral("ab") << ok;
    QTest::newRow("groups left open")
        << QByteArray("{\\rtf1{{a") << QStringLiteral("a") << QStringLiteral("Unmatched '{'");
    QTest::newRow("data mode and destination restored")
        << QByteArray("{\\rtf1{\\colortbl;\\red1;}x}") << QStringLiteral("x") << ok;
}

void TestGroupStack::groups()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const RtfResult result = readRtf(rtf);
    // The text is compared before the verdict because a failed read must still leave what it read:
    // after an unmatched brace the b is kept and an error is reported.
    QCOMPARE(result.text(), text);
    QCOMPARE(result.ok, message.isEmpty());
    QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
}

VLM_RTF_TEST_MAIN(TestGroupStack)
#include "tst_groupstack.moc"
