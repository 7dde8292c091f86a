/*
 * Reads short RTF snippets and checks the character format they leave on the text that follows.
 * The table tests pair words with an expected value, put them into a document and pass the
 * resulting format to compareProperty, where an invalid QVariant means that the property must be
 * absent. State that does not show in a document is checked by driving the private reader
 * directly, and the format cache is tested without RTF. The font catalogue is set through a static
 * call, so the test that installs its own has to remove it before it can return.
 */
#include "rtftest.h"

#include "rtf/formatproperties.h"
#include "rtf/textengine.h"
#include "rtf/textrtfreader_p.h"

#include <QBrush>
#include <QPen>
#include <QTextCharFormat>

#include <climits>

#include "rtf/format/charformatcache.h"
#include "rtf/format/fontcatalogue.h"
#include "rtf/format/fontresolver.h"

namespace {

// Entries: 0 automatic, 1 red, 2 revision colour 2, 3 white, 4 black,
// 5 green, 6 revision colour 5.
const QByteArray colourTable = "{\\colortbl;\\red255\\green0\\blue0;\\red16\\green128\\blue214;"
                               "\\red255\\green255\\blue255;\\red0\\green0\\blue0;\\red0\\green128\\blue0;"
                               "\\red128\\green34\\blue175;}";

// The format stores its colours as a QBrush, and compareProperty compares types too, so a bare
// QColor would not match.
QVariant brush(const QColor &colour)
{
    return QVariant::fromValue(QBrush(colour, Qt::SolidPattern));
}

// Equality of pens covers width and style as well as colour, so this also demands that the reader
// leaves those at QPen's defaults.
QVariant pen(const QColor &colour)
{
    return QVariant::fromValue(QPen(colour));
}

// An invalid variant, which compareProperty takes to mean that the property must not be set.
const QVariant absent;
// These three are entries 1, 5 and 3 of colourTable, in that order.
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor white(255, 255, 255);

// Reads into a document whose default character format is given, the way a
// host prepares its documents.
RtfResult readWithDefaults(const QByteArray &bytes, const QTextCharFormat &defaults)
{
    RtfResult result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    result.document.reset(new QTextDocument);
    // Has to come before the read, since \plain takes its values from the document's defaults
    // while parsing.
    VLMTextEngine::setDefaultCharFormat(result.document.get(), defaults);
    VLMTextRtfReader reader(&buffer);
    result.ok = reader.read(result.document.get());
    result.message = reader.errorString();
    return result;
}

// A failed check returns from this helper only. The calling test is marked as failed but goes on
// to its next statement.
void compareProperty(const QTextCharFormat &format, int property, const QVariant &expected)
{
    // A property that is set to its neutral value is not the same as one that is missing, so
    // absence is checked by presence and not by value.
    if (!expected.isValid()) {
        QVERIFY2(!format.hasProperty(property),
                 qPrintable(QStringLiteral("unexpected %1").arg(format.property(property).toString())));
        return;
    }
    QVERIFY(format.hasProperty(property));
    const QVariant value = format.property(property);
    // Types are compared first because QVariant may convert between numeric types when it
    // compares, and an int would then pass for a double.
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
}

// Two families whose weights are known: one without a bold, one without a
// regular weight.
class WeightCatalogue : public VLMFontCatalogue
{
public:
    QStringList families() const override
    {
        return {QStringLiteral("Semi Sans"), QStringLiteral("Thin Bold")};
    }
    QStringList styles(const QString &family) const override
    {
        if (family == QLatin1String("Semi Sans"))
            return {QStringLiteral("Regular"), QStringLiteral("Semibold")};
        if (family == QLatin1String("Thin Bold"))
            return {QStringLiteral("Light"), QStringLiteral("Bold")};
        return {};
    }
    // The style name alone decides, as the two families give the same weight to the same name. An
    // unknown name gives -1.
    int weight(const QString &family, const QString &style) const override
    {
        Q_UNUSED(family)
        // The reader's scale: 50 regular, 63 semi-bold, 25 light, 75 bold.
        if (style == QLatin1String("Regular"))
            return 50;
        if (style == QLatin1String("Semibold"))
            return 63;
        if (style == QLatin1String("Light"))
            return 25;
        return style == QLatin1String("Bold") ? 75 : -1;
    }
    // Hands back the family that was asked for, listed or not; only the exact flag tells the two
    // cases apart.
    Match match(const QFont &font) const override
    {
        Match found;
        found.family = font.family();
        found.exact = families().contains(found.family);
        return found;
    }
};

} // namespace

// Qt Test runs the slots in the order declared here and calls each _data slot to fill the table
// for the slot of the same name.
class TestCharacterFormat : public QObject
{
    Q_OBJECT
private slots:
    void property_data();
    void property();
    void outline_data();
    void outline();
    void plainResetsToDefaults();
    void plainKeepsNoteMarks_data();
    void plainKeepsNoteMarks();
    void plainResetsFontState();
    void boldFollowsTheFamily_data();
    void boldFollowsTheFamily();
    void boldTakesTheWeightTheFamilyOffers_data();
    void boldTakesTheWeightTheFamilyOffers();
    void limitsAreAbsorbed();
    void repeatedWordsFollowTheirContext_data();
    void repeatedWordsFollowTheirContext();
    void manyDistinctFormatsKeepTheirValues();
    void formatCacheStopsOnlyWhenUnused_data();
    void formatCacheStopsOnlyWhenUnused();
};

void TestCharacterFormat::property_data()
{
    // Applied before the probed text "x"; a colour table among them replaces
    // the standard one.
    QTest::addColumn<QByteArray>("words");
    // A plain int, so that ids from QTextFormat and from VLMTextFormat fit into one column.
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property is absent

    const int weight = QTextFormat::FontWeight;
    const int italic = QTextFormat::FontItalic;
    const int underline = QTextFormat::TextUnderlineStyle;
    const int underlineColour = QTextFormat::TextUnderlineColor;
    const int strike = QTextFormat::FontStrikeOut;
    const int align = QTextFormat::TextVerticalAlignment;
    const int offset = VLMTextFormat::TextBaselineOffset;
    const int caps = QTextFormat::FontCapitalization;
    const int size = QTextFormat::FontPointSize;
    const int foreground = QTextFormat::ForegroundBrush;
    const int background = QTextFormat::BackgroundBrush;
    const int revision = VLMTextFormat::TextRevisionLevel;
    const int outline = QTextFormat::TextOutline;

    QTest::newRow("b is bold") << QByteArray("\\b") << weight << weightValue(75);
    // Only the parameter 0 switches bold off. Other numbers, negative ones included, switch it on.
    QTest::newRow("b5 is bold") << QByteArray("\\b5") << weight << weightValue(75);
    QTest::newRow("b-1 is bold") << QByteArray("\\b-1") << weight << weightValue(75);
    QTest::newRow("b0 is normal") << QByteArray("\\b\\b0") << weight << weightValue(50);
    QTest::newRow("i is italic") << QByteArray("\\i") << italic << QVariant(true);
    QTest::newRow("i0 is upright") << QByteArray("\\i\\i0") << italic << QVariant(false);

    // The numbers are QTextCharFormat's underline styles: 0 none, 1 single, 2 dashed, 3 dotted, 4
    // dash-dot, 5 dash-dot-dot and 6 wave.
    QTest::newRow("ul is single") << QByteArray("\\ul") << underline << QVariant(1);
    QTest::newRow("ul0 keeps the property at none") << QByteArray("\\ul\\ul0") << underline << QVariant(0);
    QTest::newRow("ulw is single") << QByteArray("\\ulw") << underline << QVariant(1);
    QTest::newRow("uldb is single") << QByteArray("\\uldb") << underline << QVariant(1);
    QTest::newRow("uldb0 is none") << QByteArray("\\uldb0") << underline << QVariant(0);
    QTest::newRow("ulnone removes the style") << QByteArray("\\ul\\ulnone") << underline << absent;
    QTest::newRow("ulnone removes the colour") << QByteArray("\\ulc1\\ulnone") << underlineColour << absent;
    QTest::newRow("uld0 is still dotted") << QByteArray("\\uld0") << underline << QVariant(3);
    QTest::newRow("uldash") << QByteArray("\\uldash") << underline << QVariant(2);
    QTest::newRow("uldashd") << QByteArray("\\uldashd") << underline << QVariant(4);
    QTest::newRow("uldashdd") << QByteArray("\\uldashdd") << underline << QVariant(5);
    QTest::newRow("ulwave") << QByteArray("\\ulwave") << underline << QVariant(6);
    QTest::newRow("ulc takes the entry") << QByteArray("\\ulc5") << underlineColour << QVariant(green);
    // The automatic entry is an invalid QColor, and it is stored: the property is there, with no
    // colour in it.
    QTest::newRow("ulc0 takes the automatic entry") << QByteArray("\\ulc0") << underlineColour << QVariant(QColor());
    QTest::newRow("ulc out of range changes nothing") << QByteArray("\\ulc1\\ulc7") << underlineColour << QVariant(red);

    QTest::newRow("strike") << QByteArray("\\strike") << strike << QVariant(true);
    QTest::newRow("strike0") << QByteArray("\\strike\\strike0") << strike << QVariant(false);
    QTest::newRow("striked") << QByteArray("\\striked1") << strike << QVariant(true);
    QTest::newRow("strike keeps the revision level") << QByteArray("\\cf2\\strike") << revision << QVariant(2);
    // Switching the line off also drops the revision level, whether it came from a colour or from
    // \vlmrevlvl. Switching it on leaves the level alone.
    QTest::newRow("strike0 removes the revision level") << QByteArray("\\cf2\\strike0") << revision << absent;
    QTest::newRow("striked0 removes the revision level") << QByteArray("\\vlmrevlvl4\\striked0") << revision << absent;
    QTest::newRow("strikec colours the text") << QByteArray("\\strikec1") << foreground << brush(red);

    // The numbers are QTextCharFormat's vertical alignments: 0 normal, 1 superscript, 2 subscript
    // and 3 middle.
    QTest::newRow("sub") << QByteArray("\\sub") << align << QVariant(2);
    QTest::newRow("sub0 is normal") << QByteArray("\\sub\\sub0") << align << QVariant(0);
    QTest::newRow("super") << QByteArray("\\super") << align << QVariant(1);
    QTest::newRow("super0 is normal") << QByteArray("\\super0") << align << QVariant(0);
    QTest::newRow("nosupersub removes") << QByteArray("\\super\\nosupersub") << align << absent;
    QTest::newRow("up is middle") << QByteArray("\\up") << align << QVariant(3);
    QTest::newRow("up without parameter raises by 0") << QByteArray("\\up") << offset << QVariant(0);
    QTest::newRow("up6 raises by 6") << QByteArray("\\up6") << offset << QVariant(6);
    QTest::newRow("dn is middle") << QByteArray("\\dn4") << align << QVariant(3);
    // \dn stores its parameter with the sign turned round, so 4 becomes -4 and -3 becomes 3.
    QTest::newRow("dn4 lowers by 4") << QByteArray("\\dn4") << offset << QVariant(-4);
    QTest::newRow("dn-3 raises by 3") << QByteArray("\\dn-3") << offset << QVariant(3);
    QTest::newRow("nosupersub keeps the offset") << QByteArray("\\up2\\nosupersub") << offset << QVariant(2);

    QTest::newRow("strokec sets the pen") << QByteArray("\\strokec5") << outline << pen(green);
    // The red fill from \cf1 gives way to a transparent one, so that only the outline is drawn.
    QTest::newRow("strokec clears the fill") << QByteArray("\\cf1\\strokec5") << foreground
                                             << brush(Qt::transparent);
    QTest::newRow("strokec out of range changes nothing") << QByteArray("\\cf1\\strokec9") << foreground << brush(red);
    QTest::newRow("strokewidth does nothing") << QByteArray("\\strokewidth40") << outline << absent;

    // The numbers are QFont's capitalization values: 0 mixed case, 1 all uppercase and 3 small
    // caps.
    QTest::newRow("caps") << QByteArray("\\caps") << caps << QVariant(1);
    QTest::newRow("caps0") << QByteArray("\\caps\\caps0") << caps << QVariant(0);
    QTest::newRow("scaps") << QByteArray("\\scaps") << caps << QVariant(3);
    QTest::newRow("scaps0") << QByteArray("\\scaps0") << caps << QVariant(0);

    // The parameter counts half points, so 24 * 0.5 is 12.
    QTest::newRow("fs24 is 12 points") << QByteArray("\\fs24") << size << QVariant(12.0);
    QTest::newRow("fs25 is 12.5 points") << QByteArray("\\fs25") << size << QVariant(12.5);
    QTest::newRow("fs3 is 1.5 points") << QByteArray("\\fs3") << size << QVariant(1.5);
    // A value of 2 would be one point, and the reader takes 10 points instead. The same happens
    // for a missing or negative parameter, while 3 is still taken as it is.
    QTest::newRow("fs2 falls back to 10") << QByteArray("\\fs2") << size << QVariant(10.0);
    QTest::newRow("fs without parameter is 10") << QByteArray("\\fs") << size << QVariant(10.0);
    QTest::newRow("negative fs is 10") << QByteArray("\\fs-40") << size << QVariant(10.0);

    QTest::newRow("cf1 sets the brush") << QByteArray("\\cf1") << foreground << brush(red);
    QTest::newRow("chcfpat as cf") << QByteArray("\\chcfpat5") << foreground << brush(green);
    QTest::newRow("cf0 removes the colour") << QByteArray("\\cf1\\cf0") << foreground << absent;
    QTest::newRow("cf0 removes the revision level") << QByteArray("\\cf2\\cf0") << revision << absent;
    QTest::newRow("cf out of range changes nothing") << QByteArray("\\cf1\\cf7") << foreground << brush(red);
    QTest::newRow("cf out of range keeps the revision level") << QByteArray("\\cf2\\cf7") << revision << QVariant(2);
    QTest::newRow("negative cf changes nothing") << QByteArray("\\cf1\\cf-1") << foreground << brush(red);
    QTest::newRow("cf without parameter is cf0") << QByteArray("\\cf1\\cf") << foreground << absent;
    // Entry 2 holds the second revision colour. As a text colour it is read as a mark of revision
    // level 2 and not as a colour to paint with.
    QTest::newRow("revision colour sets the level") << QByteArray("\\cf2") << revision << QVariant(2);
    // The level comes from the colour and not from its index: entry 6 holds revision colour 5.
    QTest::newRow("revision colour 5") << QByteArray("\\cf6") << revision << QVariant(5);
    // The level is recorded beside the brush, so the red from \cf1 is still there.
    QTest::newRow("revision colour leaves the brush as it was") << QByteArray("\\cf1\\cf2") << foreground
                                                                << brush(red);
    QTest::newRow("revision colour sets no brush") << QByteArray("\\cf2") << foreground << absent;
    // An ordinary colour ends the revision: the level goes and, as the next row shows, the brush
    // is set.
    QTest::newRow("an ordinary colour removes the level") << QByteArray("\\cf2\\cf5") << revision << absent;
    QTest::newRow("an ordinary colour after a revision colour") << QByteArray("\\cf2\\cf5") << foreground
                                                                << brush(green);

    // White is special at index 1 only, where it means no background. The next row shows that
    // another colour at that index is used as it is.
    QTest::newRow("cb1 white removes the background")
        << QByteArray("{\\colortbl;\\red255\\green255\\blue255;\\red0\\green128\\blue0;}\\cb2\\cb1")
        << background << absent;
    QTest::newRow("cb1 with another colour sets it") << QByteArray("\\cb1") << background << brush(red);
    // Black has the same role at index 0. A different colour there is a real background.
    QTest::newRow("cb0 black removes the background")
        << QByteArray("{\\colortbl\\red0\\green0\\blue0 black;\\red0\\green128\\blue0;}\\cb1\\cb0")
        << background << absent;
    QTest::newRow("cb0 with a real colour sets it")
        << QByteArray("{\\colortbl\\red255\\green0\\blue0 red;}\\cb0") << background << brush(red);
    // For the text colour, 0 means automatic whatever the entry holds, while \cb0 looks at the
    // colour.
    QTest::newRow("cf0 removes even a real entry 0")
        << QByteArray("{\\colortbl\\red255\\green0\\blue0 red;}\\cf0") << foreground << absent;
    QTest::newRow("cf0 with a revision colour at 0 is still automatic")
        << QByteArray("{\\colortbl\\red16\\green128\\blue214 rev;}\\vlmrevlvl3\\cf0") << revision << absent;
    // This table has no entries at all, so even index 0 is out of range.
    QTest::newRow("cf with an empty table changes nothing")
        << QByteArray("{\\colortbl}\\cf0") << foreground << absent;
    QTest::newRow("cb with an empty table changes nothing")
        << QByteArray("{\\colortbl}\\cb5\\cb0") << background << absent;
    QTest::newRow("cb0 automatic removes the background") << QByteArray("\\cb5\\cb0") << background << absent;
    // As a background a revision colour is just a colour; only the text colour turns it into a
    // level.
    QTest::newRow("cb2 sets the background") << QByteArray("\\cb2") << background << brush(QColor(16, 128, 214));
    // The same white and black that are dropped at indexes 1 and 0 are kept here, at 3 and 4.
    QTest::newRow("cb3 white elsewhere is a white background") << QByteArray("\\cb3") << background << brush(white);
    QTest::newRow("cb4 black elsewhere is a black background") << QByteArray("\\cb4") << background
                                                               << brush(QColor(0, 0, 0));
    QTest::newRow("highlight as cb") << QByteArray("\\highlight5") << background << brush(green);
    QTest::newRow("chcbpat as cb") << QByteArray("\\chcbpat5") << background << brush(green);
    QTest::newRow("cb out of range changes nothing") << QByteArray("\\cb5\\cb7") << background << brush(green);
    QTest::newRow("cb does not touch the text colour") << QByteArray("\\cb5") << foreground << absent;

    QTest::newRow("vlmrevlvl sets the level") << QByteArray("\\vlmrevlvl3") << revision << QVariant(3);
    QTest::newRow("vlmrevlvl without parameter is 0") << QByteArray("\\vlmrevlvl") << revision << QVariant(0);
    // The number is stored without a range check and need not match a revision colour.
    QTest::newRow("vlmrevlvl takes any number") << QByteArray("\\vlmrevlvl99") << revision << QVariant(99);
    QTest::newRow("ltrch does nothing") << QByteArray("\\ltrch") << weight << absent;
    QTest::newRow("rtlch does nothing") << QByteArray("\\rtlch") << italic << absent;
}

void TestCharacterFormat::property()
{
    QFETCH(QByteArray, words);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    // The words and "x" share an inner group and "y" follows it. A colour table among the words is
    // read after the common one and so takes its place.
    const RtfResult result = readRtf("{\\rtf1 " + colourTable + "{" + words + " x}y}");
    QVERIFY(result.ok);
    // Nothing but the two letters may reach the document: neither the tables nor the words leave
    // text behind.
    QCOMPARE(result.text(), QStringLiteral("xy"));
    compareProperty(result.charFormatOf(QStringLiteral("x")), property, expected);
    // The change lasts to the end of its group.
    QVERIFY(!result.charFormatOf(QStringLiteral("y")).hasProperty(property));
}

// Three properties are checked together because outlining moves the text colour from the fill to
// the pen and back.
void TestCharacterFormat::outline_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QVariant>("outline");
    QTest::addColumn<QVariant>("foreground");
    QTest::addColumn<QVariant>("revision");

    // Without a text colour the pen is black. The fill is transparent in either case, so the
    // letters are hollow.
    QTest::newRow("outl outlines in black") << QByteArray("\\outl") << pen(Qt::black) << brush(Qt::transparent)
                                            << absent;
    QTest::newRow("outl takes the text colour") << QByteArray("\\cf1\\outl") << pen(red)
                                                << brush(Qt::transparent) << absent;
    // Although nothing was outlined before, the text ends up with an explicit black brush and not
    // without one.
    QTest::newRow("outl0 never outlined gives black text") << QByteArray("\\outl0") << absent
                                                           << brush(Qt::black) << absent;
    // The red goes from the fill to the pen with \outl and back with \outl0, and the outline
    // property itself is removed.
    QTest::newRow("outl0 gives the pen colour back") << QByteArray("\\cf1\\outl\\outl0") << absent << brush(red)
                                                      << absent;
    QTest::newRow("cf after outl colours the pen") << QByteArray("\\outl\\cf5") << pen(green)
                                                   << brush(Qt::transparent) << absent;
    // While text is outlined, a revision colour is treated as a colour: it goes to the pen and
    // sets no level.
    QTest::newRow("a revision colour after outl colours the pen")
        << QByteArray("\\outl\\cf2") << pen(QColor(16, 128, 214)) << brush(Qt::transparent) << absent;
    // Here entry 0 is stored in the pen as an invalid colour, where \cf0 on plain text would
    // remove the brush.
    QTest::newRow("cf0 after outl colours the pen with entry 0")
        << QByteArray("\\outl\\cf0") << pen(QColor()) << brush(Qt::transparent) << absent;
    // While the text is outlined, \cf5 leaves the level alone, though it would remove it from text
    // that is not.
    QTest::newRow("cf after outl keeps the level") << QByteArray("\\vlmrevlvl2\\outl\\cf5") << pen(green)
                                                   << brush(Qt::transparent) << QVariant(2);
    // \outl0 takes whatever colour the pen has, even if \strokec and not \outl put it there.
    QTest::newRow("strokec then outl0 fills with the stroke colour")
        << QByteArray("\\strokec5\\outl0") << absent << brush(green) << absent;
}

void TestCharacterFormat::outline()
{
    QFETCH(QByteArray, words);
    QFETCH(QVariant, outline);
    QFETCH(QVariant, foreground);
    QFETCH(QVariant, revision);

    // No inner group here: what the words set is still in force at "x".
    const RtfResult result = readRtf("{\\rtf1 " + colourTable + words + " x}");
    QVERIFY(result.ok);
    const QTextCharFormat format = result.charFormatOf(QStringLiteral("x"));
    compareProperty(format, QTextFormat::TextOutline, outline);
    compareProperty(format, QTextFormat::ForegroundBrush, foreground);
    compareProperty(format, VLMTextFormat::TextRevisionLevel, revision);
}

void TestCharacterFormat::plainResetsToDefaults()
{
    // Bold, italic, strike-out and overline are switched on in the defaults on purpose. Had \plain
    // merely copied the defaults, these would show up in the checks below.
    QTextCharFormat defaults;
    setFamily(defaults, QStringLiteral("DejaVu Serif"));
    defaults.setFontPointSize(14.0);
    defaults.setFontWeight(QFont::Bold);
    defaults.setFontItalic(true);
    defaults.setFontStrikeOut(true);
    defaults.setFontOverline(true);
    defaults.setFontCapitalization(QFont::SmallCaps);

    // "x" carries the words, "y" follows the first \plain, and "z" follows a second one that also
    // has an outline to undo.
    const RtfResult result = readWithDefaults(
        "{\\rtf1 " + colourTable
            + "\\b\\i\\ul\\ulc1\\strike\\cf1\\cb5\\up3\\vlmrevlvl2\\caps\\fs40 x\\plain y\\outl\\plain z}",
        defaults);
    QVERIFY(result.ok);

    const QTextCharFormat before = result.charFormatOf(QStringLiteral("x"));
    // \fs40 gives 20 points, which shows that the words had taken effect and that \plain has
    // something to reset.
    QCOMPARE(before.property(QTextFormat::FontPointSize), QVariant(20.0));

    for (const QString &text : {QStringLiteral("y"), QStringLiteral("z")}) {
        const QTextCharFormat format = result.charFormatOf(text);
        // These have to be gone altogether; a neutral value in their place would not do.
        for (const int property : {int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush),
                                   int(QTextFormat::TextOutline), int(QTextFormat::TextUnderlineColor),
                                   int(QTextFormat::TextVerticalAlignment), int(VLMTextFormat::TextBaselineOffset),
                                   int(VLMTextFormat::TextRevisionLevel)})
            QVERIFY2(!format.hasProperty(property), qPrintable(QString::number(property, 16)));
        // Every font property is spelt out, from the defaults where they
        // have one, with the decorations and emphasis switched off.
        QCOMPARE(format.property(familyProperty()), familyValue(QStringLiteral("DejaVu Serif")));
        QCOMPARE(format.property(QTextFormat::FontPointSize), QVariant(14.0));
        // Normal although the defaults are bold: \plain takes family and size from the defaults
        // but not the emphasis.
        QCOMPARE(format.property(QTextFormat::FontWeight), QVariant(int(QFont::Normal)));
        QCOMPARE(format.property(QTextFormat::FontItalic), QVariant(false));
        QCOMPARE(format.property(QTextFormat::FontStrikeOut), QVariant(false));
        QCOMPARE(format.property(QTextFormat::FontOverline), QVariant(false));
        QCOMPARE(format.property(QTextFormat::TextUnderlineStyle), QVariant(int(QTextCharFormat::NoUnderline)));
        // Capitalization is not switched off like the decorations. It goes back from the \caps
        // before "x" to the small caps of the defaults.
        QCOMPARE(format.property(QTextFormat::FontCapitalization), QVariant(int(QFont::SmallCaps)));
        // For these two only their presence is checked, as the defaults above give them no value.
        QVERIFY(format.hasProperty(QTextFormat::FontFixedPitch));
        QVERIFY(format.hasProperty(QTextFormat::FontStretch));
    }

    // Without defaults of its own the document takes the application's font.
    const RtfResult bare = readRtf("{\\rtf1\\fs40\\b x\\plain y}");
    QVERIFY(bare.ok);
    const QTextCharFormat plain = bare.charFormatOf(QStringLiteral("y"));
    // A default-constructed QFont is the application's font, so the expected family and size
    // follow the machine the test runs on.
    QCOMPARE(plain.property(familyProperty()), familyValue(QFont().family()));
    QCOMPARE(plain.fontPointSize(), QFont().pointSizeF());
    QCOMPARE(plain.property(QTextFormat::FontWeight), QVariant(int(QFont::Normal)));
}

// The note marks come from the note keywords; \plain inside a note keeps them
// so that its text still counts as the note's.
void TestCharacterFormat::plainKeepsNoteMarks_data()
{
    QTest::addColumn<bool>("footnote");
    QTest::addColumn<bool>("annotation");

    QTest::newRow("footnote") << true << false;
    QTest::newRow("annotation") << false << true;
    QTest::newRow("both") << true << true;
    QTest::newRow("neither") << false << false;
}

void TestCharacterFormat::plainKeepsNoteMarks()
{
    QFETCH(bool, footnote);
    QFETCH(bool, annotation);

    // No device is needed, since the test hands over a single keyword and parses nothing.
    VLMTextRtfReaderPrivate reader(nullptr);
    if (footnote)
        reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, true);
    if (annotation)
        reader.characters.charFormat.setProperty(VLMTextFormat::InlineAnnotationText, true);
    // Gives \plain something to change, so that the weight check below shows that it really ran.
    reader.characters.charFormat.setFontWeight(QFont::Bold);
    QCOMPARE(reader.handleControlWord(int(Keyword::Plain), false, 0), 0);

    QCOMPARE(reader.characters.charFormat.fontWeight(), int(QFont::Normal));
    // Compared with the flag and not just with true: \plain must keep a mark that is there and
    // must not add one that is not.
    QCOMPARE(reader.characters.charFormat.hasProperty(VLMTextFormat::InlineFootnoteText), footnote);
    QCOMPARE(reader.characters.charFormat.hasProperty(VLMTextFormat::InlineAnnotationText), annotation);
    if (footnote)
        QCOMPARE(reader.characters.charFormat.property(VLMTextFormat::InlineFootnoteText), QVariant(true));
    if (annotation)
        QCOMPARE(reader.characters.charFormat.property(VLMTextFormat::InlineAnnotationText), QVariant(true));
}

void TestCharacterFormat::plainResetsFontState()
{
    VLMTextRtfReaderPrivate reader(nullptr);
    reader.fonts.currentFontNumber = 7;
    reader.fonts.defaultFontNumber = 2;
    reader.text.fontCodePage = 1251;
    // The parameter 5 shows up in none of the values checked below, so \plain works the same with
    // a number as without.
    QCOMPARE(reader.handleControlWord(int(Keyword::Plain), true, 5), 0);
    // The current font goes from 7 to the default 2, and the default itself stays as it was. The
    // code page of the old font is dropped with it and becomes -1.
    QCOMPARE(reader.fonts.currentFontNumber, 2);
    QCOMPARE(reader.text.fontCodePage, -1);
    QCOMPARE(reader.fonts.defaultFontNumber, 2);
}

// Bold asks the format's family which weight serves; without a family the
// plain weights stand.
void TestCharacterFormat::boldFollowsTheFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("weight");

    QTest::newRow("installed family, bold") << QStringLiteral("DejaVu Sans") << QByteArray("\\b") << 75;
    QTest::newRow("installed family, b0") << QStringLiteral("DejaVu Sans") << QByteArray("\\b0") << 50;
    // A family that is not installed must give the same weights as one that has both regular and
    // bold.
    QTest::newRow("unknown family serves bold") << QStringLiteral("No Such Family Here") << QByteArray("\\b") << 75;
    QTest::newRow("unknown family serves normal") << QStringLiteral("No Such Family Here") << QByteArray("\\b0")
                                                  << 50;
    QTest::newRow("no family") << QString() << QByteArray("\\b") << 75;
}

void TestCharacterFormat::boldFollowsTheFamily()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, words);
    QFETCH(int, weight);

    QTextCharFormat defaults;
    // An empty name leaves the family unset, which is not the same as setting an empty family.
    if (!family.isEmpty())
        setFamily(defaults, family);
    // \plain comes first because it copies the family from the defaults into the format, where the
    // bold keyword looks for it.
    const RtfResult result = readWithDefaults("{\\rtf1\\plain" + words + " x}", defaults);
    QVERIFY(result.ok);
    const QTextCharFormat format = result.charFormatOf(QStringLiteral("x"));
    QCOMPARE(format.property(QTextFormat::FontWeight), weightValue(weight));
}

void TestCharacterFormat::boldTakesTheWeightTheFamilyOffers_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("weight");

    // Semi Sans offers 50 and 63, so 63 has to serve as bold. Thin Bold offers 25 and 75, so 25
    // has to serve as normal.
    QTest::newRow("semibold serves bold") << QStringLiteral("Semi Sans") << QByteArray("\\b") << 63;
    QTest::newRow("regular serves normal") << QStringLiteral("Semi Sans") << QByteArray("\\b0") << 50;
    QTest::newRow("light serves normal") << QStringLiteral("Thin Bold") << QByteArray("\\b0") << 25;
    QTest::newRow("bold serves bold") << QStringLiteral("Thin Bold") << QByteArray("\\b") << 75;
}

void TestCharacterFormat::boldTakesTheWeightTheFamilyOffers()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, words);
    QFETCH(int, weight);

    // The resolver takes ownership. The catalogue goes in before the read, because weights are
    // chosen while parsing.
    VLMFontResolver::setCatalogue(std::unique_ptr<VLMFontCatalogue>(new WeightCatalogue));
    QTextCharFormat defaults;
    setFamily(defaults, family);
    const RtfResult result = readWithDefaults("{\\rtf1\\plain" + words + " x}", defaults);
    // Has to stand before the first check: a failed QVERIFY returns at once and would leave this
    // catalogue in place for the tests that follow.
    VLMFontResolver::setCatalogue(nullptr);
    QVERIFY(result.ok);
    QCOMPARE(result.charFormatOf(QStringLiteral("x")).property(QTextFormat::FontWeight), weightValue(weight));
}

void TestCharacterFormat::limitsAreAbsorbed()
{
    const QByteArray words = "\\b-2147483648\\fs2147483647\\up-2147483648\\cf2147483647\\cb-2147483648"
                             "\\ulc2147483647\\strokec-2147483648\\vlmrevlvl-2147483648\\dn-2147483648";
    const RtfResult result = readRtf("{\\rtf1 " + colourTable + words + " x\\dn2147483647 y}");
    QVERIFY(result.ok);
    const QTextCharFormat format = result.charFormatOf(QStringLiteral("x"));
    QCOMPARE(format.property(QTextFormat::FontWeight), weightValue(75));
    // Computed in floating point, so half of the largest int is exact: 1073741823.5 points.
    QCOMPARE(format.property(QTextFormat::FontPointSize), QVariant(INT_MAX * 0.5));
    QCOMPARE(format.property(VLMTextFormat::TextRevisionLevel), QVariant(INT_MIN));
    // The lowest possible lowering has no negation; it becomes the highest raise.
    QCOMPARE(format.property(VLMTextFormat::TextBaselineOffset), QVariant(INT_MAX));
    QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!format.hasProperty(QTextFormat::TextUnderlineColor));
    QVERIFY(!format.hasProperty(QTextFormat::TextOutline));
    // The largest int can be negated without overflow, so here the sign is simply turned round.
    QCOMPARE(result.charFormatOf(QStringLiteral("y")).property(VLMTextFormat::TextBaselineOffset),
             QVariant(-INT_MAX));
}

// A word met again on the same format is replayed; the result must still be
// what the word gives in its present context.
void TestCharacterFormat::repeatedWordsFollowTheirContext_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    // \cf1 stands twice on the same plain format but means red the first time and green the
    // second. A replay that ignores the new table would colour "b" red.
    const QByteArray replacedColours = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\plain\\cf1 a\\plain"
                                       "{\\colortbl;\\red0\\green128\\blue0;}\\plain\\cf1 b}";
    QTest::newRow("colour before a new colour table") << replacedColours << QStringLiteral("a")
                                                      << int(QTextFormat::ForegroundBrush) << brush(red);
    QTest::newRow("colour after a new colour table") << replacedColours << QStringLiteral("b")
                                                     << int(QTextFormat::ForegroundBrush) << brush(green);

    // The font table changes what \plain gives. The word has been met twice by then, so a kept
    // result would bring back the old family.
    const QByteArray laterDefaults = "{\\rtf1\\plain\\plain a{\\fonttbl{\\f0 DejaVu Serif;}}\\plain b}";
    QTest::newRow("plain before the font table") << laterDefaults << QStringLiteral("a")
                                                 << familyProperty()
                                                 << familyValue(QTextDocument().defaultFont().family());
    QTest::newRow("plain after the font table") << laterDefaults << QStringLiteral("b")
                                                << familyProperty()
                                                << familyValue(QStringLiteral("DejaVu Serif"));

    // The letters check that a group end restores the format from before the group and that the
    // next word starts from there. "c" is normal after \b0, "d" is bold in its group and "e" is
    // normal again. For "f", bold is met on an italic format, which is a different starting point
    // from the earlier ones.
    const QByteArray groups = "{\\rtf1\\plain{\\b a}\\b b\\b0 c{\\b d}e{\\i\\b f}g}";
    const char *segments[] = {"a", "b", "c", "d", "e", "f", "g"};
    const int weights[] = {75, 75, 50, 75, 50, 75, 50};
    // Each row reads the same document and looks at one letter, so a failure names the place where
    // the weight went wrong.
    for (int i = 0; i < 7; ++i) {
        QTest::addRow("weight of %s across group ends", segments[i])
            << groups << QString::fromLatin1(segments[i]) << int(QTextFormat::FontWeight) << weightValue(weights[i]);
    }

    // Bold is used first on font 1 and then on font 0. Repeating the result of the first would
    // bring the serif family back along with the weight.
    const QByteArray fonts = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 DejaVu Serif;}}\\plain\\f1\\b a\\b0\\f0\\b b}";
    QTest::newRow("bold after a font change, family") << fonts << QStringLiteral("b")
                                                      << familyProperty()
                                                      << familyValue(QStringLiteral("DejaVu Sans"));
    QTest::newRow("bold after a font change, weight") << fonts << QStringLiteral("b")
                                                      << int(QTextFormat::FontWeight) << weightValue(75);
}

void TestCharacterFormat::repeatedWordsFollowTheirContext()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    const RtfResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.message));
    compareProperty(result.charFormatOf(text), property, expected);
}

// More distinct formats than the reader keeps at once, each met again a
// little later: every run still carries its own size and weight.
void TestCharacterFormat::manyDistinctFormatsKeepTheirValues()
{
    constexpr int runs = 3000;
    QByteArray rtf = "{\\rtf1\\plain ";
    for (int n = 0; n < runs; ++n) {
        const QByteArray number = QByteArray::number(n);
        // Sizes start at \fs4, above the values that fall back to 10 points. Each one is used in
        // bold and in normal weight, which gives two formats per round.
        rtf += "\\fs" + QByteArray::number(4 + n) + "\\b t" + number + "\\b0 u" + number + ' ';
        // For n = 5 this asks for \fs7, the size that "t3" had two rounds before.
        if (n >= 2)  // the size of two runs back, bold again
            rtf += "\\fs" + QByteArray::number(2 + n) + "\\b v" + number + "\\b0 ";
    }
    const RtfResult result = readRtf(rtf + '}');
    QVERIFY2(result.ok, qPrintable(result.message));

    int checked = 0;
    // Neighbouring runs differ in size or weight, so none of them merge and each fragment is one
    // run of the single paragraph.
    for (auto it = result.document->begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // The space that separates the runs belongs to the fragment and would spoil neither number
        // nor letter, but is cut for the message.
        const QString text = fragment.text().trimmed();
        const int n = text.mid(1).toInt();
        const QTextCharFormat format = fragment.charFormat();
        // The expected size is worked out again from the letter and number of the run: "v5" has (2
        // + 5) * 0.5 = 3.5 points and "t5" has 4.5.
        const double size = (text.startsWith(QLatin1Char('v')) ? 2 + n : 4 + n) * 0.5;
        const int weight = VLMQtCompat::toQtWeight(text.startsWith(QLatin1Char('u')) ? 50 : 75);
        if (format.doubleProperty(QTextFormat::FontPointSize) != size
            || format.intProperty(QTextFormat::FontWeight) != weight)
            QFAIL(qPrintable(QStringLiteral("\"%1\" has size %2 and weight %3")
                                 .arg(text)
                                 .arg(format.doubleProperty(QTextFormat::FontPointSize))
                                 .arg(format.intProperty(QTextFormat::FontWeight))));
        ++checked;
    }
    // Three runs per round, less the two rounds at the start that have no "v": 3 * 3000 - 2 =
    // 8998. This also catches runs that were lost or merged.
    QCOMPARE(checked, 3 * runs - 2);
}

// The kept formats start afresh when they fill up, and the cache stops only
// after fills that did not pay: every format new stops it after MaxRestarts
// fills and not one format before, a new format now and then among formats
// met again and again never stops it.
void TestCharacterFormat::formatCacheStopsOnlyWhenUnused_data()
{
    QTest::addColumn<int>("newFormats");
    QTest::addColumn<int>("repeatsAfterEach");
    QTest::addColumn<bool>("sharing");
    constexpr int capacity = VLMCharFormatCache::Capacity;
    // The first fill plus one for each permitted restart. The last format that still fits is
    // shared, and the one after it stops the cache.
    constexpr int lastSharing = capacity * (VLMCharFormatCache::MaxRestarts + 1);
    QTest::newRow("every format new, up to the limit") << lastSharing << 0 << true;
    QTest::newRow("every format new, one past the limit") << lastSharing + 1 << 0 << false;
    // The new formats fill the cache forty times over in both rows. Two repeats for each new
    // format are too few to keep it going, ten are enough.
    QTest::newRow("few repeats between new formats") << 40 * capacity << 2 << false;
    QTest::newRow("many repeats between new formats") << 40 * capacity << 10 << true;
}

void TestCharacterFormat::formatCacheStopsOnlyWhenUnused()
{
    QFETCH(int, newFormats);
    QFETCH(int, repeatsAfterEach);
    QFETCH(bool, sharing);

    // Four formats told apart by weight only. The new ones below set a size and no weight, so they
    // cannot equal one of these.
    QVector<QTextCharFormat> repeated(4);
    for (int i = 0; i < repeated.size(); ++i)
        repeated[i].setFontWeight(10 + i);
    VLMCharFormatCache cache;
    cache.clear();
    bool shared = true;
    for (int n = 0; n < newFormats; ++n) {
        QTextCharFormat fresh;
        // The size grows with each round, so this format has not been seen before.
        fresh.setFontPointSize(1 + n);
        shared = cache.share(fresh);
        // share may replace its argument by an equal kept format, so the value must be the same
        // afterwards.
        QCOMPARE(fresh.fontPointSize(), double(1 + n));
        for (int r = 0; r < repeatsAfterEach; ++r) {
            // A copy, since share works on its argument and the list has to stay intact for the
            // comparison. The index moves on with n and r, so the four take turns.
            QTextCharFormat again = repeated.at((n + r) % repeated.size());
            cache.share(again);
            QCOMPARE(again, repeated.at((n + r) % repeated.size()));
        }
    }
    // Holds the answer for the last new format only, which is why the rows at the limit differ by
    // a single format.
    QCOMPARE(shared, sharing);
}

VLM_RTF_TEST_MAIN(TestCharacterFormat)
#include "tst_characterformat.moc"
