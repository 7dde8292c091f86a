// The example viewer in a window system: opening, dropping and pasting RTF,
// and what its window shows. CTest runs it on a virtual X display.
#include "rtfedit.h"
#include "viewer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace {

// Qt on Windows wraps a native clipboard format in a MIME name of this shape. Used as a plain key
// in QMimeData, it lets these cases run on a platform without that clipboard.
const QString windowsRtf = QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"");

// The character format of the first occurrence of text in the editor.
QTextCharFormat formatOf(const QTextEdit *edit, const QString &text)
{
    // An offset in the plain text serves as a document position because a paragraph break takes
    // one character in both.
    const int at = edit->toPlainText().indexOf(text);
    // Text that is not there gives an empty format, which isBold reports as not bold. A check for
    // plain text therefore needs a check that the text is present.
    if (at < 0)
        return QTextCharFormat();
    QTextCursor cursor(edit->document());
    // A cursor reports the format of the character before it, so it has to stand one past the
    // first character. For "bold" in "<rtf bold end>" the index is 5 and the cursor goes to 6.
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

// Looks at the first character of text only, and wants exactly QFont::Bold: a semi-bold weight
// counts as not bold.
bool isBold(const QTextEdit *edit, const QString &text)
{
    return formatOf(edit, text).fontWeight() == QFont::Bold;
}

// Encodes the image in memory. The buffer writes into bytes through a pointer, so bytes has to be
// declared first and outlive it.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test calls the private slots without parameters, one run for each row of the matching _data
// slot. The helpers drop(data) and paste(data) share names with two of those slots but stand
// outside the slots section and take an argument, so they are not run as tests. The temporary
// directory lasts for the whole run, while the viewer is new for each row.
class TestRtfView : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Made by init and destroyed by cleanup, so no text, title, read-only flag or status message
    // carries over to the next row.
    std::unique_ptr<VLMRtfViewer> viewer;

    // Returns an empty string when the file cannot be opened or the write comes up short, which
    // callers check before they use the path. An existing file of that name is overwritten.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        // The local QFile closes as the function returns, which flushes the bytes before the
        // viewer opens the path.
        return path;
    }

    // Empty when no temporary message is showing, which is what the tests expect after a success.
    QString statusMessage() const { return viewer->statusBar()->currentMessage(); }

    // Sends a drag of data onto the editor and says whether the editor takes
    // it. The application sends a drop only to the widget that took the drag.
    bool dragOnto(const QMimeData &data)
    {
        // The event holds only a pointer to data. sendEvent delivers at once, before this function
        // returns, so a QMimeData on the caller's stack lives long enough. The target is the
        // viewport, the child widget through which a scroll area receives its drag events.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer->editor()->viewport(), &enter);
        return enter.isAccepted();
    }

    // Goes straight to the viewport whether or not a drag was accepted before, so a test that
    // wants the real sequence calls dragOnto first.
    void drop(const QMimeData &data)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewer->editor()->viewport(), &event);
    }

    // Puts data on the clipboard and pastes it between "<" and ">".
    void paste(QMimeData *data)
    {
        VLMRtfEdit *edit = viewer->editor();
        // The two markers show whether the paste landed between existing text, whether its format
        // ran on into ">" and where the cursor ended up.
        edit->setPlainText(QStringLiteral("<>"));
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(1);
        // textCursor() hands out a copy, so moving it has no effect on the editor until it is set
        // back.
        edit->setTextCursor(cursor);
        // The clipboard takes ownership of data. Callers allocate it with new and must not delete
        // it or put it on the stack.
        QApplication::clipboard()->setMimeData(data);
        edit->paste();
    }

private slots:
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // directory to write to.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The text "before" lets a test tell an untouched document from an emptied one.
    void init()
    {
        viewer.reset(new VLMRtfViewer);
        viewer->editor()->setPlainText(QStringLiteral("before"));
    }

    // Runs after a failed row as well. The clipboard belongs to the whole application, so what one
    // row puts there would otherwise still be there for the next.
    void cleanup()
    {
        viewer.reset();
        QApplication::clipboard()->clear();
    }

    // Null contents mean that no file is written, an empty boldWord skips the bold check, and an
    // empty message demands an empty status bar.
    void open_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boldWord");
        QTest::addColumn<QString>("plainWord");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");

        QTest::newRow("accepted file replaces the document")
            << QByteArray("{\\rtf1\\ansi {\\b Bold} and plain}") << true << QStringLiteral("Bold and plain")
            << QStringLiteral("Bold") << QStringLiteral("plain") << QString() << QStringLiteral("fixture.rtf - rtfview");
        // Two groups are opened and one is closed, so the error comes only at the end of the
        // input. By then the text has been read, which is why the document and the title change
        // although openFile returns false.
        QTest::newRow("rejected file keeps what was read and says why")
            << QByteArray("{\\rtf1\\ansi {\\b Bold} cut short") << false << QStringLiteral("Bold cut short")
            << QStringLiteral("Bold") << QStringLiteral("cut") << QStringLiteral("Unmatched '{' in Rich Text file.")
            << QStringLiteral("fixture.rtf - rtfview");
        // The expected text is what init put there, and the title stays without a file name.
        QTest::newRow("missing file leaves the document as it was")
            << QByteArray() << false << QStringLiteral("before") << QString() << QStringLiteral("before")
            << QStringLiteral("Cannot open") << QStringLiteral("rtfview");
    }

    void open()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(QString, boldWord);
        QFETCH(QString, plainWord);
        QFETCH(QString, message);
        QFETCH(QString, title);

        // isNull and not isEmpty decides here, so a row could still ask for a file of no bytes. No
        // test writes absent.rtf, so it is missing even though the directory is shared.
        const QString path = contents.isNull() ? dir.filePath(QStringLiteral("absent.rtf"))
                                               : writeFile(QStringLiteral("fixture.rtf"), contents);
        QVERIFY(!path.isEmpty());
        QCOMPARE(viewer->openFile(path), ok);
        QCOMPARE(viewer->editor()->toPlainText(), text);
        if (!boldWord.isEmpty())
            QVERIFY(isBold(viewer->editor(), boldWord));
        // This has to come before the next check: isBold is false for missing text too, and that
        // check alone would pass on a lost word.
        QVERIFY(viewer->editor()->toPlainText().contains(plainWord));
        QVERIFY(!isBold(viewer->editor(), plainWord));
        // The message is looked for anywhere in the status text, since more words may surround it.
        if (message.isEmpty())
            QCOMPARE(statusMessage(), QString());
        else
            QVERIFY2(statusMessage().contains(message), qPrintable(statusMessage()));
        QCOMPARE(viewer->windowTitle(), title);
    }

    void dragAcceptance_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");

        const QByteArray rtf("{\\rtf1 x}");
        QTest::newRow("text/rtf") << QStringLiteral("text/rtf") << rtf << true;
        QTest::newRow("application/rtf") << QStringLiteral("application/rtf") << rtf << true;
        QTest::newRow("the Windows clipboard name") << windowsRtf << rtf << true;
        QTest::newRow("plain text as before") << QStringLiteral("text/plain") << QByteArray("x") << true;
        // The bytes are the same RTF as in the accepted rows, so the refusal can only come from
        // the format name.
        QTest::newRow("unknown data refused") << QStringLiteral("application/octet-stream") << rtf << false;
    }

    void dragAcceptance()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);

        QMimeData mime;
        mime.setData(format, data);
        QCOMPARE(dragOnto(mime), accepted);
    }

    void drop_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("opens");

        QTest::newRow("a dropped .rtf file opens") << QStringLiteral("dropped.rtf") << true << true;
        QTest::newRow("the suffix in any case") << QStringLiteral("DROPPED.RTF") << true << true;
        // The file holds the same RTF as the others, so only the suffix tells it apart.
        QTest::newRow("other files are left to QTextEdit") << QStringLiteral("dropped.txt") << true << false;
        QTest::newRow("remote .rtf is left to QTextEdit") << QStringLiteral("dropped.rtf") << false << false;
    }

    void drop()
    {
        QFETCH(QString, name);
        QFETCH(bool, local);
        QFETCH(bool, opens);

        const QString path = writeFile(name, "{\\rtf1\\ansi Dropped {\\b text}}");
        QVERIFY(!path.isEmpty());
        QMimeData mime;
        // The remote row still writes the file, but its URL does not lead there.
        mime.setUrls({local ? QUrl::fromLocalFile(path) : QUrl(QStringLiteral("https://example.org/") + name)});
        // The drag has to be accepted in the rows that open nothing as well, because QTextEdit
        // itself takes URLs.
        QVERIFY(dragOnto(mime));
        drop(mime);
        if (opens) {
            QCOMPARE(viewer->editor()->toPlainText(), QStringLiteral("Dropped text"));
            QVERIFY(isBold(viewer->editor(), QStringLiteral("text")));
            QCOMPARE(viewer->windowFilePath(), path);
        } else {
            // The search minds case. QTextEdit may insert the URL as text, and the lower-case
            // "dropped" in the file name must not pass for the "Dropped" in the file's contents.
            QVERIFY(!viewer->editor()->toPlainText().contains(QStringLiteral("Dropped")));
            QCOMPARE(viewer->windowFilePath(), QString());
        }
    }

    // A null html or plain and an empty rtfFormat leave that format off the clipboard. The
    // expected text includes the markers that paste(data) sets up.
    void paste_data()
    {
        QTest::addColumn<QString>("rtfFormat");
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boldWord");
        QTest::addColumn<QString>("plainWord");
        QTest::addColumn<QString>("message");

        const QByteArray rtf("{\\rtf1\\ansi rtf {\\b bold} end}");
        const QString rtfText = QStringLiteral("<rtf bold end>");
        // Its words differ from those in the RTF, so the pasted text shows which of the two
        // formats was used.
        const QString html = QStringLiteral("html <b>strong</b>");
        QTest::newRow("text/rtf through the reader")
            << QStringLiteral("text/rtf") << rtf << QString() << QString() << rtfText << QStringLiteral("bold")
            << QStringLiteral("end") << QString();
        QTest::newRow("application/rtf through the reader")
            << QStringLiteral("application/rtf") << rtf << QString() << QString() << rtfText << QStringLiteral("bold")
            << QStringLiteral("end") << QString();
        QTest::newRow("the Windows clipboard name through the reader")
            << windowsRtf << rtf << QString() << QString() << rtfText << QStringLiteral("bold") << QStringLiteral("end")
            << QString();
        QTest::newRow("RTF before HTML and plain text")
            << QStringLiteral("text/rtf") << rtf << html << QStringLiteral("plain") << rtfText << QStringLiteral("bold")
            << QStringLiteral("rtf") << QString();
        // The fragment has one break, so ">" must follow "two" on the same line without a further
        // paragraph.
        QTest::newRow("paragraphs stay paragraphs")
            << QStringLiteral("text/rtf") << QByteArray("{\\rtf1\\ansi one\\par {\\b two}}") << QString() << QString()
            << QStringLiteral("<one\ntwo>") << QStringLiteral("two") << QStringLiteral("one") << QString();
        QTest::newRow("HTML without RTF")
            << QString() << QByteArray() << html << QStringLiteral("plain") << QStringLiteral("<html strong>")
            << QStringLiteral("strong") << QStringLiteral("html") << QString();
        // The asterisks have to come through as they are, not be read as markup for bold.
        QTest::newRow("plain text without RTF or HTML")
            << QString() << QByteArray() << QString() << QStringLiteral("just **text**")
            << QStringLiteral("<just **text**>") << QString() << QStringLiteral("text") << QString();
        QTest::newRow("rejected RTF gives way to HTML and says why")
            << QStringLiteral("text/rtf") << QByteArray("{\\rtf1\\ansi rtf {\\b bold}") << html << QString()
            << QStringLiteral("<html strong>") << QStringLiteral("strong") << QStringLiteral("html")
            << QStringLiteral("Unmatched '{' in Rich Text file.");
        // The same broken RTF as in the row before, but with nothing to fall back on: the text
        // read up to the error is pasted and the message is shown all the same.
        QTest::newRow("rejected RTF alone keeps what was read")
            << QStringLiteral("text/rtf") << QByteArray("{\\rtf1\\ansi rtf {\\b bold}") << QString() << QString()
            << QStringLiteral("<rtf bold>") << QStringLiteral("bold") << QStringLiteral("rtf")
            << QStringLiteral("Unmatched '{' in Rich Text file.");
    }

    void paste()
    {
        QFETCH(QString, rtfFormat);
        QFETCH(QByteArray, rtf);
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QFETCH(QString, text);
        QFETCH(QString, boldWord);
        QFETCH(QString, plainWord);
        QFETCH(QString, message);

        // On the heap because the clipboard becomes its owner in paste(mime).
        auto *mime = new QMimeData;
        if (!rtfFormat.isEmpty())
            mime->setData(rtfFormat, rtf);
        if (!html.isNull())
            mime->setHtml(html);
        if (!plain.isNull())
            mime->setText(plain);
        paste(mime);

        const VLMRtfEdit *edit = viewer->editor();
        QCOMPARE(edit->toPlainText(), text);
        if (!boldWord.isEmpty())
            QVERIFY(isBold(edit, boldWord));
        QVERIFY(edit->toPlainText().contains(plainWord));
        QVERIFY(!isBold(edit, plainWord));
        // A paste that ends in bold, as in the row with two paragraphs, must not make the text
        // after it bold.
        QVERIFY(!isBold(edit, QStringLiteral(">")));
        // The cursor belongs right after the pasted text. For "<rtf bold end>" that is position
        // 13, just before ">".
        QCOMPARE(edit->textCursor().position(), text.indexOf(QLatin1Char('>')));
        if (message.isEmpty())
            QCOMPARE(statusMessage(), QString());
        else
            QVERIFY2(statusMessage().startsWith(message), qPrintable(statusMessage()));
    }

    // A fragment names its images; the pictures themselves must come along.
    void pastedPictureKeepsItsImage()
    {
        // Width and height differ, so the size check would notice if they were swapped.
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/rtf"), "{\\rtf1 a{\\pict\\pngblip " + pngOf(image).toHex() + "}b}");
        paste(mime);

        const VLMRtfEdit *edit = viewer->editor();
        // The image takes up one character of the text, U+FFFC, between "a" and "b".
        QCOMPARE(edit->toPlainText(), QStringLiteral("<a") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b>"));
        const QTextImageFormat format = formatOf(edit, QString(QChar::ObjectReplacementCharacter)).toImageFormat();
        QVERIFY(format.isValid());
        // The format carries only a name. The lookup goes to the editor's own document, so it
        // fails if the picture stayed behind in the document the fragment was read into.
        const QVariant resource = edit->document()->resource(QTextDocument::ImageResource, QUrl(format.name()));
        const QImage pasted = resource.value<QImage>();
        QCOMPARE(pasted.size(), image.size());
        // PNG is lossless, so the pixel has to match exactly.
        QCOMPARE(pasted.pixel(0, 0), image.pixel(0, 0));
    }

    // The helper can still place its markers, since read-only stops the user's edits and not
    // setPlainText. Only the paste must have no effect.
    void readOnlyEditorIgnoresPaste()
    {
        viewer->editor()->setReadOnly(true);
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("text/rtf"), "{\\rtf1 pasted}");
        paste(mime);
        QCOMPARE(viewer->editor()->toPlainText(), QStringLiteral("<>"));
    }

    // The window on screen shows the document: black and red text on the
    // editor's background, beside the menu and status bars.
    void windowShowsTheDocument()
    {
        // Size 48 is in half points, so the text is 24 points high. Colour 1 is the red entry, as
        // the empty entry before it is number 0.
        const QString path = writeFile(QStringLiteral("shown.rtf"),
                                       "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\fs48 Black {\\b\\cf1 Red}\\par}");
        QVERIFY(viewer->openFile(path));
        viewer->show();
        // Waits for the window system to expose the window, so that the picture is taken of a
        // window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));

        // In this format a pixel is one 32-bit QRgb, which the cast of the scan line below relies
        // on.
        const QImage shot = viewer->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!shot.isNull());
        const QWidget *page = viewer->editor()->viewport();
        // The editor's viewport in the viewer's coordinates, to tell page pixels from those of the
        // menu and status bars.
        const QRect pageArea(page->mapTo(viewer.get(), QPoint(0, 0)), page->size());
        QSet<QRgb> colours;
        bool red = false;
        bool dark = false;
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = line[x];
                // Colours are counted over the whole window, but red and dark pixels only on the
                // page, so that dark menu text cannot stand in for the document's.
                colours.insert(pixel);
                if (!pageArea.contains(x, y))
                    continue;
                // The bounds let pure red (255, 0, 0) through but not the pale blends at the edges
                // of letters, such as (255, 128, 128).
                red = red || (qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60);
                dark = dark || (qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60);
            }
        }
        // A blank picture has a single colour and fails here; the message gives the number found.
        QVERIFY2(colours.size() >= 4, qPrintable(QString::number(colours.size())));
        QVERIFY(red);
        QVERIFY(dark);
    }
};

int main(int argc, char *argv[])
{
    // CTest gives this test a virtual X display; run by hand with no
    // display at all, it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to be set before the application is constructed. With 96 dots per inch a point size
    // gives the same pixel size on any display: 24 points are 32 pixels.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication application(argc, argv);
    // Declared after the application, so that it is also destroyed first, while widgets may still
    // exist.
    TestRtfView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtfview.moc"
