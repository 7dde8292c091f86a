#ifndef VLM_TEXTRTFREADER_P_H
#define VLM_TEXTRTFREADER_P_H

#include "format/charformatcache.h"
#include "format/highprecisioncolor.h"
#include "keywords.h"
#include "table/tablestack.h"
#include "textrtfreader.h"
#include "format/lists.h"
#include "format/stylesheet.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUuid>
#include <QVector>

#include <array>
#include <vector>

class QImage;
class QIODevice;
class QTextCursor;
class QTextDocument;
class QTextList;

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
    // Nearly every byte asked for is already held, so that case is answered
    // inline; the device is only asked beyond it.
    char peekByte(qint64 offset, bool *ok = nullptr)
    {
        const qint64 index = readPosition + offset;
        if (index >= 0 && index < inputBuffer.size()) {
            if (ok)
                *ok = true;
            return inputBuffer.constData()[index];
        }
        return peekBeyondBuffer(index, ok);
    }
    // Most skips stay within the held bytes and leave nothing to drop; they
    // only move the read position on.
    void skipBytes(qint64 n)
    {
        const qint64 target = readPosition + n;
        if (n >= 0 && target <= inputBuffer.size() && target <= DiscardStep)
            readPosition = int(target);
        else
            skipAndDiscard(n);
    }
    void dropFront(int count);
    static void countLineFeeds(const char *data, qint64 length, qint64 base, int &lines, qint64 &lineStart);
    bool appendChunk(qint64 maxSize);
    void runMainLoop();
    int readControlWord();
    void flushTextBefore(int identifier);
    int readHexRun();
    int handleTokenizerKeyword(Keyword id, bool hasParameter, int parameter);
    int readUnicodeCharacter(bool hasParameter, int parameter);
    void skipFallback(qint64 bytes);
    int readHexEscape();
    int readBinaryData(int count, bool keep);
    qint64 absolutePosition() const { return discardedBytes + readPosition; }
    char peekBeyondBuffer(qint64 index, bool *ok);
    void skipAndDiscard(qint64 n);
    static constexpr int DiscardStep = 1024;  // bytes dropped from the front of the buffer at a time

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
    static bool onlyAddsCharacters(Keyword id);
    void filterInvalidChars();
    void insertBodyText();
    void prepareParagraph();
    void formatEmptyBlock();
    void deferEmptyBlockFormats();
    void applyPendingBlockFormats();
    bool blockHoldsText();
    void startBlock();
    void setCursor(QTextCursor *current);

    // ---- Handlers of the formatting, table and object subsystems
    int handleFontTableKeyword(Keyword id, bool hasParameter, int parameter);
    int handleColourTableKeyword(Keyword id, bool hasParameter, int parameter);
    int handleCharacterFormatKeyword(Keyword id, bool hasParameter, int parameter);
    void applyCharacterFormatKeyword(Keyword id, bool hasParameter, int parameter);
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

    // ---- Paragraph formatting (format/paragraphformat.cpp)
    void setParagraphProperty(int key, const QVariant &value);
    void setLeftIndent(double px);
    void setRightEdge(double px);
    void setRightIndent(int twips);
    void applyLineSpacing();
    void endParagraph();
    void endParagraphWithPageBreak();
    void appendTabStop(int twips);

    // ---- Page setup (format/pagesetup.cpp)
    qint64 textWidth() const;  // twips

    // ---- Pictures (objects/pictures.cpp), also used by PDF pictures
    void resetImageBudget();
    qint64 imagePixelLimit() const;
    QString admitImage(const QImage &image);
    QTextImageFormat addImageResource(const QImage &image, const QString &key);

    // ---- Lists (format/lists.cpp)
    void applyListLevelIndent(Keyword id, int parameter);  // \li, \lin, \fi in the list table
    void applyLevelIndents(int level);
    void convertLevelText();
    void setLastListId(int id);
    ListLevelDefinition *lastListLevel();

    // ---- Stylesheet (format/stylesheet.cpp)
    void applyStyle(int n);
    void applyStyleOutlineLevel(int parameter);  // \outlinelevel in the stylesheet

    // ---- Fields (objects/fields.cpp)
    void completeFieldInstruction();
    bool findLinkTarget();
    static QString normaliseLinkIdentifier(const QString &target, QLatin1String prefix);

    // ---- Tables (table/tablestack.cpp, table/tableformat.cpp)
    void openTables(int depth);
    void closeTables(int depth);
    void resetRowState(TableLevel &level);
    void endCell();
    void moveToNewCellCursor(TableLevel &level);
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

    // ---- Formats noted for the still-empty current block: written by body-text
    // flushes without text, given to the block before the document is touched
    bool emptyBlockFormatsPending = false;
    bool blockInsertionPending = false;  // a paragraph ended; its successor is not in yet
    // Where the last text went: while the same cursor stands just after it,
    // its block is known not to be empty (written by insertion and setCursor)
    const QTextCursor *textEndCursor = nullptr;
    int textEndPosition = -1;
    QTextCharFormat pendingBlockCharFormat;
    QTextBlockFormat pendingBlockFormat;

    // ---- Character format: written by the character keywords, read by insertion
    QTextCharFormat charFormat;
    // The formats met so far; insertion and the character keywords share
    // charFormat's data with them (format/charformatcache.h)
    VLMCharFormatCache charFormatCache;

    // ---- Font table
    QMap<int, QFont> fontTable;
    QMap<int, int> fontCodePages;
    int currentFontNumber = 0;
    int defaultFontNumber = 0;
    int fontStyleHint = QFont::AnyStyle;
    // \f and the group ends of the table register entries; \f in the body selects a font.
    void startFontEntry(int number);
    void selectFont(int number);
    void registerFontEntry(const QString &text);

    // ---- Colour table
    QVector<QColor> colourTable;
    QColor currentColour = Qt::black;
    // The expanded colour table, written by its keywords and flushes; read
    // when the palette is published.
    QVector<VLMHighPrecisionColorType> highPrecisionColourTable;
    VLMHighPrecisionColorType currentHighPrecisionColour;
    int componentIndex = 0;  // the next \c component: 0 red, 1 green, 2 blue, 3 fourth

    // ---- Paragraph state: written by paragraph and table words
    bool tableDepthApplied = false;
    int tableDepth = 0;
    QTextBlockFormat paragraphFormat;
    int tabKind = 0;

    // ---- Lists: the tables are written by the list words, the map by the list pass
    QVector<ListDefinition> listTable;
    QVector<ListOverride> listOverrideTable;
    QMap<int, QTextList *> listsByOverride;  // not owned: the document owns its lists
    QHash<int, int> listIndexById;           // position in listTable of the first list with each id

    // ---- Stylesheet: written by the stylesheet words, read by \s in body text
    QString styleKey;   // "s" or "cs" and the style number, of the definition being read
    QString styleName;
    QVector<VLMTextStyle> styles;
    QHash<QString, QUuid> styleIdsByKey;
    QHash<QUuid, int> styleIndexById;  // position in styles

    // ---- Tables: written by the table words and prepareParagraph; while a
    // table is open, the current cursor is its innermost cell's
    std::vector<TableLevel> tableStack;
    bool bordersToTable = false;  // border words act on the innermost table
    int pendingTableCells = 0;    // cell documents and rows waiting in all levels
    qint64 tableColumnWork = 0;   // grid cells visited by column changes in this read
    qint64 tableMergeWork = 0;    // rows and columns along merged edges in this read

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
    qint64 imagePixelsRead = 0;    // pixels decoded or rendered during this read

    // ---- PDF pictures
    QString pdfFileName;

    // ---- Fields
    QString fieldInstruction;
    // Written with fieldInstruction by the field hooks, read by the hyperlink step.
    int fieldInstructionLeadingSpace = 0;   // white-space characters at its start
    int fieldInstructionTrailingSpace = 0;  // white-space characters at its end
    int linkTargetEnd = -1;                 // closing quote of linkTarget in it; -1 none found
    QString linkTarget;                     // the hyperlink target found, normalised
    bool linkIsComment = false;             // linkTarget is a comment link
    QString linkCommentId;                  // its identifier, for comment links
};

#endif
