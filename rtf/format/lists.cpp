// The list and list-override tables and the list pass after the parse.
#include "lists.h"
#include "paragraphformat.h"

#include "../documentwriter.h"
#include "../formatproperties.h"

#include <QVariant>

#include <cmath>

namespace {

// qRound(value) == 0, without converting values no int can hold.
bool roundsToZero(double value)
{
    return std::fabs(value) < 1.0e9 && qRound(value) == 0;
}

// Paragraphs do not take level indents from this many pixels on.
constexpr double maximumLevelIndent = 1000.0;

// A level text is a length and the characters it counts: ten level numbers
// at most, and the few characters between them. It is converted again at
// every group end inside it, so its length is bounded: the length character
// and 255 more, as many as a length written as one escaped byte counts.
// Text beyond them is dropped.
constexpr int maximumLevelTextLength = 256;

struct MarkerName
{
    QLatin1String name;
    int style;
    QChar bullet;  // the character a bullet name stands for; null for numbers
    bool replacesBraced;
};

// Tested in this order; the first name found anywhere in the marker decides.
// The diamond keeps its braces: only the bare name is replaced.
const MarkerName markerNames[] = {
    {QLatin1String("disc"), 0, QChar(0x2022), true},
    {QLatin1String("circle"), 0, QChar(0x25E6), true},
    {QLatin1String("square"), 0, QChar(0x25AA), true},
    {QLatin1String("hyphen"), 0, QChar(0x2043), true},
    {QLatin1String("diamond"), 0, QChar(0x2B29), false},
    {QLatin1String("check"), 0, QChar(0x2713), true},
    {QLatin1String("decimal"), 1, QChar(), false},
    {QLatin1String("lower-alpha"), 2, QChar(), false},
    {QLatin1String("upper-alpha"), 3, QChar(), false},
    {QLatin1String("lower-roman"), 4, QChar(), false},
    {QLatin1String("upper-roman"), 5, QChar(), false},
};

} // namespace

namespace VLMRtfLists {

int styleForNumberFormat(int numberFormat, int current)
{
    switch (numberFormat) {
    case 23:
        return 0;
    case 0:
        return 1;
    case 4:
        return 2;
    case 3:
        return 3;
    case 2:
        return 4;
    case 1:
        return 5;
    default:
        return current;
    }
}

BulletShape bulletShapeOf(QChar c)
{
    switch (c.unicode()) {
    case 0x002D:
    case 0x2010:
    case 0x2043:
    case 0x2212:
        return BulletShape::Hyphen;
    case 0x2022:
    case 0x25CF:
        return BulletShape::Disc;
    case 0x25A0:
    case 0x25AA:
        return BulletShape::Square;
    case 0x25C6:
    case 0x2B25:
    case 0x2B29:
        return BulletShape::Diamond;
    case 0x25CB:
    case 0x25E6:
        return BulletShape::Circle;
    case 0x2713:
        return BulletShape::Check;
    default:
        return BulletShape::None;
    }
}

bool isBulletText(const QString &text)
{
    bool hasBullet = false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return false;
        if (bulletShapeOf(c) != BulletShape::None)
            hasBullet = true;
    }
    return hasBullet;
}

// Not the inverse of bulletShapeOf: U+2010 and U+2B25 count as bullets but
// stay as written, and U+2BC1 is drawn as a diamond without being one.
QString normaliseBulletText(const QString &text)
{
    QString normalised = text;
    for (QChar &c : normalised) {
        switch (c.unicode()) {
        case 0x002D:
        case 0x2043:
        case 0x2212:
            c = QChar(0x2043);
            break;
        case 0x2022:
        case 0x25CF:
            c = QChar(0x2022);
            break;
        case 0x25A0:
        case 0x25AA:
            c = QChar(0x25AA);
            break;
        case 0x25C6:
        case 0x2B29:
        case 0x2BC1:
            c = QChar(0x2B29);
            break;
        case 0x25CB:
        case 0x25E6:
            c = QChar(0x25E6);
            break;
        default:
            break;
        }
    }
    return normalised;
}

QString convertLevelText(const QString &levelText, int level, bool *bullet)
{
    *bullet = false;
    if (levelText.isEmpty())
        return levelText;
    // RTF writes the length of the level text as its first character.
    QString text = levelText.mid(1, levelText.at(0).unicode());
    if (!text.isEmpty() && isBulletText(text)) {
        *bullet = true;
        return normaliseBulletText(text);
    }
    // Character i names the number of level i: seen from this level that is
    // placeholder level - i, so "%0" is the level's own number.
    QString converted;
    converted.reserve(text.size() + 8);
    for (const QChar c : qAsConst(text)) {
        if (c.unicode() <= 9)
            converted += QLatin1Char('%') + QString::number(qint64(level) - c.unicode());
        else
            converted += c;
    }
    return converted;
}

VLMTextListLevel makeLevel(const ListLevelDefinition &definition)
{
    VLMTextListLevel level;
    if (!definition.text.isEmpty()) {
        level.format = definition.text;
        level.style = definition.style;
    } else if (!definition.marker.isEmpty()) {
        level.format = definition.marker;
        for (const MarkerName &marker : markerNames) {
            if (level.format.indexOf(marker.name) < 0)
                continue;
            level.style = marker.style;
            if (marker.bullet.isNull()) {
                level.format.replace(marker.name, QLatin1String("%0"));
            } else {
                if (marker.replacesBraced) {
                    const QString braced = QLatin1Char('{') + marker.name + QLatin1Char('}');
                    level.format.replace(braced, marker.bullet);
                }
                level.format.replace(marker.name, marker.bullet);
            }
            break;
        }
    }
    level.indent = definition.indent;
    level.textIndent = definition.firstLinePosition;
    return level;
}

QTextListFormat buildListFormat(const ListDefinition &definition)
{
    QVariantList levels;
    levels.reserve(definition.levels.size());
    for (const ListLevelDefinition &level : definition.levels)
        levels.append(QVariant::fromValue(makeLevel(level)));
    QTextListFormat format;
    format.setProperty(VLMTextFormat::ListLevels, levels);
    return format;
}

} // namespace VLMRtfLists

int VLMRtfListTables::handleKeyword(const VLMRtfWord &word, Context &context)
{
    const int n = word.hasParameter ? word.parameter : 0;
    Destination &destination = context.destination;
    ListDefinition *lastList = listTable.isEmpty() ? nullptr : &listTable.last();
    ListLevelDefinition *lastLevel = lastListLevel();
    const bool inListTable = destination == Destination::ListTable;

    switch (word.id) {
    case Keyword::List:
        if (inListTable) {
            listTable.append(ListDefinition());
            if (!listIndexById.contains(-1))
                listIndexById.insert(-1, listTable.size() - 1);
        }
        return NoError;
    case Keyword::Listid:
        if (inListTable && lastList)
            setLastListId(n);
        else if (destination == Destination::ListOverrideGroup && !listOverrideTable.isEmpty())
            listOverrideTable.last().listId = n;
        return NoError;
    case Keyword::Listtemplateid:
        if (inListTable && lastList)
            lastList->templateId = n;
        return NoError;
    case Keyword::Listlevel:
        if (inListTable && lastList)
            lastList->levels.append(ListLevelDefinition());
        return NoError;
    case Keyword::Levelnfc:
    case Keyword::Levelnfcn:
        if (inListTable && lastLevel)
            lastLevel->style = VLMRtfLists::styleForNumberFormat(n, lastLevel->style);
        return NoError;
    case Keyword::Listoverride:
        if (destination == Destination::ListOverrideTable) {
            destination = Destination::ListOverrideGroup;
            listOverrideTable.append(ListOverride());
        }
        return NoError;
    case Keyword::Ls:
        // Not held back by a note mark: list membership is the paragraph's.
        if (destination == Destination::BodyText)
            context.paragraphFormat.setProperty(VLMTextFormat::ListOverrideNumber, n);
        else if (destination == Destination::ListOverrideGroup && !listOverrideTable.isEmpty())
            listOverrideTable.last().number = n;
        return NoError;
    case Keyword::Ilvl:
        context.paragraphFormat.setProperty(VLMTextFormat::ListLevelNumber, n);
        applyLevelIndents(n, context);
        return NoError;
    default:
        return AssertionError;
    }
}

// The level the list-table words describe: the last level of the last list.
ListLevelDefinition *VLMRtfListTables::lastListLevel()
{
    if (listTable.isEmpty() || listTable.last().levels.isEmpty())
        return nullptr;
    return &listTable.last().levels.last();
}

// Keeps listIndexById naming the first list of each id while the last
// list's id changes: the last list can only be the first of its old id when
// no list before it has that id, and only the first of its new one when none
// before it has that.
void VLMRtfListTables::setLastListId(int id)
{
    const int last = listTable.size() - 1;
    const int oldId = listTable.last().listId;
    if (oldId == id)
        return;
    listTable.last().listId = id;
    if (listIndexById.value(oldId, -1) == last)
        listIndexById.remove(oldId);
    if (!listIndexById.contains(id))
        listIndexById.insert(id, last);
}

// The first-line position follows the indent, so that \li and \fi may come
// in either order.
void VLMRtfListTables::applyLevelIndent(const VLMRtfWord &word)
{
    ListLevelDefinition *lastLevel = lastListLevel();
    if (!lastLevel)
        return;
    ListLevelDefinition &level = *lastLevel;
    const double px = twipsToPixels(word.parameter);
    if (word.id == Keyword::Fi) {
        level.firstLinePosition = level.indent + px;
        return;
    }
    const double shift = px - level.indent;
    level.indent = px;
    level.firstLinePosition += shift;
}

// A list paragraph without a first-line position of its own takes the
// indents of its level. The override number is compared with list ids
// directly; failing that, the first list of the table serves.
void VLMRtfListTables::applyLevelIndents(int level, Context &context) const
{
    QTextBlockFormat &paragraphFormat = context.paragraphFormat;
    if (!roundsToZero(paragraphFormat.doubleProperty(QTextFormat::TextIndent)))
        return;

    static const ListDefinition blank;
    const ListDefinition *definition = &blank;
    if (paragraphFormat.hasProperty(VLMTextFormat::ListOverrideNumber)) {
        const int index = listIndexById.value(paragraphFormat.intProperty(VLMTextFormat::ListOverrideNumber), -1);
        if (index >= 0)
            definition = &listTable.at(index);
    }
    if (definition->listId == -1) {
        if (definition->templateId == -1 && !listTable.isEmpty())
            definition = &listTable.first();
        if (definition->listId == -1 && definition->templateId == -1)
            return;
    }
    if (level < 0 || level >= definition->levels.size())
        return;

    const ListLevelDefinition &levelDefinition = definition->levels.at(level);
    if (!(levelDefinition.indent < maximumLevelIndent))
        return;
    if (VLMTextFormat::hasNoteMark(context.charFormat))
        return;
    paragraphFormat.setProperty(VLMTextFormat::BlockLeftIndent, levelDefinition.indent);
    paragraphFormat.setProperty(QTextFormat::TextIndent, levelDefinition.firstLinePosition);
}

// Level text loses its ";" terminators; what is left belongs to the last level.
void VLMRtfListTables::flushLevelText(const QString &pendingText)
{
    ListLevelDefinition *level = lastListLevel();
    if (pendingText.isEmpty() || !level)
        return;
    const int room = maximumLevelTextLength - level->text.size();
    if (room <= 0)
        return;
    QString text = pendingText;
    text.remove(QLatin1String(" ;"));
    text.remove(QLatin1Char(';'));
    level->text += QStringView(text).left(room);
}

void VLMRtfListTables::flushLevelMarker(const QString &pendingText)
{
    ListLevelDefinition *level = lastListLevel();
    if (pendingText.isEmpty() || !level)
        return;
    level->marker += pendingText;
}

void VLMRtfListTables::finishLevelText()
{
    if (!lastListLevel())
        return;
    QVector<ListLevelDefinition> &levels = listTable.last().levels;
    ListLevelDefinition &level = levels.last();
    if (level.text.isEmpty())
        return;
    bool bullet = false;
    level.text = VLMRtfLists::convertLevelText(level.text, levels.size() - 1, &bullet);
    if (bullet)
        level.style = 0;
}

// The list of each override number is that of the first override with the
// number whose list is defined; lists shared by several numbers share one
// level table.
void VLMRtfListTables::attachLists(VLMRtfDocumentWriter &writer) const
{
    // The level type is known by name once a document has been read, lists
    // or not.
    qMetaTypeId<VLMTextListLevel>();
    if (!writer.document())
        return;

    QHash<int, int> listIndexByOverride;
    for (const ListOverride &entry : qAsConst(listOverrideTable)) {
        if (listIndexByOverride.contains(entry.number))
            continue;
        const int index = listIndexById.value(entry.listId, -1);
        if (index >= 0)
            listIndexByOverride.insert(entry.number, index);
    }
    QHash<int, QTextListFormat> formatsByListIndex;
    writer.putBlocksInLists([&](int number) {
        const int index = listIndexByOverride.value(number, -1);
        if (index < 0)
            return QTextListFormat();
        auto cached = formatsByListIndex.find(index);
        if (cached == formatsByListIndex.end())
            cached = formatsByListIndex.insert(index, VLMRtfLists::buildListFormat(listTable.at(index)));
        return cached.value();
    });
}
