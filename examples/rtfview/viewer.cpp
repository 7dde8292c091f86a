#include "viewer.h"

#include "rtfedit.h"

#include <rtf/textrtfreader.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>

VLMRtfViewer::VLMRtfViewer(QWidget *parent)
    : QMainWindow(parent)
    , edit(new VLMRtfEdit(this))
{
    setCentralWidget(edit);
    setWindowTitle(tr("rtfview"));
    resize(720, 540);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *openAction = file->addAction(tr("&Open..."), this, &VLMRtfViewer::open);
    openAction->setShortcut(QKeySequence::Open);
    QAction *quitAction = file->addAction(tr("&Quit"), this, &QWidget::close);
    quitAction->setShortcut(QKeySequence::Quit);

    connect(edit, &VLMRtfEdit::rtfFileDropped, this, &VLMRtfViewer::openFile);
    connect(edit, &VLMRtfEdit::rtfError, this, [this](const QString &message) {
        statusBar()->showMessage(message);
    });
    // There from the start, so that the first message does not change the
    // height of the editor.
    statusBar();
}

bool VLMRtfViewer::openFile(const QString &path)
{
    QFile file(path);
    // No text mode: the reader needs the line ends as they are.
    if (!file.open(QIODevice::ReadOnly)) {
        statusBar()->showMessage(tr("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }

    // The reader clears the editor's own document and fills it, so that the
    // image resources and properties it puts on the document stay with the
    // text; a copy into another document would leave them behind.
    VLMTextRtfReader reader(&file);
    const bool ok = reader.read(edit->document());
    edit->document()->setModified(false);
    edit->moveCursor(QTextCursor::Start);
    setWindowTitle(tr("%1 - rtfview").arg(QFileInfo(path).fileName()));
    setWindowFilePath(path);
    if (ok)
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(reader.errorString());
    return ok;
}

void VLMRtfViewer::open()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open RTF file"), QString(),
                                                      tr("RTF files (*.rtf);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}
