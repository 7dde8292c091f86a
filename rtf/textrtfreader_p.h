// The reader's private side: one member per part, each owning its state and
// its keywords, and the read sequence that drives them.
//
// The flow: the input (input.h) gives bytes to the lexer (tokenizer.cpp),
// which hands control words to the dispatch (dispatch.cpp) and braces and
// text to the group stack and the destinations (destinations.cpp). The
// parts change their own state; only the document writer (documentwriter.h)
// writes into documents.
#ifndef VLM_TEXTRTFREADER_P_H
#define VLM_TEXTRTFREADER_P_H

#include "documentwriter.h"
#include "format/characterformat.h"
#include "format/colourtable.h"
#include "format/fonttable.h"
#include "format/lists.h"
#include "format/pagesetup.h"
#include "format/paragraphformat.h"
#include "format/stylesheet.h"
#include "groupstack.h"
#include "input.h"
#include "objects/fields.h"
#include "objects/pictures.h"
#include "readerdefs.h"
#include "reporting.h"
#include "table/tablestack.h"
#include "textrtfreader.h"
#include "textstate.h"

#include <vector>

class QIODevice;
class QTextDocument;

class VLMTextRtfReaderPrivate : public VLMRtfBodySteps
{
public:
    explicit VLMTextRtfReaderPrivate(QIODevice *device);
    virtual ~VLMTextRtfReaderPrivate();

    // Gives one recognised keyword its effect; returns an error code.
    virtual int handleControlWord(int identifier, bool hasParameter, int parameter);

    // The whole read into a document, as VLMTextRtfReader::read does it;
    // returns the first error code. The parts keep their state afterwards.
    int readInto(QTextDocument *document, bool removeInvalidChars = false);

    // The identifier of a keyword's bytes (with the backslash), -1 for none.
    static int lookupKeyword(const char *bytes, int length);

    VLMRtfErrorPosition errorPosition() const { return firstErrorPosition; }
    int error() const { return errorCode; }
    QIODevice *device() const { return input.device; }

    // Wires the reporter to the parts that warn, or every part off for null.
    void setDiagnostics(VLMRtfDiagnostics *diagnostics);

    // ---- The parts, in the order of the flow
    VLMRtfInput input;
    VLMRtfGroupStack groups;
    VLMRtfTextState text;
    VLMRtfFontTable fonts;
    VLMRtfColourTable colours;
    VLMRtfCharacterFormat characters;
    VLMRtfParagraphFormat paragraphs;
    VLMRtfListTables lists;
    VLMRtfStyleSheet styleSheet;
    VLMRtfPageSetup page;
    VLMRtfTableStack tables;
    VLMRtfPictures pictures;
    VLMRtfFields fields;
    // Last, so that its cursors go before the cell documents they stand in.
    VLMRtfDocumentWriter writer;

private:
    // ---- Read sequence (textrtfreader.cpp)
    int parseDocument();
    int whiteSpaceAfterOpeningBrace();
    void noteError(int code);
    void reportError(int code, qint64 offset);
    void reportOpenGroups();
    void noteBytesAfterEnd(const char *bytes, int length);
    void reportUnknownWord(const char *bytes, int length);
    void reportPageLayout();

    // ---- Lexer (tokenizer.cpp)
    void runMainLoop();
    int readControlWord();
    void flushTextBefore(int identifier);
    int readHexRun();
    int handleTokenizerKeyword(const VLMRtfWord &word);
    int readUnicodeCharacter(bool hasParameter, int parameter);
    void skipFallback(qint64 bytes);
    int readHexEscape();
    int continuationByte(qint64 offset, int &width);
    int readBinaryData(int count, bool keep);

    // ---- Dispatch (dispatch.cpp)
    int dispatchKeyword(int identifier, bool hasParameter, int parameter);
    int routeToOwner(const VLMRtfWord &word);

    // ---- Braces and destinations (destinations.cpp)
    int beginGroup();
    int endGroup();
    void finishDestination();
    void flushText();

    // ---- Body text (bodytext.cpp)
    void insertBodyText();
    void prepareParagraph() override;

    // ---- Where the first error was recorded: written by noteError()
    int errorCode = NoError;
    VLMRtfErrorPosition firstErrorPosition;
    qint64 stepStart = 0;  // absolute offset of the token being handled

    // ---- Diagnostics, all idle while reporter.sink is null
    VLMRtfReporter reporter{input, stepStart};
    // Where each open group's brace stands, kept only with diagnostics.
    std::vector<VLMRtfErrorPosition> openBraces;
    VLMRtfErrorPosition bytesAfterEnd;  // the first byte after the document's group, if any
};

#endif
