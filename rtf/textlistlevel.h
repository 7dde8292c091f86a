// Multi-level lists, the part of the text engine that stock Qt lacks: the
// value type of one entry of a list's level table, and the level a block has
// within its list.
#ifndef VLM_TEXTLISTLEVEL_H
#define VLM_TEXTLISTLEVEL_H

#include <rtf/rtfreader_export.h>

#include <QMetaType>
#include <QString>

class QTextBlock;
class QTextList;

// One level of a list: the text its items are numbered with ("%0" stands for
// the level's own number, "%1" for its parent's, ...), the numbering style
// (0 bullet or literal text, 1 decimal, 2 lower-case letters, 3 upper-case
// letters, 4 lower-case Roman, 5 upper-case Roman) and the level's indents.
// A list format keeps its levels under ListLevels, index = level number.
class RTFREADER_EXPORT VLMTextListLevel
{
    Q_GADGET
    Q_PROPERTY(QString format MEMBER format)
    Q_PROPERTY(int style MEMBER style)
    Q_PROPERTY(double indent MEMBER indent)
    Q_PROPERTY(double textIndent MEMBER textIndent)

public:
    QString format;
    int style = 0;
    double indent = 0.0;      // left indent of the level's items, pixels
    double textIndent = 0.0;  // position of their first line, pixels

    friend bool operator==(const VLMTextListLevel &a, const VLMTextListLevel &b)
    {
        return a.format == b.format && a.style == b.style && a.indent == b.indent
            && a.textIndent == b.textIndent;
    }
    friend bool operator!=(const VLMTextListLevel &a, const VLMTextListLevel &b) { return !(a == b); }
};

// The engine publishes the type under its own name, "QTextListFormat::Level",
// rather than the class name; it is registered on first use.
template <>
struct QMetaTypeId<VLMTextListLevel>
{
    enum { Defined = 1 };
    RTFREADER_EXPORT static int qt_metatype_id();
};

namespace VLMTextEngine {

// Block property that holds a list item's level within its list.
enum : int { ListItemLevel = 0x10C0 };

// Records the level of a block that belongs to list; does nothing for a block
// of another list or of none. Any level is kept as given, also one the list
// has no entry for in its level table.
RTFREADER_EXPORT bool setListLevel(QTextList *list, const QTextBlock &block, int level);

// The level recorded for a list item: 0 when none was recorded, -1 when the
// block belongs to no list.
RTFREADER_EXPORT int listLevel(const QTextBlock &block);

} // namespace VLMTextEngine

#endif
