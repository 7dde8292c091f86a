// The records of the list and list-override tables, and the conversion of
// list levels into the level table a list format carries.
#ifndef VLM_LISTS_H
#define VLM_LISTS_H

#include "../readerdefs.h"
#include "../textlistlevel.h"

#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <QVector>

class VLMRtfDocumentWriter;

// One \listlevel.
struct ListLevelDefinition
{
    QString text;    // from \leveltext, converted when its group ends
    QString marker;  // from \levelmarker, for example "{disc}" or "{decimal}."
    int style = 0;   // numbering style code, as VLMTextListLevel::style
    double indent = 0.0;             // pixels
    double firstLinePosition = 0.0;  // pixels: indent plus the first-line offset
};

// One \list of the list table.
struct ListDefinition
{
    int listId = -1;
    int templateId = -1;
    QVector<ListLevelDefinition> levels;  // index = level number
};

// One \listoverride: the \ls number a paragraph names, and its list.
struct ListOverride
{
    int listId = -1;
    int number = -1;
};

enum class BulletShape { None, Hyphen, Disc, Square, Diamond, Circle, Check };

namespace VLMRtfLists {

// The numbering style code of a \levelnfc value; other values keep current.
int styleForNumberFormat(int numberFormat, int current);

BulletShape bulletShapeOf(QChar c);
// Level text that holds no letter or digit and at least one bullet character.
bool isBulletText(const QString &text);
// Writes each bullet in the form the engine draws it with.
QString normaliseBulletText(const QString &text);

// RTF level text: a length character, then the text, in which the characters
// 0 to 9 stand for the numbers of levels 0 to 9. Returns the level's format
// string for the level at index level; a bullet text is normalised and sets
// *bullet.
QString convertLevelText(const QString &levelText, int level, bool *bullet);

VLMTextListLevel makeLevel(const ListLevelDefinition &definition);
QTextListFormat buildListFormat(const ListDefinition &definition);

} // namespace VLMRtfLists

// The list and list-override tables, the words that fill them and mark
// paragraphs as list items, and the list pass after the parse.
class VLMRtfListTables
{
public:
    // What the list words may read and change beside the tables.
    struct Context
    {
        Destination &destination;
        QTextBlockFormat &paragraphFormat;  // \ls and \ilvl mark the paragraph
        const QTextCharFormat &charFormat;  // a note mark holds level indents back
    };

    int handleKeyword(const VLMRtfWord &word, Context &context);
    // \li, \lin and \fi inside the list table describe the last level.
    void applyLevelIndent(const VLMRtfWord &word);

    void flushLevelText(const QString &text);
    void flushLevelMarker(const QString &text);
    void finishLevelText();

    // Puts the marked paragraphs of the document into lists.
    void attachLists(VLMRtfDocumentWriter &writer) const;

    QVector<ListDefinition> listTable;
    QVector<ListOverride> listOverrideTable;
    QHash<int, int> listIndexById;  // position in listTable of the first list with each id

private:
    ListLevelDefinition *lastListLevel();
    void setLastListId(int id);
    void applyLevelIndents(int level, Context &context) const;
};

#endif
