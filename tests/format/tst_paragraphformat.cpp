/*
 * Checks how RTF paragraph words end up in block formats, from unit conversion to the finished
 * document. The first tests call the conversion and line height helpers directly; most of the
 * others parse a small input with readRtf and inspect blocks of the result. The note mark tests
 * instead set the reader's character and paragraph state by hand and feed it single words. A theme
 * throughout is timing: a block takes the current paragraph format at its first flush, so the
 * position of a word relative to the text decides which block it affects.
 */
#include "rtftest.h"

#include "rtf/format/paragraphformat.h"
#include "rtf/formatproperties.h"
#include "readerharness.h"

#include <QTextOption>

#include <climits>
#include <cmath>

using Tabs = QList<QTextOption::Tab>;

namespace QTest {
// QCOMPARE uses this to print tab stops when a comparison fails. It must be declared before the
// first comparison that needs it, or the generic template would be instantiated instead.
template<>
char *toString(const QTextOption::Tab &tab)
{
    // QTest frees the returned text with delete[], so it has to be a copy made by qstrdup. The
    // delimiter is printed as a number because it is a null character for tabs that have none.
    return qstrdup(QByteArray("Tab(" + QByteArray::number(tab.position) + ", type " + QByteArray::number(int(tab.type))
                              + ", delimiter " + QByteArray::number(tab.delimiter.unicode()) + ")")
                       .constData());
}
} // namespace QTest

namespace {

// Pixels at the pinned 96 dpi, by the same formula the reader uses.
double px(qint64 twips)
{
    // One pixel is 15 twips, so most expected values below can be checked by dividing by 15: 720
    // twips are 48 pixels. The wide parameter type lets rows pass sums that do not fit an int.
    return (double(twips) / 20.0) * (96.0 / 72.0);
}

QByteArray rtf(const QByteArray &body)
{
    // The trailing space closes the ansi word, so bodies such as "A" start as text and do not
    // lengthen its name.
    return "{\\rtf1\\ansi " + body + "}";
}

QTextOption::Tab tab(double position, QTextOption::TabType type = QTextOption::LeftTab, QChar delimiter = QChar())
{
    // Tab equality covers position, type and delimiter, so the null default also asserts that a
    // tab other than tqdec carries no delimiter.
    return QTextOption::Tab(position, type, delimiter);
}

// A reader that writes into a document of its own, for single words.
struct ReaderOnDocument
{
    // Writing is begun at construction, so control words can be handled right away without parsing
    // any input.
    ReaderOnDocument() { reader.beginWriting(); }
    ReaderHarness reader;
};

} // namespace

class TestParagraphFormat : public QObject
{
    Q_OBJECT
private slots:
    void lengthConversions_data();
    void lengthConversions();
    void normalisedSpacing_data();
    void normalisedSpacing();
    void lineHeights_data();
    void lineHeights();
    void blockProperties_data();
    void blockProperties();
    void lineSpacing_data();
    void lineSpacing();
    void tabStops_data();
    void tabStops();
    void tabStopsAreBounded();
    void defaultTabDistance_data();
    void defaultTabDistance();
    void paragraphEnds_data();
    void paragraphEnds();
    void pageBreaks_data();
    void pageBreaks();
    void blockFormatsAtFirstFlush_data();
    void blockFormatsAtFirstFlush();
    void noteMarkGuard_data();
    void noteMarkGuard();
    void pardUnderNoteMark();
};

void TestParagraphFormat::lengthConversions_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("pixels");
    QTest::newRow("one inch is 96 pixels") << 1440 << 96.0;
    QTest::newRow("zero") << 0 << 0.0;
    QTest::newRow("one point") << 20 << 96.0 / 72.0;
    QTest::newRow("negative") << -720 << -48.0;
    // 1 twip is 1/20 point, times 96/72 gives 1/15 pixel. Rounding to whole points or pixels on
    // the way would turn this into 0.
    QTest::newRow("odd twips keep their fraction") << 1 << 1.0 / 15.0;
    QTest::newRow("int max stays finite") << INT_MAX << px(INT_MAX);
    QTest::newRow("int min stays finite") << INT_MIN << px(INT_MIN);
}

void TestParagraphFormat::lengthConversions()
{
    QFETCH(int, twips);
    QFETCH(double, pixels);
    QCOMPARE(twipsToPixels(twips), pixels);
    QVERIFY(std::isfinite(twipsToPixels(twips)));
    // Both conversions must agree on the same length. The division is by 20.0 because an integer
    // division would drop the fraction, for instance 1 / 20 would be 0 instead of 0.05.
    QCOMPARE(pointsToPixels(twips / 20.0), pixels);
}

void TestParagraphFormat::normalisedSpacing_data()
{
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("expectedSpacing");
    QTest::addColumn<double>("expectedBase");
    QTest::newRow("spacing equal to base is single") << 18.0 << 18.0 << 12.0 << 12.0;
    // Equality has to be tested before the missing base, because 0 and 0 satisfy both conditions
    // and are expected to give 12 over 12 here.
    QTest::newRow("both zero is single") << 0.0 << 0.0 << 12.0 << 12.0;
    QTest::newRow("no base leaves the spacing") << 15.0 << 0.0 << 15.0 << 0.0;
    QTest::newRow("negative spacing without base") << -12.0 << 0.0 << -12.0 << 0.0;
    // The ratio is kept while the base becomes 12: 18 * 12 / 24 = 9, so 9 over 12 still means
    // three quarters of a line.
    QTest::newRow("other base is scaled to 12") << 18.0 << 24.0 << 9.0 << 12.0;
    QTest::newRow("base 12 is kept") << 18.0 << 12.0 << 18.0 << 12.0;
}

void TestParagraphFormat::normalisedSpacing()
{
    QFETCH(double, spacing);
    QFETCH(double, base);
    QFETCH(double, expectedSpacing);
    QFETCH(double, expectedBase);
    const VLMLineSpacing normalised = normaliseLineSpacing(spacing, base);
    QCOMPARE(normalised.spacing, expectedSpacing);
    QCOMPARE(normalised.base, expectedBase);
}

void TestParagraphFormat::lineHeights_data()
{
    QTest::addColumn<double>("spacing");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("type");
    QTest::newRow("no base, no spacing") << 0.0 << 0.0 << 0.0 << int(QTextBlockFormat::SingleHeight);
    // Spacing is given in points but the height comes out in pixels: 12 points are 16 pixels. With
    // no base the sign picks the type, and the height itself is positive in both cases.
    QTest::newRow("no base, positive is at least") << 12.0 << 0.0 << 16.0 << int(QTextBlockFormat::MinimumHeight);
    QTest::newRow("no base, negative is exactly") << -12.0 << 0.0 << 16.0 << int(QTextBlockFormat::FixedHeight);
    QTest::newRow("multiple of zero is single") << 0.0 << 12.0 << 0.0 << int(QTextBlockFormat::SingleHeight);
    QTest::newRow("one line is single") << 12.0 << 12.0 << 0.0 << int(QTextBlockFormat::SingleHeight);
    // With a base the height is a percentage rather than a length: 24 / 12 * 100 = 200.
    QTest::newRow("two lines are 200 percent") << 24.0 << 12.0 << 200.0 << int(QTextBlockFormat::ProportionalHeight);
    QTest::newRow("one and a half lines") << 18.0 << 12.0 << 150.0 << int(QTextBlockFormat::ProportionalHeight);
    // Both values are rounded to hundredths before dividing: 13.004 becomes 1300 and 12 becomes
    // 1200, which gives about 108.33 percent. Dividing the raw values would give about 108.37 and
    // fail.
    QTest::newRow("quotient of rounded hundredths") << 13.004 << 12.0 << 1300.0 / 1200.0 * 100.0
                                                    << int(QTextBlockFormat::ProportionalHeight);
    // In hundredths this spacing is 10737418235, too large for a 32-bit int, so the rounding has
    // to go through qRound64.
    QTest::newRow("spacing at the int limit stays finite")
        << INT_MAX / 20.0 << 12.0 << double(qRound64(INT_MAX / 20.0 * 100.0)) / 1200.0 * 100.0
        << int(QTextBlockFormat::ProportionalHeight);
    // 0.001 * 100 rounds to 0, which would be a division by zero. The base has to be checked after
    // rounding, since before it the value is not 0.
    QTest::newRow("a base that rounds to nothing is single")
        << 5.0 << 0.001 << 0.0 << int(QTextBlockFormat::SingleHeight);
}

void TestParagraphFormat::lineHeights()
{
    QFETCH(double, spacing);
    QFETCH(double, base);
    QFETCH(double, height);
    QFETCH(int, type);
    const VLMLineHeight result = lineHeightFor(spacing, base);
    QCOMPARE(result.type, type);
    QCOMPARE(result.height, height);
    QVERIFY(std::isfinite(result.height));
}

// A property of one block after reading; an invalid expected value means absent.
void TestParagraphFormat::blockProperties_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("blockNumber");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("expected");

    // The key column holds int, and QTest requires an exact type match, so enumerators are stored
    // in int constants here or cast in the rows.
    const int alignment = QTextFormat::BlockAlignment;
    const int leftIndent = VLMTextFormat::BlockLeftIndent;
    const int textIndent = QTextFormat::TextIndent;
    const int rightEdge = VLMTextFormat::BlockRightEdge;
    const int policy = QTextFormat::PageBreakPolicy;

    QTest::newRow("qc centres the paragraph") << rtf("\\pard\\qc Hello\\par") << 0 << alignment << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("ql aligns left") << rtf("\\ql Hello\\par") << 0 << alignment << QVariant(int(Qt::AlignLeft));
    QTest::newRow("qr aligns right") << rtf("\\qr Hello\\par") << 0 << alignment << QVariant(int(Qt::AlignRight));
    QTest::newRow("qj justifies") << rtf("\\qj Hello\\par") << 0 << alignment << QVariant(int(Qt::AlignJustify));
    // "Hello " is flushed before qc is handled, so block 0 already has its format without an
    // alignment. The next row reads the same input and finds the centring on block 1, because the
    // current format lives on past the paragraph end.
    QTest::newRow("word after the first text leaves the paragraph")
        << rtf("\\pard Hello \\qc world\\par Next\\par") << 0 << alignment << QVariant();
    QTest::newRow("word after the first text acts on the next paragraph")
        << rtf("\\pard Hello \\qc world\\par Next\\par") << 1 << alignment << QVariant(int(Qt::AlignHCenter));
    // Closing a group restores character formatting but leaves the paragraph format as it is, so
    // qc survives the brace.
    QTest::newRow("groups do not scope paragraph words") << rtf("{\\qc}Text\\par") << 0 << alignment << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("pard empties the format") << rtf("\\qc\\li720\\pard Text\\par") << 0 << alignment << QVariant();
    QTest::newRow("an empty paragraph still takes the format") << rtf("\\qr\\par Text") << 0 << alignment << QVariant(int(Qt::AlignRight));

    // TextIndent holds the position of the first line from the edge, not its offset from the left
    // indent: 48 - 24 = 24 pixels. The four rows require the same pair of values in either order
    // of li and fi.
    QTest::newRow("li then fi: left indent") << rtf("\\li720\\fi-360 A\\par") << 0 << leftIndent << QVariant(48.0);
    QTest::newRow("li then fi: text indent") << rtf("\\li720\\fi-360 A\\par") << 0 << textIndent << QVariant(24.0);
    QTest::newRow("fi then li: left indent") << rtf("\\fi-360\\li720 A\\par") << 0 << leftIndent << QVariant(48.0);
    QTest::newRow("fi then li: text indent") << rtf("\\fi-360\\li720 A\\par") << 0 << textIndent << QVariant(24.0);
    // A new left indent shifts the first line by the same amount. After li720 and fi360 the first
    // line is at 48 + 24 = 72; li1440 moves the indent from 48 to 96, and the first line goes to
    // 72 + 48 = 120.
    QTest::newRow("li moves the first line with it") << rtf("\\li720\\fi360\\li1440 A\\par") << 0 << textIndent << QVariant(120.0);
    QTest::newRow("li alone is zero") << rtf("\\li720\\li A\\par") << 0 << leftIndent << QVariant(0.0);
    QTest::newRow("fi alone sets the first line at the indent") << rtf("\\li720\\fi A\\par") << 0 << textIndent << QVariant(48.0);
    QTest::newRow("li at int min stays finite") << rtf("\\li-2147483648 A\\par") << 0 << leftIndent << QVariant(px(INT_MIN));
    // Indents are kept in the VLMTextFormat properties. Qt's own margins must stay absent.
    QTest::newRow("margins stay unset") << rtf("\\li720\\ri720 A\\par") << 0 << int(QTextFormat::BlockLeftMargin) << QVariant();
    QTest::newRow("right margin stays unset") << rtf("\\li720\\ri720 A\\par") << 0 << int(QTextFormat::BlockRightMargin) << QVariant();

    // The right edge is a distance from the left side of the text area: the initial page leaves
    // 12240 - 1800 - 1800 = 8640 twips, or 576 pixels, and ri720 takes 48 off that.
    QTest::newRow("ri0 ends lines at the text width") << rtf("\\ri0 A\\par") << 0 << rightEdge << QVariant(576.0);
    QTest::newRow("ri is taken off the text width") << rtf("\\ri720 A\\par") << 0 << rightEdge << QVariant(528.0);
    QTest::newRow("ri alone counts as 0") << rtf("\\ri A\\par") << 0 << rightEdge << QVariant(576.0);
    // Subtracting the smallest int adds 2147483648 to the text width, which exceeds the int range,
    // so the reader has to calculate with a wider type.
    QTest::newRow("ri at int min does not overflow")
        << rtf("\\ri-2147483648 A\\par") << 0 << rightEdge << QVariant(px(8640LL + 2147483648LL));
    // The text width alone, 2147494088 twips, is already beyond int, although the final result is
    // just 10441 twips. Widening only the last step would not be enough.
    QTest::newRow("ri at int max does not overflow")
        << rtf("\\margl-2147483648\\ri2147483647 A\\par") << 0 << rightEdge
        << QVariant(px(12240LL + 2147483648LL - 1800LL - 2147483647LL));
    QTest::newRow("lin sets the left indent") << rtf("\\lin720 A\\par") << 0 << leftIndent << QVariant(48.0);
    QTest::newRow("lin leaves the right edge") << rtf("\\lin720 A\\par") << 0 << rightEdge << QVariant();
    // In a right-to-left paragraph lin and rin swap sides, so lin720 gives 576 - 48 = 528 as the
    // right edge. The direction is looked up when the word is handled, which means rtlpar has to
    // come first.
    QTest::newRow("lin of a right-to-left paragraph sets the right edge") << rtf("\\rtlpar\\lin720 A\\par") << 0 << rightEdge << QVariant(528.0);
    QTest::newRow("lin of a right-to-left paragraph leaves the left indent") << rtf("\\rtlpar\\lin720 A\\par") << 0 << leftIndent << QVariant();
    QTest::newRow("rin sets the right edge") << rtf("\\rin720 A\\par") << 0 << rightEdge << QVariant(528.0);
    QTest::newRow("rin of a right-to-left paragraph sets the left indent") << rtf("\\rtlpar\\rin720 A\\par") << 0 << leftIndent << QVariant(48.0);
    QTest::newRow("ltrpar after rtlpar makes lin a left indent") << rtf("\\rtlpar\\ltrpar\\lin720 A\\par") << 0 << leftIndent << QVariant(48.0);

    QTest::newRow("sb sets the top margin") << rtf("\\sb240 A\\par") << 0 << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("sa sets the bottom margin") << rtf("\\sa120 A\\par") << 0 << int(QTextFormat::BlockBottomMargin) << QVariant(8.0);
    QTest::newRow("pardeftab sets the default tab width") << rtf("\\pardeftab720 A\\par") << 0 << int(VLMTextFormat::DefaultTabWidth) << QVariant(48.0);
    QTest::newRow("ltrpar") << rtf("\\ltrpar A\\par") << 0 << int(QTextFormat::LayoutDirection) << QVariant(int(Qt::LeftToRight));
    QTest::newRow("rtlpar") << rtf("\\rtlpar A\\par") << 0 << int(QTextFormat::LayoutDirection) << QVariant(int(Qt::RightToLeft));

    // 0x20 is not among Qt's page break flags. It shares the PageBreakPolicy property with them,
    // so keepn and pagebb must combine their bits instead of overwriting each other: 0x20 | 0x01 =
    // 0x21.
    QTest::newRow("keepn sets the engine's keep-with-next flag") << rtf("\\keepn A\\par") << 0 << policy << QVariant(0x20);
    QTest::newRow("pagebb breaks before") << rtf("\\pagebb A\\par") << 0 << policy << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    QTest::newRow("keepn and pagebb add up") << rtf("\\keepn\\pagebb A\\par") << 0 << policy << QVariant(0x21);
    QTest::newRow("keep has no effect") << rtf("\\keep A\\par") << 0 << policy << QVariant();

    // Level 0 is a stored value in body text and differs from an absent property, which is why the
    // test checks hasProperty before comparing.
    QTest::newRow("outlinelevel0 is present") << rtf("\\outlinelevel0 A\\par") << 0 << int(VLMTextFormat::OutlineLevel) << QVariant(0);
    QTest::newRow("outlinelevel keeps its value") << rtf("\\outlinelevel3 A\\par") << 0 << int(VLMTextFormat::OutlineLevel) << QVariant(3);
    QTest::newRow("outlinelevel at int min is stored")
        << rtf("\\outlinelevel-2147483648 A\\par") << 0 << int(VLMTextFormat::OutlineLevel) << QVariant(INT_MIN);
    QTest::newRow("outlinelevel in body text makes no heading") << rtf("\\outlinelevel2 A\\par") << 0 << int(QTextFormat::HeadingLevel) << QVariant();
    // Inside the style sheet the same word goes to HeadingLevel instead of OutlineLevel. Level 0
    // stores no heading there, unlike in body text.
    QTest::newRow("outlinelevel in a style makes a heading")
        << rtf("{\\stylesheet{\\s1\\outlinelevel2 Heading;}}Text\\par") << 0 << int(QTextFormat::HeadingLevel) << QVariant(2);
    QTest::newRow("outlinelevel in a style is no outline level")
        << rtf("{\\stylesheet{\\s1\\outlinelevel2 Heading;}}Text\\par") << 0 << int(VLMTextFormat::OutlineLevel) << QVariant();
    QTest::newRow("outlinelevel0 in a style sets nothing")
        << rtf("{\\stylesheet{\\s1\\outlinelevel0 Body;}}Text\\par") << 0 << int(QTextFormat::HeadingLevel) << QVariant();

    // Within a list level, li, fi and lin do not reach the paragraph format. The ri word does, so
    // its row expects 528 pixels on the following text.
    QTest::newRow("li in the list table leaves the paragraph")
        << rtf("{\\*\\listtable{\\list\\listlevel\\li720\\fi-360\\lin720}}Text\\par") << 0 << leftIndent << QVariant();
    QTest::newRow("fi in the list table leaves the paragraph")
        << rtf("{\\*\\listtable{\\list\\listlevel\\li720\\fi-360\\lin720}}Text\\par") << 0 << textIndent << QVariant();
    QTest::newRow("ri in the list table acts on the paragraph")
        << rtf("{\\*\\listtable{\\list\\listlevel\\ri720}}Text\\par") << 0 << rightEdge << QVariant(528.0);
}

void TestParagraphFormat::blockProperties()
{
    QFETCH(QByteArray, input);
    QFETCH(int, blockNumber);
    QFETCH(int, key);
    QFETCH(QVariant, expected);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    const QTextBlock block = result.block(blockNumber);
    // An invalid block has an empty format, so rows that expect an absent property would pass on a
    // block that does not exist.
    QVERIFY(block.isValid());
    const QTextBlockFormat format = block.blockFormat();
    if (!expected.isValid()) {
        QVERIFY2(!format.hasProperty(key), qPrintable(format.property(key).toString()));
        return;
    }
    QVERIFY(format.hasProperty(key));
    // QVariant equality can convert between number types, so an int 48 could equal a double 48.0.
    // Comparing the types first pins down how the reader stores the value.
    QCOMPARE(format.property(key).userType(), expected.userType());
    // Doubles go through the double overload of QCOMPARE, which tolerates rounding differences.
    if (expected.userType() == QMetaType::Double)
        QCOMPARE(format.doubleProperty(key), expected.toDouble());
    else
        QCOMPARE(format.property(key), expected);
}

void TestParagraphFormat::lineSpacing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("spacing");
    QTest::addColumn<QVariant>("base");

    // An invalid variant stands for a property that must be absent, which is different from one
    // that is present with value 0.
    const QVariant none;
    // Two things are checked per input: the source values in points, here 240 / 20 = 12 over a
    // base of 12, and the Qt line height derived from them.
    QTest::newRow("sl240 slmult1 is single")
        << rtf("\\sl240\\slmult1 A\\par") << 0.0 << int(QTextBlockFormat::SingleHeight) << QVariant(12.0) << QVariant(12.0);
    QTest::newRow("sl360 slmult1 is 150 percent")
        << rtf("\\sl360\\slmult1 A\\par") << 150.0 << int(QTextBlockFormat::ProportionalHeight) << QVariant(18.0) << QVariant(12.0);
    QTest::newRow("sl480 slmult1 is double")
        << rtf("\\sl480\\slmult1 A\\par") << 200.0 << int(QTextBlockFormat::ProportionalHeight) << QVariant(24.0) << QVariant(12.0);
    // Either word may come first, so the height has to be worked out again after each of them from
    // the stored spacing and base.
    QTest::newRow("slmult1 first gives the same height")
        << rtf("\\slmult1\\sl360 A\\par") << 150.0 << int(QTextBlockFormat::ProportionalHeight) << QVariant(18.0) << QVariant(12.0);
    QTest::newRow("sl alone is at least")
        << rtf("\\sl240 A\\par") << 16.0 << int(QTextBlockFormat::MinimumHeight) << QVariant(12.0) << none;
    QTest::newRow("negative sl is exactly")
        << rtf("\\sl-240 A\\par") << 16.0 << int(QTextBlockFormat::FixedHeight) << QVariant(-12.0) << none;
    // slmult1 drops the sign of the spacing it finds: -18 becomes 18, and 18 / 12 gives 150
    // percent. It acts once, when it is handled, so in the next row a negative sl that follows
    // keeps its sign and gives -150.
    QTest::newRow("slmult1 makes a negative spacing positive")
        << rtf("\\sl-360\\slmult1 A\\par") << 150.0 << int(QTextBlockFormat::ProportionalHeight) << QVariant(18.0) << QVariant(12.0);
    QTest::newRow("negative sl after slmult1 keeps its sign")
        << rtf("\\slmult1\\sl-360 A\\par") << -150.0 << int(QTextBlockFormat::ProportionalHeight) << QVariant(-18.0) << QVariant(12.0);
    // With the base gone, the stored 18 points are read as a plain length again: a minimum height
    // of 24 pixels.
    QTest::newRow("slmult0 removes the base")
        << rtf("\\sl360\\slmult1\\slmult0 A\\par") << 24.0 << int(QTextBlockFormat::MinimumHeight) << QVariant(18.0) << none;
    QTest::newRow("slmult alone removes the base")
        << rtf("\\sl360\\slmult1\\slmult A\\par") << 24.0 << int(QTextBlockFormat::MinimumHeight) << QVariant(18.0) << none;
    QTest::newRow("slmult2 is no multiple")
        << rtf("\\sl360\\slmult2 A\\par") << 24.0 << int(QTextBlockFormat::MinimumHeight) << QVariant(18.0) << none;
    // The missing spacing counts as 0, and a multiple of zero is single. The LineSpacing property
    // itself must not appear as a side effect.
    QTest::newRow("slmult1 without sl is single")
        << rtf("\\slmult1 A\\par") << 0.0 << int(QTextBlockFormat::SingleHeight) << none << QVariant(12.0);
    QTest::newRow("sl alone is single")
        << rtf("\\sl A\\par") << 0.0 << int(QTextBlockFormat::SingleHeight) << QVariant(0.0) << none;
    QTest::newRow("sl at int min stays finite")
        << rtf("\\sl-2147483648 A\\par") << px(2147483648LL)
        << int(QTextBlockFormat::FixedHeight) << QVariant(INT_MIN / 20.0) << none;
    // The smallest int has no positive counterpart in int, so it is divided by 20.0 first and
    // negated as a double.
    QTest::newRow("multiple at int min stays finite")
        << rtf("\\sl-2147483648\\slmult1 A\\par") << double(qRound64(-(INT_MIN / 20.0) * 100.0)) / 1200.0 * 100.0
        << int(QTextBlockFormat::ProportionalHeight) << QVariant(-(INT_MIN / 20.0)) << QVariant(12.0);
    QTest::newRow("pard drops the spacing")
        << rtf("\\sl360\\slmult1\\pard A\\par") << 0.0 << int(QTextBlockFormat::SingleHeight) << none << none;
}

void TestParagraphFormat::lineSpacing()
{
    QFETCH(QByteArray, input);
    QFETCH(double, height);
    QFETCH(int, type);
    QFETCH(QVariant, spacing);
    QFETCH(QVariant, base);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    const QTextBlockFormat format = result.block(0).blockFormat();
    // A format without line height properties reports SingleHeight and 0, so the pard row expects
    // the same height as true single spacing. The two differ in the spacing and base checks below.
    QCOMPARE(format.lineHeightType(), type);
    QCOMPARE(format.lineHeight(), height);
    QCOMPARE(format.hasProperty(VLMTextFormat::LineSpacing), spacing.isValid());
    if (spacing.isValid())
        QCOMPARE(format.doubleProperty(VLMTextFormat::LineSpacing), spacing.toDouble());
    QCOMPARE(format.hasProperty(VLMTextFormat::LineSpacingBase), base.isValid());
    if (base.isValid())
        QCOMPARE(format.doubleProperty(VLMTextFormat::LineSpacingBase), base.toDouble());
}

void TestParagraphFormat::tabStops_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("blockNumber");
    QTest::addColumn<Tabs>("expected");

    QTest::newRow("tx without a kind word is a left tab") << rtf("\\tx720 A\\par") << 0 << Tabs{tab(48.0)};
    QTest::newRow("tx alone is a left tab at 0") << rtf("\\tx A\\par") << 0 << Tabs{tab(0.0)};
    // A kind word applies to one stop: tx1440 uses up the pending right kind and tx2880 falls back
    // to left. The pard between them clears stops that were already set but not the pending kind.
    QTest::newRow("tqr survives pard, the next tx is left again")
        << rtf("\\tqr\\pard\\tx1440\\tx2880 A\\par") << 0 << Tabs{tab(96.0, QTextOption::RightTab), tab(192.0)};
    QTest::newRow("tqc makes a centre tab") << rtf("\\tqc\\tx720 A\\par") << 0 << Tabs{tab(48.0, QTextOption::CenterTab)};
    QTest::newRow("tqdec makes a delimiter tab on the dot")
        << rtf("\\tqdec\\tx2880 A\\par") << 0 << Tabs{tab(192.0, QTextOption::DelimiterTab, QLatin1Char('.'))};
    QTest::newRow("the last kind word wins") << rtf("\\tqr\\tqc\\tx720 A\\par") << 0 << Tabs{tab(48.0, QTextOption::CenterTab)};
    // The stops are neither sorted nor merged: 1440, 720, 720 stay three entries at 96, 48 and 48.
    QTest::newRow("stops keep input order and duplicates")
        << rtf("\\tx1440\\tx720\\tx720 A\\par") << 0 << Tabs{tab(96.0), tab(48.0), tab(48.0)};
    QTest::newRow("pard clears the stops") << rtf("\\tx720\\pard\\tx1440 A\\par") << 0 << Tabs{tab(96.0)};
    // No pard separates the paragraphs, so the second one inherits the stop at 48 and adds 96.
    // Block 0 must not gain the later stop, as its format was taken before tx1440.
    QTest::newRow("stops accumulate across paragraphs: first")
        << rtf("\\tx720 A\\par\\tx1440 B\\par") << 0 << Tabs{tab(48.0)};
    QTest::newRow("stops accumulate across paragraphs: second")
        << rtf("\\tx720 A\\par\\tx1440 B\\par") << 1 << Tabs{tab(48.0), tab(96.0)};
    QTest::newRow("stops at the int limits")
        << rtf("\\tx-2147483648\\tx2147483647 A\\par") << 0 << Tabs{tab(px(INT_MIN)), tab(px(INT_MAX))};
    // A kind word waits for the next tx and creates no stop on its own.
    QTest::newRow("no tx, no stops") << rtf("\\tqr A\\par") << 0 << Tabs{};
}

void TestParagraphFormat::tabStops()
{
    QFETCH(QByteArray, input);
    QFETCH(int, blockNumber);
    QFETCH(Tabs, expected);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.block(blockNumber).blockFormat().tabPositions(), expected);
}

// Every paragraph keeps its own copy of the accumulated stops, so their
// number is bounded at 64; the first ones are kept, in order.
void TestParagraphFormat::tabStopsAreBounded()
{
    QByteArray body;
    // Paragraph i adds a stop at i points, since i * 20 twips are i points, and there is no pard
    // to clear the earlier ones.
    for (int i = 1; i <= 2000; ++i)
        body += "\\tx" + QByteArray::number(i * 20) + " A\\par";
    const RtfResult result = readRtf(rtf(body));
    QVERIFY(result.ok);
    // The last par opens one more block, which stays empty, so 2000 paragraphs make 2001 blocks.
    QCOMPARE(result.document->blockCount(), 2001);
    const Tabs first = result.block(0).blockFormat().tabPositions();
    QCOMPARE(first, Tabs{tab(96.0 / 72.0)});
    // Block 1999 is the last one with text; by then 2000 stops have been read.
    const Tabs last = result.block(1999).blockFormat().tabPositions();
    QCOMPARE(last.size(), 64);
    // Position i + 1 points at index i shows that the earliest stops were kept. A list that
    // dropped old entries would start at 1937 points instead.
    for (int i = 0; i < last.size(); ++i)
        QCOMPARE(last.at(i).position, px((i + 1) * 20));
}

void TestParagraphFormat::defaultTabDistance_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<double>("distance");
    QTest::newRow("deftab720") << rtf("\\deftab720 A") << 48.0;
    QTest::newRow("deftab alone is 0") << rtf("\\deftab A") << 0.0;
    // The distance belongs to the whole document, so the later word also decides for the first
    // paragraph: 360 / 15 = 24 pixels.
    QTest::newRow("the last deftab wins") << rtf("\\deftab720 A\\par\\deftab360 B") << 24.0;
    QTest::newRow("deftab in a group stays") << rtf("{\\deftab1440}A") << 96.0;
    // The expected value is taken from a fresh QTextDocument, so the row does not depend on a
    // particular Qt default.
    QTest::newRow("without deftab the document keeps its own") << rtf("A") << QTextDocument().defaultTextOption().tabStopDistance();
}

void TestParagraphFormat::defaultTabDistance()
{
    QFETCH(QByteArray, input);
    QFETCH(double, distance);
    const RtfResult result = readRtf(input);
    QVERIFY(result.ok);
    QCOMPARE(result.document->defaultTextOption().tabStopDistance(), distance);
    // deftab sets the document's text option. The block property is reserved for pardeftab and
    // must not appear here.
    QVERIFY(!result.block(0).blockFormat().hasProperty(VLMTextFormat::DefaultTabWidth));
}

void TestParagraphFormat::paragraphEnds_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("par ends the paragraph") << rtf("A\\par B") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("backslash and line feed end the paragraph")
        << rtf("A\\\nB") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // Carriage return and line feed after one backslash count as a single end. Treating the line
    // feed as a second one would put an empty block between A and B.
    QTest::newRow("backslash, carriage return and line feed end the paragraph")
        << rtf("A\\\r\nB") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("backslash and carriage return end the paragraph")
        << rtf("A\\\rB\\\rC") << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("par with a parameter still ends")
        << rtf("A\\par5 B") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // Each par closes a block even with no text in it, so two of them leave two empty blocks
    // before A.
    QTest::newRow("empty paragraphs are kept")
        << rtf("\\par\\par A") << QStringList{QString(), QString(), QStringLiteral("A")};
    QTest::newRow("page ends the paragraph") << rtf("A\\page B") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("par in a group ends the paragraph")
        << rtf("{A\\par}B") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // The spaces in this input are delimiters of control words, not text, so A and B must meet
    // without a gap and in one block.
    QTest::newRow("frame words change nothing")
        << rtf("A\\keep\\absw100\\absh100\\nowrap\\posxl\\posxc\\posxr B")
        << QStringList{QStringLiteral("AB")};
}

void TestParagraphFormat::paragraphEnds()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, blocks);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    QStringList actual;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next())
        actual << block.text();
    QCOMPARE(actual, blocks);
}

void TestParagraphFormat::pageBreaks_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<int>>("policies");
    const int before = QTextFormat::PageBreak_AlwaysBefore;
    // The page word closes the current block like par, and the break is recorded as "before" on
    // the block that follows, so A keeps policy 0.
    QTest::newRow("break moves onto the next block") << rtf("A\\page B") << QList<int>{0, before};
    QTest::newRow("break at the end goes to the empty last block") << rtf("A\\page") << QList<int>{0, before};
    // The second page word closes the block that the first one opened. That block is empty but
    // still carries its own break.
    QTest::newRow("two breaks") << rtf("A\\page\\page B") << QList<int>{0, before, before};
    // The keep-with-next flag stays in the current paragraph format, so the break has to be added
    // to it: 0x20 | 0x01 = 0x21. Assigning the policy would lose the flag.
    QTest::newRow("a break after a keep-with-next paragraph")
        << rtf("\\keepn A\\page B") << QList<int>{0x20, before | 0x20};
    QTest::newRow("par makes no break") << rtf("A\\par B") << QList<int>{0, 0};
}

void TestParagraphFormat::pageBreaks()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, policies);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    QList<int> actual;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next())
        actual << int(block.blockFormat().pageBreakPolicy());
    QCOMPARE(actual, policies);
}

// A block takes the paragraph and character formats current when it is
// first flushed into, whatever they were when the paragraph before it ended.
void TestParagraphFormat::blockFormatsAtFirstFlush_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<int>>("alignments");
    QTest::addColumn<QList<int>>("weights");  // of the blocks' character formats
    const int left = Qt::AlignLeft;
    const int centre = Qt::AlignHCenter;
    // pard and b come after the end of A but before the first text of B, so B is left-aligned and
    // bold while A stays centred and normal.
    QTest::newRow("formats changed after the paragraph end")
        << rtf("\\qc A\\par\\pard\\b B") << QList<int>{centre, left} << QList<int>{50, 75};
    // The empty middle paragraph is flushed by its own par and takes qc and b at that moment. The
    // later pard resets the alignment but not the character format, so B is left-aligned and still
    // bold.
    QTest::newRow("an empty paragraph takes the formats at its end")
        << rtf("A\\par\\qc\\b\\par\\pard B") << QList<int>{left, centre, left} << QList<int>{50, 75, 75};
    // The last flush comes after the outermost group has closed.
    QTest::newRow("the empty last block takes the formats at the end")
        << rtf("A\\par\\qc\\b") << QList<int>{left, centre} << QList<int>{50, 50};
    QTest::newRow("a group closing before the first text")
        << rtf("{\\b A\\par}B") << QList<int>{left, left} << QList<int>{75, 50};
}

void TestParagraphFormat::blockFormatsAtFirstFlush()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<int>, alignments);
    QFETCH(QList<int>, weights);
    const RtfResult result = readRtf(input);
    QVERIFY2(result.ok, qPrintable(result.message));
    QList<int> actualAlignments;
    QList<int> actualWeights;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        // alignment() returns AlignLeft for a format without that property, so "left" in these
        // rows also covers a paragraph with no alignment word.
        actualAlignments << int(block.blockFormat().alignment());
        // The expected weights use the scale on which normal is 50 and bold is 75, so the Qt
        // weight is converted before it is compared.
        actualWeights << VLMQtCompat::fromQtWeight(block.charFormat().fontWeight());
    }
    QCOMPARE(actualAlignments, alignments);
    QCOMPARE(actualWeights, weights);
}

// Footnote and annotation text is read inline; most paragraph words must then
// leave the paragraph state alone. The marks come from the notes code, so the
// reader state is driven directly here.
void TestParagraphFormat::noteMarkGuard_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("markOn");
    QTest::addColumn<int>("keyword");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("changes");

    struct Row { const char *name; Keyword keyword; int parameter; int key; bool changes; };
    // Words that write two properties have a row for each. The last column tells whether the word
    // still works under a note mark; page break flags, tab stops and the outline level do.
    const Row rows[] = {
        {"qc", Keyword::Qc, 0, QTextFormat::BlockAlignment, false},
        {"li", Keyword::Li, 720, VLMTextFormat::BlockLeftIndent, false},
        {"li text indent", Keyword::Li, 720, QTextFormat::TextIndent, false},
        {"fi", Keyword::Fi, 720, QTextFormat::TextIndent, false},
        {"ri", Keyword::Ri, 720, VLMTextFormat::BlockRightEdge, false},
        {"rin", Keyword::Rin, 720, VLMTextFormat::BlockRightEdge, false},
        {"lin", Keyword::Lin, 720, VLMTextFormat::BlockLeftIndent, false},
        {"sb", Keyword::Sb, 720, QTextFormat::BlockTopMargin, false},
        {"sa", Keyword::Sa, 720, QTextFormat::BlockBottomMargin, false},
        {"sl", Keyword::Sl, 720, VLMTextFormat::LineSpacing, false},
        {"slmult1 base", Keyword::Slmult, 1, VLMTextFormat::LineSpacingBase, false},
        {"slmult1 sign", Keyword::Slmult, 1, VLMTextFormat::LineSpacing, false},
        {"slmult0", Keyword::Slmult, 0, VLMTextFormat::LineSpacingBase, false},
        {"pardeftab", Keyword::Pardeftab, 720, VLMTextFormat::DefaultTabWidth, false},
        {"rtlpar", Keyword::Rtlpar, 0, QTextFormat::LayoutDirection, false},
        {"keepn", Keyword::Keepn, 0, QTextFormat::PageBreakPolicy, true},
        {"pagebb", Keyword::Pagebb, 0, QTextFormat::PageBreakPolicy, true},
        {"tx", Keyword::Tx, 720, QTextFormat::TabPositions, true},
        {"outlinelevel", Keyword::Outlinelevel, 4, VLMTextFormat::OutlineLevel, true},
    };
    const int footnote = VLMTextFormat::InlineFootnoteText;
    const int annotation = VLMTextFormat::InlineAnnotationText;
    // The same expectations hold for both marks, so each row is added once per mark.
    for (const Row &row : rows) {
        QTest::addRow("%s in footnote text", row.name) << footnote << true << int(row.keyword) << row.parameter << row.key << row.changes;
        QTest::addRow("%s in annotation text", row.name) << annotation << true << int(row.keyword) << row.parameter << row.key << row.changes;
    }
    // A mark present but false is no mark.
    QTest::newRow("qc with the footnote mark off")
        << footnote << false << int(Keyword::Qc) << 0 << int(QTextFormat::BlockAlignment) << true;
    QTest::newRow("li with the annotation mark off")
        << annotation << false << int(Keyword::Li) << 720 << int(VLMTextFormat::BlockLeftIndent) << true;
    QTest::newRow("slmult0 with the footnote mark off")
        << footnote << false << int(Keyword::Slmult) << 0 << int(VLMTextFormat::LineSpacingBase) << true;
}

void TestParagraphFormat::noteMarkGuard()
{
    QFETCH(int, mark);
    QFETCH(bool, markOn);
    QFETCH(int, keyword);
    QFETCH(int, parameter);
    QFETCH(int, key);
    QFETCH(bool, changes);

    ReaderOnDocument fixture;
    VLMTextRtfReaderPrivate &reader = fixture.reader;

    // The surrounding paragraph, as the body text left it; every value
    // differs from what the words under test would set.
    reader.paragraphs.paragraphFormat.setAlignment(Qt::AlignRight);
    reader.paragraphs.paragraphFormat.setProperty(VLMTextFormat::BlockLeftIndent, 10.0);
    reader.paragraphs.paragraphFormat.setProperty(QTextFormat::TextIndent, 5.0);
    reader.paragraphs.paragraphFormat.setProperty(VLMTextFormat::BlockRightEdge, 300.0);
    // The negative spacing gives slmult1 a sign to drop, and the base of 6 differs from the 12 it
    // would set. It also gives slmult0 something to remove.
    reader.paragraphs.paragraphFormat.setProperty(VLMTextFormat::LineSpacing, -12.0);
    reader.paragraphs.paragraphFormat.setProperty(VLMTextFormat::LineSpacingBase, 6.0);
    // QTextBlockFormat has value semantics, so this copy keeps the old properties while the reader
    // changes its own format.
    const QTextBlockFormat before = reader.paragraphs.paragraphFormat;

    // The guard depends on the current character format, so setting the property here is enough to
    // put the reader inside or outside note text.
    reader.characters.charFormat.setProperty(mark, markOn);
    QCOMPARE(reader.handleControlWord(keyword, true, parameter), 0);

    // A missing property yields an invalid variant, so adding a property counts as a change, and
    // so does removing one, as slmult0 does with the mark off.
    const bool changed = reader.paragraphs.paragraphFormat.property(key) != before.property(key);
    QCOMPARE(changed, changes);
}

void TestParagraphFormat::pardUnderNoteMark()
{
    ReaderOnDocument fixture;
    VLMTextRtfReaderPrivate &reader = fixture.reader;
    // Starting values differ from what pard resets them to; otherwise a skipped pard and an
    // executed one would look the same.
    reader.paragraphs.paragraphFormat.setAlignment(Qt::AlignHCenter);
    reader.paragraphs.tableDepth = 2;
    reader.paragraphs.tableDepthApplied = true;
    reader.paragraphs.tabKind = QTextOption::RightTab;

    reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, true);
    QCOMPARE(reader.handleControlWord(int(Keyword::Pard), false, 0), 0);
    QCOMPARE(reader.paragraphs.paragraphFormat.alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(reader.paragraphs.tableDepth, 2);
    QVERIFY(reader.paragraphs.tableDepthApplied);

    // The state is still the one set up above, so this second pard shows that only the mark held
    // the first one back.
    reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, false);
    QCOMPARE(reader.handleControlWord(int(Keyword::Pard), false, 0), 0);
    // A count of 0 is stricter than checking the alignment: pard has to leave an empty format, not
    // one filled with default values.
    QCOMPARE(reader.paragraphs.paragraphFormat.propertyCount(), 0);
    QCOMPARE(reader.paragraphs.tableDepth, 0);
    QVERIFY(!reader.paragraphs.tableDepthApplied);
    // The kind of the next tab stop is no part of the paragraph state.
    QCOMPARE(reader.paragraphs.tabKind, int(QTextOption::RightTab));
}

VLM_RTF_TEST_MAIN(TestParagraphFormat)
#include "tst_paragraphformat.moc"
