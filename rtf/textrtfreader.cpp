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
    if (!input.startsWith("{\\rtf")) {
        if (!input.heldBytes().isEmpty())
            writer.insertPlainText(QString::fromLocal8Bit(input.heldBytes()));
        return NoError;
    }

    errorCode = NoError;
    characters.charFormatCache.clear();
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

void VLMTextRtfReaderPrivate::noteError(int code)
{
    if (code == NoError || errorCode != NoError)
        return;
    errorCode = code;
    firstErrorPosition = input.positionAt(stepStart);
}
