#include "rtfedit.h"

#include <rtf/textrtfreader.h>

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

// The first RTF format the data offers, or an empty string.
QString rtfFormatIn(const QMimeData *source)
{
    for (const QString &format : VLMRtfEdit::rtfMimeTypes()) {
        if (source->hasFormat(format))
            return format;
    }
    return QString();
}

// The first local .rtf file among dropped URLs, or an empty string.
QString rtfFileIn(const QMimeData *source)
{
    if (!source || !source->hasUrls())
        return QString();
    for (const QUrl &url : source->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

VLMRtfEdit::VLMRtfEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

QStringList VLMRtfEdit::rtfMimeTypes()
{
    return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
            QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"")};
}

void VLMRtfEdit::copyImageResources(const QTextDocument &from, QTextDocument *to)
{
    // Every block, those in table cells included, lies on this one chain.
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant image = from.resource(QTextDocument::ImageResource, name);
            if (image.isValid())
                to->addResource(QTextDocument::ImageResource, name, image);
        }
    }
}

bool VLMRtfEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfFormatIn(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void VLMRtfEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    const QString format = rtfFormatIn(source);
    if (format.isEmpty()) {
        // HTML, then plain text, as QTextEdit always does.
        QTextEdit::insertFromMimeData(source);
        return;
    }

    // The reader fills a whole document, so the RTF goes into one of its own
    // first and only its content comes over, at the cursor.
    QByteArray bytes = source->data(format);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QTextDocument pasted;
    VLMTextRtfReader reader(&buffer);
    if (!reader.read(&pasted)) {
        emit rtfError(reader.errorString());
        // Programs that offer RTF mostly offer the same text as HTML or plain
        // text too, the safer copy when their RTF is broken. Without either,
        // what the reader could read is better than nothing.
        if (QTextEdit::canInsertFromMimeData(source)) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
    }

    QTextCursor cursor = textCursor();
    if (acceptRichText()) {
        copyImageResources(pasted, document());
        cursor.insertFragment(QTextDocumentFragment(&pasted));
    } else {
        cursor.insertText(pasted.toPlainText());
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Files are opened by the window rather than inserted, so a drag of .rtf
// files is taken here before QTextEdit looks for text in it.
void VLMRtfEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (rtfFileIn(event->mimeData()).isEmpty())
        QTextEdit::dragEnterEvent(event);
    else
        event->acceptProposedAction();
}

void VLMRtfEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (rtfFileIn(event->mimeData()).isEmpty())
        QTextEdit::dragMoveEvent(event);
    else
        event->acceptProposedAction();
}

void VLMRtfEdit::dropEvent(QDropEvent *event)
{
    const QString path = rtfFileIn(event->mimeData());
    if (path.isEmpty()) {
        QTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit rtfFileDropped(path);
}
