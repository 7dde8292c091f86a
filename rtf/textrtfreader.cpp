#include "textrtfreader.h"
#include "textengine.h"
#include "textrtfreader_p.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextDocument>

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
    : input(inputDevice)
{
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
    return d->readInto(document, removeInvalidChars) == NoError;
}

QString VLMTextRtfReader::errorString() const
{
    const int code = d->error();
    QString message = messageFor(code);
    if (code != NoError && code != CannotOpenDevice) {
        if (!message.isEmpty())
            message += QLatin1Char(' ');
        const qint64 position = d->device() ? d->device()->pos() : 0;
        message += QCoreApplication::translate("VLMTextRtfReader", "RTF file position: %1").arg(position);
    }
    return message;
}

VLMRtfErrorPosition VLMTextRtfReader::errorPosition() const
{
    return d->errorPosition();
}

int VLMTextRtfReaderPrivate::readInto(QTextDocument *document, bool removeInvalidChars)
{
    QTextCharFormat baseFormat = VLMTextEngine::defaultCharFormat(document);
    if (!document->isEmpty())
        document->clear();
    text.removeInvalidChars = removeInvalidChars;

    baseFormat.clearProperty(QTextFormat::ForegroundBrush);
    baseFormat.clearProperty(QTextFormat::BackgroundBrush);
    baseFormat.clearProperty(QTextFormat::ObjectIndex);
    baseFormat.setProperty(QTextFormat::FontHintingPreference, int(QFont::PreferDefaultHinting));
    characters.defaultCharFormat = baseFormat;

    const bool undoRedo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);

    writer.begin(document);
    groups.destination = Destination::BodyText;
    pictures.startRead();
    firstErrorPosition = VLMRtfErrorPosition();
    errorCode = parseDocument();
    writer.end();

    VLMRtfDocumentWriter::finishDocument(document);
    document->setUndoRedoEnabled(undoRedo);
    colours.publishPalette(document);
    return errorCode;
}

int VLMTextRtfReaderPrivate::parseDocument()
{
    QIODevice *device = input.device;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        firstErrorPosition = input.positionAt(0);
        return CannotOpenDevice;
    }

    page.reset();

    input.peekByte(0);
    const int firstLine = input.heldBytes().size();
    const int whiteSpace = whiteSpaceAfterOpeningBrace();
    if (whiteSpace < 0) {
        if (firstLine > 0)
            writer.insertPlainText(QString::fromLocal8Bit(input.heldBytes().left(firstLine)));
        return NoError;
    }

    errorCode = NoError;
    characters.charFormatCache.clear();
    // The opening brace is taken here, with the white space after it, which
    // would otherwise become text.
    noteError(beginGroup());
    input.skipBytes(1 + whiteSpace);
    runMainLoop();
    tables.releaseOpenTables(writer);
    lists.attachLists(writer);

    if (errorCode != NoError)
        return errorCode;
    if (!groups.empty()) {
        stepStart = input.absolutePosition();
        noteError(UnmatchedOpenBrace);
    }
    return errorCode;
}

// An RTF file starts with "{\\rtf"; some writers put spaces or line ends
// between the brace and the word. The number of white-space bytes between
// them, or -1 when the input does not start so. The white space looked at is
// bounded, as all of it stays in the input buffer.
int VLMTextRtfReaderPrivate::whiteSpaceAfterOpeningBrace()
{
    constexpr int MaxWhiteSpace = 1024;
    bool ok = false;
    if (input.peekByte(0, &ok) != '{' || !ok)
        return -1;
    int whiteSpace = 0;
    for (;;) {
        const char c = input.peekByte(1 + whiteSpace, &ok);
        if (!ok || !(c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            break;
        if (++whiteSpace > MaxWhiteSpace)
            return -1;
    }
    for (int i = 0; i < 4; ++i) {
        if (input.peekByte(1 + whiteSpace + i, &ok) != "\\rtf"[i] || !ok)
            return -1;
    }
    return whiteSpace;
}

void VLMTextRtfReaderPrivate::noteError(int code)
{
    if (code == NoError || errorCode != NoError)
        return;
    errorCode = code;
    firstErrorPosition = input.positionAt(stepStart);
}
