/*
 * Tests how the RTF reader turns \colortbl and \expandedcolortbl into colours, and how the two
 * high precision colour classes behave on their own. Colour table entries are observed through the
 * underline colour of probe text. Expanded entries are observed through a palette stored as a
 * property on the document, where entry i of the expanded table is filed under the RGB value of
 * entry i of the plain table. The palette exists only when both tables have the same number of
 * entries. The registration test depends on process-wide meta type state, so it has to run before
 * the others.
 */
#include "rtftest.h"

#include "rtf/format/highprecisioncolor.h"

#include <QAssociativeIterable>
#include <QMetaProperty>
#include <QTextCharFormat>

#include <memory>

using ColourList = QVector<QColor>;
using Palette = VLMRgbToHighPrecisionMap;

namespace {

// Reads a colour table and probes each index with \ulc, which stores the entry
// as it is, the automatic (invalid) colour included. The list ends at the
// first index that changes nothing.
ColourList coloursOf(const QByteArray &table, bool *ok)
{
    // The longest list a row expects has three entries, so eight probes also reveal surplus
    // entries. A table with more than eight would be cut off here.
    constexpr int probes = 8;
    QByteArray rtf = "{\\rtf1 " + table;
    for (int i = 0; i < probes; ++i)
        rtf += "{\\ulc" + QByteArray::number(i) + " <" + QByteArray::number(i) + ">}";
    rtf += "}";
    const RtfResult result = readRtf(rtf);
    *ok = result.ok;
    ColourList colours;
    for (int i = 0; i < probes; ++i) {
        const QTextCharFormat format = result.charFormatOf(QStringLiteral("<%1>").arg(i));
        // Asks whether the property exists, not whether the colour is valid: an automatic entry
        // stores an invalid colour and must still count as an entry.
        if (!format.hasProperty(QTextFormat::TextUnderlineColor))
            break;
        colours.append(format.colorProperty(QTextFormat::TextUnderlineColor));
    }
    return colours;
}

// Builds expected values. Leaving out component4 gives -1, the same as in a freshly constructed
// object, so it reads as "not given".
VLMHighPrecisionColorType hpColour(int space, int red, int green, int blue, int component4 = -1)
{
    VLMHighPrecisionColorType colour(space);
    colour.red = red;
    colour.green = green;
    colour.blue = blue;
    colour.component4 = component4;
    return colour;
}

// Name of the document property under which the reader leaves the palette.
const char paletteName[] = "RgbToHighDefColorPalette";

// Reads a property by name using only the type id held in the variant, as code without the class
// headers would. An invalid result means that the type has no meta object or no such property;
// callers use that to check for absence.
QVariant readGadgetProperty(const QVariant &value, const char *name)
{
    const QMetaObject *meta = QMetaType(value.userType()).metaObject();
    if (!meta)
        return QVariant();
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return QVariant();
    // readOnGadget works on a raw address, so the property must come from the meta object of the
    // very type the variant stores.
    return meta->property(index).readOnGadget(value.constData());
}

} // namespace

// Qt Test runs the slots in the order of declaration, and a slot ending in _data supplies the rows
// for the test of the same name. The class is declared in a .cpp file, so the moc output has to be
// included at the end.
class TestColourTable : public QObject
{
    Q_OBJECT
private slots:
    // Kept first: it sees the process before any colour was constructed.
    void registeredOnFirstConstruction();

    void colourTable_data();
    void colourTable();
    void colourKeywordsOutsideTable();
    void tablesAreBounded();

    void classOperations_data();
    void classOperations();
    void derivedOverridesIsValid();
    void copiesKeepEverything();
    void gadgetPropertiesThroughVariant();

    void palette_data();
    void palette();
    void paletteThroughVariant();
    void paletteNotLeftFromEarlierRead();
};

void TestColourTable::registeredOnFirstConstruction()
{
    // Looked up by name because qMetaTypeId would register the type itself and hide whether the
    // constructor does.
    QCOMPARE(metaTypeIdByName("VLMHighPrecisionColor"), int(QMetaType::UnknownType));
    QCOMPARE(metaTypeIdByName("VLMHighPrecisionColorType"), int(QMetaType::UnknownType));
    // One derived object is enough for both names, since constructing it also runs a constructor
    // of the base.
    const VLMHighPrecisionColorType colour;
    Q_UNUSED(colour)
    QCOMPARE(metaTypeIdByName("VLMHighPrecisionColor"), qMetaTypeId<VLMHighPrecisionColor>());
    QCOMPARE(metaTypeIdByName("VLMHighPrecisionColorType"), qMetaTypeId<VLMHighPrecisionColorType>());
    // Without a meta object, readGadgetProperty could read nothing from a stored colour.
    QVERIFY(QMetaType(qMetaTypeId<VLMHighPrecisionColorType>()).metaObject());
}

void TestColourTable::colourTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<ColourList>("expected");

    // A default QColor is invalid, which is how an automatic entry shows up in the lists below.
    const QColor automatic;
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);

    QTest::newRow("automatic, red, blue")
        << QByteArray("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}") << ColourList{automatic, red, blue};
    // The first entry is automatic when its semicolon directly follows the control words, even
    // though components were given. The row with "x;" further down shows the contrast.
    QTest::newRow("components of a bare first entry are automatic, not black")
        << QByteArray("{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}") << ColourList{automatic, red};
    QTest::newRow("components not given are zero")
        << QByteArray("{\\colortbl;\\red255;}") << ColourList{automatic, red};
    // "\red" without a number counts as 255, while a component whose word is missing altogether
    // counts as 0, so "\red;" gives 255, 0, 0.
    QTest::newRow("an absent parameter is 255")
        << QByteArray("{\\colortbl;\\red;}") << ColourList{automatic, red};
    QTest::newRow("all three absent give white")
        << QByteArray("{\\colortbl;\\red\\green\\blue;}") << ColourList{automatic, QColor(255, 255, 255)};
    // The space only ends the control word, so the text that arrives is "x;". A semicolon within
    // longer text closes the entry just as a lone one does.
    QTest::newRow("text with a semicolon ends the entry")
        << QByteArray("{\\colortbl;\\red255\\green0\\blue0 x;}") << ColourList{automatic, red};
    // The text "x" discards the 255 already read. Only green 0 and blue 0 are left when the
    // semicolon comes, hence black and not red.
    QTest::newRow("text without a semicolon drops the components before it")
        << QByteArray("{\\colortbl;\\red255 x\\green0\\blue0;}") << ColourList{automatic, QColor(0, 0, 0)};
    QTest::newRow("a first entry with text keeps its colour")
        << QByteArray("{\\colortbl\\red9\\green8\\blue7 x;}") << ColourList{QColor(9, 8, 7)};
    QTest::newRow("a later bare entry is automatic too")
        << QByteArray("{\\colortbl;;\\red1\\green2\\blue3;}") << ColourList{automatic, automatic, QColor(1, 2, 3)};
    // 300 and 2147483647 become 255, while -5 and -2147483648 become 0.
    QTest::newRow("components clamp to the byte range")
        << QByteArray("{\\colortbl;\\red300\\green-5\\blue2147483647;\\red-2147483648\\green0\\blue0;}")
        << ColourList{automatic, QColor(255, 0, 255), QColor(0, 0, 0)};
    // Not even index 0 exists here, so the first probe already finds no colour.
    QTest::newRow("a table without semicolons has no entries")
        << QByteArray("{\\colortbl\\red255\\green0\\blue0}") << ColourList{};
    // Had the second table been appended, the list would hold five entries instead of two.
    QTest::newRow("a new table starts anew")
        << QByteArray("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}{\\colortbl;\\red0\\green255\\blue0;}")
        << ColourList{automatic, QColor(0, 255, 0)};
    // Closing the inner group does not restore the earlier components: the 255 set inside it is
    // still there at the semicolon.
    QTest::newRow("components in a nested group count")
        << QByteArray("{\\colortbl;{\\red255}\\green0\\blue0;}") << ColourList{automatic, red};
    QTest::newRow("an unclosed table entry is not added")
        << QByteArray("{\\colortbl;\\red255\\green0\\blue0}") << ColourList{automatic};
}

void TestColourTable::colourTable()
{
    QFETCH(QByteArray, table);
    QFETCH(ColourList, expected);
    bool ok = false;
    const ColourList colours = coloursOf(table, &ok);
    QVERIFY(ok);
    // Sizes are compared first because at() must not be given an index past the end.
    QCOMPARE(colours.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // For an automatic entry only its invalidity counts; the colour itself is compared just
        // for valid ones.
        QCOMPARE(colours.at(i).isValid(), expected.at(i).isValid());
        if (expected.at(i).isValid())
            QCOMPARE(colours.at(i), expected.at(i));
    }
}

// Colour words act anywhere, but only a table's ";" adds an entry, and the
// table keyword forgets what was built before it.
void TestColourTable::colourKeywordsOutsideTable()
{
    bool ok = false;
    const ColourList colours = coloursOf("\\red10\\green20\\blue30 text; more{\\colortbl;;}", &ok);
    QVERIFY(ok);
    // Two semicolons in the table give two entries. If the one in "text; more" counted as well,
    // there would be three.
    QCOMPARE(colours.size(), 2);
    QVERIFY(!colours.at(0).isValid());
    QVERIFY(!colours.at(1).isValid());

    // In body text a semicolon stays a character, even straight after a colour word.
    const RtfResult result = readRtf("{\\rtf1 a;b\\red255;c}");
    QVERIFY(result.ok);
    QCOMPARE(result.text(), QStringLiteral("a;b;c"));
}

// A million entries is far beyond any document; a longer run of semicolons
// adds nothing more.
void TestColourTable::tablesAreBounded()
{
    // 1 << 20 is 1048576 entries, so the last usable index is 1048575.
    const int limit = 1 << 20;
    // One semicolon short of the limit: the filler takes indexes 0 to limit - 2, the next entry
    // gets the last index, and the one after it has no room.
    const QByteArray filler(limit - 1, ';');
    // Both tables are overfilled in the same way. They must stop at the same count, as tables of
    // different length publish no palette.
    const QByteArray rtf = "{\\rtf1{\\colortbl" + filler + "\\red1\\green2\\blue3;\\red4\\green5\\blue6;}"
        + "{\\*\\expandedcolortbl" + filler + "\\cssrgb\\c1\\c2\\c3;\\csgray\\c9;}"
        + "{\\ulc" + QByteArray::number(limit - 1) + " a}{\\ulc" + QByteArray::number(limit) + " b}}";
    const RtfResult result = readRtf(rtf);
    QVERIFY(result.ok);
    QCOMPARE(result.charFormatOf(QStringLiteral("a")).colorProperty(QTextFormat::TextUnderlineColor), QColor(1, 2, 3));
    QVERIFY(!result.charFormatOf(QStringLiteral("b")).hasProperty(QTextFormat::TextUnderlineColor));
    const Palette palette = result.document->property(paletteName).value<Palette>();
    // All filler entries are automatic and share the black key, and 1, 2, 3 is the second key. The
    // dropped 4, 5, 6 would have made a third.
    QCOMPARE(palette.size(), 2);
    QVERIFY(palette.value(qRgb(1, 2, 3)) == hpColour(2, 1, 2, 3));
}

void TestColourTable::classOperations_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<bool>("baseValid");
    QTest::addColumn<bool>("typeValid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    // Components count in steps of 1/100000, so -1 becomes -0.00001. toColor converts unset
    // components like any others and does not check validity first.
    QTest::newRow("unset components") << 1 << -1 << -1 << -1 << false << false << QString()
                                      << QColor::fromRgbF(-0.00001, -0.00001, -0.00001);
    // A single -1 among the three makes the colour invalid, even with a colour space set.
    QTest::newRow("one component missing") << 2 << 100000 << 0 << -1 << false << false << QString()
                                           << QColor::fromRgbF(1.0, 0.0, -0.00001);
    QTest::newRow("sRGB orange") << 2 << 100000 << 50000 << 0 << true << true << QStringLiteral("100000;50000;0")
                                 << QColor::fromRgbF(1.0, 0.5, 0.0);
    QTest::newRow("no colour space: valid only as the base")
        << 0 << 100000 << 0 << 50000 << true << false << QStringLiteral("100000;0;50000")
        << QColor::fromRgbF(1.0, 0.0, 0.5);
    // Only -1 means unset; -50000 is an ordinary value. Nothing is clamped: 200000 gives 2.0 and
    // -50000 gives -0.5.
    QTest::newRow("out of range values pass through") << 1 << 200000 << -50000 << 0 << true << true
                                                      << QStringLiteral("200000;-50000;0")
                                                      << QColor::fromRgbF(2.0, -0.5, 0.0);
}

void TestColourTable::classOperations()
{
    QFETCH(int, space);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(bool, baseValid);
    QFETCH(bool, typeValid);
    QFETCH(QString, text);
    QFETCH(QColor, colour);

    VLMHighPrecisionColor base;
    base.red = red;
    base.green = green;
    base.blue = blue;
    QCOMPARE(base.isValid(), baseValid);
    // An invalid colour gives an empty string, not its numbers.
    QCOMPARE(base.toString(), baseValid ? text : QString());
    QCOMPARE(base.toColor(), colour);

    const VLMHighPrecisionColorType typed = hpColour(space, red, green, blue);
    // Calls go through a base reference, so the expected results only come about if isValid is
    // dispatched virtually.
    const VLMHighPrecisionColor &asBase = typed;
    QCOMPARE(asBase.isValid(), typeValid);
    // toString asks the overridden validity.
    QCOMPARE(asBase.toString(), typeValid ? text : QString());
    // Unlike toString, toColor gives the same result whether or not a colour space is set.
    QCOMPARE(asBase.toColor(), colour);
}

void TestColourTable::derivedOverridesIsValid()
{
    // The object is destroyed through a base pointer, which C++ permits only if the base has a
    // virtual destructor.
    std::unique_ptr<VLMHighPrecisionColor> colour(new VLMHighPrecisionColorType);
    colour->red = 1;
    colour->green = 2;
    colour->blue = 3;
    // All three components are set, but the colour space is still 0, and the derived class
    // requires one.
    QVERIFY(!colour->isValid());
    // The colour space belongs to the derived class only. The cast is valid because that is the
    // type created above.
    static_cast<VLMHighPrecisionColorType *>(colour.get())->colourSpace = VLMHighPrecisionColorType::Grey;
    QVERIFY(colour->isValid());
    QCOMPARE(colour->toString(), QStringLiteral("1;2;3"));

    const VLMHighPrecisionColorType fresh;
    QCOMPARE(fresh.colourSpace, 0);
    QCOMPARE(fresh.red, -1);
    QCOMPARE(fresh.green, -1);
    QCOMPARE(fresh.blue, -1);
    QCOMPARE(fresh.component4, -1);
    QCOMPARE(VLMHighPrecisionColorType(3).colourSpace, 3);
}

void TestColourTable::copiesKeepEverything()
{
    const VLMHighPrecisionColorType original = hpColour(3, 1, 2, 3, 4);
    VLMHighPrecisionColorType copy;
    copy = original;
    QCOMPARE(copy.colourSpace, 3);
    QCOMPARE(copy.component4, 4);
    QVERIFY(copy == original);
    const QVariant variant = QVariant::fromValue(original);
    QCOMPARE(variant.typeName(), "VLMHighPrecisionColorType");
    QVERIFY(variant.value<VLMHighPrecisionColorType>() == original);
    // Changing the fourth component alone must make the objects unequal, so a comparison of just
    // red, green and blue would not do.
    copy.component4 = 5;
    QVERIFY(copy != original);
}

void TestColourTable::gadgetPropertiesThroughVariant()
{
    const QVariant typed = QVariant::fromValue(hpColour(2, 100000, 50000, 0, 7));
    QCOMPARE(readGadgetProperty(typed, "red"), QVariant(100000));
    QCOMPARE(readGadgetProperty(typed, "green"), QVariant(50000));
    QCOMPARE(readGadgetProperty(typed, "blue"), QVariant(0));
    QCOMPARE(readGadgetProperty(typed, "component4"), QVariant(7));
    QCOMPARE(readGadgetProperty(typed, "colourSpace"), QVariant(2));

    VLMHighPrecisionColor plain;
    plain.green = 42;
    const QVariant base = QVariant::fromValue(plain);
    QCOMPARE(base.typeName(), "VLMHighPrecisionColor");
    QCOMPARE(readGadgetProperty(base, "green"), QVariant(42));
    QCOMPARE(readGadgetProperty(base, "red"), QVariant(-1));
    // The base type has no colour space, so the lookup by name fails and an invalid variant comes
    // back.
    QVERIFY(!readGadgetProperty(base, "colourSpace").isValid());

    const QMetaObject *meta = QMetaType(typed.userType()).metaObject();
    QVERIFY(meta);
    // This link lets a property search on the derived type reach the ones declared in the base,
    // such as red.
    QCOMPARE(meta->superClass(), &VLMHighPrecisionColor::staticMetaObject);
}

void TestColourTable::palette_data()
{
    QTest::addColumn<QByteArray>("tables");
    QTest::addColumn<bool>("published");
    QTest::addColumn<Palette>("expected");

    // Entries 0, 1 and 2 are automatic, red and blue. The automatic one is filed under black, so
    // the rows expect that key too.
    const QByteArray three = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    const VLMHighPrecisionColorType unset;
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);

    // Pairing goes by position alone: the third expanded entry describes a red, yet it is filed
    // under blue because that is the third plain entry.
    QTest::newRow("entries without colour space and a generic red")
        << three + "{\\*\\expandedcolortbl;;\\csgenericrgb\\c100000\\c0\\c0;}" << true
        << Palette{{black, unset}, {red, unset}, {blue, hpColour(1, 100000, 0, 0)}};
    // One \c after \csgray sets red, green and blue alike; the fourth component stays at -1.
    QTest::newRow("grey fills three components")
        << three + "{\\*\\expandedcolortbl;\\csgray\\c50000;\\cspthree\\c1\\c2\\c3;}" << true
        << Palette{{black, unset}, {red, hpColour(4, 50000, 50000, 50000)}, {blue, hpColour(3, 1, 2, 3)}};
    QTest::newRow("the fourth component is kept, a fifth is not")
        << three + "{\\*\\expandedcolortbl;;\\cssrgb\\c1\\c2\\c3\\c4\\c5;}" << true
        << Palette{{black, unset}, {red, unset}, {blue, hpColour(2, 1, 2, 3, 4)}};
    // \cssrgb discards the 1 and 2 read before it, so 9 becomes red while green and blue stay
    // unset.
    QTest::newRow("a colour-space word starts the components again")
        << three + "{\\*\\expandedcolortbl;;\\csgenericrgb\\c1\\c2\\cssrgb\\c9;}" << true
        << Palette{{black, unset}, {red, unset}, {blue, hpColour(2, 9, -1, -1)}};
    // The count of components runs on across the semicolon, though the values and the colour space
    // are reset. After three components, \c7 is the fourth, so it lands in component4 of an entry
    // with colour space 0.
    QTest::newRow("a semicolon does not restart the components")
        << three + "{\\*\\expandedcolortbl;\\cssrgb\\c1\\c2\\c3;\\c7;}" << true
        << Palette{{black, unset}, {red, hpColour(2, 1, 2, 3)}, {blue, hpColour(0, -1, -1, -1, 7)}};
    // No clamping takes place here, unlike in the plain table, and a missing number means 0 where
    // \red would take 255.
    QTest::newRow("an absent component value is 0, extremes are kept")
        << three + "{\\*\\expandedcolortbl;\\csgenericrgb\\c\\c-2147483648\\c2147483647;;}" << true
        << Palette{{black, unset}, {red, hpColour(1, 0, INT_MIN, INT_MAX)}, {blue, unset}};
    // Here "x" leaves the 1 already read in place, whereas such text in a plain colour table
    // discards the components.
    QTest::newRow("text without a semicolon changes nothing")
        << three + "{\\*\\expandedcolortbl;;\\cssrgb\\c1 x\\c2\\c3 y;}" << true
        << Palette{{black, unset}, {red, unset}, {blue, hpColour(2, 1, 2, 3)}};
    // The automatic entry and the explicit black share one key. The second expanded entry replaces
    // the first, leaving a palette of one.
    QTest::newRow("the later of two equal colours wins")
        << QByteArray("{\\colortbl;\\red0\\green0\\blue0;}{\\*\\expandedcolortbl\\cssrgb\\c5\\c5\\c5;\\csgray\\c0;}") << true
        << Palette{{black, hpColour(4, 0, 0, 0)}};
    // The first expanded table has two entries against one colour. Only the second is counted, so
    // the sizes match and a palette appears.
    QTest::newRow("a new expanded table starts anew")
        << QByteArray("{\\colortbl;}{\\*\\expandedcolortbl;;}{\\*\\expandedcolortbl\\csgray\\c1;}") << true
        << Palette{{black, hpColour(4, 1, 1, 1)}};
    // Three colours against two, four or no expanded entries: a mismatch in either direction gives
    // no palette at all, not a partial one.
    QTest::newRow("more colours than expanded entries") << three + "{\\*\\expandedcolortbl;;}" << false << Palette();
    QTest::newRow("more expanded entries than colours") << three + "{\\*\\expandedcolortbl;;;;}" << false << Palette();
    QTest::newRow("an empty expanded table") << three + "{\\*\\expandedcolortbl}" << false << Palette();
    QTest::newRow("no expanded table") << three << false << Palette();
    QTest::newRow("no tables at all") << QByteArray() << false << Palette();
}

void TestColourTable::palette()
{
    QFETCH(QByteArray, tables);
    QFETCH(bool, published);
    QFETCH(Palette, expected);

    const RtfResult result = readRtf("{\\rtf1 " + tables + "Text}");
    QVERIFY(result.ok);
    // The tables must leave no characters of their own in the document.
    QCOMPARE(result.text(), QStringLiteral("Text"));
    const QVariant value = result.document->property(paletteName);
    QCOMPARE(value.isValid(), published);
    if (!published)
        return;
#if QT_VERSION_MAJOR < 6
    // Qt 6 names the type after the container it is; its own name finds it.
    QCOMPARE(value.typeName(), "VLMRgbToHighPrecisionMap");
#endif
    QCOMPARE(value.userType(), metaTypeIdByName("VLMRgbToHighPrecisionMap"));
    const Palette palette = value.value<Palette>();
    // Equal sizes, together with the key check in the loop, rule out extra keys as well as missing
    // ones.
    QCOMPARE(palette.size(), expected.size());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        // A missing key has to be caught here, because value() would quietly return a default
        // object. The key is printed in hex, blue as ff0000ff.
        QVERIFY2(palette.contains(it.key()), qPrintable(QString::number(it.key(), 16)));
        const VLMHighPrecisionColorType &colour = palette.value(it.key());
        QCOMPARE(colour.colourSpace, it->colourSpace);
        QCOMPARE(colour.red, it->red);
        QCOMPARE(colour.green, it->green);
        QCOMPARE(colour.blue, it->blue);
        QCOMPARE(colour.component4, it->component4);
    }
}

// A host that knows nothing of our types walks the palette through Qt's
// generic container and gadget access.
void TestColourTable::paletteThroughVariant()
{
    const RtfResult result = readRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                                     "{\\*\\expandedcolortbl;\\cssrgb\\c100000\\c0\\c0;}x}");
    QVERIFY(result.ok);
    const QVariant value = result.document->property(paletteName);
    QVERIFY(value.canConvert<QVariantHash>());
    const QAssociativeIterable iterable = value.value<QAssociativeIterable>();
    // The automatic entry counts too, under black, next to the red one.
    QCOMPARE(iterable.size(), 2);
    const QVariant red = iterable.value(QVariant::fromValue(qRgb(255, 0, 0)));
    QCOMPARE(red.typeName(), "VLMHighPrecisionColorType");
    QCOMPARE(readGadgetProperty(red, "colourSpace"), QVariant(2));
    QCOMPARE(readGadgetProperty(red, "red"), QVariant(100000));
    QCOMPARE(readGadgetProperty(red, "green"), QVariant(0));
    // 100000 is full intensity, so it comes out as 255 in an ordinary QColor.
    QCOMPARE(red.value<VLMHighPrecisionColorType>().toColor(), QColor(255, 0, 0));
}

void TestColourTable::paletteNotLeftFromEarlierRead()
{
    QTextDocument document;
    // Each call has its own buffer and reader, so anything carried from one read to the next can
    // only sit in the document. The data is set before opening, as QBuffer ignores setData once
    // open.
    const auto readInto = [&document](const QByteArray &bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        VLMTextRtfReader reader(&buffer);
        return reader.read(&document);
    };
    // One entry in either table is enough for a palette, even though the colour is automatic and
    // the expanded entry is unset.
    QVERIFY(readInto("{\\rtf1{\\colortbl;}{\\*\\expandedcolortbl;}x}"));
    QVERIFY(document.property(paletteName).isValid());
    // With no expanded table there is nothing to publish, and the reader must also remove the
    // palette that the first read left behind.
    QVERIFY(readInto("{\\rtf1{\\colortbl;}y}"));
    QVERIFY(!document.property(paletteName).isValid());
}

VLM_RTF_TEST_MAIN(TestColourTable)
#include "tst_colourtable.moc"
