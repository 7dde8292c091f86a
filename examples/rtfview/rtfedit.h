// A text editor that takes Rich Text Format from the clipboard and from
// drops, and opens .rtf files dropped on it.
#ifndef VLM_RTFEDIT_H
#define VLM_RTFEDIT_H

#include <QStringList>
#include <QTextEdit>

class QMimeData;
class QTextDocument;

class VLMRtfEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit VLMRtfEdit(QWidget *parent = nullptr);

    // The clipboard formats that carry RTF, in the order they are tried:
    // the usual names on X11 and macOS, then the name Windows programs put
    // on the clipboard, as Qt shows it.
    static QStringList rtfMimeTypes();

    // Copies the image resources that the images of a document name from
    // the document into another one. A fragment carries only the names, so
    // whoever inserts a fragment of one document into another brings the
    // pictures along with this.
    static void copyImageResources(const QTextDocument &from, QTextDocument *to);

signals:
    // An RTF file was dropped on the editor; the window decides how to open it.
    void rtfFileDropped(const QString &path);
    // Pasted or dropped RTF was read with an error (the reader's message).
    void rtfError(const QString &message);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

#endif
