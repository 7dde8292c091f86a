// The application's named style, as the reader records the stylesheet.
#ifndef VLM_STYLESHEET_H
#define VLM_STYLESHEET_H

#include "../readerdefs.h"

#include <QColor>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUuid>
#include <QVector>

class VLMRtfParagraphFormat;

struct VLMTextStyle
{
    // What the style carries, in contents.
    enum Content : int {
        CharFormatContent = 0x1,
        BlockFormatContent = 0x2,
        AllContents = 0xF,
    };

    QUuid id;
    QString name;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    int contents = AllContents;
    QColor colour;   // not used by the reader
    QUuid secondId;  // not used by the reader
    QString text;    // not used by the reader
};

// Registered at run time by the application, not by the reader.
Q_DECLARE_METATYPE(VLMTextStyle)

// The stylesheet: named paragraph and character styles. A style is recorded
// with the formats its definition produced; body text copies them and keeps
// no reference to the style.
class VLMRtfStyleSheet
{
public:
    // What the style words may read and change beside the stylesheet.
    struct Context
    {
        Destination &destination;
        VLMRtfParagraphFormat &paragraph;  // a definition or \s sets the paragraph state
        QTextCharFormat &charFormat;       // and the character format
    };

    int handleKeyword(const VLMRtfWord &word, Context &context);

    void flushText(const QString &text);
    // Runs at the end of every group in the stylesheet.
    void finishDefinition(const QTextBlockFormat &paragraphFormat, const QTextCharFormat &charFormat);

    QString styleKey;  // "s" or "cs" and the style number, of the definition being read
    QString styleName;
    QVector<VLMTextStyle> styles;
    QHash<QString, QUuid> styleIdsByKey;
    QHash<QUuid, int> styleIndexById;  // position in styles

private:
    void applyStyle(int n, Context &context) const;
};

#endif
