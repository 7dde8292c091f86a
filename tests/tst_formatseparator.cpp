// Formats that Qt's hash cannot tell apart: past the bound each gets a
// property of its own, below it documents are left as they were.
#include "rtftest.h"
#include "rtf/formatproperties.h"
#include "rtf/formatseparator.h"

#include <QSet>
#include <QTextList>
#include <QTextTable>

namespace {

constexpr int Bound = VLMRtfFormatSeparator::MaxFormatsPerHash;

enum class Kind { Block, Char, List, Table };

// Paragraphs whose only difference is where their one tab stop stands.
QByteArray tabStops(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "\\pard\\tx" + QByteArray::number(100 + i) + " p\\par ";
    return body;
}

// Paragraphs whose list level and outline level always add up the same.
QByteArray propertySums(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "\\pard\\ilvl" + QByteArray::number(i) + "\\outlinelevel" + QByteArray::number(count - i) + " p\\par ";
    return body;
}

// Runs whose text and background colours add up the same.
QByteArray colourPairs(int count)
{
    QByteArray table = "{\\colortbl;";
    for (int i = 0; i < 2 * count; ++i)
        table += "\\red0\\green0\\blue" + QByteArray::number(i) + ';';
    QByteArray body = table + '}';
    for (int i = 1; i <= count; ++i)
        body += "\\cf" + QByteArray::number(i) + "\\cb" + QByteArray::number(2 * count - i) + " r" + QByteArray::number(i) + ' ';
    return body;
}

// Lists whose level tables have one level each, with other texts.
QByteArray listTables(int count)
{
    QByteArray lists = "{\\*\\listtable";
    QByteArray overrides = "{\\*\\listoverridetable";
    QByteArray body;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        lists += "{\\list\\listtemplateid" + n + "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u" + QByteArray::number(0x2500 + i)
            + " ?;}\\li720}\\listid" + n + '}';
        overrides += "{\\listoverride\\listid" + n + "\\listoverridecount0\\ls" + n + '}';
        body += "\\pard\\ls" + n + " item\\par ";
    }
    return lists + '}' + overrides + '}' + body;
}

// Tables of one row each, with columns of their own widths.
QByteArray columnWidths(int count)
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "\\trowd\\cellx" + QByteArray::number(1000 + i) + "\\pard\\intbl a\\cell\\row\\pard\\par ";
    return body;
}

QByteArray generate(Kind kind, const QString &name, int count)
{
    if (kind == Kind::Table)
        return columnWidths(count);
    if (kind == Kind::Char)
        return colourPairs(count);
    if (kind == Kind::List)
        return listTables(count);
    return name.startsWith(QLatin1String("tab")) ? tabStops(count) : propertySums(count);
}

// The formats of one kind in the document, each once, in order of appearance.
QVector<QTextFormat> formatsOf(const QTextDocument &document, Kind kind)
{
    QVector<QTextFormat> formats;
    QSet<int> seenLists;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (kind == Kind::Table) {
            const QTextTable *table = QTextCursor(block).currentTable();
            if (table && block == table->cellAt(0, 0).firstCursorPosition().block())
                formats.append(table->format());
        } else if (kind == Kind::Block) {
            formats.append(block.blockFormat());
        } else if (kind == Kind::List) {
            if (block.textList() && !seenLists.contains(block.textList()->formatIndex())) {
                seenLists.insert(block.textList()->formatIndex());
                formats.append(block.textList()->format());
            }
        } else {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                formats.append(it.fragment().charFormat());
        }
    }
    if (kind == Kind::Block && !formats.isEmpty())
        formats.removeLast();  // the empty block after the last paragraph end
    return formats;
}

// The separator property a format past the bound gets: its content digest,
// folded.
int separatorOf(const QTextFormat &format)
{
    const quint64 digest = VLMRtfFormatSeparator::contentDigest(format);
    return int(uint(digest ^ (digest >> 32)));
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestFormatSeparator : public QObject
{
    Q_OBJECT
private slots:
    void collidingFormats_data();
    void collidingFormats();
    void sameContentSameFormat();
    void differentHashesNeverSeparate();
    void separatorIsTheWholeContentsDigest();
    void knownFormatsAreBounded();
};

void TestFormatSeparator::collidingFormats_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("count");

    const struct
    {
        const char *name;
        Kind kind;
    } cases[] = {
        {"tab stops of one count", Kind::Block},
        {"list level and outline level of one sum", Kind::Block},
        {"text and background colours of one sum", Kind::Char},
        {"level tables of one length", Kind::List},
        {"tables of other column widths", Kind::Table},
    };
    for (const auto &c : cases) {
        for (const int count : {Bound, Bound + 1, 3 * Bound}) {
            QTest::addRow("%s, %d formats", c.name, count) << c.kind << count;
        }
    }
}

// The first formats under one hash stay as they are; each one past the bound
// gets the separator, and none loses what it had.
void TestFormatSeparator::collidingFormats()
{
    QFETCH(Kind, kind);
    QFETCH(int, count);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const RtfResult result = readRtf("{\\rtf1\\ansi " + generate(kind, name, count) + "}");
    QVERIFY2(result.ok, qPrintable(result.message));

    const QVector<QTextFormat> formats = formatsOf(*result.document, kind);
    QCOMPARE(formats.size(), count);
    QSet<uint> hashes;
    QSet<int> separators;
    for (int i = 0; i < count; ++i) {
        QTextFormat format = formats.at(i);
        const bool separated = format.hasProperty(VLMTextFormat::FormatSeparator);
        QCOMPARE(separated, i >= Bound);
        if (separated) {
            separators.insert(format.intProperty(VLMTextFormat::FormatSeparator));
            hashes.insert(VLMRtfFormatSeparator::documentHash(format));
            format.clearProperty(VLMTextFormat::FormatSeparator);
        }
        // Without the separator every format has the hash of the first.
        QCOMPARE(VLMRtfFormatSeparator::documentHash(format), VLMRtfFormatSeparator::documentHash(formats.first()));
    }
    // Each separated format has a hash of its own.
    QCOMPARE(separators.size(), std::max(0, count - Bound));
    QCOMPARE(hashes.size(), separators.size());
    if (kind == Kind::Block && name.startsWith(QLatin1String("tab"))) {
        for (int i = 0; i < count; ++i)
            QCOMPARE(formats.at(i).toBlockFormat().tabPositions().size(), 1);
    }
}

// Past the bound, a format met again is the same format of the document.
void TestFormatSeparator::sameContentSameFormat()
{
    const RtfResult result = readRtf("{\\rtf1\\ansi " + tabStops(Bound + 2) + tabStops(Bound + 2) + "}");
    const QVector<QTextFormat> formats = formatsOf(*result.document, Kind::Block);
    QCOMPARE(formats.size(), 2 * (Bound + 2));
    for (int i = 0; i < Bound + 2; ++i) {
        const QTextFormat &first = formats.at(i);
        const QTextFormat &again = formats.at(i + Bound + 2);
        QCOMPARE(again, first);
    }
    QSet<int> indexes;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next())
        indexes.insert(block.blockFormatIndex());
    QCOMPARE(indexes.size(), Bound + 2);  // the last, empty block takes the format before it
}

// Many formats, each with a hash of its own, are left alone.
void TestFormatSeparator::differentHashesNeverSeparate()
{
    QByteArray body;
    for (int i = 0; i < 4 * Bound; ++i)
        body += "\\pard\\li" + QByteArray::number(i) + " p\\par ";
    const RtfResult result = readRtf("{\\rtf1\\ansi " + body + "}");
    for (const QTextFormat &format : formatsOf(*result.document, Kind::Block))
        QVERIFY(!format.hasProperty(VLMTextFormat::FormatSeparator));
}

// Formats of a shape met before are hashed through the keys learnt from it;
// their separator must still come from their whole content, and formats of
// as many properties under other keys must not pass for that shape.
void TestFormatSeparator::separatorIsTheWholeContentsDigest()
{
    VLMRtfFormatSeparator separator;
    int separated = 0;
    for (int i = 0; i < 3 * Bound; ++i) {
        QTextCharFormat colliding;  // text and background colours of one sum
        colliding.setForeground(QColor(0, 0, i));
        colliding.setBackground(QColor(0, 0, 3 * Bound - i));
        QTextCharFormat otherKeys;  // as many properties, colliding alike
        otherKeys.setForeground(QColor(0, 0, i));
        otherKeys.setUnderlineColor(QColor(0, 0, 3 * Bound - i));
        QTextCharFormat oneMore = colliding;
        oneMore.setFontItalic(i % 2);
        for (const QTextFormat &original : {QTextFormat(colliding), QTextFormat(otherKeys), QTextFormat(oneMore)}) {
            QTextFormat format = original;
            separator.separate(format);
            if (format.hasProperty(VLMTextFormat::FormatSeparator)) {
                ++separated;
                QCOMPARE(format.intProperty(VLMTextFormat::FormatSeparator), separatorOf(original));
                format.clearProperty(VLMTextFormat::FormatSeparator);
            }
            QCOMPARE(format, original);
        }
    }
    // Both colliding shapes past the bound, and the italic ones past theirs
    // (half of them italic, half not, each half of one hash).
    QCOMPARE(separated, 2 * (3 * Bound - Bound) + 2 * (3 * Bound / 2 - Bound));
}

// Past the formats it remembers, each new format is separated, each of its
// hash or not; formats met before and met again keep their answer.
void TestFormatSeparator::knownFormatsAreBounded()
{
    const auto distinct = [](int i) {
        QTextCharFormat format;
        format.setFontPointSize(1 + i);  // a hash of its own each
        return QTextFormat(format);
    };
    const auto separatedCopy = [](QTextFormat format) {
        format.setProperty(VLMTextFormat::FormatSeparator, separatorOf(format));
        return format;
    };
    VLMRtfFormatSeparator separator;
    constexpr int Known = VLMRtfFormatSeparator::MaxKnownFormats;
    for (int i = 0; i < Known + 2; ++i) {
        QTextFormat format = distinct(i);
        separator.separate(format);
        QCOMPARE(format, i < Known ? distinct(i) : separatedCopy(distinct(i)));
    }
    // Met again, the first after more than the recent formats in between.
    for (const int i : {0, Known - 1, Known, Known + 1}) {
        QTextFormat format = distinct(i);
        separator.separate(format);
        QCOMPARE(format, i < Known ? distinct(i) : separatedCopy(distinct(i)));
    }
    separator.clear();
    QTextFormat afterClear = distinct(Known + 1);
    separator.separate(afterClear);
    QCOMPARE(afterClear, distinct(Known + 1));
}

VLM_RTF_TEST_MAIN(TestFormatSeparator)
#include "tst_formatseparator.moc"
