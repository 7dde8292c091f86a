#include "textrtfreader.h"
#include "textengine.h"
#include "textrtfreader_p.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QPageLayout>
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

// The first line of an input that is not RTF, in the local 8-bit encoding
// and up to its first NUL byte, as Qt 5's QString::fromLocal8Bit reads a
// QByteArray (Qt 6's reads past it).
QString plainTextOf(const QByteArray &line)
{
    return QString::fromLocal8Bit(line.constData(), int(qstrnlen(line.constData(), uint(line.size()))));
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

void VLMTextRtfReader::setDiagnostics(VLMRtfDiagnostics *diagnostics)
{
    d->setDiagnostics(diagnostics);
}

void VLMTextRtfReaderPrivate::setDiagnostics(VLMRtfDiagnostics *diagnostics)
{
    reporter.sink = diagnostics;
    const VLMRtfReporter *hook = diagnostics ? &reporter : nullptr;
    text.warnings.reporter = hook;
    fonts.warnings.reporter = hook;
    colours.warnings.reporter = hook;
    paragraphs.warnings.reporter = hook;
    tables.warnings.reporter = hook;
    pictures.warnings.reporter = hook;
    fields.warnings.reporter = hook;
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
        if (reporter.sink)
            reportError(CannotOpenDevice, 0);
        return CannotOpenDevice;
    }

    page.reset();

    input.peekByte(0);
    const int firstLine = input.heldBytes().size();
    const int whiteSpace = whiteSpaceAfterOpeningBrace();
    if (whiteSpace < 0) {
        if (firstLine > 0) {
            writer.insertPlainText(plainTextOf(input.heldBytes().left(firstLine)));
            if (reporter.sink) {
                reporter.warnAt(0, VLMRtfDiagnostics::PlainTextInput,
                                QStringLiteral("the input does not start with \"{\\rtf\": its first line (%1 bytes) "
                                               "was read as plain text and the rest was not read")
                                    .arg(firstLine));
            }
        }
        return NoError;
    }

    errorCode = NoError;
    openBraces.clear();
    bytesAfterEnd = VLMRtfErrorPosition();
    characters.charFormatCache.clear();
    // The opening brace is taken here, with the white space after it, which
    // would otherwise become text.
    stepStart = input.absolutePosition();
    noteError(beginGroup());
    input.skipBytes(1 + whiteSpace);
    runMainLoop();
    tables.releaseOpenTables(writer);
    lists.attachLists(writer);
    if (reporter.sink)
        reportPageLayout();
    if (reporter.sink && bytesAfterEnd.offset >= 0) {
        reporter.sink->warning(VLMRtfDiagnostics::BytesAfterEnd,
                               QStringLiteral("%1 bytes after the brace that closes the document")
                                   .arg(input.absolutePosition() - bytesAfterEnd.offset),
                               bytesAfterEnd);
    }

    if (!groups.empty()) {
        stepStart = input.absolutePosition();
        if (reporter.sink)
            reportOpenGroups();
        if (errorCode == NoError)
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
    if (code == NoError)
        return;
    // Groups left open are reported once, at the end, with their brace.
    if (reporter.sink && code != UnmatchedOpenBrace)
        reportError(code, stepStart);
    if (errorCode != NoError)
        return;
    errorCode = code;
    firstErrorPosition = input.positionAt(stepStart);
}

void VLMTextRtfReaderPrivate::reportError(int code, qint64 offset)
{
    reporter.sink->error(code, messageFor(code), input.positionAt(offset));
}

void VLMTextRtfReaderPrivate::reportOpenGroups()
{
    reportError(UnmatchedOpenBrace, stepStart);
    if (!openBraces.empty())
        reporter.sink->openBraceLeft(openBraces.back());
}

// Notes the first bytes after the group that closes the document, unless
// they are white space or padding; the reader reads them on as it would
// inside. The warning is given at the end, with the count of those bytes.
void VLMTextRtfReaderPrivate::noteBytesAfterEnd(const char *bytes, int length)
{
    if (bytesAfterEnd.offset >= 0)
        return;
    for (int i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == '\x1a')
            continue;
        bytesAfterEnd = input.positionAt(stepStart + i);
        return;
    }
}

// Twips to points; a named size is given where the paper matches one.
void VLMTextRtfReaderPrivate::reportPageLayout()
{
    const QSizeF paper(page.paperWidth() / 20.0, page.paperHeight() / 20.0);
    if (paper.width() <= 0 || paper.height() <= 0)
        return;
    const QPageSize size(paper, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
    const bool landscape = paper.width() > paper.height() && size.id() != QPageSize::Custom;
    const QMarginsF margins(page.marginLeft() / 20.0, page.marginTop() / 20.0, page.marginRight() / 20.0,
                            page.marginBottom() / 20.0);
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    reporter.sink->pageLayout(layout);
}

void VLMTextRtfReaderPrivate::reportUnknownWord(const char *bytes, int length)
{
    // A symbol may be any byte; one that would not print is named by its value.
    const uchar last = uchar(bytes[length - 1]);
    const QString word = length == 2 && (last <= 0x20 || last >= 0x7F)
        ? QStringLiteral("\\ before byte 0x%1").arg(uint(last), 2, 16, QLatin1Char('0'))
        : QString::fromLatin1(bytes, length);
    reporter.warn(VLMRtfDiagnostics::UnknownControlWord, QStringLiteral("unknown control word %1").arg(word));
}
