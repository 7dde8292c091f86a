/*
 * Tests how the RTF reader records the definitions in a stylesheet group and what \s and \cs then
 * do in the body. Most tests wrap short RTF fragments in a complete document, feed it to a
 * ReaderHarness and inspect the reader's recorded styles, key map, current formats or resulting
 * document. Others set the reader's state by hand and call handleControlWord directly, to reach
 * states that are awkward to write as RTF. A recorded style is found through a key made of the
 * control word and its number, such as s1 or cs10, which maps to the style's identifier. Each
 * test, or data row, uses its own reader, so nothing carries over between them.
 */
#include "rtftest.h"

#include "readerharness.h"

#include "rtf/format/stylesheet.h"
#include "rtf/formatproperties.h"

#include <QSet>

namespace {

// A list of strings written as one, separated by "|".
QStringList items(const char *text)
{
    // Empty parts are dropped, so an empty style list cannot be written as a string here; rows
    // that expect no styles pass QStringList() instead.
    return QString::fromUtf8(text).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// Each recorded style as "key:name:contents"; the key is the one that still
// names the style, "?" when a later definition took it over.
QStringList recorded(const ReaderHarness &reader)
{
    // The result follows the order of the recorded styles, so comparing it also checks that order.
    // The last field is the contents bit set: 1 for a character format, 2 for a block format, 3
    // for both.
    QStringList result;
    for (const VLMTextStyle &style : reader.styleSheet.styles) {
        QString key = QStringLiteral("?");
        // The map runs from key to identifier, so the key is found by searching its values. After
        // two definitions of s1 the map holds only the second identifier, and the first style
        // finds no match and keeps "?".
        for (auto it = reader.styleSheet.styleIdsByKey.cbegin(); it != reader.styleSheet.styleIdsByKey.cend(); ++it) {
            if (it.value() == style.id)
                key = it.key();
        }
        result << key + QLatin1Char(':') + style.name + QLatin1Char(':') + QString::number(style.contents);
    }
    return result;
}

// With styles "{\s1\b A;}" and body "B" this gives "{\rtf1{\stylesheet{\s1\b A;}}B}". The body
// follows the closed stylesheet group but stays inside the document group.
QByteArray withStyleSheet(const QByteArray &styles, const QByteArray &body = QByteArray())
{
    return "{\\rtf1{\\stylesheet" + styles + "}" + body + "}";
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row, so the two names and the column names must
// stay in step.
class TestStyleSheet : public QObject
{
    Q_OBJECT
private slots:
    void recording_data();
    void recording();
    void recordedFormats();
    void headingLevel_data();
    void headingLevel();
    void freshIdentifiers();
    void applyInBody_data();
    void applyInBody();
    void paragraphStateAfterStyleSheet();
    void styleIdentifierRemoved();
    void noteMarkDoesNotHoldStyleBack();
    void resetsAtNumberWord();
};

// The rows together give the recording rule: a definition needs a number word, a name and some
// formatting set after the number word. If one of these is lacking, nothing is recorded.
void TestStyleSheet::recording_data()
{
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("paragraph style with both kinds of formatting")
        << QByteArray("{\\s1\\qc\\b Title;}") << items("s1:Title:3");
    QTest::newRow("character style keeps its character format only")
        << QByteArray("{\\*\\cs10\\b\\ilvl2 Strong;}") << items("cs10:Strong:1");
    QTest::newRow("paragraph style with block format only")
        << QByteArray("{\\s2\\ilvl1 Heading 2;}") << items("s2:Heading 2:2");
    // The paragraph word is enough to have the style recorded, but a character style keeps no
    // block format, so neither contents bit is set and the result is 0.
    QTest::newRow("character style with paragraph words only is recorded empty")
        << QByteArray("{\\*\\cs12\\ilvl2 Odd;}") << items("cs12:Odd:0");
    QTest::newRow("no formatting: not recorded") << QByteArray("{\\s3 Plain;}") << QStringList();
    QTest::newRow("no name: not recorded") << QByteArray("{\\s3\\ilvl1;}") << QStringList();
    QTest::newRow("no number word: not recorded") << QByteArray("{\\ilvl1 Orphan;}") << QStringList();
    // \s4 clears the level set before it, leaving Left without formatting and so unrecorded. \s5
    // likewise drops the bold, but \ilvl1 comes after it, so Right has contents 2 and not 3.
    QTest::newRow("words before the number word are dropped")
        << QByteArray("{\\ilvl1\\s4 Left;}{\\b\\s5\\ilvl1 Right;}") << items("s5:Right:2");
    // Both styles stay in the list; only the key moves to the later one.
    QTest::newRow("same key twice: the later one holds the key")
        << QByteArray("{\\s1\\ilvl1 One;}{\\s1\\ilvl2 Two;}") << items("?:One:2|s1:Two:2");
    // The definition ends where the inner group does, before any name has been read, so it is
    // dropped. The text that follows then has no key and is not recorded either.
    QTest::newRow("nested group ends the definition early")
        << QByteArray("{\\s6\\ilvl1 {\\*\\unknown x}Name;}{\\s7\\ilvl1 {\\*\\cs8}After;}") << QStringList();
    // \~ is a non-breaking space in RTF. It joins the name between the two pieces of text instead
    // of ending or splitting it.
    QTest::newRow("name pieces around a control word")
        << QByteArray("{\\s7\\ilvl1 Head\\~ing;}") << items("s7:Head\u00a0ing:2");
    // The first space after \ilvl1 only ends the control word. The second belongs to the name, as
    // do the double space in the middle and the one before the semicolons.
    QTest::newRow("semicolons removed, spaces kept")
        << QByteArray("{\\s8\\ilvl1  Two  Words ;;}") << items("s8: Two  Words :2");
    QTest::newRow("number word without a number is 0")
        << QByteArray("{\\s\\ilvl1 Normal;}{\\*\\cs\\b Default;}") << items("s0:Normal:2|cs0:Default:1");
    QTest::newRow("numbers at the integer limits")
        << QByteArray("{\\s-2147483648\\ilvl1 Min;}{\\*\\cs2147483647\\b Max;}")
        << items("s-2147483648:Min:2|cs2147483647:Max:1");
    // The number word resets the formats but not the name collected so far, so "Early " and "Late"
    // join.
    QTest::newRow("name text before the number word counts")
        << QByteArray("{Early \\s9\\ilvl1 Late;}") << items("s9:Early Late:2");
    // First has no formatting and Second has no number word. If the key s1 outlived its
    // definition, the second one would be recorded under it.
    QTest::newRow("name and key end with each definition")
        << QByteArray("{\\s1 First;}{\\ilvl1 Second;}") << QStringList();
}

void TestStyleSheet::recording()
{
    QFETCH(QByteArray, styles);
    QFETCH(QStringList, expected);

    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet(styles)), 0);
    QCOMPARE(recorded(reader), expected);
    // An unfinished key or name must not outlast the stylesheet.
    QVERIFY(reader.styleSheet.styleKey.isEmpty());
    QVERIFY(reader.styleSheet.styleName.isEmpty());
    // Stylesheet text never reaches the document.
    QCOMPARE(reader.doc.toPlainText(), QString());
}

void TestStyleSheet::recordedFormats()
{
    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet("{\\s1\\qc\\b\\ilvl2 Title;}{\\*\\cs2\\b\\qc Strong;}{\\s3\\ilvl1 Body;}")), 0);
    // The size is checked first because a failed QCOMPARE leaves the function, which keeps the
    // at() calls below within range.
    QCOMPARE(reader.styleSheet.styles.size(), 3);

    const VLMTextStyle &title = reader.styleSheet.styles.at(0);
    QCOMPARE(title.blockFormat.alignment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(title.blockFormat.intProperty(VLMTextFormat::ListLevelNumber), 2);
    QCOMPARE(title.charFormat.fontWeight(), int(QFont::Bold));
    // Bold is the only character property, so the paragraph words have not leaked into the
    // character format.
    QCOMPARE(title.charFormat.propertyCount(), 1);

    const VLMTextStyle &strong = reader.styleSheet.styles.at(1);
    QCOMPARE(strong.contents, int(VLMTextStyle::CharFormatContent));
    // \qc is in the definition of this character style, yet its block format stays empty.
    QCOMPARE(strong.blockFormat.propertyCount(), 0);
    QCOMPARE(strong.charFormat.fontWeight(), int(QFont::Bold));

    // Each definition starts from empty formats.
    const VLMTextStyle &body = reader.styleSheet.styles.at(2);
    QCOMPARE(body.blockFormat.propertyCount(), 1);
    QCOMPARE(body.charFormat.propertyCount(), 0);

    // The members the reader does not use keep their initial values.
    for (const VLMTextStyle &style : qAsConst(reader.styleSheet.styles)) {
        QVERIFY(!style.colour.isValid());
        QVERIFY(style.secondId.isNull());
        QVERIFY(style.text.isEmpty());
    }
    // A default style has contents 15, unlike the recorded ones, so the reader has to set this
    // member itself and cannot rely on the initial value.
    QCOMPARE(VLMTextStyle().contents, 15);
}

void TestStyleSheet::headingLevel_data()
{
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<bool>("recorded");
    // Zero can stand for "none" because an outline level of 0 sets no heading level.
    QTest::addColumn<int>("headingLevel");  // 0: none

    QTest::newRow("outline level 1 is heading level 1") << QByteArray("{\\s5\\outlinelevel1 Heading 1;}") << true << 1;
    QTest::newRow("outline level kept as written") << QByteArray("{\\s5\\outlinelevel9 Heading 9;}") << true << 9;
    // With no other formatting in the definition, a level that sets nothing also leaves the style
    // unrecorded.
    QTest::newRow("outline level 0 sets nothing") << QByteArray("{\\s5\\outlinelevel0 Body;}") << false << 0;
    QTest::newRow("outline level without a number sets nothing")
        << QByteArray("{\\s5\\outlinelevel Body;}") << false << 0;
    // \ilvl1 is there so that the style is recorded and the absence of a heading level can be
    // checked on it.
    QTest::newRow("negative outline level sets nothing")
        << QByteArray("{\\s5\\outlinelevel-2147483648\\ilvl1 Body;}") << true << 0;
    QTest::newRow("largest outline level")
        << QByteArray("{\\s5\\outlinelevel2147483647 Deep;}") << true << 2147483647;
}

void TestStyleSheet::headingLevel()
{
    QFETCH(QByteArray, styles);
    QFETCH(bool, recorded);
    QFETCH(int, headingLevel);

    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet(styles)), 0);
    QCOMPARE(reader.styleSheet.styles.size(), recorded ? 1 : 0);
    if (!recorded)
        return;
    const QTextBlockFormat format = reader.styleSheet.styles.first().blockFormat;
    // headingLevel() returns 0 for a missing property too, so only hasProperty tells an unset
    // level from a stored 0.
    QCOMPARE(format.hasProperty(QTextFormat::HeadingLevel), headingLevel != 0);
    QCOMPARE(format.headingLevel(), headingLevel);
    // The level is kept as Qt's own heading level, not under the separate outline property.
    QVERIFY(!format.hasProperty(VLMTextFormat::OutlineLevel));
}

void TestStyleSheet::freshIdentifiers()
{
    ReaderHarness reader;
    // Four definitions share three keys: s1 occurs twice, while cs1 is distinct from s1 despite
    // the equal number.
    QCOMPARE(reader.read(withStyleSheet("{\\s1\\ilvl1 A;}{\\s2\\ilvl1 B;}{\\s1\\ilvl1 C;}{\\*\\cs1\\b D;}")), 0);
    QCOMPARE(reader.styleSheet.styles.size(), 4);
    QSet<QUuid> ids;
    for (const VLMTextStyle &style : qAsConst(reader.styleSheet.styles)) {
        QVERIFY(!style.id.isNull());
        ids.insert(style.id);
    }
    // A set drops duplicates, so four entries mean that the redefined s1 got a new identifier
    // instead of reusing the old one.
    QCOMPARE(ids.size(), 4);
    QCOMPARE(reader.styleSheet.styleIdsByKey.size(), 3);
    QCOMPARE(reader.styleSheet.styleIdsByKey.value(QStringLiteral("s1")), reader.styleSheet.styles.at(2).id);
    QCOMPARE(reader.styleSheet.styleIdsByKey.value(QStringLiteral("s2")), reader.styleSheet.styles.at(1).id);
    QCOMPARE(reader.styleSheet.styleIdsByKey.value(QStringLiteral("cs1")), reader.styleSheet.styles.at(3).id);
}

void TestStyleSheet::applyInBody_data()
{
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("bold");
    // -1 is used for none so that 0 remains available as a real list level.
    QTest::addColumn<int>("level");  // ListLevelNumber of the block, -1 for none

    QTest::newRow("paragraph style gives both formats")
        << QByteArray("{\\s1\\qc\\b Title;}") << QByteArray("\\pard\\plain\\s1 Text\\par") << true << true << -1;
    QTest::newRow("character style applies nothing")
        << QByteArray("{\\*\\cs10\\b Strong;}") << QByteArray("\\pard\\cs10 Text\\par") << false << false << -1;
    QTest::newRow("unknown style applies nothing")
        << QByteArray("{\\s1\\qc\\b Title;}") << QByteArray("\\pard\\s2 Text\\par") << false << false << -1;
    QTest::newRow("style with nothing recorded applies nothing")
        << QByteArray("{\\s3 Plain;}") << QByteArray("\\pard\\s3 Text\\par") << false << false << -1;
    QTest::newRow("s names the paragraph style, not the character style")
        << QByteArray("{\\*\\cs1\\b Strong;}") << QByteArray("\\pard\\s1 Text\\par") << false << false << -1;
    // The second s1 replaces the first without merging, so the centring of One is gone and only
    // level 2 applies.
    QTest::newRow("later definition of the key applies")
        << QByteArray("{\\s1\\qc One;}{\\s1\\ilvl2 Two;}") << QByteArray("\\pard\\s1 Text\\par") << false << false << 2;
    // \qc comes before \s1 and is lost, because the style's block format takes the place of the
    // whole paragraph format.
    QTest::newRow("block format replaced whole")
        << QByteArray("{\\s1\\ilvl2 Two;}") << QByteArray("\\pard\\qc\\s1 Text\\par") << false << false << 2;
    // The style has no block format, so centring and level 3 stay as written and only the bold is
    // added.
    QTest::newRow("character-only style keeps the paragraph format")
        << QByteArray("{\\s6\\b Loud;}") << QByteArray("\\pard\\qc\\ilvl3\\s6 Text\\par") << true << true << 3;
    QTest::newRow("block-only style keeps the character format")
        << QByteArray("{\\s6\\ilvl1 Quiet;}") << QByteArray("\\pard\\b\\s6 Text\\par") << false << true << 1;
    QTest::newRow("words after s change the copy")
        << QByteArray("{\\s1\\ilvl2 Two;}") << QByteArray("\\pard\\s1\\ilvl4 Text\\par") << false << false << 4;
    // The first paragraph changes its level to 4 after \s1. The second applies \s1 again and must
    // get 2, as defined.
    QTest::newRow("copy does not change the style")
        << QByteArray("{\\s1\\ilvl2 Two;}") << QByteArray("\\pard\\s1\\ilvl4 A\\par\\pard\\s1 Text\\par")
        << false << false << 2;
    // Closing the group restores the character format, so the bold is lost before Text, while the
    // centring is paragraph state and survives.
    QTest::newRow("s in a group still sets the paragraph")
        << QByteArray("{\\s1\\qc\\b Title;}") << QByteArray("\\pard{\\s1}Text\\par") << true << false << -1;
}

void TestStyleSheet::applyInBody()
{
    QFETCH(QByteArray, styles);
    QFETCH(QByteArray, body);
    QFETCH(bool, centred);
    QFETCH(bool, bold);
    QFETCH(int, level);

    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet(styles, body)), 0);
    const QString text = reader.doc.toPlainText();
    const int at = text.indexOf(QStringLiteral("Text"));
    QVERIFY(at >= 0);
    const QTextBlock block = reader.doc.findBlock(at);
    QCOMPARE(block.blockFormat().alignment() == Qt::AlignHCenter, centred);
    QCOMPARE(block.blockFormat().hasProperty(VLMTextFormat::ListLevelNumber), level >= 0);
    if (level >= 0)
        QCOMPARE(block.blockFormat().intProperty(VLMTextFormat::ListLevelNumber), level);
    QTextCursor cursor(&reader.doc);
    // QTextCursor reports the format of the character before it, so one past the start reads the
    // "T" of Text.
    cursor.setPosition(at + 1);
    QCOMPARE(cursor.charFormat().fontWeight() == QFont::Bold, bold);
    // Neither the paragraph nor the text refers to the style.
    QVERIFY(!block.blockFormat().hasProperty(VLMTextFormat::StyleIdentifier));
    QVERIFY(!cursor.charFormat().hasProperty(VLMTextFormat::StyleIdentifier));
}

// The paragraph state is not scoped by groups: the last definition's
// paragraph words reach the body until \pard or \s; its character words do not.
void TestStyleSheet::paragraphStateAfterStyleSheet()
{
    // Level 3 comes from B, the last definition, although the body never names a style. \pard
    // clears it for the second paragraph.
    const RtfResult result = readRtf(withStyleSheet("{\\s1\\ilvl1 A;}{\\s2\\ilvl3 B;}", "First\\par\\pard Second"));
    QVERIFY(result.ok);
    QCOMPARE(result.text(), QStringLiteral("First\nSecond"));
    QCOMPARE(result.block(0).blockFormat().intProperty(VLMTextFormat::ListLevelNumber), 3);
    QVERIFY(!result.block(1).blockFormat().hasProperty(VLMTextFormat::ListLevelNumber));

    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet("{\\s1\\b\\qc A;}", "First")), 0);
    QTextCursor cursor(&reader.doc);
    cursor.setPosition(1);
    // The bold ended with the stylesheet group, while the centring checked next did not.
    QVERIFY(cursor.charFormat().fontWeight() != QFont::Bold);
    QCOMPARE(reader.doc.firstBlock().blockFormat().alignment(), Qt::Alignment(Qt::AlignHCenter));
}

void TestStyleSheet::styleIdentifierRemoved()
{
    const QUuid styleId = QUuid::createUuid();
    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet("{\\s1\\ilvl2 Two;}")), 0);

    // \s removes the reference even when it applies nothing.
    reader.paragraphs.paragraphFormat.setProperty(VLMTextFormat::StyleIdentifier, styleId);
    reader.characters.charFormat.setProperty(VLMTextFormat::StyleIdentifier, styleId);
    // No definition has the key s99, so any change to the formats comes from the removal alone.
    QCOMPARE(reader.handleControlWord(int(Keyword::S), true, 99), 0);
    QVERIFY(!reader.paragraphs.paragraphFormat.hasProperty(VLMTextFormat::StyleIdentifier));
    QVERIFY(!reader.characters.charFormat.hasProperty(VLMTextFormat::StyleIdentifier));

    // \cs only removes it from the character format.
    reader.paragraphs.paragraphFormat.setProperty(VLMTextFormat::StyleIdentifier, styleId);
    reader.characters.charFormat.setProperty(VLMTextFormat::StyleIdentifier, styleId);
    // Italic shows that \cs takes out the one property and does not replace the whole format.
    reader.characters.charFormat.setFontItalic(true);
    QCOMPARE(reader.handleControlWord(int(Keyword::Cs), true, 1), 0);
    QVERIFY(reader.paragraphs.paragraphFormat.hasProperty(VLMTextFormat::StyleIdentifier));
    QVERIFY(!reader.characters.charFormat.hasProperty(VLMTextFormat::StyleIdentifier));
    QVERIFY(reader.characters.charFormat.fontItalic());

    // Applying a style removes a reference the style's own format carries.
    reader.styleSheet.styles.first().blockFormat.setProperty(VLMTextFormat::StyleIdentifier, styleId);
    QCOMPARE(reader.handleControlWord(int(Keyword::S), true, 1), 0);
    QCOMPARE(reader.paragraphs.paragraphFormat.intProperty(VLMTextFormat::ListLevelNumber), 2);
    QVERIFY(!reader.paragraphs.paragraphFormat.hasProperty(VLMTextFormat::StyleIdentifier));
}

void TestStyleSheet::noteMarkDoesNotHoldStyleBack()
{
    ReaderHarness reader;
    QCOMPARE(reader.read(withStyleSheet("{\\s1\\ilvl2 Two;}")), 0);
    reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, true);
    // Reading the stylesheet left level 2 in the paragraph state. Without this reset the check
    // below would pass even if \s1 applied nothing.
    reader.paragraphs.paragraphFormat = QTextBlockFormat();
    QCOMPARE(reader.handleControlWord(int(Keyword::S), true, 1), 0);
    QCOMPARE(reader.paragraphs.paragraphFormat.intProperty(VLMTextFormat::ListLevelNumber), 2);
    // A block-only style leaves the character format, note mark included.
    QVERIFY(reader.characters.charFormat.boolProperty(VLMTextFormat::InlineFootnoteText));
}

// A number word in the stylesheet starts a definition from an empty
// paragraph state and character format, unconditionally.
void TestStyleSheet::resetsAtNumberWord()
{
    for (const Keyword word : {Keyword::S, Keyword::Cs}) {
        ReaderHarness reader;
        // Setting the destination by hand makes the number word start a definition instead of
        // applying a style, with no RTF to parse first.
        reader.groups.destination = Destination::StyleSheet;
        // Every value set from here on differs from the empty state, so each check after the call
        // shows a real reset.
        reader.paragraphs.tableDepthApplied = true;
        reader.paragraphs.tableDepth = 2;
        reader.paragraphs.paragraphFormat.setAlignment(Qt::AlignRight);
        reader.characters.charFormat.setFontItalic(true);
        reader.characters.charFormat.setProperty(VLMTextFormat::InlineFootnoteText, true);
        QCOMPARE(reader.handleControlWord(int(word), true, 3), 0);
        QCOMPARE(reader.styleSheet.styleKey, word == Keyword::S ? QStringLiteral("s3") : QStringLiteral("cs3"));
        QVERIFY(!reader.paragraphs.tableDepthApplied);
        QCOMPARE(reader.paragraphs.tableDepth, 0);
        QCOMPARE(reader.paragraphs.paragraphFormat.propertyCount(), 0);
        // Here the note mark goes as well, whereas \s in the body leaves it in place when the
        // style has no character format.
        QCOMPARE(reader.characters.charFormat.propertyCount(), 0);
        // The number word only opens the definition; nothing is recorded until it ends.
        QVERIFY(reader.styleSheet.styles.isEmpty());
    }
}

// The class uses Q_OBJECT inside a source file, so the moc output has to be included here for its
// meta-object code to be built.
VLM_RTF_TEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
