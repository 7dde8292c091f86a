// Small types every part of the reader shares: error codes, the data mode,
// one control word as the handlers receive it, and the body step that only
// the reader as a whole can take.
#ifndef VLM_READERDEFS_H
#define VLM_READERDEFS_H

#include "keywords.h"

// The error codes a parse can record; the messages live with errorString.
enum RtfError : int {
    NoError = 0,
    UnmatchedOpenBrace = 1,
    UnmatchedCloseBrace = 2,
    UnmatchedOpenBraceAlt = 3,
    InvalidSdataCharacter = 4,
    InvalidTable = 5,
    AssertionError = 6,
    UnexpectedEndOfFile = 7,
    InvalidControlWord = 8,
    InvalidParameter = 9,
    CannotOpenDevice = 10,
};

enum DataMode : int { TextMode = 0, HexMode = 1 };

// A recognised control word with its parameter (0 when it has none) and its
// effect from the keyword list.
struct VLMRtfWord
{
    Keyword id;
    bool hasParameter;
    int parameter;
    const KeywordEffect &effect;

    // A switch is on without a parameter or with one other than 0.
    bool isOn() const { return !hasParameter || parameter != 0; }
};

// Run before anything is added to the body: it settles the paragraph's table
// depth (which may close tables) and formats a still-empty block. It needs
// the paragraph state, the table stack and the document writer together, so
// the reader provides it to the parts that add content.
class VLMRtfBodySteps
{
public:
    virtual void prepareParagraph() = 0;

protected:
    ~VLMRtfBodySteps() = default;
};

#endif
