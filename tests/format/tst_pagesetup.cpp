/*
 * Checks how the RTF reader handles page geometry words and the words for sections, headers,
 * footers and page numbers. Geometry is tested at two levels: single control words go straight to
 * the private reader, whose page state is read back, while complete inputs are parsed and a
 * paragraph's BlockRightEdge is compared with paper width minus side margins minus right indent.
 * The remaining tests compare block texts and formats, so an unwanted paragraph end, lost text or
 * a changed format shows up. Expected lengths are written as sums in twips and converted by px.
 */
#include "rtftest.h"

#include "rtf/formatproperties.h"
#include "rtf/textrtfreader_p.h"

#include <climits>

namespace {

// Pixels at the pinned 96 dpi, by the same formula the reader uses.
double px(qint64 twips)
{
    // Twips become points, then pixels: 1440 / 20 = 72 points, and 72 * 96 / 72 = 96 pixels. The
    // qint64 parameter leaves room for sums that go beyond int.
    return (double(twips) / 20.0) * (96.0 / 72.0);
}

QByteArray rtf(const QByteArray &body)
{
    // The space after ansi ends that control word. Without it a body that starts with a letter
    // would be read as part of the word's name.
    return "{\\rtf1\\ansi " + body + "}";
}

QStringList blockTexts(const QTextDocument &document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

} // namespace

class TestPageSetup : public QObject
{
    Q_OBJECT
private slots:
    void geometryIsStored_data();
    void geometryIsStored();
    void rightEdgeFollowsTextWidth_data();
    void rightEdgeFollowsTextWidth();
    void geometryIsResetAtEachParse();
    void wordsWithoutEffect_data();
    void wordsWithoutEffect();
    void textOfPageGroups_data();
    void textOfPageGroups();
};

// Each geometry word stores its parameter as given, in twips.
void TestPageSetup::geometryIsStored_data()
{
    QTest::addColumn<int>("keyword");
    QTest::addColumn<bool>("hasParameter");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QList<int>>("geometry");  // paper width, height, margins left, top, right, bottom

    // Keywords are cast to int because a QTest row value must have exactly the type its column was
    // declared with.
    QTest::newRow("paperw") << int(Keyword::Paperw) << true << 11900 << QList<int>{11900, 15840, 1800, 1440, 1800, 1440};
    QTest::newRow("paperh") << int(Keyword::Paperh) << true << 16838 << QList<int>{12240, 16838, 1800, 1440, 1800, 1440};
    QTest::newRow("margl") << int(Keyword::Margl) << true << 720 << QList<int>{12240, 15840, 720, 1440, 1800, 1440};
    QTest::newRow("margt") << int(Keyword::Margt) << true << 720 << QList<int>{12240, 15840, 1800, 720, 1800, 1440};
    QTest::newRow("margr") << int(Keyword::Margr) << true << 720 << QList<int>{12240, 15840, 1800, 1440, 720, 1440};
    QTest::newRow("margb") << int(Keyword::Margb) << true << 720 << QList<int>{12240, 15840, 1800, 1440, 1800, 720};
    QTest::newRow("a missing parameter is 0") << int(Keyword::Paperw) << false << 0 << QList<int>{0, 15840, 1800, 1440, 1800, 1440};
    QTest::newRow("negative values are stored") << int(Keyword::Margl) << true << -500 << QList<int>{12240, 15840, -500, 1440, 1800, 1440};
    QTest::newRow("int min is stored") << int(Keyword::Margr) << true << INT_MIN << QList<int>{12240, 15840, 1800, 1440, INT_MIN, 1440};
    QTest::newRow("int max is stored") << int(Keyword::Paperh) << true << INT_MAX << QList<int>{12240, INT_MAX, 1800, 1440, 1800, 1440};
}

void TestPageSetup::geometryIsStored()
{
    QFETCH(int, keyword);
    QFETCH(bool, hasParameter);
    QFETCH(int, parameter);
    QFETCH(QList<int>, geometry);
    QBuffer buffer;
    VLMTextRtfReaderPrivate reader(&buffer);
    // The buffer is not opened and nothing is parsed, so the page still has its initial values,
    // 12240 by 15840 with margins 1800 and 1440, except for the one word handled here.
    QCOMPARE(reader.handleControlWord(keyword, hasParameter, parameter), 0);
    const VLMRtfPageSetup &page = reader.page;
    // The order must match the geometry column. Comparing all six values also catches a word that
    // changes a neighbouring field.
    const QList<int> actual{page.paperWidth(), page.paperHeight(), page.marginLeft(),
                            page.marginTop(), page.marginRight(), page.marginBottom()};
    QCOMPARE(actual, geometry);
}

void TestPageSetup::rightEdgeFollowsTextWidth_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<double>("rightEdge");

    // 12240 - 1800 - 1800 = 8640 twips, which is 576 pixels.
    QTest::newRow("default page") << rtf("\\ri0 A\\par") << px(8640);
    QTest::newRow("paper and margins") << rtf("\\paperw11900\\margl1440\\margr1440\\ri0 A\\par") << px(9020);
    // The edge is computed when ri is handled, so a margl after it does not move this paragraph's
    // edge.
    QTest::newRow("margins in force at ri count") << rtf("\\ri0\\margl720 A\\par") << px(8640);
    QTest::newRow("a later paragraph sees the new margins") << rtf("\\ri0\\margl720 A\\par\\ri0 B\\par") << px(8640);
    QTest::newRow("wide margins") << rtf("\\margl5000\\margr5000\\ri0 A\\par") << px(2240);
    QTest::newRow("margins wider than the paper") << rtf("\\margl7000\\margr7000\\ri0 A\\par") << px(-1760);
    QTest::newRow("top and bottom margins and paper height do not count")
        << rtf("\\paperh100\\margt9000\\margb9000\\ri0 A\\par") << px(8640);
    QTest::newRow("geometry in a group stays") << rtf("{\\margl1000}\\ri0 A\\par") << px(9440);
    QTest::newRow("zero paper") << rtf("\\paperw0\\margl0\\margr0\\ri0 A\\par") << 0.0;
    // The LL suffixes keep these sums out of int overflow, which the reader must avoid as well:
    // the result here is -4294967294 twips.
    QTest::newRow("paper and margins at the int limits")
        << rtf("\\paperw-2147483648\\margl2147483647\\margr2147483647\\ri-2147483648 A\\par")
        << px(-2147483648LL - 2147483647LL - 2147483647LL + 2147483648LL);
    QTest::newRow("wide paper and int max indent")
        << rtf("\\paperw2147483647\\margl-2147483648\\margr-2147483648\\ri2147483647 A\\par")
        << px(2147483647LL + 2147483648LL + 2147483648LL - 2147483647LL);
}

void TestPageSetup::rightEdgeFollowsTextWidth()
{
    QFETCH(QByteArray, input);
    QFETCH(double, rightEdge);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    const QTextBlockFormat format = result.block(0).blockFormat();
    // doubleProperty returns 0 for a missing property, so without this check the zero paper row
    // would pass even if ri had stored nothing.
    QVERIFY(format.hasProperty(VLMTextFormat::BlockRightEdge));
    QCOMPARE(format.doubleProperty(VLMTextFormat::BlockRightEdge), rightEdge);
}

// One reader read twice over the same device: the second parse starts from
// the initial page again.
void TestPageSetup::geometryIsResetAtEachParse()
{
    QBuffer buffer;
    buffer.setData(rtf("\\paperw20000\\margl100\\margr100 A\\par"));
    buffer.open(QIODevice::ReadOnly);
    VLMTextRtfReader reader(&buffer);
    QTextDocument first;
    QVERIFY(reader.read(&first, false));

    // QBuffer ignores setData while it is open, so it has to be closed first. Opening it again
    // also puts the position back to the start.
    buffer.close();
    buffer.setData(rtf("\\ri0 B\\par"));
    buffer.open(QIODevice::ReadOnly);
    QTextDocument second;
    QVERIFY(reader.read(&second, false));
    QCOMPARE(second.begin().text(), QStringLiteral("B"));
    // Geometry left over from the first parse would give 20000 - 100 - 100 = 19800 twips, or 1320
    // pixels, instead of 576.
    QCOMPARE(second.begin().blockFormat().doubleProperty(VLMTextFormat::BlockRightEdge), px(8640));
}

// Section, header, footer and page-number words neither end paragraphs nor
// insert anything nor format anything.
void TestPageSetup::wordsWithoutEffect_data()
{
    QTest::addColumn<QByteArray>("word");
    const char *const words[] = {
        "\\sect", "\\sectd", "\\header", "\\headerf", "\\headerl", "\\headerr", "\\footer", "\\footerf",
        "\\footerl", "\\footerr", "\\chpgn", "\\titlepg", "\\pgnrestart", "\\pgnstarts1", "\\pgncont",
        "\\pgndec", "\\pgnucrm", "\\pgnlcrm", "\\pgnucltr", "\\pgnlcltr", "\\facingp", "\\margmirror",
    };
    for (const char *word : words)
        QTest::addRow("%s", word + 1) << QByteArray(word);
}

void TestPageSetup::wordsWithoutEffect()
{
    QFETCH(QByteArray, word);
    const RtfResult plain = readRtf(rtf("\\qc First Second\\par"));
    // The space after the inserted word is its delimiter and adds no text, while the one before it
    // belongs to the text. Both inputs therefore read as "First Second".
    const RtfResult result = readRtf(rtf("\\qc First " + word + " Second\\par"));
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(blockTexts(*result.document), blockTexts(*plain.document));
    // The qc in both inputs gives the paragraph a property to lose, so a word that reset the
    // format would be noticed here.
    QCOMPARE(result.block(0).blockFormat(), plain.block(0).blockFormat());
    QCOMPARE(result.charFormatOf(QStringLiteral("Second")), plain.charFormatOf(QStringLiteral("Second")));
}

void TestPageSetup::textOfPageGroups_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("header text stays in the body")
        << rtf("Before\\par{\\header Page header\\par}After")
        << QStringList{QStringLiteral("Before"), QStringLiteral("Page header"), QStringLiteral("After")};
    QTest::newRow("footer text stays in the body")
        << rtf("{\\footerr Page \\chpgn}Body")
        << QStringList{QStringLiteral("Page Body")};
    // The star marks a destination that a reader may skip if it does not know it. Here the group
    // is read like a plain header, and its text joins the body.
    QTest::newRow("an ignorable header is still read")
        << rtf("{\\*\\headerl Left}Body") << QStringList{QStringLiteral("LeftBody")};
    QTest::newRow("document information is skipped")
        << rtf("{\\info{\\title Report}{\\author Someone}}Body") << QStringList{QStringLiteral("Body")};
    QTest::newRow("information text outside subgroups is skipped")
        << rtf("{\\info Loose {\\title Report}}Body") << QStringList{QStringLiteral("Body")};
    QTest::newRow("sect keeps one paragraph")
        << rtf("First \\sect\\sectd Second") << QStringList{QStringLiteral("First Second")};
}

void TestPageSetup::textOfPageGroups()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, blocks);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(blockTexts(*result.document), blocks);
}

VLM_RTF_TEST_MAIN(TestPageSetup)
#include "tst_pagesetup.moc"
