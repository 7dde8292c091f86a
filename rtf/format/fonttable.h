// The font table: numbered fonts with their families and code pages, and the
// selection of a font in body text.
#ifndef VLM_FONTTABLE_H
#define VLM_FONTTABLE_H

#include "../readerdefs.h"
#include "../reporting.h"

#include <QFont>
#include <QMap>
#include <QTextCharFormat>

class VLMRtfTextState;

class VLMRtfFontTable
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;

    // What the font words may read and change beside the table.
    struct Context
    {
        Destination &destination;
        QTextCharFormat &charFormat;  // \f in the body, \fprq, the base of an entry's font
        VLMRtfTextState &text;        // an entry's name, the font's code page
    };

    int handleKeyword(const VLMRtfWord &word, Context &context);

    // Runs for every group that closes in the font table: each entry group
    // and the table's own group (tableCloses). The default font becomes the
    // family, weight and pitch of the document's default format.
    void finishEntry(VLMRtfTextState &text, const QTextCharFormat &charFormat, QTextCharFormat &defaultCharFormat,
                     bool tableCloses);

    // \plain returns to the default font.
    void selectDefaultNumber() { currentFontNumber = defaultFontNumber; }

    QMap<int, QFont> fontTable;
    QMap<int, int> fontCodePages;
    int currentFontNumber = 0;
    int defaultFontNumber = 0;
    int fontStyleHint = QFont::AnyStyle;

private:
    void startEntry(int number, VLMRtfTextState &text, const QTextCharFormat &charFormat);
    void selectFont(int number, QTextCharFormat &charFormat, int &fontCodePage);
    void registerEntry(VLMRtfTextState &text, const QTextCharFormat &charFormat);
    void checkCodePage(int codePage) const;
    void reportSubstitution(const QString &name, const QFont &font) const;
};

#endif
