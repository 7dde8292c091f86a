/*
 * Checks how a font name is split into family, weight, slope, stretch and style name, which
 * installed family stands in when the named one is missing, and which weight that family can
 * offer. Static VLMFontResolver calls are compared with tables of expected answers. Most tests run
 * on a fixed catalogue that counts the questions it is asked, so the caching tests can tell a
 * stored answer from a fresh one. The resolver's catalogue and caches are shared by all tests,
 * which is why a fresh catalogue goes in before each of them. The last tests switch to the
 * system's catalogue and need real fonts to be installed.
 */
#include "rtftest.h"
#include "format/fixedfontcatalogue.h"

#include "rtf/format/fontresolver.h"

#include <climits>

using WeightSet = QSet<int>;
// Qt Test keeps table cells by meta-type, and this lets a whole set of weights be one cell in
// availableWeights_data.
Q_DECLARE_METATYPE(WeightSet)

namespace {

// Installs the standard catalogue (or a changed one) and returns it; the
// resolver owns it until the next catalogue is set.
FixedFontCatalogue *useCatalogue(std::unique_ptr<FixedFontCatalogue> catalogue = FixedFontCatalogue::standard())
{
    // The pointer has to be taken before the move, which leaves the unique_ptr empty. It dangles
    // once another catalogue is set, so a test must not keep it past its own run.
    FixedFontCatalogue *raw = catalogue.get();
    // Setting a catalogue must also drop the answers cached for the previous one. The rows of
    // dialogFontFallback depend on that: "Nonesuch" with the Serif hint gives "Times New Roman"
    // under one fallback and "Nonesuch" under another.
    VLMFontResolver::setCatalogue(std::move(catalogue));
    return raw;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order,
// feeding each test from the slot of the same name with _data added. A new test must therefore be
// declared here, and a table whose name does not match its test is not used. Since Q_OBJECT stands
// in a .cpp file, the moc output has to be included at the end.
class tst_FontResolver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void weightFromName_data();
    void weightFromName();
    void lettersOnly_data();
    void lettersOnly();
    void installedFamilyMatch_data();
    void installedFamilyMatch();
    void resolveFontFamily_data();
    void resolveFontFamily();
    void dialogFontFallback_data();
    void dialogFontFallback();
    void matchingRequest();
    void availableWeights_data();
    void availableWeights();
    void closestAvailableWeight_data();
    void closestAvailableWeight();
    void fontFromEntryName_data();
    void fontFromEntryName();
    void emptyEntryName();
    void entryKeepsBase();

    // These tests read the call counters of the fixed catalogue. Their numbers depend on the exact
    // order of the questions, so inserting a call in the middle shifts the later expectations.
    void resolutionIsCachedPerNameAndHint();
    void familiesAreReadOnce();
    void weightsAreCachedPerFamilyAndWeight();
    void styleCachesKeepFifteenFamilies();
    void matchingAskedOnlyForADialogFont_data();
    void matchingAskedOnlyForADialogFont();
    void answerCacheIsBounded();

    // From here on the answers come from the fonts of the machine, so the results depend on what
    // is installed there.
    void systemCatalogue();
    void systemResolution_data();
    void systemResolution();
    void systemUnknownFamily();
};

// Qt Test calls this before each test function and, for tests with a table, before each row.
// Counters and caches thus start afresh per row, and a test that needs another catalogue simply
// replaces this one.
void tst_FontResolver::init()
{
    useCatalogue();
}

void tst_FontResolver::cleanupTestCase()
{
    // Null brings the system catalogue back, as systemCatalogue checks, and ends the life of the
    // last fixed one.
    VLMFontResolver::setCatalogue(nullptr);
}

// Weights are on the scale of Qt 5, from 0 to 99, with 50 for normal and 75 for bold. The words
// are looked for anywhere in the style and in any letter case, so "BOLDITALIC" still gives 75.
void tst_FontResolver::weightFromName_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("recognised");

    // "SemiBold" also contains "Bold", so the longer word has to be tried first, or this row would
    // give 75 instead of 63. The same goes for ExtraBold, SemiLight and ExtraLight.
    QTest::newRow("SemiBold") << "SemiBold" << 63 << true;
    QTest::newRow("demibold in any case") << "demibold" << 63 << true;
    QTest::newRow("ExtraBold") << "ExtraBold" << 81 << true;
    QTest::newRow("UltraBold") << "UltraBold" << 81 << true;
    QTest::newRow("Bold") << "Bold" << 75 << true;
    QTest::newRow("BOLDITALIC") << "BOLDITALIC" << 75 << true;
    QTest::newRow("Thin") << "Thin" << 0 << true;
    QTest::newRow("Hairline") << "Hairline" << 0 << true;
    QTest::newRow("SemiLight") << "SemiLight" << 36 << true;
    QTest::newRow("ExtraLight") << "ExtraLight" << 12 << true;
    QTest::newRow("UltraLight") << "UltraLight" << 12 << true;
    QTest::newRow("Light") << "LightOblique" << 25 << true;
    QTest::newRow("Normal") << "Normal" << 50 << true;
    QTest::newRow("Regular") << "regular" << 50 << true;
    QTest::newRow("Medium") << "MediumItalic" << 57 << true;
    QTest::newRow("Black") << "Black" << 87 << true;
    QTest::newRow("ExtraBlack") << "ExtraBlack" << 87 << true;
    QTest::newRow("Heavy") << "Heavy" << 87 << true;
    // The order of the resolver's own table decides, not the position in the name: "Light" comes
    // first in the string, yet the answer is 75 and not 25.
    QTest::newRow("the first row that hits decides") << "LightBold" << 75 << true;
    QTest::newRow("bold before black") << "BlackBold" << 75 << true;
    QTest::newRow("regular before medium") << "MediumRegular" << 50 << true;
    // Without a weight word the answer is 50, just as for "Regular". The flag is what tells the
    // two cases apart.
    QTest::newRow("no weight word") << "Italic" << 50 << false;
    QTest::newRow("empty name") << "" << 50 << false;
}

void tst_FontResolver::weightFromName()
{
    QFETCH(QString, style);
    QFETCH(int, weight);
    QFETCH(bool, recognised);
    // Starting from the opposite of the expected flag makes the second comparison fail if the call
    // leaves the flag untouched.
    bool isRecognised = !recognised;
    QCOMPARE(VLMFontResolver::weightFromName(style, isRecognised), weight);
    QCOMPARE(isRecognised, recognised);
}

void tst_FontResolver::lettersOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letters");

    QTest::newRow("spaces dropped") << "Times New Roman" << "TimesNewRoman";
    // "Wingdings 2" and a plain "Wingdings" become equal once reduced to letters. A family match
    // must therefore try the exact name before it compares letters.
    QTest::newRow("digits dropped") << "Wingdings 2" << "Wingdings";
    QTest::newRow("punctuation dropped") << "Foo-Bar_Baz.(x)" << "FooBarBazx";
    // Just the space goes. A filter that knew ASCII letters alone would return an empty string
    // here.
    QTest::newRow("letters of other scripts kept") << QStringLiteral("\uFF2D\uFF33 \u660E\u671D")
                                                   << QStringLiteral("\uFF2D\uFF33\u660E\u671D");
    // An empty result is possible for a name that is not empty, and installedFamilyMatch has to
    // cope with it.
    QTest::newRow("no letters") << "1942" << "";
}

void tst_FontResolver::lettersOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, letters);
    QCOMPARE(VLMFontResolver::lettersOnly(name), letters);
}

// The rows follow the match from strict to loose: the exact name, the same letters, the longest
// family that the name begins with, and last a family that begins with the name. An empty answer
// means that nothing matched.
void tst_FontResolver::installedFamilyMatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");

    QTest::newRow("exact name") << "Wingdings 2" << "Wingdings 2";
    QTest::newRow("same letters") << "TimesNewRoman" << "Times New Roman";
    QTest::newRow("same letters, other punctuation") << "Times-New-Roman" << "Times New Roman";
    // The name is longer than the family here; in the next row it is the other way round, and
    // "Times" is completed to "Times New Roman".
    QTest::newRow("longest family the name starts with") << "Times New Roman PS MT" << "Times New Roman";
    QTest::newRow("family that starts with the name") << "Times" << "Times New Roman";
    // When several families of equal length begin with the name, the first in key order wins,
    // which keeps the answer the same from run to run.
    QTest::newRow("equally long families: first in key order") << "Demo" << "Demo Alpha";
    QTest::newRow("prefix match is case-sensitive") << "times" << "";
    // The family "1942" has no letters. Its letter form is the empty string, which is a prefix of
    // any name, so such a family must be compared by its full name or it would also catch
    // "Helvetica" below.
    QTest::newRow("family without letters by its name") << "1942 Edition" << "1942";
    QTest::newRow("family without letters by a prefix") << "194" << "1942";
    // This is the reverse trap: the letter form of "12" is empty, and each family would count as
    // beginning with it.
    QTest::newRow("name without letters matches no family") << "12" << "";
    QTest::newRow("other script") << QStringLiteral("\uFF2D\uFF33") << QStringLiteral("\uFF2D\uFF33 \u660E\u671D");
    QTest::newRow("nothing alike") << "Helvetica" << "";
    QTest::newRow("empty name") << "" << "";
}

void tst_FontResolver::installedFamilyMatch()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QCOMPARE(VLMFontResolver::installedFamilyMatch(name), family);
}

// The flag does not simply say whether the name changed. "Times" turned into "Times New Roman"
// counts as found, while "Helvetica" turned into "Arial" does not.
void tst_FontResolver::resolveFontFamily_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("styleHint");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("found");

    QTest::newRow("installed family") << "Arial" << int(QFont::AnyStyle) << "Arial" << true;
    QTest::newRow("Times finds Times New Roman") << "Times" << int(QFont::Serif) << "Times New Roman" << true;
    QTest::newRow("Courier becomes Courier Prime") << "Courier" << int(QFont::TypeWriter) << "Courier Prime" << true;
    // The prefix match is case-sensitive and would miss this spelling, so Courier needs a rule of
    // its own that ignores case.
    QTest::newRow("COURIER in any case") << "COURIER" << int(QFont::AnyStyle) << "Courier Prime" << true;
    QTest::newRow("Helvetica becomes Arial") << "Helvetica" << int(QFont::SansSerif) << "Arial" << false;
    // The full name is not known, so the part before the hyphen is resolved in its place:
    // "Helvetica" leads to "Arial", and its flag of false is passed on.
    QTest::newRow("Helvetica-Bold through its prefix") << "Helvetica-Bold" << int(QFont::SansSerif) << "Arial" << false;
    QTest::newRow("installed prefix of a hyphenated name") << "Arial-BoldMT" << int(QFont::AnyStyle) << "Arial" << true;
    // With no family to be found, the style hint picks the substitute. The hints of QFont run from
    // 0 (SansSerif) to 8 (Fantasy), and these rows cover that whole range.
    QTest::newRow("missing family, Serif") << "Nonesuch" << int(QFont::Serif) << "Times New Roman" << false;
    QTest::newRow("missing family, SansSerif") << "Nonesuch" << int(QFont::SansSerif) << "Arial" << false;
    QTest::newRow("missing family, AnyStyle") << "Nonesuch" << int(QFont::AnyStyle) << "Arial" << false;
    QTest::newRow("missing family, System") << "Nonesuch" << int(QFont::System) << "Arial" << false;
    QTest::newRow("missing family, TypeWriter") << "Nonesuch" << int(QFont::TypeWriter) << "Courier Prime" << false;
    QTest::newRow("missing family, Monospace") << "Nonesuch" << int(QFont::Monospace) << "Courier Prime" << false;
    QTest::newRow("missing family, Decorative") << "Nonesuch" << int(QFont::Decorative) << "Segoe Script" << false;
    QTest::newRow("missing family, Cursive") << "Nonesuch" << int(QFont::Cursive) << "Segoe Script" << false;
    QTest::newRow("missing family, Fantasy") << "Nonesuch" << int(QFont::Fantasy) << "Segoe Script" << false;
    // A hint outside 0 to 8 has no substitute and the name is returned as it came. The three rows
    // test just above the range, far above it and below zero, so a table lookup needs a check at
    // both ends.
    QTest::newRow("missing family, hint above 8") << "Nonesuch" << 9 << "Nonesuch" << false;
    QTest::newRow("missing family, huge hint") << "Nonesuch" << INT_MAX << "Nonesuch" << false;
    QTest::newRow("missing family, negative hint") << "Nonesuch" << -1 << "Nonesuch" << false;
    QTest::newRow("missing prefix of a hyphenated name") << "Nonesuch-Bold" << int(QFont::Serif) << "Times New Roman" << false;
    QTest::newRow("empty name") << "" << int(QFont::AnyStyle) << "" << false;
    // The part before the hyphen is empty and stays empty here. fontFromEntryName treats the same
    // name differently, because it drops empty parts first.
    QTest::newRow("empty prefix") << "-Bold" << int(QFont::AnyStyle) << "" << false;
}

void tst_FontResolver::resolveFontFamily()
{
    QFETCH(QString, name);
    QFETCH(int, styleHint);
    QFETCH(QString, family);
    QFETCH(bool, found);
    bool isFound = !found;
    QCOMPARE(VLMFontResolver::resolveFontFamily(name, styleHint, isFound), family);
    QCOMPARE(isFound, found);
}

// The first column is the family that the catalogue answers with when the requested one is
// missing. If that is a dialog font, the substitute for the hint is used, here "Times New Roman"
// for Serif; with another fallback the name is kept.
void tst_FontResolver::dialogFontFallback_data()
{
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");

    QTest::newRow("MS Shell Dlg 2 stands for a missing family")
        << "MS Shell Dlg 2" << "Nonesuch" << "Times New Roman";
    QTest::newRow("dialog font in other letter case") << "ms shell dlg" << "Nonesuch" << "Times New Roman";
    QTest::newRow("Segoe UI stands for a missing family") << "Segoe UI" << "Nonesuch" << "Times New Roman";
    // A request for the dialog font itself is honoured, even though the fallback "MS Shell Dlg 2"
    // is not quite the same name.
    QTest::newRow("asking for MS Shell Dlg itself") << "MS Shell Dlg 2" << "MS Shell Dlg" << "MS Shell Dlg";
    QTest::newRow("asking for Segoe UI itself") << "Segoe UI" << "Segoe UI" << "Segoe UI";
    // The fallback is recognised in any letter case, but the requested name is not: "ms shell dlg"
    // is treated as a missing family and gets the substitute.
    QTest::newRow("asking for the dialog font in other case") << "MS Shell Dlg 2" << "ms shell dlg" << "Times New Roman";
    QTest::newRow("another fallback family keeps the name") << "DejaVu Serif" << "Nonesuch" << "Nonesuch";
    // Helvetica becomes Arial whatever the fallback is, so this replacement does not depend on the
    // dialog font rule or on the Serif hint.
    QTest::newRow("Helvetica kept as Arial by another fallback") << "DejaVu Sans" << "Helvetica" << "Arial";
}

void tst_FontResolver::dialogFontFallback()
{
    QFETCH(QString, fallback);
    QFETCH(QString, name);
    QFETCH(QString, family);
    std::unique_ptr<FixedFontCatalogue> catalogue = FixedFontCatalogue::standard();
    // The fallback is set while the test still owns the catalogue, before the resolver can have
    // asked it anything.
    catalogue->fallback = fallback;
    useCatalogue(std::move(catalogue));
    bool found = true;
    QCOMPARE(VLMFontResolver::resolveFontFamily(name, QFont::Serif, found), family);
    QVERIFY(!found);
}

// Looks at the question put to the catalogue rather than at the answer, since a wrong attribute in
// the request could change which font the platform picks.
void tst_FontResolver::matchingRequest()
{
    FixedFontCatalogue *catalogue = useCatalogue();
    bool found = false;
    VLMFontResolver::resolveFontFamily(QStringLiteral("Times"), QFont::Serif, found);
    QCOMPARE(catalogue->matchRequests.size(), 1);
    const QFont request = catalogue->matchRequests.first();
    // The name was already completed from "Times" before the catalogue was asked.
    QCOMPARE(request.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(request.styleHint(), QFont::Serif);
    QCOMPARE(request.styleStrategy(), QFont::PreferDefault);
    QVERIFY(!request.italic());
    // The resolve mask of a QFont records which attributes were set explicitly. Size and weight
    // must stay unset, because this request settles the family alone; the weight is chosen
    // separately from the styles that the family offers.
    QVERIFY(!(fontResolveMask(request) & (QFont::SizeResolved | QFont::WeightResolved)));
}

void tst_FontResolver::availableWeights_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<WeightSet>("weights");

    QTest::newRow("regular and bold") << "Arial" << WeightSet{50, 75};
    QTest::newRow("light and bold") << "Light Sans" << WeightSet{25, 75};
    // Zero is a real weight, so it must not be taken for "no weight known".
    QTest::newRow("thin counts") << "Thin Black" << WeightSet{0, 87};
    // When nothing is known about a family, light, normal and bold are assumed. A missing family
    // and an empty name get the same set, so the result is not empty in these cases.
    QTest::newRow("no known weight") << "No Weights" << WeightSet{25, 50, 75};
    QTest::newRow("not installed") << "Nonesuch" << WeightSet{25, 50, 75};
    QTest::newRow("empty family") << "" << WeightSet{25, 50, 75};
}

void tst_FontResolver::availableWeights()
{
    QFETCH(QString, family);
    QFETCH(WeightSet, weights);
    QCOMPARE(VLMFontResolver::availableWeights(family), weights);
}

// The answer need not be a weight that the family offers, and it is not always the nearest one.
// Requests for normal and bold have rules of their own, and the rows pin down where those rules
// end and the search by distance begins.
void tst_FontResolver::closestAvailableWeight_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("weight");

    QTest::newRow("offered bold") << "Arial" << 75 << 75;
    QTest::newRow("offered normal") << "Arial" << 50 << 50;
    // 25 and 75 are equally far from 50. The light weight takes the place of the missing normal
    // one, so normal and bold text stay distinct.
    QTest::newRow("light and bold: normal gets light") << "Light Sans" << 50 << 25;
    QTest::newRow("light and bold: semilight gets light") << "Light Sans" << 36 << 25;
    QTest::newRow("light and bold: semibold gets bold") << "Light Sans" << 63 << 75;
    QTest::newRow("regular and semibold: bold gets semibold") << "Semi Serif" << 75 << 63;
    QTest::newRow("regular and semibold: black gets semibold") << "Semi Serif" << 87 << 63;
    // Light may stand in for normal but thin may not: 50 is returned although the family offers
    // just 0 and 87. The next row shows that 0 is still used when something light is asked for.
    QTest::newRow("thin is no normal weight") << "Thin Black" << 50 << 50;
    QTest::newRow("thin serves a light request") << "Thin Black" << 25 << 0;
    // 30 lies midway between 0 and 60, and the tie goes to the lighter weight.
    QTest::newRow("equal distance keeps the lighter") << "Thin Sixty" << 30 << 0;
    QTest::newRow("bold gets the next heavier") << "Light Black" << 75 << 87;
    // Medium is too close to normal to pass for bold, so 75 comes back even though the family does
    // not have it. Two rows down, semibold at 63 is accepted for the same request.
    QTest::newRow("bold never gets medium") << "Light Medium" << 75 << 75;
    QTest::newRow("normal gets medium as nearest") << "Medium Semibold" << 50 << 57;
    QTest::newRow("bold gets semibold as nearest") << "Medium Semibold" << 75 << 63;
    // A lone heavy weight serves bold requests and leaves normal at 50. A lone light weight does
    // the opposite: it serves normal and leaves bold at 75.
    QTest::newRow("one heavy weight: normal request") << "Heavy Only" << 50 << 50;
    QTest::newRow("one heavy weight: bold request") << "Heavy Only" << 75 << 87;
    QTest::newRow("one light weight: normal request") << "Light Only" << 50 << 25;
    QTest::newRow("one light weight: bold request") << "Light Only" << 75 << 75;
    // The assumed set is 25, 50 and 75. 63 is 12 away from 75 and 13 away from 50, so bold wins.
    QTest::newRow("unknown weights: semibold") << "No Weights" << 63 << 75;
    // 25 would be nearer, at 11 against 14, yet the expected answer is 50. A plain nearest search
    // over the assumed set would fail this row.
    QTest::newRow("unknown weights: semilight") << "No Weights" << 36 << 50;
    QTest::newRow("not installed: black") << "Nonesuch" << 87 << 75;
    // An empty family gives 50 even for a bold request, although availableWeights returns the
    // assumed set for it.
    QTest::newRow("empty family") << "" << 75 << 50;
    QTest::newRow("largest request") << "Arial" << INT_MAX << 75;
    // INT_MIN minus 50 does not fit in an int, so a distance computed in int would overflow. The
    // requests at both ends of the range must still end on an ordinary weight.
    QTest::newRow("smallest request") << "Arial" << INT_MIN << 50;
    QTest::newRow("smallest request, no normal weight") << "Heavy Only" << INT_MIN << 50;
    QTest::newRow("largest request, nearest search") << "Light Medium" << INT_MAX << 75;
}

void tst_FontResolver::closestAvailableWeight()
{
    QFETCH(QString, family);
    QFETCH(int, requested);
    QFETCH(int, weight);
    QCOMPARE(VLMFontResolver::closestAvailableWeight(family, requested), weight);
    // The second answer comes from the cache and is the same.
    QCOMPARE(VLMFontResolver::closestAvailableWeight(family, requested), weight);
}

// An entry name has up to three parts separated by hyphens: the family, a run of style words and a
// style name. The weight column holds what the resolved family can offer, which may differ from
// the weight named in the entry.
void tst_FontResolver::fontFromEntryName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("styleHint");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("styleName");

    // Read from a default QFont, so the rows do not rely on the number Qt uses for an unset
    // stretch.
    const int none = QFont().stretch();
    // Qt Test compares the type of each cell with that of its column, so the enum values are
    // turned into int before they go into the rows.
    const int upright = QFont::StyleNormal;
    const int italic = QFont::StyleItalic;
    const int oblique = QFont::StyleOblique;
    const int any = QFont::AnyStyle;

    QTest::newRow("plain family") << "Arial" << any << "Arial" << true << 50 << upright << none << false << false << "";
    // The weight is looked up for the substitute: Arial offers 75, so bold survives although
    // Helvetica was not found.
    QTest::newRow("Helvetica-Bold") << "Helvetica-Bold" << int(QFont::SansSerif) << "Arial" << false << 75 << upright
                                    << none << false << false << "";
    QTest::newRow("BoldItalic") << "Arial-BoldItalic" << any << "Arial" << true << 75 << italic << none
                                << false << false << "";
    // The weight word is matched in any case and the slope word is not, so one string gives a bold
    // but upright font.
    QTest::newRow("italic is case-sensitive") << "Arial-bolditalic" << any << "Arial" << true << 75 << upright << none
                                              << false << false << "";
    QTest::newRow("Oblique") << "Arial-Oblique" << any << "Arial" << true << 50 << oblique << none << false
                             << false << "";
    QTest::newRow("italic wins over oblique") << "Arial-ItalicOblique" << any << "Arial" << true << 50
                                              << italic << none << false << false << "";
    // "SemiCondensed" contains "Condensed", so the compound words have to be tried before the
    // plain one, or the result would be 75 instead of 87. The expanded words have the same
    // overlap.
    QTest::newRow("SemiCondensed") << "Arial-SemiCondensed" << any << "Arial" << true << 50 << upright << 87 << false
                                   << false << "";
    QTest::newRow("Condensed") << "Arial-Condensed" << any << "Arial" << true << 50 << upright << 75 << false << false
                               << "";
    QTest::newRow("UltraCondensed") << "Arial-UltraCondensed" << any << "Arial" << true << 50 << upright << 50 << false
                                    << false << "";
    QTest::newRow("ExtraCondensed") << "Arial-ExtraCondensed" << any << "Arial" << true << 50 << upright << 62 << false
                                    << false << "";
    QTest::newRow("SemiExpanded") << "Arial-SemiExpanded" << any << "Arial" << true << 50 << upright << 112 << false
                                  << false << "";
    QTest::newRow("Expanded") << "Arial-Expanded" << any << "Arial" << true << 50 << upright << 125 << false << false
                              << "";
    QTest::newRow("ExtraExpanded") << "Arial-ExtraExpanded" << any << "Arial" << true << 50 << upright << 150 << false
                                   << false << "";
    QTest::newRow("UltraExpanded") << "Arial-UltraExpanded" << any << "Arial" << true << 50 << upright << 200 << false
                                   << false << "";
    // "Unstretched" ends the search, so the "Condensed" after it has no effect and the stretch
    // stays unset.
    QTest::newRow("Unstretched stops the stretch words") << "Arial-UnstretchedCondensed" << any << "Arial" << true << 50
                                                         << upright << none << false << false << "";
    QTest::newRow("stretch words are case-sensitive") << "Arial-condensed" << any << "Arial" << true << 50 << upright
                                                      << none << false << false << "";
    QTest::newRow("strike-out and underline in any case") << "Arial-strikeoutUNDERLINE" << any << "Arial" << true << 50
                                                          << upright << none << true << true << "";
    // Just the second part is searched for style words. "Light" gives 25, while "Oblique" in third
    // place becomes the style name and leaves the font upright.
    QTest::newRow("third part is the style name") << "Light Sans-Light-Oblique" << any << "Light Sans" << true << 25
                                                  << upright << none << false << false << "Oblique";
    // Without a style part the weight starts at 50, and closestAvailableWeight turns it into the
    // 25 that this family has. The next two rows reach the same result through an unrecognised and
    // an explicit normal weight.
    QTest::newRow("normal request on a light family") << "Light Sans" << any << "Light Sans" << true << 25 << upright
                                                      << none << false << false << "";
    QTest::newRow("unrecognised style on a light family") << "Light Sans-Italic" << any << "Light Sans" << true << 25
                                                          << italic << none << false << false << "";
    QTest::newRow("regular named on a light family") << "Light Sans-Regular" << any << "Light Sans" << true << 25
                                                     << upright << none << false << false << "";
    // 75 is asked for and 63 is the boldest on offer, as in the table for closestAvailableWeight.
    QTest::newRow("bold on regular and semibold") << "Semi Serif-Bold" << any << "Semi Serif" << true << 63 << upright
                                                  << none << false << false << "";
    QTest::newRow("light not offered") << "Arial-Light" << any << "Arial" << true << 50 << upright << none << false
                                       << false << "";
    QTest::newRow("missing family with a style") << "Nonesuch-Bold" << int(QFont::Serif) << "Times New Roman" << false
                                                 << 75 << upright << none << false << false << "";
    // With the empty part dropped, "Bold" moves into first place and is taken as the family. It is
    // not installed, so the hint gives "Arial", and the weight stays 50 because no style part is
    // left.
    QTest::newRow("leading hyphen") << "-Bold" << any << "Arial" << false << 50 << upright << none << false << false
                                    << "";
    // If the empty part were kept, it would count as the style and "Bold" would end up as the
    // style name, with a weight of 50.
    QTest::newRow("empty parts dropped") << "Arial--Bold" << any << "Arial" << true << 75 << upright << none << false
                                         << false << "";
}

void tst_FontResolver::fontFromEntryName()
{
    QFETCH(QString, name);
    QFETCH(int, styleHint);
    QFETCH(QString, family);
    QFETCH(bool, found);
    QFETCH(int, weight);
    QFETCH(int, style);
    QFETCH(int, stretch);
    QFETCH(bool, strikeOut);
    QFETCH(bool, underline);
    QFETCH(QString, styleName);

    bool isFound = false;
    const QFont font = VLMFontResolver::fontFromEntryName(name, styleHint, QFont(), isFound);
    QCOMPARE(font.family(), family);
    QCOMPARE(isFound, found);
    // The resolver counts on the Qt 5 scale while Qt 6 uses 1 to 1000, so the expected value is
    // converted before it is compared with the font's own.
    QCOMPARE(int(font.weight()), VLMQtCompat::toQtWeight(weight));
    QCOMPARE(int(font.style()), style);
    QCOMPARE(font.stretch(), stretch);
    QCOMPARE(font.strikeOut(), strikeOut);
    QCOMPARE(font.underline(), underline);
    QCOMPARE(font.styleName(), styleName);
}

// An empty name yields a default font, not the base font, and counts as found.
void tst_FontResolver::emptyEntryName()
{
    // Size and boldness differ from the defaults, so returning the base by mistake would not pass
    // the comparison.
    QFont base(QStringLiteral("Arial"), 31);
    base.setBold(true);
    bool found = true;
    const QFont font = VLMFontResolver::fontFromEntryName(QString(), QFont::Serif, base, found);
    QCOMPARE(font, QFont());
    QVERIFY(found);
}

// The entry decides family and weight, while size and fixed pitch come through from the base font.
void tst_FontResolver::entryKeepsBase()
{
    QFont base;
    base.setPointSizeF(17.5);
    base.setFixedPitch(true);
    base.setStyleHint(QFont::Serif, QFont::PreferDefault);
    bool found = false;
    const QFont font = VLMFontResolver::fontFromEntryName(QStringLiteral("Times-Bold"), QFont::Serif, base, found);
    QVERIFY(found);
    QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(int(font.weight()), VLMQtCompat::toQtWeight(75));
    QCOMPARE(font.pointSizeF(), 17.5);
    QVERIFY(font.fixedPitch());
    QCOMPARE(font.styleHint(), QFont::Serif);
}

// A call to match() marks a name that had to be resolved, so a counter that stands still means
// that the answer came from the cache.
void tst_FontResolver::resolutionIsCachedPerNameAndHint()
{
    FixedFontCatalogue *catalogue = useCatalogue();
    bool found = false;
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch-Bold"), QFont::Serif, found),
             QStringLiteral("Times New Roman"));
    // One question is enough for the hyphenated name: its family is resolved under the prefix
    // "Nonesuch", and the full name takes over that answer.
    QCOMPARE(catalogue->matchCalls, 1);

    // The prefix was resolved with its own key on the way.
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch"), QFont::Serif, found),
             QStringLiteral("Times New Roman"));
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch-Bold"), QFont::Serif, found),
             QStringLiteral("Times New Roman"));
    QCOMPARE(catalogue->matchCalls, 1);

    // Another hint is another key.
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch"), QFont::Decorative, found),
             QStringLiteral("Segoe Script"));
    QCOMPARE(catalogue->matchCalls, 2);

    // The found flag comes back from the cache too.
    found = false;
    VLMFontResolver::resolveFontFamily(QStringLiteral("Times"), QFont::Serif, found);
    // The flag is cleared again so that the true checked below can come from the second call
    // alone. The counter then rises from 2 to 3 for both calls together.
    found = false;
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Times"), QFont::Serif, found),
             QStringLiteral("Times New Roman"));
    QVERIFY(found);
    QCOMPARE(catalogue->matchCalls, 3);

    // Name and hint are kept apart: "Nonesuch1" with hint 0 is not "Nonesuch" with hint 10.
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch1"), QFont::SansSerif, found),
             QStringLiteral("Arial"));
    // SansSerif is 0, so gluing name and hint together would give "Nonesuch10" for both questions,
    // and this one would wrongly get the cached "Arial".
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch"), 10, found), QStringLiteral("Nonesuch"));
}

// The family list is read once and then serves later matches, so two different names cost one call
// to families().
void tst_FontResolver::familiesAreReadOnce()
{
    FixedFontCatalogue *catalogue = useCatalogue();
    QCOMPARE(VLMFontResolver::installedFamilyMatch(QStringLiteral("Arial")), QStringLiteral("Arial"));
    QCOMPARE(VLMFontResolver::installedFamilyMatch(QStringLiteral("Times")), QStringLiteral("Times New Roman"));
    QCOMPARE(catalogue->familiesCalls, 1);

    // A family installed later stays unknown until the caches are dropped.
    catalogue->add(QStringLiteral("Late Arrival"), {{QStringLiteral("Regular"), 50}});
    QCOMPARE(VLMFontResolver::installedFamilyMatch(QStringLiteral("Late Arrival")), QString());
    QCOMPARE(catalogue->familiesCalls, 1);

    // Clearing the caches keeps the same catalogue, and its counter goes on from 1 to 2.
    VLMFontResolver::clearCaches();
    QCOMPARE(VLMFontResolver::installedFamilyMatch(QStringLiteral("Late Arrival")), QStringLiteral("Late Arrival"));
    QCOMPARE(catalogue->familiesCalls, 2);
}

// Once a weight has been worked out for a family, the same question must not reach the catalogue
// again.
void tst_FontResolver::weightsAreCachedPerFamilyAndWeight()
{
    FixedFontCatalogue *catalogue = useCatalogue();
    QCOMPARE(VLMFontResolver::closestAvailableWeight(QStringLiteral("Semi Serif"), 75), 63);
    const int stylesCalls = catalogue->stylesCalls;
    // The number of weight questions is recorded rather than fixed, as this test cares just that
    // it does not grow.
    const int weightCalls = catalogue->weightCalls;
    QCOMPARE(stylesCalls, 1);

    // The answer stays even when the family changes afterwards.
    catalogue->add(QStringLiteral("Semi Serif"), {{QStringLiteral("Bold"), 75}});
    QCOMPARE(VLMFontResolver::closestAvailableWeight(QStringLiteral("Semi Serif"), 75), 63);
    QCOMPARE(catalogue->stylesCalls, stylesCalls);
    QCOMPARE(catalogue->weightCalls, weightCalls);
}

// Two caches are under test, one for the style names of a family and one for its weights. A
// question goes to the weights first and reaches the style names when the weights are missing, so
// the two can drop different families.
void tst_FontResolver::styleCachesKeepFifteenFamilies()
{
    // This starts from an empty catalogue, so the counters reflect these families alone. Seventeen
    // are needed: fifteen to fill the caches and two more to push others out.
    std::unique_ptr<FixedFontCatalogue> many(new FixedFontCatalogue);
    QStringList families;
    for (int i = 0; i < 17; ++i) {
        families.append(QStringLiteral("Family %1").arg(i, 2, 10, QLatin1Char('0')));
        many->add(families.last(), {{QStringLiteral("Regular"), 50}, {QStringLiteral("Bold"), 75}});
    }
    FixedFontCatalogue *catalogue = useCatalogue(std::move(many));
    auto ask = [](const QString &family) { return VLMFontResolver::availableWeights(family); };

    for (int i = 0; i < 15; ++i)
        QCOMPARE(ask(families.at(i)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 15);
    // Two styles per family make 2 × 15 = 30 weight questions. Below, a rise of 2 means that one
    // family's weights were read again.
    QCOMPARE(catalogue->weightCalls, 30);

    // All fifteen are kept; asking for family 0 makes it the most recent.
    QCOMPARE(ask(families.at(0)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 15);
    QCOMPARE(catalogue->weightCalls, 30);

    // A sixteenth family drops the least recently used from each cache:
    // family 1 from the weights, family 0 from the style names, which
    // family 0's second question did not reach.
    QCOMPARE(ask(families.at(15)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 16);
    QCOMPARE(catalogue->weightCalls, 32);

    // Family 1 lost its weights but still has its style names.
    QCOMPARE(ask(families.at(1)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 16);
    QCOMPARE(catalogue->weightCalls, 34);

    // Family 0 still has its weights.
    QCOMPARE(ask(families.at(0)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 16);
    QCOMPARE(catalogue->weightCalls, 34);

    // Family 2 was dropped from the weights by family 1 and from the style
    // names by family 16.
    QCOMPARE(ask(families.at(16)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 17);
    // Both caches have lost this family, so its style names are read again and the counter moves
    // from 17 to 18.
    QCOMPARE(ask(families.at(2)), WeightSet({50, 75}));
    QCOMPARE(catalogue->stylesCalls, 18);
}

// A platform that answers only with installed families can answer a missing
// one with a dialog font only when one is installed: otherwise matching
// (a search through every font of the system) is not asked.
void tst_FontResolver::matchingAskedOnlyForADialogFont_data()
{
    QTest::addColumn<bool>("installedOnly");
    QTest::addColumn<QString>("installed");  // a family added to the standard ones
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("matchCalls");

    QTest::newRow("dialog font for any family: asked") << false << QString() << "Times New Roman" << 1;
    QTest::newRow("installed families only, no dialog font: not asked") << true << QString() << "Nonesuch" << 0;
    QTest::newRow("installed families only, Segoe UI installed: asked")
        << true << "Segoe UI" << "Times New Roman" << 1;
    // The installed family is spelled in lower case, so the check for a dialog font must ignore
    // case.
    QTest::newRow("installed families only, MS Shell Dlg 2 installed: asked")
        << true << "ms shell dlg 2" << "Times New Roman" << 1;
    // Sharing the word "Segoe" is not enough. Here the name is kept without a single question.
    QTest::newRow("installed families only, a family like the dialog font: not asked")
        << true << "Segoe Print" << "Nonesuch" << 0;
}

void tst_FontResolver::matchingAskedOnlyForADialogFont()
{
    QFETCH(bool, installedOnly);
    QFETCH(QString, installed);
    QFETCH(QString, family);
    QFETCH(int, matchCalls);
    // The changes are made before the catalogue is installed, so the resolver does not see a
    // half-prepared one.
    std::unique_ptr<FixedFontCatalogue> standard = FixedFontCatalogue::standard();
    standard->installedOnly = installedOnly;
    // Rows with a null string use the standard families as they are.
    if (!installed.isEmpty())
        standard->add(installed, {{QStringLiteral("Regular"), 50}});
    FixedFontCatalogue *catalogue = useCatalogue(std::move(standard));
    bool found = true;
    QCOMPARE(VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch"), QFont::Serif, found), family);
    QVERIFY(!found);
    QCOMPARE(catalogue->matchCalls, matchCalls);
}

// The answers for names are kept up to 8192 names; the next one starts the
// cache again, and a name asked before is resolved anew, the same.
void tst_FontResolver::answerCacheIsBounded()
{
    FixedFontCatalogue *catalogue = useCatalogue();
    constexpr int bound = 8192;
    // Each number gives a different missing family and therefore one call to match(). The names
    // have no hyphen, so each takes one place in the cache; a hyphenated name would also store its
    // prefix.
    auto resolve = [](int i) {
        bool found = true;
        return VLMFontResolver::resolveFontFamily(QStringLiteral("Nonesuch %1").arg(i), QFont::Serif, found);
    };
    for (int i = 0; i < bound; ++i)
        QCOMPARE(resolve(i), QStringLiteral("Times New Roman"));
    QCOMPARE(catalogue->matchCalls, bound);
    // At exactly 8192 names the first one is still there, so the limit itself is within bounds.
    QCOMPARE(resolve(0), QStringLiteral("Times New Roman"));
    QCOMPARE(catalogue->matchCalls, bound);

    QCOMPARE(resolve(bound), QStringLiteral("Times New Roman"));
    QCOMPARE(catalogue->matchCalls, bound + 1);
    // Name 0 was asked for recently, so a cache that dropped its least recently used entry would
    // still hold it. The second extra call shows that the whole cache was started again.
    QCOMPARE(resolve(0), QStringLiteral("Times New Roman"));
    QCOMPARE(catalogue->matchCalls, bound + 2);
}

// The system's catalogue, against the fonts the project's set-up installs
// (fonts-dejavu-core and fonts-liberation2).
void tst_FontResolver::systemCatalogue()
{
    VLMFontResolver::setCatalogue(nullptr);
    const VLMFontCatalogue &system = VLMFontResolver::catalogue();
    // The cast confirms that null selects the system catalogue and does not leave the fixed one
    // from init() in place.
    QVERIFY(dynamic_cast<const VLMSystemFontCatalogue *>(&system));

    const QStringList families = system.families();
    // The family name doubles as the failure message, so a machine without one of these fonts
    // reports which one is missing.
    for (const char *family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans",
                               "Liberation Serif", "Liberation Mono"})
        QVERIFY2(families.contains(QLatin1String(family)), family);

    const QStringList styles = system.styles(QStringLiteral("Liberation Sans"));
    for (const char *style : {"Regular", "Bold", "Italic", "Bold Italic"})
        QVERIFY2(styles.contains(QLatin1String(style)), style);
    QCOMPARE(system.weight(QStringLiteral("Liberation Sans"), QStringLiteral("Regular")), 50);
    QCOMPARE(system.weight(QStringLiteral("Liberation Sans"), QStringLiteral("Bold")), 75);
    QCOMPARE(system.weight(QStringLiteral("DejaVu Serif"), QStringLiteral("Bold")), 75);
    QVERIFY(system.styles(QStringLiteral("Nonesuch Qzxw")).isEmpty());

    // Both requests use the strategy PreferDefault, as the resolver's own request does in
    // matchingRequest.
    QFont installed(QStringLiteral("Liberation Serif"));
    installed.setStyleHint(QFont::AnyStyle, QFont::PreferDefault);
    const VLMFontCatalogue::Match exact = system.match(installed);
    QCOMPARE(exact.family, QStringLiteral("Liberation Serif"));
    QVERIFY(exact.exact);

    QFont missing(QStringLiteral("Nonesuch Qzxw"));
    missing.setStyleHint(QFont::Serif, QFont::PreferDefault);
    const VLMFontCatalogue::Match fallback = system.match(missing);
    // A missing family must still be answered with some other font and be marked as not exact.
    // Which font that is depends on the platform, so no name is expected here.
    QVERIFY(!fallback.exact);
    QVERIFY(!fallback.family.isEmpty());
    QVERIFY(fallback.family != missing.family());
}

// Each family in these rows offers regular and bold, which systemResolution confirms at its end.
// The weights in the last column follow from that.
void tst_FontResolver::systemResolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("weight");

    QTest::newRow("installed family") << "Liberation Sans" << "Liberation Sans" << true << 50;
    QTest::newRow("bold style of an installed family") << "DejaVu Serif-Bold" << "DejaVu Serif" << true << 75;
    QTest::newRow("same letters") << "DejaVuSansMono" << "DejaVu Sans Mono" << true << 50;
    QTest::newRow("light not offered") << "Liberation Mono-Light" << "Liberation Mono" << true << 50;
    // 63 is 12 away from bold and 13 away from normal, so 75 is expected.
    QTest::newRow("semibold served by bold") << "Liberation Serif-SemiBold" << "Liberation Serif" << true << 75;
}

void tst_FontResolver::systemResolution()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, found);
    QFETCH(int, weight);
    // init() has put the fixed catalogue in place for this row as well, so the system one has to
    // be selected again each time.
    VLMFontResolver::setCatalogue(nullptr);
    bool isFound = false;
    const QFont font = VLMFontResolver::fontFromEntryName(name, QFont::AnyStyle, QFont(), isFound);
    QCOMPARE(font.family(), family);
    QCOMPARE(isFound, found);
    QCOMPARE(int(font.weight()), VLMQtCompat::toQtWeight(weight));
    QCOMPARE(VLMFontResolver::availableWeights(family), WeightSet({50, 75}));
}

// On platforms whose fallback is not the dialog font, a missing family keeps
// its name; where it is, the style hint's substitute takes its place.
void tst_FontResolver::systemUnknownFamily()
{
    VLMFontResolver::setCatalogue(nullptr);
    const QString name = QStringLiteral("Nonesuch Qzxw");
    QFont request(name);
    request.setStyleHint(QFont::Serif, QFont::PreferDefault);
    // The platform is asked first what it would answer, with the same name and hint, because the
    // expected family depends on it.
    const QString fallback = VLMFontResolver::catalogue().match(request).family;
    // The test applies the resolver's rule for dialog fonts itself: either prefix, in any letter
    // case. A change to that rule must be made here too.
    const bool dialogFont = fallback.startsWith(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive)
        || fallback.startsWith(QLatin1String("Segoe UI"), Qt::CaseInsensitive);
    bool found = true;
    QCOMPARE(VLMFontResolver::resolveFontFamily(name, QFont::Serif, found),
             dialogFont ? QStringLiteral("Times New Roman") : name);
    QVERIFY(!found);
}

VLM_RTF_TEST_MAIN(tst_FontResolver)
#include "tst_fontresolver.moc"
