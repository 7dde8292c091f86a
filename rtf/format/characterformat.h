// The character format of the text being read, and the words that change it.
#ifndef VLM_CHARACTERFORMAT_H
#define VLM_CHARACTERFORMAT_H

#include "../readerdefs.h"
#include "charformatcache.h"

#include <QColor>
#include <QTextCharFormat>
#include <QVector>

class VLMRtfFontTable;
class VLMRtfTextState;

class VLMRtfCharacterFormat
{
public:
    // What the character words may read and change beside the format.
    struct Context
    {
        const QVector<QColor> &colours;  // read by the colour words
        VLMRtfFontTable &fonts;          // \plain returns to the default font
        VLMRtfTextState &text;           // \plain decodes in the document's code page again
    };

    int handleKeyword(const VLMRtfWord &word, Context &context);

    // Hands charFormat over in the form the document already keeps, so that
    // the document finds it among its own without comparing properties.
    void share() { charFormatCache.share(charFormat); }

    QTextCharFormat charFormat;
    // The document's default format as the read starts, with the default font
    // once the font table names it.
    QTextCharFormat defaultCharFormat;
    // The formats met so far; insertion and the character words share
    // charFormat's data with them.
    VLMCharFormatCache charFormatCache;

private:
    void apply(const VLMRtfWord &word, const QVector<QColor> &colours);
};

#endif
