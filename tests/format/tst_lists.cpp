/*
 * Feeds small RTF texts to the reader and checks how list tables, list overrides and the paragraph
 * words \ls and \ilvl turn into QTextList objects, recorded levels and block indents. Most tests
 * build a text, often through listDocument, read it with readRtf and inspect the resulting
 * document; where the parsed tables or the reader's state matter, a ReaderHarness is used instead.
 * Small helpers reduce a document to short strings such as "a0|-", so one comparison covers list
 * identity, level and order. The last tests leave the reader aside in part and check the level
 * type's meta-object data and the engine's level functions.
 */
#include "rtftest.h"

#include "readerharness.h"

#include "rtf/format/lists.h"
#include "rtf/formatproperties.h"
#include "rtf/textlistlevel.h"

#include <QMetaProperty>
#include <QTextList>

#include <climits>

namespace {

// A list of strings written as one, separated by "|".
QStringList items(const char *text)
{
    // Empty parts are skipped, so an empty text gives an empty list, not a list with one empty
    // string. An expected block therefore has to be written out, with "-" for a block in no list.
    return QString::fromUtf8(text).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// A document with one list of the given levels, override 1, and the body.
QByteArray listDocument(const QByteArray &levels, const QByteArray &body)
{
    // The levels go straight after \listid1 inside the \list group, so a test can also pass list
    // words that stand outside a level group. Empty levels leave a list that is defined but has no
    // levels. The override ties \ls1 to that list, while other override numbers used in a body
    // stay undefined.
    return "{\\rtf1{\\*\\listtable{\\list\\listid1" + levels
        + "}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}" + body + "}";
}

// Unpacks the level table stored as a variant list in the list format. A null list, a format
// without the property and an empty table all give an empty vector, so a test that must tell them
// apart has to check the property itself.
QVector<VLMTextListLevel> levelsOf(const QTextList *list)
{
    QVector<VLMTextListLevel> levels;
    if (!list)
        return levels;
    const QVariantList values = list->format().property(VLMTextFormat::ListLevels).toList();
    for (const QVariant &value : values)
        levels.append(value.value<VLMTextListLevel>());
    return levels;
}

// Each block as its list ("a", "b", ... in order of first appearance) and
// its recorded level, or "-" for a block in no list.
QStringList itemsOf(const QTextDocument *document)
{
    QStringList result;
    // Lists are told apart by pointer, so two lists with equal formats still get different
    // letters.
    QVector<const QTextList *> seen;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            result << QStringLiteral("-");
            continue;
        }
        // The list must be in seen before the letter is worked out, as indexOf would give -1 for a
        // list not yet added.
        if (!seen.contains(list))
            seen.append(list);
        // The index in seen picks the letter and the level follows it: the second list met, at
        // level 3, reads "b3".
        result << QString(QChar(ushort('a' + seen.indexOf(list))))
                + QString::number(VLMTextEngine::listLevel(block));
    }
    return result;
}

// Twips to pixels at 96 per inch: 20 twips make a point and 72 points an inch, so 720 twips are 36
// points or 48 pixels. The division is done in double, which keeps fractions and the integer
// limits intact.
double px(int twips)
{
    return (twips / 20.0) * (96 / 72.0);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table of rows. Because the Q_OBJECT class sits in a .cpp file, the generated
// tst_lists.moc has to be included after it, at the end of the file.
class TestLists : public QObject
{
    Q_OBJECT
private slots:
    void levelFormat_data();
    void levelFormat();
    void bulletText_data();
    void bulletText();
    void membership_data();
    void membership();
    void levelTableChoice_data();
    void levelTableChoice();
    void overridesOfOneList();
    void longListsAreBounded_data();
    void longListsAreBounded();
    void levelIndents_data();
    void levelIndents();
    void paragraphIndents_data();
    void paragraphIndents();
    void ownFirstLineWins_data();
    void ownFirstLineWins();
    void noteMarkHoldsIndentsBack();
    void misplacedWords_data();
    void misplacedWords();
    void skippedGroups_data();
    void skippedGroups();
    void integerLimits_data();
    void integerLimits();
    void levelType();
    void engineLevel();
};

void TestLists::levelFormat_data()
{
    // The first character of a level text is its length, and characters below it stand for level
    // numbers. In \'02\'00.; the length 2 covers the level character 0 and the full stop, so the
    // semicolon falls away and "%0." remains.
    QTest::addColumn<QByteArray>("levels");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("style");

    QTest::newRow("marker yields to level text")
        << QByteArray("{\\listlevel\\levelnfc23{\\*\\levelmarker \\{disc\\}}"
                      "{\\leveltext\\leveltemplateid1\\'01\\uc0\\u8226 ;}}")
        << 0 << QStringLiteral("\u2022") << 0;
    QTest::newRow("own number is %0")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}") << 0 << QStringLiteral("%0.") << 1;
    // The number after the percent sign counts levels upwards from the item's own. In level 1 the
    // level character 0 becomes 1 - 0 = 1 and the level character 1 becomes 1 - 1 = 0, which gives
    // "%1.%0.".
    QTest::newRow("parent number is %1")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                      "{\\listlevel\\levelnfc4{\\leveltext\\'04\\'00.\\'01.;}}")
        << 1 << QStringLiteral("%1.%0.") << 2;
    // The same subtraction goes below zero when a level names a deeper one: in level 0 the level
    // character 1 gives 0 - 1 = -1. The result is kept, not clamped.
    QTest::newRow("deeper level is negative")
        << QByteArray("{\\listlevel{\\leveltext\\'02\\'01.;}}") << 0 << QStringLiteral("%-1.") << 0;
    QTest::newRow("length character bounds the text")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.)(;}}") << 0 << QStringLiteral("%0.") << 1;
    // The pair has to go before the length is applied. Without it the text is the level character
    // and "x", within the length 3. Cutting to three characters first would keep the level
    // character, the space and the semicolon, and lose the "x".
    QTest::newRow("space-semicolon removed as a pair")
        << QByteArray("{\\listlevel{\\leveltext\\'03\\'00 ;x}}") << 0 << QStringLiteral("%0x") << 0;
    // A control word inside the group doesn't end the level text; the parts before and after it
    // are joined. The space after \leveltemplateid5 only ends that word and is not part of the
    // text.
    QTest::newRow("level text split by a control word")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00\\leveltemplateid5 .;}}") << 0
        << QStringLiteral("%0.") << 1;
    // A text recognised as a bullet is normalised, and it also sets the style to 0, overriding the
    // 1 that \levelnfc0 asked for.
    QTest::newRow("hyphen becomes a bullet")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\'01-;}}") << 0 << QStringLiteral("\u2043") << 0;
    QTest::newRow("letter is no bullet")
        << QByteArray("{\\listlevel\\levelnfc4{\\leveltext\\'01a;}}") << 0 << QStringLiteral("a") << 2;
    // One letter is enough to make the whole text an ordinary one, so the style 1 from \levelnfc0
    // survives although a bullet sign is present.
    QTest::newRow("bullet beside a letter is no bullet")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\uc0\\'02\\u8226 a;}}") << 0
        << QStringLiteral("\u2022a") << 1;
    // U+25CF is normalised to U+2022, but the level character after it stays a raw zero character:
    // level characters are not turned into "%0" in a bullet text.
    QTest::newRow("bullet text keeps its level characters")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\uc0\\'02\\u9679\\'00;}}") << 0
        << QString(QStringLiteral("\u2022") + QChar(0)) << 0;
    QTest::newRow("U+2010 counts as a bullet but stays")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\uc0\\'01\\u8208;}}") << 0 << QStringLiteral("\u2010") << 0;
    // normaliseBulletText would map this character to U+2B29, as bulletText shows. The level text
    // keeps it because isBulletText rejects it, so the mapping applies to recognised bullets only.
    QTest::newRow("U+2BC1 is no bullet")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\uc0\\'01\\u11201;}}") << 0 << QStringLiteral("\u2bc1") << 1;
    // Length 0 leaves nothing of the level text, so the marker is used. Its name also sets the
    // style: lower-alpha gives 2 where \levelnfc0 had given 1.
    QTest::newRow("empty level text leaves the marker")
        << QByteArray("{\\listlevel\\levelnfc0{\\*\\levelmarker \\{lower-alpha\\})}{\\leveltext\\'00;}}") << 0
        << QStringLiteral("{%0})") << 2;
    QTest::newRow("numbered marker keeps its braces")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{decimal\\})}}") << 0 << QStringLiteral("{%0})") << 1;
    QTest::newRow("upper-roman marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{upper-roman\\}.}}") << 0 << QStringLiteral("{%0}.") << 5;
    QTest::newRow("upper-alpha marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker upper-alpha}}") << 0 << QStringLiteral("%0") << 3;
    QTest::newRow("lower-roman marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{lower-roman\\}}}") << 0 << QStringLiteral("{%0}") << 4;
    // The braces around disc go with the name, unlike those around decimal or diamond, where only
    // the name itself is replaced.
    QTest::newRow("disc marker loses its braces")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{disc\\}}}") << 0 << QStringLiteral("\u2022") << 0;
    QTest::newRow("square marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{square\\}}}") << 0 << QStringLiteral("\u25aa") << 0;
    QTest::newRow("circle marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{circle\\}}}") << 0 << QStringLiteral("\u25e6") << 0;
    QTest::newRow("hyphen marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{hyphen\\}}}") << 0 << QStringLiteral("\u2043") << 0;
    QTest::newRow("check marker")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{check\\}}}") << 0 << QStringLiteral("\u2713") << 0;
    QTest::newRow("diamond marker keeps its braces")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{diamond\\}}}") << 0 << QStringLiteral("{\u2b29}") << 0;
    // The names are tried in a fixed order and not by their place in the marker. Here disc is
    // tried before circle, and after one replacement the search ends, so "{circle}" stays as
    // written.
    QTest::newRow("earlier name in the order decides")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{circle\\} disc}}") << 0 << QStringLiteral("{circle} \u2022") << 0;
    // A marker without a known name still resets the style: \levelnfc0 alone would give 1, but the
    // level ends with 0.
    QTest::newRow("unknown marker stays as written")
        << QByteArray("{\\listlevel\\levelnfc0{\\*\\levelmarker \\{star\\}}}") << 0 << QStringLiteral("{star}") << 0;
    QTest::newRow("names are case-sensitive")
        << QByteArray("{\\listlevel{\\*\\levelmarker \\{Decimal\\}}}") << 0 << QStringLiteral("{Decimal}") << 0;
    // With neither text nor marker the number style is dropped as well, so \levelnfc0 leaves no
    // trace in the level.
    QTest::newRow("no text and no marker: default level")
        << QByteArray("{\\listlevel\\levelnfc0}") << 0 << QString() << 0;
    QTest::newRow("levelnfc1 is upper-case Roman")
        << QByteArray("{\\listlevel\\levelnfc1{\\leveltext\\'02\\'00.;}}") << 0 << QStringLiteral("%0.") << 5;
    QTest::newRow("levelnfc2 is lower-case Roman")
        << QByteArray("{\\listlevel\\levelnfc2{\\leveltext\\'02\\'00.;}}") << 0 << QStringLiteral("%0.") << 4;
    QTest::newRow("levelnfcn3 is upper-case letters")
        << QByteArray("{\\listlevel\\levelnfcn3{\\leveltext\\'02\\'00.;}}") << 0 << QStringLiteral("%0.") << 3;
    // The last word with a known value counts, so 23 replaces the 1 set by \levelnfc0. The style 0
    // does not make the text a bullet: its level character is still converted.
    QTest::newRow("levelnfc23 is a bullet style")
        << QByteArray("{\\listlevel\\levelnfc0\\levelnfc23{\\leveltext\\'02\\'00.;}}") << 0 << QStringLiteral("%0.") << 0;
    // 22 and 255 have no style of their own here and leave the 1 from \levelnfc0 standing.
    QTest::newRow("other levelnfc values keep the style")
        << QByteArray("{\\listlevel\\levelnfc0\\levelnfc22\\levelnfc255{\\leveltext\\'02\\'00.;}}") << 0
        << QStringLiteral("%0.") << 1;
    // The length character \'ff: the level text fills the bound exactly.
    QTest::newRow("level text of 256 characters is kept whole")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\'ff" + QByteArray(254, 'x') + "\\'00;}}") << 0
        << QString(QString(254, QLatin1Char('x')) + QStringLiteral("%0")) << 1;
    // The length character counts towards the 256 kept, so 255 letters "x" fit after it and the
    // rest is dropped, the final level character included. The stated length of 2000 exceeds what
    // was kept and cuts nothing more.
    QTest::newRow("level text beyond 256 characters is dropped")
        << QByteArray("{\\listlevel\\levelnfc0{\\leveltext\\uc0\\u2000 " + QByteArray(255, 'x') + QByteArray(500, 'y')
                      + "\\'00;}}")
        << 0 << QString(255, QLatin1Char('x')) << 1;
    QTest::newRow("levelnfc without a number is decimal")
        << QByteArray("{\\listlevel\\levelnfc{\\leveltext\\'02\\'00.;}}") << 0 << QStringLiteral("%0.") << 1;
}

void TestLists::levelFormat()
{
    QFETCH(QByteArray, levels);
    QFETCH(int, level);
    QFETCH(QString, format);
    QFETCH(int, style);

    const RtfResult result = readRtf(listDocument(levels, "\\pard\\ls1 Item\\par\\pard"));
    // A failed read must stop the test here, before the document is inspected.
    QVERIFY(result.ok);
    const QVector<VLMTextListLevel> table = levelsOf(result.block(0).textList());
    // Guards the at() calls below, which need a valid index. It also catches a paragraph without a
    // list, for which levelsOf gives an empty table.
    QVERIFY(level < table.size());
    QCOMPARE(table.at(level).format, format);
    QCOMPARE(table.at(level).style, style);
}

void TestLists::bulletText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isBullet");
    QTest::addColumn<QString>("normalised");

    // The two functions are checked apart from each other: a character can count as a bullet
    // without being mapped, and can be mapped without counting as one.
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("hyphen-minus") << QStringLiteral("-") << true << QStringLiteral("\u2043");
    // U+2010 counts as a bullet just as the hyphen-minus does, but only the hyphen-minus and the
    // minus sign become U+2043.
    QTest::newRow("hyphen U+2010 not mapped") << QStringLiteral("\u2010") << true << QStringLiteral("\u2010");
    QTest::newRow("minus sign") << QStringLiteral("\u2212") << true << QStringLiteral("\u2043");
    QTest::newRow("black circle") << QStringLiteral("\u25cf") << true << QStringLiteral("\u2022");
    QTest::newRow("black square") << QStringLiteral("\u25a0") << true << QStringLiteral("\u25aa");
    QTest::newRow("black diamond") << QStringLiteral("\u25c6") << true << QStringLiteral("\u2b29");
    QTest::newRow("U+2B25 not mapped") << QStringLiteral("\u2b25") << true << QStringLiteral("\u2b25");
    // The reverse of U+2B25: this one has a mapping but is no bullet, so a caller that normalises
    // without asking isBulletText first would change it.
    QTest::newRow("U+2BC1 mapped, not a bullet") << QStringLiteral("\u2bc1") << false << QStringLiteral("\u2b29");
    QTest::newRow("white circle") << QStringLiteral("\u25cb") << true << QStringLiteral("\u25e6");
    QTest::newRow("check mark") << QStringLiteral("\u2713") << true << QStringLiteral("\u2713");
    // White space neither spoils a bullet text nor is trimmed from it.
    QTest::newRow("bullet with spaces and a tab")
        << QStringLiteral(" \u2022\t") << true << QStringLiteral(" \u2022\t");
    // Having no letter or digit is not enough; a text needs a bullet character to count.
    QTest::newRow("punctuation alone") << QStringLiteral(".)") << false << QStringLiteral(".)");
    QTest::newRow("digit after a bullet") << QStringLiteral("\u2022""1") << false << QStringLiteral("\u2022""1");
    QTest::newRow("letter before a bullet") << QStringLiteral("x\u2022") << false << QStringLiteral("x\u2022");
    // The test for letters isn't limited to ASCII: U+0436 is a Cyrillic letter and rules the text
    // out like "x" does.
    QTest::newRow("non-Latin letter") << QStringLiteral("\u2022\u0436") << false << QStringLiteral("\u2022\u0436");
}

void TestLists::bulletText()
{
    QFETCH(QString, text);
    QFETCH(bool, isBullet);
    QFETCH(QString, normalised);

    QCOMPARE(VLMRtfLists::isBulletText(text), isBullet);
    QCOMPARE(VLMRtfLists::normaliseBulletText(text), normalised);
}

void TestLists::membership_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one item")
        << QByteArray("\\pard\\ls1 A\\par\\pard B") << items("a0|-");
    // The closing \par opens one more block and the \pard after it takes that block out of the
    // list. That empty block is the final "-" in this and many other rows.
    QTest::newRow("items around a plain paragraph share one list")
        << QByteArray("\\pard\\ls1 A\\par\\pard B\\par\\pard\\ls1 C\\par\\pard")
        << items("a0|-|a0|-");
    // Only override 1 is defined in listDocument, yet \ls2 gets a list of its own: the number
    // alone decides which paragraphs belong together.
    QTest::newRow("each override number has its own list")
        << QByteArray("\\pard\\ls1 A\\par\\pard\\ls2 B\\par\\pard\\ls1 C\\par\\pard")
        << items("a0|b0|a0|-");
    // The third item has \ilvl before \ls, and its level is recorded all the same, so the order of
    // the two words doesn't matter for membership.
    QTest::newRow("each item records its level")
        << QByteArray("\\pard\\ls1\\ilvl0 A\\par\\pard\\ls1\\ilvl1 B\\par\\pard\\ilvl2\\ls1 C\\par\\pard")
        << items("a0|a1|a2|-");
    // The list defines one level, so 5 has no entry in its level table. The number is recorded as
    // read and not clamped to 0.
    QTest::newRow("level beyond the level table is recorded")
        << QByteArray("\\pard\\ls1\\ilvl5 A\\par\\pard") << items("a5|-");
    QTest::newRow("ilvl alone makes no item")
        << QByteArray("\\pard\\ilvl1 A\\par\\pard") << items("-|-");
    QTest::newRow("membership lasts until pard")
        << QByteArray("\\pard\\ls1 A\\par B\\par\\pard C\\par\\pard") << items("a0|a0|-|-");
    QTest::newRow("undefined override number shares one list")
        << QByteArray("\\pard\\ls7 A\\par\\pard\\ls7 B\\par\\pard") << items("a0|a0|-");
    // No list may be left behind for the \ls2 that was overridden: both paragraphs are in the
    // first list seen, and a list made at once for each \ls would show up here as another letter
    // or a split.
    QTest::newRow("the last ls of a paragraph counts")
        << QByteArray("\\pard\\ls2\\ls1 A\\par\\pard\\ls1 B\\par\\pard") << items("a0|a0|-");
    // The brace closes before \par ends the paragraph, and the membership still holds for A and
    // carries on to B. Character formatting would have been restored at that brace.
    QTest::newRow("ls is not scoped by groups")
        << QByteArray("\\pard{\\ls1 A}\\par B\\par\\pard") << items("a0|a0|-");
    QTest::newRow("empty list paragraph is an item")
        << QByteArray("\\pard\\ls1\\par\\pard A") << items("a0|-");
    // B is never closed by a \par, so the reader has to add it to the list when the text ends.
    QTest::newRow("paragraph still open at the end is an item")
        << QByteArray("\\pard\\ls1 A\\par B") << items("a0|a0");
}

void TestLists::membership()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    const RtfResult result = readRtf(listDocument("{\\listlevel{\\leveltext\\'02\\'00.;}}", body));
    QVERIFY(result.ok);
    // This also fixes the number of blocks, so the loop below can use the size of expected as its
    // bound.
    QCOMPARE(itemsOf(result.document.get()), expected);
    // The paragraph's own marks stay on the block beside the list.
    for (int i = 0; i < expected.size(); ++i) {
        // The override number must be present exactly on the blocks that are in a list, so a lone
        // \ilvl must not set it.
        const QTextBlockFormat format = result.block(i).blockFormat();
        QCOMPARE(format.hasProperty(VLMTextFormat::ListOverrideNumber), expected.at(i) != QLatin1String("-"));
    }
}

void TestLists::levelTableChoice_data()
{
    QTest::addColumn<QByteArray>("tables");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hasLevelTable");
    QTest::addColumn<QStringList>("formats");

    // Three definitions share two ids, 10 and 20. The second list with id 20 has the distinct text
    // "%0-", so a lookup that took the last match instead of the first would show up in the
    // formats.
    const QByteArray twoLists = "{\\*\\listtable"
                                "{\\list\\listid10{\\listlevel{\\leveltext\\'02\\'00.;}}}"
                                "{\\list\\listid20{\\listlevel{\\leveltext\\'02\\'00);}}"
                                "{\\listlevel{\\leveltext\\'02\\'01);}}}"
                                "{\\list\\listid20{\\listlevel{\\leveltext\\'02\\'00-;}}}}";

    // Id 20 leads to the first list with that id. Its two level texts both become "%0)", since
    // level 1 names itself with the level character 1 and 1 - 1 = 0.
    QTest::newRow("override names its list by id")
        << twoLists + "{\\*\\listoverridetable{\\listoverride\\listid20\\ls1}}" << QByteArray("\\pard\\ls1 A\\par\\pard")
        << true << items("%0)|%0)");
    QTest::newRow("first override with the number wins")
        << twoLists + "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}{\\listoverride\\listid20\\ls1}}"
        << QByteArray("\\pard\\ls1 A\\par\\pard") << true << items("%0.");
    // The search by override number goes on when a match names a list that doesn't exist: id 99
    // fails and the next override for \ls1, with id 10, is used.
    QTest::newRow("override without a definition is passed over")
        << twoLists + "{\\*\\listoverridetable{\\listoverride\\listid99\\ls1}{\\listoverride\\listid10\\ls1}}"
        << QByteArray("\\pard\\ls1 A\\par\\pard") << true << items("%0.");
    QTest::newRow("override number, not position, is matched")
        << twoLists + "{\\*\\listoverridetable{\\listoverride\\listid10\\ls2}{\\listoverride\\listid20\\ls1}}"
        << QByteArray("\\pard\\ls2 A\\par\\pard") << true << items("%0.");
    // The first list ends with id 30, because its second \listid replaces the first. The override
    // for 20 must therefore reach the second list and give "%0)", not the "%0." of the first.
    QTest::newRow("list id rewritten before the override")
        << QByteArray("{\\*\\listtable{\\list\\listid20\\listid30{\\listlevel{\\leveltext\\'02\\'00.;}}}"
                      "{\\list\\listid20{\\listlevel{\\leveltext\\'02\\'00);}}}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid20\\ls1}}")
        << QByteArray("\\pard\\ls1 A\\par\\pard") << true << items("%0)");
    // A missing definition doesn't cost the paragraph its membership: it is still in a list, only
    // without the level table property.
    QTest::newRow("no override with the number: no level table")
        << twoLists + "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}}"
        << QByteArray("\\pard\\ls5 A\\par\\pard") << false << QStringList();
    QTest::newRow("override of a missing list: no level table")
        << twoLists + "{\\*\\listoverridetable{\\listoverride\\listid99\\ls1}}"
        << QByteArray("\\pard\\ls1 A\\par\\pard") << false << QStringList();
    // The list is found, so the property is set, though its table is empty. This is a different
    // result from a list that isn't found.
    QTest::newRow("list without levels: empty level table")
        << QByteArray("{\\*\\listtable{\\list\\listid10}}{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}}")
        << QByteArray("\\pard\\ls1 A\\par\\pard") << true << QStringList();
    // In the body the group makes no override, but its \ls1 still marks the paragraph, since \ls
    // is not undone by a closing brace. So a list exists, without a level table.
    QTest::newRow("override outside its table adds none")
        << twoLists << QByteArray("\\pard{\\listoverride\\listid10\\ls1}A\\par\\pard") << false << QStringList();
    QTest::newRow("list outside the list table adds none")
        << QByteArray("{\\list\\listid10{\\listlevel{\\leveltext\\'02\\'00.;}}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}}")
        << QByteArray("\\pard\\ls1 A\\par\\pard") << false << QStringList();
    // The \listid10 stands before the override group and is not carried into it. The override then
    // has the number 1 but names no defined list.
    QTest::newRow("listid of an override is read in its group only")
        << twoLists + "{\\*\\listoverridetable\\listid10{\\listoverride\\ls1}}"
        << QByteArray("\\pard\\ls1 A\\par\\pard") << false << QStringList();
}

void TestLists::levelTableChoice()
{
    QFETCH(QByteArray, tables);
    QFETCH(QByteArray, body);
    QFETCH(bool, hasLevelTable);
    QFETCH(QStringList, formats);

    const RtfResult result = readRtf("{\\rtf1" + tables + body + "}");
    QVERIFY(result.ok);
    const QTextList *list = result.block(0).textList();
    // Each row expects a list, even where no level table can be found, and the lines below use the
    // pointer.
    QVERIFY(list);
    QCOMPARE(list->count(), 1);
    // Asked of the format directly, because levelsOf gives the same empty vector for a missing
    // property and for an empty table.
    QCOMPARE(list->format().hasProperty(VLMTextFormat::ListLevels), hasLevelTable);
    QStringList actual;
    for (const VLMTextListLevel &level : levelsOf(list))
        actual << level.format;
    QCOMPARE(actual, formats);
    // Nothing but the level table is set on the list format.
    if (!hasLevelTable)
        QCOMPARE(list->format(), QTextFormat(QTextListFormat()));
}

// \li, \lin and \fi inside the list table reach the lists through the
// paragraph handler; here the reader hands them over the same way.
void TestLists::overridesOfOneList()
{
    // Two overrides name the same definition. The paragraphs still form two lists, one for each
    // override number, so A and C are together and B stands apart.
    const RtfResult result = readRtf(
        "{\\rtf1{\\*\\listtable{\\list\\listid10{\\listlevel{\\leveltext\\'02\\'00.;}}}}"
        "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}{\\listoverride\\listid10\\ls2}}"
        "\\pard\\ls1 A\\par\\pard\\ls2 B\\par\\pard\\ls1 C\\par\\pard}");
    QVERIFY(result.ok);
    QCOMPARE(itemsOf(result.document.get()), items("a0|b0|a0|-"));
    const QTextList *first = result.block(0).textList();
    const QTextList *second = result.block(1).textList();
    QCOMPARE(first->count(), 2);
    QCOMPARE(second->count(), 1);
    // The lists are separate objects whose formats are equal by value, both built from the
    // definition with id 10.
    QCOMPARE(first->format(), second->format());
    QCOMPARE(levelsOf(second).size(), 1);
    QCOMPARE(levelsOf(second).first().format, QStringLiteral("%0."));
}

// Qt makes one list of n items cost n * n / 2: past a bound on that work a
// list continues in new lists of the same format, a few hundred items each.
// Every item stays a list item, in order.
void TestLists::longListsAreBounded_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("split");

    // By the n * n / 2 measure, 5000 items cost 12.5 million steps and 7000 cost 24.5 million. The
    // bound lies between them; the rows don't fix its exact value.
    QTest::newRow("below the bound") << 5000 << false;
    QTest::newRow("past the bound") << 7000 << true;
}

void TestLists::longListsAreBounded()
{
    QFETCH(int, count);
    QFETCH(bool, split);
    QByteArray body;
    // Each paragraph has its own number in the text, so a lost, doubled or reordered item is
    // noticed by its text.
    for (int i = 0; i < count; ++i)
        body += "\\pard\\ls1 item" + QByteArray::number(i) + "x\\par\n";
    const RtfResult result = readRtf(listDocument("{\\listlevel{\\leveltext\\'02\\'00.;}}", body + "\\pard"));
    QVERIFY(result.ok);

    const QTextList *first = result.block(0).textList();
    QVERIFY(first);
    QVector<const QTextList *> lists;
    for (int i = 0; i < count; ++i) {
        const QTextBlock block = result.block(i);
        QCOMPARE(block.text(), QStringLiteral("item%1x").arg(i));
        const QTextList *list = block.textList();
        QVERIFY(list);
        // A new entry is made only when the list changes from one item to the next. A list that
        // turns up again after another one then fails the check below, which proves that each list
        // covers one unbroken run.
        if (lists.isEmpty() || lists.last() != list) {
            QVERIFY2(!lists.contains(list), "a list's items are contiguous");
            lists.append(list);
            QCOMPARE(list->format(), first->format());
        }
    }
    QCOMPARE(lists.size() > 1, split);
    if (split) {
        // The split must not start early: the first list keeps more than 5000 items, and each list
        // after it holds at most 256, so that further items stay cheap to add.
        QVERIFY(first->count() > 5000);
        for (int i = 1; i < lists.size(); ++i)
            QVERIFY(lists[i]->count() <= 256);
    } else {
        QCOMPARE(first->count(), count);
    }
}

void TestLists::levelIndents_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<double>("indent");
    QTest::addColumn<double>("firstLine");

    // The first line is stored as a position, not as an offset from the indent: \li720 is 48
    // pixels, \fi-360 is -24, so the first line is at 48 - 24 = 24.
    QTest::newRow("li then fi") << QByteArray("{\\listlevel\\li720\\fi-360}") << 48.0 << 24.0;
    // With \fi first the position is -24 for a moment, and the later \li has to move it by 48.
    // Either order must end with the same pair.
    QTest::newRow("fi then li") << QByteArray("{\\listlevel\\fi-360\\li720}") << 48.0 << 24.0;
    QTest::newRow("lin as li") << QByteArray("{\\listlevel\\fi-360\\lin720}") << 48.0 << 24.0;
    // A later \li moves the first line along with the indent: the offset of -24 stays, and 96 - 24
    // gives 72.
    QTest::newRow("second li keeps the first-line offset")
        << QByteArray("{\\listlevel\\li720\\fi-360\\li1440}") << 96.0 << 72.0;
    QTest::newRow("fi alone") << QByteArray("{\\listlevel\\fi360}") << 0.0 << 24.0;
    // A missing number counts as 0, so the indent goes back from 48 to 0, and the first line keeps
    // its offset of 24.
    QTest::newRow("li without a number is 0") << QByteArray("{\\listlevel\\li720\\fi360\\li}") << 0.0 << 24.0;
    QTest::newRow("words go to the last level")
        << QByteArray("{\\listlevel\\li360}{\\listlevel\\li720\\fi-360}") << 48.0 << 24.0;
    // With no level to take it, the \li720 is lost and not saved for the next level, which ends
    // with indent 0 and the first line at -24.
    QTest::newRow("li before any level is dropped") << QByteArray("\\li720{\\listlevel\\fi-360}") << 0.0 << -24.0;
    // The two values nearly cancel: together they are -1 twip, about -0.07 pixels. Converting each
    // to double before adding keeps the sum clear of integer overflow.
    QTest::newRow("integer limits stay finite")
        << QByteArray("{\\listlevel\\li-2147483648\\fi2147483647}") << px(INT_MIN) << px(INT_MIN) + px(INT_MAX);
}

void TestLists::levelIndents()
{
    QFETCH(QByteArray, list);
    QFETCH(double, indent);
    QFETCH(double, firstLine);

    ReaderHarness reader;
    QCOMPARE(reader.read(listDocument(list, "\\pard\\ls1 A\\par\\pard")), 0);
    // Exactly one list must have been parsed before first() and last() are used on it.
    QCOMPARE(reader.lists.listTable.size(), 1);
    const ListLevelDefinition &level = reader.lists.listTable.first().levels.last();
    QCOMPARE(level.indent, indent);
    QCOMPARE(level.firstLinePosition, firstLine);

    // The same numbers are checked a second time in the document, where the definition's
    // firstLinePosition has become the textIndent of the level.
    const QVector<VLMTextListLevel> table = levelsOf(reader.doc.firstBlock().textList());
    QVERIFY(!table.isEmpty());
    QCOMPARE(table.last().indent, indent);
    QCOMPARE(table.last().textIndent, firstLine);
}

void TestLists::paragraphIndents_data()
{
    QTest::addColumn<QByteArray>("tables");
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<double>("indent");
    QTest::addColumn<double>("firstLine");

    // The list with id 5 comes first and has two levels, while id 1 comes second and has one. The
    // indents differ between all three levels, so the expected values tell which one was used.
    const QByteArray lists = "{\\*\\listtable"
                             "{\\list\\listid5{\\listlevel\\li720\\fi-360}{\\listlevel\\li1440\\fi-360}}"
                             "{\\list\\listid1{\\listlevel\\li2160\\fi-720}}}";

    // For paragraph indents the number in \ls is compared with the list ids directly. \ls1 finds
    // the list with id 1, where \li2160 is 144 and \fi-720 takes off 48, leaving the first line at
    // 96.
    QTest::newRow("level of the list whose id is the override number")
        << lists << QByteArray("\\ls1\\ilvl0") << true << 144.0 << 96.0;
    QTest::newRow("no list with that id: the first list")
        << lists << QByteArray("\\ls3\\ilvl1") << true << 96.0 << 72.0;
    // Going through the override would lead from \ls5 to list 1 and give 144 and 96. The expected
    // 48 and 24 are those of the list whose own id is 5.
    QTest::newRow("override table is not consulted")
        << lists + "{\\*\\listoverridetable{\\listoverride\\listid1\\ls5}}" << QByteArray("\\ls5\\ilvl0") << true
        << 48.0 << 24.0;
    // The indents are looked up when \ilvl is read. No override number is known at that point, so
    // the first list is used, and the \ls1 that follows doesn't repeat the lookup.
    QTest::newRow("ilvl before ls: the first list")
        << lists << QByteArray("\\ilvl0\\ls1") << true << 48.0 << 24.0;
    QTest::newRow("level beyond the list")
        << lists << QByteArray("\\ls5\\ilvl2") << false << 0.0 << 0.0;
    QTest::newRow("negative level") << lists << QByteArray("\\ls5\\ilvl-1") << false << 0.0 << 0.0;
    QTest::newRow("no list table") << QByteArray() << QByteArray("\\ls1\\ilvl0") << false << 0.0 << 0.0;
    // Falling back on the first list requires that it has an id or a template id. This one has
    // neither, so the paragraph gets no indents.
    QTest::newRow("first list without id or template")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel\\li720}}}") << QByteArray("\\ls1\\ilvl0") << false << 0.0
        << 0.0;
    QTest::newRow("template id is enough")
        << QByteArray("{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\li720}}}") << QByteArray("\\ls1\\ilvl0")
        << true << 48.0 << 48.0;
    // An id that was not given is stored as -1, so \ls-1 matches the first list, with 48 pixels,
    // before the second one, which has the id -1 written out.
    QTest::newRow("override number -1 finds a list without an id")
        << QByteArray("{\\*\\listtable{\\list\\listtemplateid7{\\listlevel\\li720}}"
                      "{\\list\\listid-1{\\listlevel\\li1440}}}")
        << QByteArray("\\ls-1\\ilvl0") << true << 48.0 << 48.0;
    // The lookup must follow the rewritten id. If the first list were still found under 1, the
    // result would be 48 instead of 96.
    QTest::newRow("list id rewritten: the later list has the old id")
        << QByteArray("{\\*\\listtable{\\list\\listid1\\listid2{\\listlevel\\li720}}"
                      "{\\list\\listid1{\\listlevel\\li1440}}}")
        << QByteArray("\\ls1\\ilvl0") << true << 96.0 << 96.0;
    QTest::newRow("list id rewritten: the new id is found")
        << QByteArray("{\\*\\listtable{\\list\\listid1\\listid2{\\listlevel\\li720}}"
                      "{\\list\\listid2{\\listlevel\\li1440}}}")
        << QByteArray("\\ls2\\ilvl0") << true << 48.0 << 48.0;
    // 15000 twips are 750 points, which is exactly 1000 pixels, so the limit itself is already too
    // much.
    QTest::newRow("indent of 1000 pixels is not applied")
        << QByteArray("{\\*\\listtable{\\list\\listid1{\\listlevel\\li15000}}}") << QByteArray("\\ls1\\ilvl0")
        << false << 0.0 << 0.0;
    // 14985 twips are 999 pixels. The first line is 999 - 999 = 0 and is still written as a
    // property.
    QTest::newRow("indent just below 1000 pixels is applied")
        << QByteArray("{\\*\\listtable{\\list\\listid1{\\listlevel\\li14985\\fi-14985}}}")
        << QByteArray("\\ls1\\ilvl0") << true << 999.0 << 0.0;
    // The limit works upwards only, and without a \fi the first line is at the same place as the
    // indent.
    QTest::newRow("negative indents are applied")
        << QByteArray("{\\*\\listtable{\\list\\listid1{\\listlevel\\li-720}}}") << QByteArray("\\ls1\\ilvl0") << true
        << -48.0 << -48.0;
}

void TestLists::paragraphIndents()
{
    QFETCH(QByteArray, tables);
    QFETCH(QByteArray, marks);
    QFETCH(bool, applied);
    QFETCH(double, indent);
    QFETCH(double, firstLine);

    ReaderHarness reader;
    QCOMPARE(reader.read("{\\rtf1" + tables + "\\pard" + marks + " A\\par\\pard}"), 0);
    const QTextBlockFormat format = reader.doc.firstBlock().blockFormat();
    // Indent and first line are set together or not at all, so both are tested for presence. A
    // value alone would not do, because a missing double property reads as 0.
    QCOMPARE(format.hasProperty(VLMTextFormat::BlockLeftIndent), applied);
    QCOMPARE(format.hasProperty(QTextFormat::TextIndent), applied);
    if (applied) {
        QCOMPARE(format.doubleProperty(VLMTextFormat::BlockLeftIndent), indent);
        QCOMPARE(format.doubleProperty(QTextFormat::TextIndent), firstLine);
    }
}

// A first-line position the paragraph already has is kept; here it comes
// from an earlier \ilvl, and from the paragraph's own indents.
void TestLists::ownFirstLineWins_data()
{
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<double>("indent");
    QTest::addColumn<double>("firstLine");

    // \ilvl1 sets 96 and 72. The first line is then no longer 0, so \ilvl0 changes neither value,
    // although its own would be 48 and 24.
    QTest::newRow("first-line position set: kept") << QByteArray("\\ls1\\ilvl1\\ilvl0") << 96.0 << 72.0;
    // \ilvl2 sets the indent to 24 and the first line to 24 - 24 = 0. That counts as unset, so
    // \ilvl1 replaces both, the indent included.
    QTest::newRow("first-line position 0: replaced") << QByteArray("\\ls1\\ilvl2\\ilvl1") << 96.0 << 72.0;
    // \li360 with \fi-354 leaves 6 twips, or 0.4 pixels. An exact comparison with 0 would keep
    // that value and block the indents of level 1.
    QTest::newRow("first-line position below half a pixel counts as 0")
        << QByteArray("\\ls1\\ilvl3\\ilvl1") << 96.0 << 72.0;
}

void TestLists::ownFirstLineWins()
{
    QFETCH(QByteArray, marks);
    QFETCH(double, indent);
    QFETCH(double, firstLine);

    // Level 2 leaves the first line at 0, level 3 just off it (0.4 px).
    const QByteArray levels = "{\\listlevel\\li720\\fi-360}{\\listlevel\\li1440\\fi-360}"
                              "{\\listlevel\\li360\\fi-360}{\\listlevel\\li360\\fi-354}";
    ReaderHarness reader;
    QCOMPARE(reader.read(listDocument(levels, "\\pard" + marks + " A\\par\\pard")), 0);
    const QTextBlockFormat format = reader.doc.firstBlock().blockFormat();
    QCOMPARE(format.doubleProperty(VLMTextFormat::BlockLeftIndent), indent);
    QCOMPARE(format.doubleProperty(QTextFormat::TextIndent), firstLine);

    // With the paragraph words of the reader in place, the paragraph's own
    // \li and \fi decide in the same way.
    if (!readRtf("{\\rtf1\\pard\\li720 x\\par}").block(0).blockFormat().hasProperty(VLMTextFormat::BlockLeftIndent))
        return;
    // A has its first line at 48 - 24 = 24, so its own indents hold against level 1. B has 24 - 24
    // = 0, so level 1 replaces its indents with 96 and 72.
    const RtfResult own = readRtf(listDocument(levels, "\\pard\\li720\\fi-360\\ls1\\ilvl1 A\\par"
                                                      "\\pard\\li360\\fi-360\\ls1\\ilvl1 B\\par\\pard"));
    QCOMPARE(own.block(0).blockFormat().doubleProperty(VLMTextFormat::BlockLeftIndent), 48.0);
    QCOMPARE(own.block(0).blockFormat().doubleProperty(QTextFormat::TextIndent), 24.0);
    QCOMPARE(own.block(1).blockFormat().doubleProperty(VLMTextFormat::BlockLeftIndent), 96.0);
    QCOMPARE(own.block(1).blockFormat().doubleProperty(QTextFormat::TextIndent), 72.0);
}

void TestLists::noteMarkHoldsIndentsBack()
{
    ReaderHarness reader;
    // Reading a text with an empty body fills the list table. The words below are then handed to
    // the same reader one at a time, with the character format set by hand in between.
    QCOMPARE(reader.read(listDocument("{\\listlevel\\li720\\fi-360}", "")), 0);
    reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, true);
    reader.handleControlWord(int(Keyword::Ls), true, 1);
    reader.handleControlWord(int(Keyword::Ilvl), true, 0);
    // The marks are the paragraph's; only the indents wait for the note to end.
    QCOMPARE(reader.paragraphs.paragraphFormat.intProperty(VLMTextFormat::ListOverrideNumber), 1);
    QVERIFY(reader.paragraphs.paragraphFormat.hasProperty(VLMTextFormat::ListLevelNumber));
    QVERIFY(!reader.paragraphs.paragraphFormat.hasProperty(VLMTextFormat::BlockLeftIndent));
    QVERIFY(!reader.paragraphs.paragraphFormat.hasProperty(QTextFormat::TextIndent));

    // The footnote mark is set to false and not removed, so what counts is its value. The
    // annotation mark alone must hold the indents back as well.
    reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, false);
    reader.characters.charFormat.setProperty(VLMTextFormat::InlineAnnotationText, true);
    reader.handleControlWord(int(Keyword::Ilvl), true, 0);
    QVERIFY(!reader.paragraphs.paragraphFormat.hasProperty(VLMTextFormat::BlockLeftIndent));

    reader.characters.charFormat = QTextCharFormat();
    // The indents that were held back are not applied by the change of format alone. It takes an
    // \ilvl read outside the note to look them up, here 48 from \li720.
    reader.handleControlWord(int(Keyword::Ilvl), true, 0);
    QCOMPARE(reader.paragraphs.paragraphFormat.doubleProperty(VLMTextFormat::BlockLeftIndent), 48.0);
}

// Words that come in the wrong destination, or before the list, level or
// override they need, leave the tables alone.
void TestLists::misplacedWords_data()
{
    QTest::addColumn<QByteArray>("tables");
    // Lists as "id/template:" and their levels as "style[text]", then
    // overrides as "number>id".
    QTest::addColumn<QString>("shape");

    // Unset ids show as -1 and a fresh level as style 0 with no text. Had one of the early
    // \levelnfc0 words been kept for the level, its style would be 1.
    QTest::newRow("levelnfc before any level")
        << QByteArray("{\\*\\listtable\\levelnfc0{\\list\\levelnfc0{\\listlevel}}}") << QStringLiteral("-1/-1:0[];");
    // The table holds the text already converted: the length character is gone and the level
    // character has become "%0" by the time the group is closed.
    QTest::newRow("converted level text in its level")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel\\levelnfc2{\\leveltext\\'02\\'00.;}}}}")
        << QStringLiteral("-1/-1:4[%0.];");
    QTest::newRow("level before any list") << QByteArray("{\\*\\listtable{\\listlevel}{\\list}}")
                                           << QStringLiteral("-1/-1:;");
    QTest::newRow("listid and template before any list")
        << QByteArray("{\\*\\listtable\\listid4\\listtemplateid5{\\list\\listid6}}") << QStringLiteral("6/-1:;");
    QTest::newRow("list words outside the list table")
        << QByteArray("{\\list\\listid3{\\listlevel}}{\\*\\listtable{\\list\\listtemplateid2}}")
        << QStringLiteral("-1/2:;");
    // The dropped text must not turn up in the level that opens after it, so that level's brackets
    // are empty.
    QTest::newRow("level text without a level is dropped")
        << QByteArray("{\\*\\listtable{\\list{\\leveltext\\'02\\'00.;}{\\listlevel}}}") << QStringLiteral("-1/-1:0[];");
    QTest::newRow("override words outside an override group")
        << QByteArray("{\\*\\listoverridetable\\ls3\\listid4{\\listoverride\\listid1\\ls2}}")
        << QStringLiteral("2>1");
    // The \ls3 comes before the override and is not remembered for it. The override is still
    // recorded, with -1 for both its number and its list id.
    QTest::newRow("override words before any override")
        << QByteArray("{\\*\\listoverridetable{\\ls3{\\listoverride}}}") << QStringLiteral("-1>-1");
    // Inside the list table \listoverride doesn't switch to reading an override. The \listid7 is
    // therefore taken by the list and replaces its 9, while \ls2 adds no override.
    QTest::newRow("listoverride in the list table")
        << QByteArray("{\\*\\listtable{\\list\\listid9}{\\listoverride\\listid7\\ls2}}") << QStringLiteral("7/-1:;");
    QTest::newRow("listtable words in an override group")
        << QByteArray("{\\*\\listoverridetable{\\listoverride\\list\\listlevel\\listid8\\ls1}}")
        << QStringLiteral("1>8");
}

void TestLists::misplacedWords()
{
    QFETCH(QByteArray, tables);
    QFETCH(QString, shape);

    ReaderHarness reader;
    QCOMPARE(reader.read("{\\rtf1" + tables + "\\pard A\\par}"), 0);
    QString actual;
    for (const ListDefinition &list : qAsConst(reader.lists.listTable)) {
        // Lists and overrides go into one string in table order, so an extra, missing or misplaced
        // entry changes it.
        actual += QStringLiteral("%1/%2:").arg(list.listId).arg(list.templateId);
        for (const ListLevelDefinition &level : list.levels)
            actual += QStringLiteral("%1[%2]").arg(level.style).arg(level.text);
        actual += QLatin1Char(';');
    }
    for (const ListOverride &entry : qAsConst(reader.lists.listOverrideTable))
        actual += QStringLiteral("%1>%2").arg(entry.number).arg(entry.listId);
    QCOMPARE(actual, shape);
    // Level texts never reach the document.
    QCOMPARE(reader.doc.toPlainText(), QStringLiteral("A\n"));
}

void TestLists::skippedGroups_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    // Programs that write RTF put the number as plain text into such a group for readers without
    // list support. Keeping it would show the number twice, so the group is dropped together with
    // its tab.
    QTest::newRow("listtext") << QByteArray("{\\listtext 1.\\tab}Item") << QStringLiteral("Item");
    QTest::newRow("pntext") << QByteArray("{\\pntext\\'b7\\tab}Item") << QStringLiteral("Item");
    // Skipping has to cover inner groups too and end with the outer one: "1." is dropped, and
    // "Item" after the closing brace is kept.
    QTest::newRow("listtext with a nested group") << QByteArray("{\\listtext{\\b 1.}\\tab}Item")
                                                  << QStringLiteral("Item");
    QTest::newRow("listname") << QByteArray("{\\*\\listtable{\\list{\\listname Name;}}}Item")
                              << QStringLiteral("Item");
    QTest::newRow("lfolevel") << QByteArray("{\\*\\listoverridetable{\\listoverride{\\lfolevel x}}}Item")
                              << QStringLiteral("Item");
    // Text is dropped both directly in the table and inside an override group, so neither "text"
    // nor "more" reaches the document.
    QTest::newRow("text of the override table") << QByteArray("{\\*\\listoverridetable text{\\listoverride more}}Item")
                                                << QStringLiteral("Item");
    // None of these words may add text or disturb what follows. The row only shows that "Item"
    // comes through unchanged, not what the tables hold.
    QTest::newRow("words without effect")
        << QByteArray("{\\*\\listtable{\\list\\listhybrid\\listsimple{\\listlevel\\levelnumbers\\levelprepend"
                      "\\leveltemplateid3\\leveljc1\\leveljcn1\\levelfollow0\\levelstartat1\\levelspace0"
                      "\\levelindent0}}}{\\*\\listoverridetable\\listoverridecount0}Item")
        << QStringLiteral("Item");
}

void TestLists::skippedGroups()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);

    const RtfResult result = readRtf("{\\rtf1" + body + "}");
    QVERIFY(result.ok);
    QCOMPARE(result.text(), text);
}

void TestLists::integerLimits_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");

    // Levels are recorded as read, even at the ends of the int range, where neither can be an
    // index into the one-level table. Looking up indents for them must not go out of bounds.
    QTest::newRow("ilvl at the limits")
        << listDocument("{\\listlevel\\li720}", "\\pard\\ls1\\ilvl-2147483648 A\\par\\pard\\ls1\\ilvl2147483647 B\\par\\pard")
        << items("a-2147483648|a2147483647|-");
    // Both limits work as override numbers: A and C share the list of the smallest number and B
    // has its own.
    QTest::newRow("ls at the limits")
        << listDocument("", "\\pard\\ls-2147483648 A\\par\\pard\\ls2147483647 B\\par\\pard\\ls-2147483648 C\\par\\pard")
        << items("a0|b0|a0|-");
    QTest::newRow("list ids at the limits")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list\\listid-2147483648\\listtemplateid2147483647"
                      "{\\listlevel\\levelnfc-2147483648\\levelnfcn2147483647}}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid-2147483648\\ls2147483647}}"
                      "\\pard\\ls2147483647\\ilvl0 A\\par\\pard}")
        << items("a0|-");
    QTest::newRow("level text length beyond the text")
        << listDocument("{\\listlevel{\\leveltext\\uc0\\u-1 x;}}", "\\pard\\ls1 A\\par\\pard") << items("a0|-");
}

void TestLists::integerLimits()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);

    const RtfResult result = readRtf(rtf);
    QVERIFY(result.ok);
    QCOMPARE(itemsOf(result.document.get()), expected);
    // The level on the block format and the level the engine reports must agree. A row without
    // \ilvl has no such property or a 0 there, and both read as 0 through intProperty.
    QCOMPARE(result.block(0).blockFormat().intProperty(VLMTextFormat::ListLevelNumber),
             VLMTextEngine::listLevel(result.block(0)));
}

void TestLists::levelType()
{
    // Asking for the id also registers the type, which has to happen before it is looked up by
    // name below.
    const int id = qMetaTypeId<VLMTextListLevel>();
    QCOMPARE(metaTypeIdByName("QTextListFormat::Level"), id);
#if QT_VERSION_MAJOR >= 6
    // Qt 6 names a type after its class; the engine's name is another name of it.
    QCOMPARE(QByteArray(QMetaType(id).name()), QByteArray("VLMTextListLevel"));
#else
    QCOMPARE(QByteArray(QMetaType(id).name()), QByteArray("QTextListFormat::Level"));
#endif
    // As a gadget the type has a meta-object without being a QObject, so its members can be read
    // by name from a plain value.
    QVERIFY(QMetaType(id).flags() & QMetaType::IsGadget);

    // The members, in order, are readable as properties of the gadget.
    const QMetaObject *meta = QMetaType(id).metaObject();
    QVERIFY(meta);
    // The count is checked first, so the loop below reads valid indexes and a member added later
    // has to be added here as well.
    QCOMPARE(meta->propertyCount(), 4);
    const QList<QByteArray> names{"format", "style", "indent", "textIndent"};
    const QList<int> types{QMetaType::QString, QMetaType::Int, QMetaType::Double, QMetaType::Double};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(QByteArray(meta->property(i).name()), names.at(i));
        QCOMPARE(meta->property(i).userType(), types.at(i));
    }

    VLMTextListLevel level;
    QCOMPARE(level.format, QString());
    QCOMPARE(level.style, 0);
    QCOMPARE(level.indent, 0.0);
    QCOMPARE(level.textIndent, 0.0);
    // The values are given without names, so the order format, style, indent, textIndent is part
    // of what callers rely on.
    level = VLMTextListLevel{QStringLiteral("%0."), 1, 48.0, 24.0};
    const VLMTextListLevel copy = level;
    QCOMPARE(copy, level);

    const QVariant value = QVariant::fromValue(level);
    QCOMPARE(value.userType(), id);
    // readOnGadget takes a pointer to the bare value, which is what constData of the variant
    // gives. Reading all four members this way shows that each property leads to the right one.
    QCOMPARE(meta->property(0).readOnGadget(value.constData()).toString(), QStringLiteral("%0."));
    QCOMPARE(meta->property(1).readOnGadget(value.constData()).toInt(), 1);
    QCOMPARE(meta->property(2).readOnGadget(value.constData()).toDouble(), 48.0);
    QCOMPARE(meta->property(3).readOnGadget(value.constData()).toDouble(), 24.0);

    // Level tables compare by value, so equal list formats are equal.
    QVERIFY(value == QVariant::fromValue(copy));
    // Equality alone would also pass if all levels compared equal, so a default level has to
    // differ.
    QVERIFY(value != QVariant::fromValue(VLMTextListLevel()));
    ListDefinition definition;
    definition.levels.append(ListLevelDefinition{QStringLiteral("%0."), QString(), 1, 48.0, 24.0});
    // Building a format twice from one definition gives equal formats. Comparisons between lists,
    // as in overridesOfOneList, depend on this.
    QCOMPARE(VLMRtfLists::buildListFormat(definition), VLMRtfLists::buildListFormat(definition));
}

void TestLists::engineLevel()
{
    // The list has no levels and \ls2 has no override, so the recorded levels can't come from a
    // level table.
    const RtfResult result = readRtf(listDocument("", "\\pard\\ls1\\ilvl3 A\\par\\pard\\ls2 B\\par\\pard C"));
    QVERIFY(result.ok);
    const QTextBlock a = result.block(0);
    const QTextBlock b = result.block(1);
    const QTextBlock c = result.block(2);
    QCOMPARE(VLMTextEngine::listLevel(a), 3);
    // An item without \ilvl is at level 0, and a block outside a list reports -1, so the two cases
    // can be told apart.
    QCOMPARE(VLMTextEngine::listLevel(b), 0);
    QCOMPARE(VLMTextEngine::listLevel(c), -1);

    // Only the list a block belongs to records its level.
    QVERIFY(!VLMTextEngine::setListLevel(a.textList(), b, 7));
    QVERIFY(!VLMTextEngine::setListLevel(a.textList(), c, 7));
    // A null list is refused with false, just like a list the block doesn't belong to.
    QVERIFY(!VLMTextEngine::setListLevel(nullptr, a, 7));
    // A refused call must leave the block as it was, so B is still at level 0 and not at 7.
    QCOMPARE(VLMTextEngine::listLevel(b), 0);
    QVERIFY(VLMTextEngine::setListLevel(a.textList(), a, 1));
    QCOMPARE(VLMTextEngine::listLevel(result.block(0)), 1);
    // Changing the level must not take the block out of its list or add it a second time, so the
    // list is the same and still has one item.
    QCOMPARE(result.block(0).textList(), a.textList());
    QCOMPARE(a.textList()->count(), 1);
}

VLM_RTF_TEST_MAIN(TestLists)
#include "tst_lists.moc"
