/*
 * Checks how the reader turns an RTF font table into fonts, code pages and a default character
 * format. Each _data function fills the rows that the test function of the same name fetches and
 * runs once per row. Results are read along two routes: readRtf gives the finished document, for
 * text and the formats on it, while parseReader keeps the reader's own state for what the document
 * does not show. Families are resolved through a catalogue shared by the whole process, which is
 * installed before the first test. A test that swaps it must put a standard one back before its
 * first check.
 */
#include "rtftest.h"
#include "format/fixedfontcatalogue.h"

#include "rtf/format/fontresolver.h"
#include "readerharness.h"
#include "rtf/textengine.h"

#include <QBuffer>

using CodePageMap = QMap<int, int>;
// Test columns need a registered metatype. The alias hides the comma of QMap<int, int>, which the
// preprocessor would take as the end of the macro's argument.
Q_DECLARE_METATYPE(CodePageMap)

namespace {

// What a property looks like on a format: absent, or its value.
enum Pitch { NoPitch = -1, Proportional = 0, Fixed = 1 };

// A read through the reader's own state, for what the document does not
// show: the font table, the code pages and the default character format,
// which starts from the document's default format.
std::unique_ptr<ReaderHarness> parseReader(const QByteArray &bytes,
                                           const QTextCharFormat &defaultFormat = QTextCharFormat())
{
    std::unique_ptr<ReaderHarness> parsed(new ReaderHarness);
    // This has to come before read(), because the reader takes its starting format from the
    // document. Set later, the Marker rows of defaultFont would find no Marker.
    VLMTextEngine::setDefaultCharFormat(&parsed->doc, defaultFormat);
    parsed->read(bytes);
    return parsed;
}

// Builds a format that none of the font tables here can produce, so that a default format left
// alone can be told from one that was replaced. The weight 12 is on Qt 5's scale of 0 to 99, where
// 50 is normal and 75 bold, and is converted to the scale of the Qt in use.
QTextCharFormat markerFormat()
{
    QTextCharFormat format;
    format.setProperty(familyProperty(), familyValue(QStringLiteral("Marker")));
    format.setProperty(QTextFormat::FontWeight, VLMQtCompat::toQtWeight(12));
    return format;
}

} // namespace

// Qt Test calls the private slots in the order they are declared and runs a function's _data slot
// first. The two tests without one, onlyFamilyAndPitchReachText and storedFonts, run once on a
// fixed input.
class tst_FontTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void bodyFont_data();
    void bodyFont();
    void onlyFamilyAndPitchReachText();
    void codePages_data();
    void codePages();
    void styleHints_data();
    void styleHints();
    void charsets_data();
    void charsets();
    void entryCodePages_data();
    void entryCodePages();
    void fontNumbers_data();
    void fontNumbers();
    void defaultFont_data();
    void defaultFont();
    void storedFonts();
    void longNames_data();
    void longNames();
    void invalidCharactersInNames_data();
    void invalidCharactersInNames();
    void oddInput_data();
    void oddInput();
};

// The catalogue is static state of the resolver, so setting it once serves every test. Without it
// the expected families would depend on the fonts installed on the machine.
void tst_FontTable::initTestCase()
{
    VLMFontResolver::setCatalogue(FixedFontCatalogue::standard());
}

// Runs once after the last test, not between tests, so longNames and invalidCharactersInNames have
// to restore the standard catalogue themselves.
void tst_FontTable::cleanupTestCase()
{
    VLMFontResolver::setCatalogue(nullptr);
}

// The run column is searched for in the document's text, so its letter must occur there only once.
// The family column holds the resolved name, not the one written in the table: Times comes out as
// Times New Roman, Helvetica as Arial and Courier as Courier Prime.
void tst_FontTable::bodyFont_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("family");  // empty: no family on the text
    QTest::addColumn<int>("pitch");

    // The body selects font 1 before font 0, so neither the first nor the last entry of the table
    // can pass by accident: x must be Arial and y Times New Roman.
    const QByteArray twoEntries = "{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}}\\f1 x\\f0 y}";
    QTest::newRow("entry groups") << twoEntries << "x" << "Arial" << int(Proportional);
    QTest::newRow("entry groups, second font") << twoEntries << "y" << "Times New Roman" << int(Proportional);

    // Without braces around the entries there are two ways for one to end, and each needs its row:
    // \f1 has to store entry 0 before it takes over the number, and the closing brace of the table
    // has to store entry 1.
    const QByteArray flat = "{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\froman Times;}\\f0 a\\f1 b}";
    QTest::newRow("flat table, entry ended by the next \\f") << flat << "a" << "Arial" << int(Proportional);
    QTest::newRow("flat table, entry ended by the table") << flat << "b" << "Times New Roman" << int(Proportional);

    // Missing families take the substitute of their entry's family class.
    const QByteArray flatClasses = "{\\rtf1{\\fonttbl\\f0\\fscript Nonesuch;\\f1\\froman Nonesuch;}\\f0 a\\f1 b}";
    // Entry 0 must be resolved while its own class still holds. If \froman of entry 1 were already
    // in force, a would get Times New Roman instead of Segoe Script.
    QTest::newRow("flat table keeps each entry's class") << flatClasses << "a" << "Segoe Script" << int(Proportional);
    QTest::newRow("flat table keeps each entry's class, second") << flatClasses << "b" << "Times New Roman"
                                                                 << int(Proportional);
    // A class set outside the table is inherited by the entry's group. With no class at all the
    // missing family would become Arial, as the next row shows.
    QTest::newRow("class given before the table") << QByteArray("{\\rtf1\\froman{\\fonttbl{\\f0 Nonesuch;}}\\f0 x}")
                                                  << "x" << "Times New Roman" << int(Proportional);
    // Here \froman belongs to the table's group, so closing the braces of entry 0 does not undo
    // it. Storing the entry has to clear it, or font 1 would become Times New Roman as well.
    QTest::newRow("class is reset after each entry")
        << QByteArray("{\\rtf1{\\fonttbl\\froman{\\f0 Nonesuch;}{\\f1 Nonesuch;}}\\f1 x}") << "x" << "Arial"
        << int(Proportional);

    // An undefined number changes nothing: b keeps the Arial set by \f0. In the next row nothing
    // was selected before, so no family property may appear.
    QTest::newRow("unknown font number keeps the family")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\f7 b}") << "b" << "Arial" << int(Proportional);
    QTest::newRow("no font table") << QByteArray("{\\rtf1\\f0 x}") << "x" << "" << int(NoPitch);
    QTest::newRow("font ends with its group") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\f0 a}b}") << "b" << ""
                                              << int(NoPitch);

    // The pitch comes from \fprq and not from the family: the Courier rows further down have no
    // \fprq1 and expect Proportional.
    QTest::newRow("fprq1 in an entry") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1 Courier;}}\\f0 x}") << "x"
                                       << "Courier Prime" << int(Fixed);
    QTest::newRow("fprq2 in an entry") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fprq2 Arial;}}\\f0 x}") << "x"
                                       << "Arial" << int(Proportional);
    QTest::newRow("pitch of an entry stays in the table") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fprq1 Arial;}}x}")
                                                          << "x" << "" << int(NoPitch);
    // In the body \fprq acts directly on the character format, with no font selected, so the pitch
    // is set while the family stays absent.
    QTest::newRow("fprq1 in the body") << QByteArray("{\\rtf1\\fprq1 x}") << "x" << "" << int(Fixed);
    QTest::newRow("fprq2 in the body") << QByteArray("{\\rtf1\\fprq2 x}") << "x" << "" << int(Proportional);
    // Values other than 1 and 2 take the property off the format. That is not the same as
    // Proportional, where the property is present and false.
    QTest::newRow("fprq0 removes the pitch") << QByteArray("{\\rtf1\\fprq1 a\\fprq0 x}") << "x" << "" << int(NoPitch);
    QTest::newRow("fprq3 removes the pitch") << QByteArray("{\\rtf1\\fprq1 a\\fprq3 x}") << "x" << "" << int(NoPitch);
    QTest::newRow("fprq after \\f overrides the font's pitch")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fprq1 Arial;}}\\f0\\fprq2 x}") << "x" << "Arial" << int(Proportional);

    // The nested \falt group closes before its entry does, so Arial is already stored under number
    // 3 when Nonesuch is looked up. A name that is not found must not overwrite a stored font,
    // while a found one does, as the next row shows with Times.
    QTest::newRow("alternative name registered first")
        << QByteArray("{\\rtf1{\\fonttbl{\\f3 Nonesuch{\\*\\falt Arial};}}\\f3 x}") << "x" << "Arial"
        << int(Proportional);
    QTest::newRow("found main name replaces the alternative")
        << QByteArray("{\\rtf1{\\fonttbl{\\f3 Times{\\*\\falt Arial};}}\\f3 x}") << "x" << "Times New Roman"
        << int(Proportional);
    // The same rule holds across tables: fonts of the first table stay registered, and a later
    // entry replaces one only if its name is found.
    QTest::newRow("second table: missing name keeps the font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\fonttbl{\\f0 Nonesuch;}}\\f0 x}") << "x" << "Arial"
        << int(Proportional);
    QTest::newRow("second table: found name replaces the font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\fonttbl{\\f0 Times;}}\\f0 x}") << "x" << "Times New Roman"
        << int(Proportional);
    QTest::newRow("empty entry keeps the font") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f0;}}\\f0 x}") << "x"
                                                << "Arial" << int(Proportional);
    // With nothing stored under the number yet, an empty entry registers a default QFont.
    // Selecting it therefore puts the application's family on the text.
    QTest::newRow("empty entry registers the default font") << QByteArray("{\\rtf1{\\fonttbl{\\f0;}}\\f0 x}") << "x"
                                                            << QFont().family() << int(Proportional);

    // Font numbers are plain signed integers. These three rows make sure that no negative or
    // extreme value is reserved as a marker for "no font".
    QTest::newRow("negative font number") << QByteArray("{\\rtf1{\\fonttbl{\\f-3 Arial;}}\\f-3 x}") << "x" << "Arial"
                                          << int(Proportional);
    QTest::newRow("largest font number") << QByteArray("{\\rtf1{\\fonttbl{\\f2147483647 Arial;}}\\f2147483647 x}")
                                         << "x" << "Arial" << int(Proportional);
    QTest::newRow("smallest font number") << QByteArray("{\\rtf1{\\fonttbl{\\f-2147483648 Arial;}}\\f-2147483648 x}")
                                          << "x" << "Arial" << int(Proportional);

    // The digits of the skipped group must not run into the name, or the lookup would be for
    // 02020603Arial.
    QTest::newRow("skipped group inside an entry")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0{\\*\\panose 02020603}Arial;}}\\f0 x}") << "x" << "Arial"
        << int(Proportional);
    // Only the part before the hyphen is the family, so this resolves as Helvetica does.
    QTest::newRow("PostScript name") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Helvetica-Bold;}}\\f0 x}") << "x"
                                     << "Arial" << int(Proportional);
    QTest::newRow("name without semicolon") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial}}\\f0 x}") << "x" << "Arial"
                                            << int(Proportional);
    // The space after \tab only ends the keyword. If the tab itself were dropped, the words would
    // join to TimesNew Roman.
    QTest::newRow("special characters are part of the name")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Times\\tab New Roman;}}\\f0 x}") << "x" << "Times New Roman"
        << int(Proportional);
    // Charset 128 means code page 932, where the bytes 82 6C and 82 72 are the fullwidth letters M
    // and S. The catalogue completes this short name to the full family.
    QTest::newRow("name decoded in its charset")
        << QByteArray("{\\rtf1{\\fonttbl{\\f2\\fcharset128 \\'82\\'6c\\'82\\'72;}}\\f2 x}") << "x"
        << QStringLiteral("\uFF2D\uFF33 \u660E\u671D") << int(Proportional);
    QTest::newRow("cpg leaves the name's code page") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1251 Caf\\'e9;}}\\f0 x}")
                                                     << "x" << QStringLiteral("Caf\u00e9") << int(Proportional);
    QTest::newRow("fcharset changes the name's code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Caf\\'e9;}}\\f0 x}") << "x" << "Arial" << int(Proportional);

    // An entry whose alternative name was registered from a nested group is
    // still ended by the next \f of a flat table.
    const QByteArray flatAlternative = "{\\rtf1{\\fonttbl\\f0 Times{\\*\\falt Arial};\\f1 Courier;}\\f0 a\\f1 b}";
    QTest::newRow("flat entry after an alternative name") << flatAlternative << "a" << "Times New Roman"
                                                          << int(Proportional);
    QTest::newRow("flat entry after an alternative name, next entry") << flatAlternative << "b" << "Courier Prime"
                                                                      << int(Proportional);
    const QByteArray flatAgain = "{\\rtf1{\\fonttbl\\f0 Arial;\\f1 Courier;}{\\fonttbl\\f0 Times;\\f1 Nonesuch;}"
                                 "\\f0 a\\f1 b}";
    QTest::newRow("second flat table: found name replaces") << flatAgain << "a" << "Times New Roman"
                                                            << int(Proportional);
    QTest::newRow("second flat table: missing name keeps") << flatAgain << "b" << "Courier Prime" << int(Proportional);
}

void tst_FontTable::bodyFont()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, run);
    QFETCH(QString, family);
    QFETCH(int, pitch);

    const RtfResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Checked before the format is looked up, so that lost text fails here and not as a wrong
    // format.
    QVERIFY(result.text().contains(run));
    const QTextCharFormat format = result.charFormatOf(run);
    // An absent family and an empty one would look the same through familyOf, so presence is
    // compared on its own.
    QCOMPARE(format.hasProperty(familyProperty()), !family.isEmpty());
    QCOMPARE(familyOf(format), family);
    QCOMPARE(format.hasProperty(QTextFormat::FontFixedPitch), pitch != NoPitch);
    // boolProperty returns false for a missing property too. Only the check above tells NoPitch
    // from Proportional.
    if (pitch != NoPitch)
        QCOMPARE(format.boolProperty(QTextFormat::FontFixedPitch), pitch == Fixed);
}

// The style words in the name are understood when the font is stored, as the weight 75 for
// Arial-Bold in defaultFont shows, but selecting the font with \f must not carry them to the text.
void tst_FontTable::onlyFamilyAndPitchReachText()
{
    const RtfResult result = readRtf("{\\rtf1{\\fonttbl{\\f0 Arial-BoldItalicUnderline-Narrow;}}\\f0 x}");
    QVERIFY(result.ok);
    const QTextCharFormat format = result.charFormatOf(QStringLiteral("x"));
    QCOMPARE(familyOf(format), QStringLiteral("Arial"));
    // The properties come from one enumeration but are cast to int so that the list has a type
    // hasProperty takes. A failure prints the number in hexadecimal, as Qt's documentation of
    // QTextFormat lists them.
    for (const int property : {int(QTextFormat::FontWeight), int(QTextFormat::FontItalic),
                               int(QTextFormat::FontUnderline), int(QTextFormat::TextUnderlineStyle),
                               int(QTextFormat::FontStyleName), int(QTextFormat::FontStretch)})
        QVERIFY2(!format.hasProperty(property), qPrintable(QString::number(property, 16)));
    QCOMPARE(result.text(), QStringLiteral("x"));
}

// Most rows use the byte E0 because its character gives the code page away: U+00E0 in 1252, U+0430
// in 1251 and U+03B0 in 1253.
void tst_FontTable::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("charset of the selected font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\'e0}")
                                                  << QStringLiteral("\u0430");
    // Font 0 has no code page of its own, so selecting it must drop the 1251 of font 1 and return
    // to the document's.
    QTest::newRow("font without code page: the document's")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}}\\f1\\'e0\\f0\\'e0}")
        << QStringLiteral("\u0430\u00e0");
    // Separates "no charset" from charset 0. The document is 1251 and font 1 is 1252, so the same
    // byte gives U+00E0 under \f1 and U+0430 under \f0. A fixed fallback to 1252 would fail here.
    QTest::newRow("document code page after a font without one")
        << QByteArray("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0 A;}{\\f1\\fcharset0 B;}}\\f1\\'e0\\f0\\'e0}")
        << QStringLiteral("\u00e0\u0430");
    // The two escaped bytes must be joined into one character before decoding: 82 A0 is a single
    // Hiragana letter in code page 932.
    QTest::newRow("double-byte charset") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 A;}}\\f0\\'82\\'a0}")
                                         << QStringLiteral("\u3042");
    QTest::newRow("cpg gives the code page") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1251 A;}}\\f0\\'e0}")
                                             << QStringLiteral("\u0430");
    QTest::newRow("code page ends with its group")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}}{\\f0\\'e0}\\'e0}") << QStringLiteral("\u0430\u00e0");
    // In a flat table \fcharset204 sits in the table's own group, so it is the end of that group
    // that has to bring the document's code page back.
    QTest::newRow("code page of the table ends with it")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fcharset204 A;}\\'e0}") << QStringLiteral("\u00e0");
    QTest::newRow("unknown font number keeps the code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}}\\f0\\'e0\\f9\\'e0}") << QStringLiteral("\u0430\u0430");
    QTest::newRow("fcharset in the body is ignored") << QByteArray("{\\rtf1\\fcharset204\\'e0}")
                                                     << QStringLiteral("\u00e0");
    QTest::newRow("cpg in the body is ignored") << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}}\\f0\\cpg1251\\'e0}")
                                                << QStringLiteral("\u00e0");
    QTest::newRow("last charset wins") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204\\fcharset161 A;}}\\f0\\'e0}")
                                       << QStringLiteral("\u03b0");
    // Name and code page are replaced independently. Nonesuch is not found, so the font stays
    // Arial, yet its code page changes from 1251 to 1253.
    QTest::newRow("second table replaces the code page of a kept font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}{\\fonttbl{\\f0\\fcharset161 Nonesuch;}}\\f0\\'e0}")
        << QStringLiteral("\u03b0");
    // Times stands directly in the table, outside an entry group, and must still be kept out of
    // the body.
    QTest::newRow("font-table text stays out of the document")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}\\f1 Times;}x}") << QStringLiteral("x");
}

void tst_FontTable::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const RtfResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.text(), text);
}

void tst_FontTable::styleHints_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("styleHint");

    // The documents have no body text, because the hint is read from the stored font and nothing
    // has to select it.
    const auto entry = [](const char *keyword) {
        return QByteArray("{\\rtf1{\\fonttbl{\\f0\\") + keyword + " Arial;}}}";
    };
    QTest::newRow("fnil") << entry("fnil") << 0 << int(QFont::AnyStyle);
    QTest::newRow("froman") << entry("froman") << 0 << int(QFont::Serif);
    QTest::newRow("fswiss") << entry("fswiss") << 0 << int(QFont::SansSerif);
    QTest::newRow("fmodern") << entry("fmodern") << 0 << int(QFont::TypeWriter);
    QTest::newRow("fscript") << entry("fscript") << 0 << int(QFont::Decorative);
    QTest::newRow("fdecor") << entry("fdecor") << 0 << int(QFont::Decorative);
    QTest::newRow("ftech") << entry("ftech") << 0 << int(QFont::TypeWriter);
    QTest::newRow("fbidi") << entry("fbidi") << 0 << int(QFont::AnyStyle);
    QTest::newRow("no class") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}}") << 0 << int(QFont::AnyStyle);

    const QByteArray groups = "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss Arial;}}}";
    QTest::newRow("entry groups, first") << groups << 0 << int(QFont::Serif);
    QTest::newRow("entry groups, second") << groups << 1 << int(QFont::SansSerif);
    const QByteArray flat = "{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\froman Times;}}";
    QTest::newRow("flat table, first") << flat << 0 << int(QFont::SansSerif);
    QTest::newRow("flat table, second") << flat << 1 << int(QFont::Serif);
}

void tst_FontTable::styleHints()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, number);
    QFETCH(int, styleHint);
    const auto parsed = parseReader(rtf);
    // Needed before value(), which returns a default QFont for a missing key. The hint of that
    // font is AnyStyle, so the rows for fnil, fbidi and no class would pass without an entry.
    QVERIFY(parsed->fonts.fontTable.contains(number));
    QCOMPARE(int(parsed->fonts.fontTable.value(number).styleHint()), styleHint);
    // The hint gathered for an entry must be back at its start value once the table is read, or it
    // would leak into an entry that names no class.
    QCOMPARE(parsed->fonts.fontStyleHint, int(QFont::AnyStyle));
}

void tst_FontTable::charsets_data()
{
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("codePage");

    // The last five charsets, from 3 to INT_MIN, are not known values and fall back to 1252.
    // Charset 1 is different: it is known and stored as code page 0.
    const QVector<QPair<int, int>> table = {
        {0, 1252},     {1, 0},        {2, 42},       {77, 10000},   {78, 10001},   {79, 10003},   {80, 10008},
        {81, 10002},   {82, 1252},    {83, 10005},   {84, 10004},   {85, 10006},   {86, 10081},   {87, 10021},
        {88, 10029},   {89, 10007},   {128, 932},    {129, 949},    {130, 1361},   {134, 936},    {136, 950},
        {161, 1253},   {162, 1254},   {163, 1258},   {177, 1255},   {178, 1256},   {186, 1257},   {204, 1251},
        {222, 874},    {238, 1250},   {254, 437},    {255, 850},    {3, 1252},     {256, 1252},   {-1, 1252},
        {INT_MAX, 1252}, {INT_MIN, 1252},
    };
    for (const auto &row : table)
        QTest::addRow("fcharset%d", row.first) << row.first << row.second;
}

void tst_FontTable::charsets()
{
    QFETCH(int, charset);
    QFETCH(int, codePage);
    const auto parsed = parseReader("{\\rtf1{\\fonttbl{\\f4\\fcharset" + QByteArray::number(charset) + " A;}}}");
    // Comparing the whole map checks three things at once: the code page, that it is filed under
    // the entry's number 4, and that nothing else was stored.
    QCOMPARE(parsed->fonts.fontCodePages, CodePageMap({{4, codePage}}));
}

void tst_FontTable::entryCodePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<CodePageMap>("codePages");

    // Charset 0 must be stored as 1252, while font 1 must be missing from the map and not present
    // with some default. The codePages test relies on that difference.
    QTest::newRow("charset 0 stored, none for the entry without")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss Arial;}}}")
        << CodePageMap{{0, 1252}};
    // \cpg and \fcharset write to the same place and the later one wins: 1251 from charset 204
    // gives way to 1250 here, and the other way round in the next row.
    QTest::newRow("cpg after fcharset") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204\\cpg1250 A;}}}")
                                        << CodePageMap{{0, 1250}};
    QTest::newRow("fcharset after cpg") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1250\\fcharset204 A;}}}")
                                        << CodePageMap{{0, 1251}};
    // The value is kept without a range check, so whoever reads the map must cope with code pages
    // that do not exist. A missing parameter counts as 0, as the next row shows.
    QTest::newRow("negative cpg stored unchanged") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg-5 A;}}}")
                                                   << CodePageMap{{0, -5}};
    QTest::newRow("cpg without parameter") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg A;}}}") << CodePageMap{{0, 0}};
    // \f3 ends a preceding entry in a flat table, but nothing has been collected yet except the
    // charset. That charset has to survive and be filed under 3.
    QTest::newRow("flat table, charset before the number") << QByteArray("{\\rtf1{\\fonttbl\\fcharset204\\f3 A;}}")
                                                           << CodePageMap{{0, 1251}};
    QTest::newRow("code page replaced by a second entry")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}{\\fonttbl{\\f0\\fcharset161 Nonesuch;}}}")
        << CodePageMap{{0, 1253}};
    QTest::newRow("outside the table nothing is stored")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}}\\f0\\fcharset204\\cpg1251 x}") << CodePageMap{};
}

void tst_FontTable::entryCodePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(CodePageMap, codePages);
    const auto parsed = parseReader(rtf);
    QCOMPARE(parsed->fonts.fontCodePages, codePages);
}

void tst_FontTable::fontNumbers_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("defaultNumber");
    QTest::addColumn<QList<int>>("numbers");

    // The last entry read is 4, but the end of the table sets the current number back to 0. Font 0
    // does not have to exist for that.
    QTest::newRow("table closes with font 0") << QByteArray("{\\rtf1{\\fonttbl{\\f3 A;}{\\f4 B;}}}") << 0 << 0
                                              << QList<int>{3, 4};
    QTest::newRow("flat table closes with font 0") << QByteArray("{\\rtf1{\\fonttbl\\f3 A;\\f4 B;}}") << 0 << 0
                                                   << QList<int>{3, 4};
    // \f in the body records the number even though no entry has it, and must not add an entry to
    // the table.
    QTest::newRow("\\f in the body without an entry") << QByteArray("{\\rtf1{\\fonttbl{\\f3 A;}}\\f7 x}") << 7 << 0
                                                      << QList<int>{3};
    QTest::newRow("deff in any destination") << QByteArray("{\\rtf1{\\fonttbl\\deff-2{\\f3 A;}}}") << 0 << -2
                                             << QList<int>{3};
    // Text that comes before any \f is filed under the current number, which is 0 at that point,
    // so the table gains an entry nobody numbered.
    QTest::newRow("text before the first number") << QByteArray("{\\rtf1{\\fonttbl Arial;\\f3 B;}}") << 0 << 0
                                                  << QList<int>{0, 3};
    QTest::newRow("no table") << QByteArray("{\\rtf1\\deff9 x}") << 0 << 9 << QList<int>{};
}

void tst_FontTable::fontNumbers()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, current);
    QFETCH(int, defaultNumber);
    QFETCH(QList<int>, numbers);
    const auto parsed = parseReader(rtf);
    QCOMPARE(parsed->fonts.currentFontNumber, current);
    QCOMPARE(parsed->fonts.defaultFontNumber, defaultNumber);
    // QMap returns its keys in ascending order, so the expected lists must be sorted.
    QCOMPARE(parsed->fonts.fontTable.keys(), numbers);
}

// The default format is set when a font table closes, from the font whose number \deff gave, or 0
// without \deff. If that font is not defined, the format the document started with stays, which
// shows as Marker with weight 12.
void tst_FontTable::defaultFont_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("pitch");

    QTest::newRow("deff names a defined font")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\fprq1 Light Sans;}}}") << "Light Sans" << 25
        << int(Fixed);
    // Here the weight from the name is applied, 75 for Bold, unlike on text that selects the font
    // with \f.
    QTest::newRow("font 0 by default") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial-Bold;}}}") << "Arial" << 75
                                       << int(Proportional);
    QTest::newRow("deff without its font") << QByteArray("{\\rtf1\\deff5{\\fonttbl{\\f0 Arial;}}}") << "Marker" << 12
                                           << int(NoPitch);
    QTest::newRow("deff inside the table") << QByteArray("{\\rtf1{\\fonttbl\\deff1{\\f0 Arial;}{\\f1 Times;}}}")
                                           << "Times New Roman" << 50 << int(Proportional);
    // When the table closes the default number is still 0, so Arial is taken. The later \deff1
    // only stores the number, and no further table closes to use it.
    QTest::newRow("deff after the table waits for a table to close")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}\\deff1 x}") << "Arial" << 50 << int(Proportional);
    QTest::newRow("no table") << QByteArray("{\\rtf1\\deff0 x}") << "Marker" << 12 << int(NoPitch);
}

void tst_FontTable::defaultFont()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(int, pitch);
    const auto parsed = parseReader(rtf, markerFormat());
    const QTextCharFormat &format = parsed->characters.defaultCharFormat;
    QCOMPARE(familyOf(format), family);
    QCOMPARE(format.property(QTextFormat::FontWeight), weightValue(weight));
    QCOMPARE(format.hasProperty(QTextFormat::FontFixedPitch), pitch != NoPitch);
    if (pitch != NoPitch)
        QCOMPARE(format.property(QTextFormat::FontFixedPitch), QVariant(pitch == Fixed));
}

// Names reach every format of their text: beyond 256 characters they are cut.
void tst_FontTable::longNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");

    // The first two rows sit on either side of the limit: 256 characters pass unchanged and 257
    // lose one.
    QTest::newRow("name of 256 characters is kept") << 256 << 256;
    QTest::newRow("name of 257 characters is cut") << 257 << 256;
    QTest::newRow("name of 100000 characters is cut") << 100000 << 256;
}

void tst_FontTable::longNames()
{
    QFETCH(int, length);
    QFETCH(int, kept);
    // A platform that answers a missing family with one of its own keeps the name.
    std::unique_ptr<FixedFontCatalogue> catalogue = FixedFontCatalogue::standard();
    // With the standard catalogue the missing name would be replaced by Arial and its length could
    // not be seen. The fallback has to be set before the move below, which leaves the local
    // pointer null.
    catalogue->fallback = QStringLiteral("DejaVu Sans");
    VLMFontResolver::setCatalogue(std::move(catalogue));
    // "Long" already takes 4 characters, so 257 means 253 times x. The length must therefore not
    // be below 4.
    const QByteArray name = "Long" + QByteArray(length - 4, 'x');
    auto parsed = parseReader("{\\rtf1{\\fonttbl{\\f0\\fswiss " + name + ";}}\\f0 x}");
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // the other fallback in place for the tests that follow.
    VLMFontResolver::setCatalogue(FixedFontCatalogue::standard());

    const QString family = QString::fromLatin1(name.left(kept));
    QCOMPARE(parsed->fonts.fontTable.value(0).family(), family);
    // At the start of a block that is not empty, charFormat() gives the format of the first
    // character, here the x. The cut name has to arrive there as well as in the stored font.
    QCOMPARE(familyOf(QTextCursor(parsed->doc.lastBlock()).charFormat()), family);
}

void tst_FontTable::storedFonts()
{
    // The entry's font is built on the current character format.
    auto parsed = parseReader("{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1 Courier-Bold;}{\\f1;}{\\f2 Arial;}{\\f2;}}}");
    const QMap<int, QFont> &fonts = parsed->fonts.fontTable;
    QCOMPARE(fonts.value(0).family(), QStringLiteral("Courier Prime"));
    QCOMPARE(int(fonts.value(0).weight()), VLMQtCompat::toQtWeight(75));
    QVERIFY(fonts.value(0).fixedPitch());
    QCOMPARE(fonts.value(0).styleHint(), QFont::TypeWriter);
    QCOMPARE(fonts.value(0).styleStrategy(), QFont::PreferDefault);
    // The empty entry equals a plain default font in full, so neither the pitch nor the class nor
    // the weight of entry 0 was carried over.
    QCOMPARE(fonts.value(1), QFont());
    // Font 2 is given twice, the second time empty, and keeps Arial.
    QCOMPARE(fonts.value(2).family(), QStringLiteral("Arial"));
}

void tst_FontTable::invalidCharactersInNames_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("removeInvalidChars");
    QTest::addColumn<QString>("family");

    // With a fallback other than the dialog font a missing name is kept as
    // written, so the stored family shows the filtered text.
    const QByteArray unicode = "{\\rtf1{\\fonttbl{\\f0 Non\\u133?such;}}\\f0 x}";
    QTest::newRow("control character replaced") << unicode << false << QStringLiteral("Non\uFFFDsuch");
    QTest::newRow("control character removed") << unicode << true << QStringLiteral("Nonsuch");
    // The byte 85 is expected to count as the control character U+0085, not as the ellipsis it
    // stands for in code page 1252. The escape ends at the s only because s is no hexadecimal
    // digit; a letter from a to f would be swallowed.
    const QByteArray raw = "{\\rtf1{\\fonttbl{\\f0 Non\x85such;}}\\f0 x}";
    QTest::newRow("raw control byte replaced") << raw << false << QStringLiteral("Non\uFFFDsuch");
    QTest::newRow("raw control byte removed") << raw << true << QStringLiteral("Nonsuch");
    // \fnil stands between the name and its semicolon, and the entry is ended by \f1 instead of a
    // brace. The filter has to work on this path as well.
    const QByteArray flat = "{\\rtf1{\\fonttbl\\f0 Non\\u133?such\\fnil;\\f1 B;}\\f0 x}";
    QTest::newRow("flat entry filtered when the next \\f ends it") << flat << false << QStringLiteral("Non\uFFFDsuch");
    QTest::newRow("flat entry filtered, removed") << flat << true << QStringLiteral("Nonsuch");
}

void tst_FontTable::invalidCharactersInNames()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, removeInvalidChars);
    QFETCH(QString, family);
    std::unique_ptr<FixedFontCatalogue> catalogue = FixedFontCatalogue::standard();
    catalogue->fallback = QStringLiteral("DejaVu Sans");
    VLMFontResolver::setCatalogue(std::move(catalogue));
    const RtfResult result = readRtf(rtf, removeInvalidChars);
    // Put back before the checks, since a failing one leaves the function.
    VLMFontResolver::setCatalogue(FixedFontCatalogue::standard());
    QVERIFY(result.ok);
    QCOMPARE(result.text(), QStringLiteral("x"));
    QCOMPARE(familyOf(result.charFormatOf(QStringLiteral("x"))), family);
}

// These rows ask only whether reading ends and reports the right result. Groups left open at the
// end and a brace too many count as errors; strange names, numbers and nesting do not.
void tst_FontTable::oddInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("ok");

    // Each parameter is at a limit of int. The first E0 bytes are read under a font whose code
    // page is 2147483647, which does not exist, and reading must still succeed.
    QTest::newRow("extreme parameters")
        << QByteArray("{\\rtf1\\deff-2147483648{\\fonttbl{\\f-2147483648\\fcharset2147483647\\cpg-2147483648"
                      "\\fprq2147483647 A;}{\\f2147483647\\cpg2147483647 B;}}\\f2147483647\\'e0\\'e0"
                      "\\f-2147483648\\'e0\\fprq-2147483648 x}")
        << true;
    QTest::newRow("unclosed table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Tim") << false;
    QTest::newRow("unclosed entry") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial") << false;
    QTest::newRow("stray brace after the table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}}}x") << false;
    QTest::newRow("empty table") << QByteArray("{\\rtf1{\\fonttbl}\\f0 x}") << true;
    QTest::newRow("deeply nested entry") << QByteArray("{\\rtf1{\\fonttbl{\\f0{{{{{{{{Arial}}}}}}}};}}\\f0 x}") << true;
    QTest::newRow("skipped group in an entry") << QByteArray("{\\rtf1{\\fonttbl{\\f0{\\*\\panose 02020603}Arial;}}x}")
                                               << true;
    // The name is far beyond the 256 characters that are kept, so the cut must not turn into an
    // error.
    QTest::newRow("very long name") << "{\\rtf1{\\fonttbl{\\f0 Arial" + QByteArray(200000, 'x') + ";}}\\f0 x}"
                                    << true;
    // Every \tab breaks the text, so the name is put together from 50000 repeated pieces, not from
    // one long one.
    QTest::newRow("many keywords in one entry")
        << "{\\rtf1{\\fonttbl{\\f0 " + QByteArray("a\\tab ").repeated(50000) + ";}}\\f0 x}" << true;
    // Names made only of hyphens or semicolons leave no family before the separator, yet the fonts
    // are still selected in the body.
    QTest::newRow("only punctuation") << QByteArray("{\\rtf1{\\fonttbl{\\f0 -;}{\\f1 ---;}{\\f2 ;;;}}\\f0 a\\f1 b}")
                                      << true;
}

void tst_FontTable::oddInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, ok);
    const RtfResult result = readRtf(rtf);
    QCOMPARE(result.ok, ok);
}

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it, where the complete class is visible.
VLM_RTF_TEST_MAIN(tst_FontTable)
#include "tst_fonttable.moc"
