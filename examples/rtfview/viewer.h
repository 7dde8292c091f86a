// The main window of rtfview: one editor showing one RTF file at a time.
#ifndef VLM_VIEWER_H
#define VLM_VIEWER_H

#include <QMainWindow>

class VLMRtfEdit;

class VLMRtfViewer : public QMainWindow
{
    Q_OBJECT
public:
    explicit VLMRtfViewer(QWidget *parent = nullptr);

    VLMRtfEdit *editor() const { return edit; }

public slots:
    // Shows the file in place of the current document. False when the file
    // could not be opened, which leaves the document as it was, or when the
    // reader reported an error, which leaves what it could read. The status
    // bar says why.
    bool openFile(const QString &path);
    // Asks for a file to open.
    void open();

private:
    VLMRtfEdit *edit = nullptr;
};

#endif
