#include "textrtfreader.h"
#include "textengine.h"
#include "textrtfreader_p.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

QString messageFor(int code)
{
    switch (code) {
    case UnmatchedOpenBrace:
    case UnmatchedOpenBraceAlt:
        return QCoreApplication::translate("VLMTextRtfReader", "Unmatched '{' in Rich Text file.");
    case UnmatchedCloseBrace:
        return QCoreApplication::translate("VLMTextRtfReader", "Unmatched '}' in Rich Text file.");
    case InvalidSdataCharacter:
        return QCoreApplication::translate("VLMTextRtfReader", "Invalid character found in #SDATA.");
    case InvalidTable:
        return QCoreApplication::translate("VLMTextRtfReader", "Invalid table encountered in Rich Text file.");
    case AssertionError:
        return QCoreApplication::translate("VLMTextRtfReader", "Assertion Error.");
    case UnexpectedEndOfFile:
        return QCoreApplication::translate("VLMTextRtfReader", "Unexpected end of file.");
    case InvalidControlWord:
        return QCoreApplication::translate("VLMTextRtfReader", "Invalid control word encountered.");
    case InvalidParameter:
        return QCoreApplication::translate("VLMTextRtfReader", "Invalid control word parameter encountered.");
    case CannotOpenDevice:
        return QCoreApplication::translate("VLMTextRtfReader", "Could not open device.");
    default:
        return QString();
    }
}

} // namespace

VLMTextRtfReaderPrivate::VLMTextRtfReaderPrivate(QIODevice *inputDevice)
    : device(inputDevice)
{
    colourTable.reserve(255);
}

VLMTextRtfReaderPrivate::~VLMTextRtfReaderPrivate() = default;

VLMTextRtfReader::VLMTextRtfReader(QIODevice *device)
    : d(new VLMTextRtfReaderPrivate(device))
{
}

VLMTextRtfReader::~VLMTextRtfReader() = default;

bool VLMTextRtfReader::read(QTextDocument *document, bool removeInvalidChars)
{
    if (!document)
        return false;

    QTextCharFormat baseFormat = VLMTextEngine::defaultCharFormat(document);
    if (!document->isEmpty())
        document->clear();
    d->removeInvalidChars = removeInvalidChars;
    d->document = document;

    baseFormat.clearProperty(QTextFormat::ForegroundBrush);
    baseFormat.clearProperty(QTextFormat::BackgroundBrush);
    baseFormat.clearProperty(QTextFormat::ObjectIndex);
    baseFormat.setProperty(QTextFormat::FontHintingPreference, int(QFont::PreferDefaultHinting));
    d->defaultCharFormat = baseFormat;

    const bool undoRedo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);

    QTextCursor cursor(document);
    QTextDocument *editedDocument = document;
    d->setCursor(&cursor);
    cursor.beginEditBlock();

    d->destination = Destination::BodyText;
    d->imageCounter = 1;
    d->resetImageBudget();
    d->firstErrorPosition = VLMRtfErrorPosition();
    d->errorCode = d->parseDocument();

    // The edit block is ended on the document it was begun on: a truncated
    // input can leave a table cell's cursor current, whose document never
    // began one.
    if (d->cursor && d->cursor->document() == editedDocument)
        d->cursor->endEditBlock();
    else
        cursor.endEditBlock();
    d->setCursor(nullptr);

    VLMTextRtfReaderPrivate::clearTextOptionFlags(document);
    VLMTextRtfReaderPrivate::movePageBreaksToNextBlock(document);
    document->setUndoRedoEnabled(undoRedo);
    d->publishColourPalette();

    d->document = nullptr;
    return d->errorCode == NoError;
}

QString VLMTextRtfReader::errorString() const
{
    QString message = messageFor(d->errorCode);
    if (d->errorCode != NoError && d->errorCode != CannotOpenDevice) {
        if (!message.isEmpty())
            message += QLatin1Char(' ');
        const qint64 position = d->device ? d->device->pos() : 0;
        message += QCoreApplication::translate("VLMTextRtfReader", "RTF file position: %1").arg(position);
    }
    return message;
}

VLMRtfErrorPosition VLMTextRtfReader::errorPosition() const
{
    return d->firstErrorPosition;
}

int VLMTextRtfReaderPrivate::parseDocument()
{
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        firstErrorPosition = positionAt(0);
        return CannotOpenDevice;
    }

    paperWidth = 12240;
    paperHeight = 15840;
    marginLeft = 1800;
    marginTop = 1440;
    marginRight = 1800;
    marginBottom = 1440;

    peekByte(0);
    if (!inputBuffer.startsWith("{\\rtf")) {
        if (!inputBuffer.isEmpty()) {
            QTextCursor plain(document);
            plain.insertText(QString::fromLocal8Bit(inputBuffer));
        }
        return NoError;
    }

    errorCode = NoError;
    charFormatCache.clear();
    runMainLoop();
    releaseOpenTables();
    attachLists();

    if (errorCode != NoError)
        return errorCode;
    if (!groupStack.empty()) {
        stepStart = absolutePosition();
        noteError(UnmatchedOpenBrace);
    }
    return errorCode;
}

void VLMTextRtfReaderPrivate::noteError(int code)
{
    if (code == NoError || errorCode != NoError)
        return;
    errorCode = code;
    firstErrorPosition = positionAt(stepStart);
}

// Line and column of an absolute input offset. The offset lies in the buffer,
// or, when the step that failed crossed a discard, in the chunk dropped last.
VLMRtfErrorPosition VLMTextRtfReaderPrivate::positionAt(qint64 offset) const
{
    VLMRtfErrorPosition position;
    position.offset = offset;
    qint64 lineStart = discardedLineStart;
    int lines = discardedLines;
    const char *begin = inputBuffer.constData();
    qint64 end = offset - discardedBytes;
    if (end < 0) {
        // Count back out of the chunk that was dropped last.
        const qint64 chunkStart = discardedBytes - qint64(lastDiscarded.size());
        const qint64 inChunk = std::max<qint64>(0, offset - chunkStart);
        for (qint64 i = inChunk; i < qint64(lastDiscarded.size()); ++i) {
            if (lastDiscarded[size_t(i)] == '\n')
                --lines;
        }
        lineStart = lineStartBeforeLastDrop;
        for (qint64 i = inChunk - 1; i >= 0; --i) {
            if (lastDiscarded[size_t(i)] == '\n') {
                lineStart = chunkStart + i + 1;
                break;
            }
        }
        end = 0;
    }
    countLineFeeds(begin, std::min<qint64>(end, inputBuffer.size()), discardedBytes, lines, lineStart);
    position.line = lines + 1;
    position.column = int(offset - lineStart) + 1;
    return position;
}

void VLMTextRtfReaderPrivate::clearTextOptionFlags(QTextDocument *doc)
{
    QTextOption option = doc->defaultTextOption();
    option.setFlags(QTextOption::Flags());
    doc->setDefaultTextOption(option);
}

// A page break after a block becomes a page break before the block after it;
// one after the last block is dropped.
void VLMTextRtfReaderPrivate::movePageBreaksToNextBlock(QTextDocument *doc)
{
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    bool previousHadBreakAfter = false;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QTextFormat::PageBreakFlags policy = format.pageBreakPolicy();
        const bool addedBefore = previousHadBreakAfter;
        if (addedBefore)
            policy |= QTextFormat::PageBreak_AlwaysBefore;
        previousHadBreakAfter = policy.testFlag(QTextFormat::PageBreak_AlwaysAfter);
        policy &= ~QTextFormat::PageBreakFlags(QTextFormat::PageBreak_AlwaysAfter);
        // Only blocks whose breaks change are written, through a cursor.
        if (addedBefore || previousHadBreakAfter) {
            format.setPageBreakPolicy(policy);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
}
