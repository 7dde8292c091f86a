#include "rtftest.h"

class TestReader : public QObject
{
    Q_OBJECT
private slots:
    void plainText();
};

void TestReader::plainText()
{
    const RtfResult result = readRtf("{\\rtf1 Hello\\par World}");
    QVERIFY(result.ok);
    QCOMPARE(result.text(), QStringLiteral("Hello\nWorld"));
}

VLM_RTF_TEST_MAIN(TestReader)
#include "tst_reader.moc"
