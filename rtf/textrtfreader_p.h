#ifndef VLM_TEXTRTFREADER_P_H
#define VLM_TEXTRTFREADER_P_H

#include "keywords.h"
#include "table/tablestack.h"
#include "textrtfreader.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QVector>

#include <array>
#include <vector>

class QIODevice;
class QTextCursor;
class QTextDocument;

// What the text of the current group is for.
enum class Destination : quint8 {
    BodyText,
    FontTable,
    ColourTable,
    ExpandedColourTable,
    ListTable,
    LevelText,
    LevelMarker,
    ListOverrideTable,
    ListOverrideGroup,
    Picture,
    PdfPicture,
    PdfFileName,
    PictureFileName,
    MathMLSource,
    Field,
    FieldInstruction,
    FieldResult,
    AnnotationId,
    AnnotationAuthor,
    AnnotationReference,
    StyleSheet,
    Count
};

enum DataMode : int { TextMode = 0, HexMode = 1 };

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

// Everything that "{" saves and "}" restores; nothing else is scoped by groups.
struct GroupFrame
{
    QTextCharFormat charFormat;
    Destination destination;
    int unicodeSkipCount;
    int fontCodePage;
    int dataMode;
    QString pendingText;
};

class VLMTextRtfReaderPrivate
{
public:
    explicit VLMTextRtfReaderPrivate(QIODevice *device);
    virtual ~VLMTextRtfReaderPrivate();

    // Gives one recognised keyword its effect; returns an error code.
    virtual int handleControlWord(int identifier, bool hasParameter, int parameter);

    // ---- Read sequence (textrtfreader.cpp)
    int parseDocument();
    void noteError(int code);
    VLMRtfErrorPosition positionAt(qint64 offset) const;
    static void clearTextOptionFlags(QTextDocument *doc);
    static void movePageBreaksToNextBlock(QTextDocument *doc);

    // ---- Tokenizer (tokenizer.cpp)
    char peekByte(qint64 offset, bool *ok = nullptr);
    void skipBytes(qint64 n);
    void dropFront(int count);
    bool appendChunk(qint64 maxSize);
    void runMainLoop();
    int readControlWord();
    int readHexRun();
    int handleTokenizerKeyword(Keyword id, bool hasParameter, int parameter);
    int readUnicodeCharacter(bool hasParameter, int parameter);
    int readHexEscape();
    int readBinaryData(int count);
    qint64 absolutePosition() const { return discardedBytes + readPosition; }

    // ---- Dispatch (dispatch.cpp)
    static int lookupKeyword(const char *bytes, int length);
    int dispatchKeyword(int identifier, bool hasParameter, int parameter);
    int handleReaderKeyword(Keyword id, bool hasParameter, int parameter);
    int skipGroup();
    static bool isOn(bool hasParameter, int parameter) { return !hasParameter || parameter != 0; }

    // ---- Group stack and destinations (groupstack.cpp)
    int beginGroup();
    int endGroup();
    void finishDestination();
    void flushText();

    // ---- Text decoding and insertion (textinsertion.cpp)
    int handleTextKeyword(Keyword id, bool hasParameter, int parameter);
    void filterInvalidChars();
    void insertBodyText();
    void prepareParagraph();
    void formatEmptyBlock();

    // ---- Handlers of the formatting, table and object subsystems
    int handleFontTableKeyword(Keyword id, bool hasParameter, int parameter);
    int handleColourTableKeyword(Keyword id, bool hasParameter, int parameter);
    int handleCharacterFormatKeyword(Keyword id, bool hasParameter, int parameter);
    int handleParagraphFormatKeyword(Keyword id, bool hasParameter, int parameter);
    int handleListKeyword(Keyword id, bool hasParameter, int parameter);
    int handleStyleSheetKeyword(Keyword id, bool hasParameter, int parameter);
    int handlePageSetupKeyword(Keyword id, bool hasParameter, int parameter);
    int handleTableStackKeyword(Keyword id, bool hasParameter, int parameter);
    int handleTableFormatKeyword(Keyword id, bool hasParameter, int parameter);
    int handlePictureKeyword(Keyword id, bool hasParameter, int parameter);
    int handlePdfPictureKeyword(Keyword id, bool hasParameter, int parameter);
    int handleFieldKeyword(Keyword id, bool hasParameter, int parameter);
    int handleNoteKeyword(Keyword id, bool hasParameter, int parameter);

    // Group-end and text hooks of the destinations (each in its owner's file).
    void flushFontTableText();
    void flushColourTableText();
    void flushLevelText();
    void flushLevelMarker();
    void flushPdfFileName();
    void flushPictureFileName();
    void flushMathMLSource();
    void flushFieldInstruction();
    void flushStyleSheetText();
    void finishFontEntry();
    void finishLevelText();
    void finishPicture();
    void finishPdfPicture();
    void finishField();
    void finishFieldInstruction();
    void finishStyleDefinition();
    void closeTablesToDepth();
    void attachLists();
    void publishColourPalette();

    // ---- Reader interface: written by read(), read by everyone
    QIODevice *device = nullptr;
    QTextDocument *document = nullptr;
    bool removeInvalidChars = false;
    int errorCode = NoError;
    QTextCharFormat defaultCharFormat;
    QTextCursor *cursor = nullptr;
    int paperWidth = 12240;   // twips
    int paperHeight = 15840;  // twips
    int marginLeft = 1800;    // twips
    int marginTop = 1440;     // twips
    int marginRight = 1800;   // twips
    int marginBottom = 1440;  // twips

    // ---- Where the first error was recorded: written by noteError()
    VLMRtfErrorPosition firstErrorPosition;
    qint64 stepStart = 0;     // absolute offset of the token being handled

    // ---- Tokenizer: written by the input window and the lexer
    QByteArray inputBuffer;
    int readPosition = 0;
    qint64 discardedBytes = 0;           // bytes dropped from the front of inputBuffer
    int discardedLines = 0;              // line feeds among them
    qint64 discardedLineStart = 0;       // offset just after the last of those line feeds
    qint64 lineStartBeforeLastDrop = 0;  // the same, before the latest chunk was dropped
    std::array<char, 1024> lastDiscarded{};  // the latest dropped chunk, for error positions
    int dataMode = TextMode;
    QByteArray objectData;
    int unicodeSkipCount = 1;
    QString pendingText;

    // ---- Dispatch: written by "\*" and the lexer
    bool ignorable = false;

    // ---- Group stack: written by the brace steps and destination keywords
    Destination destination = Destination::BodyText;
    int skipCounter = 0;
    std::vector<GroupFrame> groupStack;

    // ---- Code pages: written by "\ansicpg", the font table and "\plain"
    int documentCodePage = 1252;
    int fontCodePage = -1;

    // ---- Character format: written by the character keywords, read by insertion
    QTextCharFormat charFormat;

    // ---- Font table
    QMap<int, QFont> fontTable;
    QMap<int, int> fontCodePages;
    int currentFontNumber = 0;
    int defaultFontNumber = 0;
    int fontStyleHint = QFont::AnyStyle;

    // ---- Colour table
    QVector<QColor> colourTable;
    QColor currentColour = Qt::black;

    // ---- Paragraph state: written by paragraph and table words
    bool tableDepthApplied = false;
    int tableDepth = 0;
    QTextBlockFormat paragraphFormat;
    int tabKind = 0;

    // ---- Tables: written by the table words and prepareParagraph; while a
    // table is open, the current cursor is its innermost cell's
    std::vector<TableLevel> tableStack;
    bool bordersToTable = false;  // border words act on the innermost table
    int pendingTableCells = 0;    // cell documents and rows waiting in all levels
    qint64 tableColumnWork = 0;   // grid cells visited by column changes in this read
    qint64 tableMergeWork = 0;    // rows and columns along merged edges in this read
    void openTables(int depth);
    void closeTables(int depth);
    void resetRowState(TableLevel &level);
    void endCell();
    void endRow();
    void fitRowToColumns(TableLevel &level, std::vector<CellDefinition> &definitions,
                         std::vector<CellDocument> &documents);
    bool addColumn(TableLevel &level, int column, ColumnChange change);
    void fillRow(TableGrid &grid, int row, const std::vector<CellDefinition> &definitions,
                 const std::vector<CellDocument> &documents);
    void mergeTableCells(TableGrid &grid, int row, int column, int rows, int columns);
    void flushPendingRows(TableLevel &level);
    void flushAllPendingRows();
    void setColumnWidths(const TableGrid &grid);
    void releaseOpenTables();
    int openCellDocumentCount() const;
    bool tableIsOpen() const { return !tableStack.empty(); }
    CellDefinition &currentCellDefinition();
    static QTextCharFormat cellFormat(const QTextCharFormat &base, const CellDefinition &definition,
                                      const QTextCharFormat &firstBlockFormat);

    // ---- Pictures
    QString pictureFormat;
    QString pictureFileName;
    QString mathMLSource;
    int pictureWidth = -1;
    int pictureHeight = -1;
    int goalWidth = -1;
    int goalHeight = -1;
    int scaleX = -1;
    int scaleY = -1;
    int imageCounter = 0;

    // ---- PDF pictures
    QString pdfFileName;

    // ---- Fields
    QString fieldInstruction;
};

#endif
