// The text the lexer collects for the current destination, and what decides
// how bytes become characters: the data mode, the \u fallback count and the
// code pages. The group stack saves and restores most of it.
#ifndef VLM_TEXTSTATE_H
#define VLM_TEXTSTATE_H

#include "readerdefs.h"
#include "reporting.h"

#include <QByteArray>
#include <QString>

class VLMRtfTextState
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;

    // Text not yet handed to the destination; object data in hexadecimal mode.
    QString pendingText;
    QByteArray objectData;
    int dataMode = TextMode;
    int unicodeSkipCount = 1;  // fallback bytes after \u
    // Escapes decode in the current font's code page, else the document's.
    int documentCodePage = 1252;
    int fontCodePage = -1;  // -1: the font has none
    bool removeInvalidChars = false;

    // A font whose code page is 0 (the default character set) uses the
    // document's ANSI code page.
    int codePage() const { return fontCodePage > 0 ? fontCodePage : documentCodePage; }

    // \ansicpg, and the character-set words that name the document's code
    // page by their own value (\mac, \pc, \pca).
    int handleKeyword(const VLMRtfWord &word);

    // Control characters U+007F to U+009F are dropped with
    // removeInvalidChars and shown as U+FFFD otherwise.
    void filterInvalidChars();
};

#endif
