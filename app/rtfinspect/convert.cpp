/*
 * Turns a document that has been read into files: one conversion to a chosen format, and a dump of
 * the pictures, PDFs and MathML it carries. convertDocument picks a writer by format name, while
 * extractObjects walks the fragments of the document and then the list of undecoded pictures. Both
 * report alike: paths that were written are appended to written, and a false result comes with a
 * reason in failure. inspect converts first and extracts second from the same document, so page
 * painting works on a clone.
 */
#include "convert.h"
#include "qtversion.h"

#include <rtf/formatproperties.h>

#include <QAbstractTextDocumentLayout>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>

#include <memory>

namespace {

// Pages painted into images at most: a hostile document of a million empty
// paragraphs must not fill the disk.
constexpr int MaxPngPages = 200;
constexpr int PngDpi = 96;

// A short write counts as a failure, and path joins written only after the full length was
// accepted.
bool writeFile(const QString &path, const QByteArray &bytes, QStringList &written, QString &failure)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        failure = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    written << path;
    return true;
}

// The page to lay out on: the input's paper and margins, or A4 with the
// writer's default margins when the input gave none.
QPageLayout effectivePage(const QPageLayout &page)
{
    if (page.isValid())
        return page;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(72, 72, 72, 72), QPageLayout::Point);
}

// Lays a clone out at 96 dpi as one tall strip of pages and paints one slice per image. failure
// must be empty on entry, because the result is taken from it at the end; reaching the page limit
// gives false, although the painted pages stay on disk and in written.
bool writePng(const QTextDocument &document, const QPageLayout &page, const QString &path, QStringList &written,
              QString &failure)
{
    const QRect full = page.fullRectPixels(PngDpi);
    const QMargins margins = page.marginsPixels(PngDpi);
    // More than 10 pixels must remain between the margins each way. A sheet 200 pixels wide with
    // margins of 96 on both sides fails, since 200 <= 96 + 96 + 10.
    if (full.width() <= margins.left() + margins.right() + 10 || full.height() <= margins.top() + margins.bottom() + 10) {
        failure = QStringLiteral("the page leaves no room for text");
        return false;
    }
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(nullptr);
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    // The page size set below is the whole sheet, so the margins have to sit on the root frame for
    // text to wrap inside them. The page count is right only after both are set.
    root.setLeftMargin(margins.left());
    root.setRightMargin(margins.right());
    root.setTopMargin(margins.top());
    root.setBottomMargin(margins.bottom());
    copy->rootFrame()->setFrameFormat(root);
    copy->setPageSize(full.size());
    const int pages = std::min(copy->pageCount(), MaxPngPages);
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (int number = 0; number < pages; ++number) {
        QImage image(full.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Page number n starts n sheet heights down the strip. With pages 1000 pixels high, number
        // 2 covers 2000 to 3000, and moving the painter up by 2000 brings it to the top of its
        // image.
        const QRectF pageRect(0, number * full.height(), full.width(), full.height());
        painter.translate(0, -pageRect.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = pageRect;
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        painter.end();
        const QString name = QStringLiteral("%1-%2.png").arg(stem).arg(number + 1);
        if (!image.save(name, "PNG")) {
            failure = QStringLiteral("cannot write %1").arg(name);
            return false;
        }
        written << name;
    }
    if (copy->pageCount() > MaxPngPages)
        failure = QStringLiteral("only the first %1 of %2 pages were painted").arg(MaxPngPages).arg(copy->pageCount());
    return failure.isEmpty();
}

// Keeps ASCII letters and digits only, so no dot or slash from the input can shape the file name:
// "a/B.9" gives "ab9". If nothing is left the result is "bin", and longer ones are cut to 8
// characters.
QString safeExtension(const QString &format)
{
    QString extension;
    for (const QChar c : format.toLower()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            extension += c;
    }
    return extension.isEmpty() ? QStringLiteral("bin") : extension.left(8);
}

} // namespace

// main checks --to against this list and prints it in its error. A new entry also needs a branch
// in convertDocument, and one in conversionExtension if its extension differs from its name.
QStringList conversionFormats()
{
    return {QStringLiteral("plain"), QStringLiteral("html"), QStringLiteral("markdown"), QStringLiteral("odt"),
            QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("json")};
}

QString conversionExtension(const QString &format)
{
    if (format == QLatin1String("plain"))
        return QStringLiteral("txt");
    if (format == QLatin1String("markdown"))
        return QStringLiteral("md");
    return format;
}

bool convertDocument(QTextDocument &document, const QPageLayout &page, const QString &format, const QString &path,
                     QStringList &written, QString &failure)
{
    if (format == QLatin1String("plain"))
        return writeFile(path, document.toPlainText().toUtf8(), written, failure);
    if (format == QLatin1String("html"))
        return writeFile(path, QtVersion::html(document).toUtf8(), written, failure);
    if (format == QLatin1String("markdown"))
        return writeFile(path, document.toMarkdown().toUtf8(), written, failure);
    if (format == QLatin1String("json")) {
        return writeFile(path, QJsonDocument(documentModel(document, page)).toJson(QJsonDocument::Indented), written,
                         failure);
    }
    if (format == QLatin1String("odt")) {
        // The format is named outright, so the extension of the path, which the user may choose
        // freely, does not decide it.
        QTextDocumentWriter writer(path, QByteArrayLiteral("odf"));
        if (!writer.write(&document)) {
            failure = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
        written << path;
        return true;
    }
    if (format == QLatin1String("pdf")) {
        {
            // The inner block destroys the writer before the size is checked, so that the PDF is
            // finished by then.
            QPdfWriter writer(path);
            writer.setCreator(QStringLiteral("rtfinspect"));
            writer.setPageLayout(effectivePage(page));
            document.print(&writer);
        }
        // print() returns nothing, so the file is judged by its size, which is 0 for a missing
        // file too.
        if (QFileInfo(path).size() <= 0) {
            failure = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
        written << path;
        return true;
    }
    if (format == QLatin1String("png"))
        return writePng(document, effectivePage(page), path, written, failure);
    failure = QStringLiteral("unknown format %1").arg(format);
    return false;
}

// Goes on after a file that failed and returns false at the end, so one bad picture does not cost
// the others. Repeated objects are written once, except undecoded pictures, which get a file for
// each entry.
bool extractObjects(const QTextDocument &document, const QVector<UndecodedPicture> &undecoded, const QString &dir,
                    QStringList &written, QString &failure)
{
    if (!QDir().mkpath(dir)) {
        failure = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    const QString base = dir + QLatin1Char('/');
    QSet<QString> images;
    QSet<QByteArray> pdfs;
    QSet<QString> mathML;
    bool ok = true;
    // Every block, those in table cells included, in document order.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const QString key = image.name();
            if (!key.isEmpty() && !images.contains(key)) {
                // The name counts as seen even when no image is found under it, so its number is
                // used up and the files may run image-1, image-3.
                images.insert(key);
                const QImage pixels = document.resource(QTextDocument::ImageResource, QUrl(key)).value<QImage>();
                const QString name = base + QStringLiteral("image-%1.png").arg(images.size());
                if (!pixels.isNull() && pixels.save(name, "PNG"))
                    written << name;
                else if (!pixels.isNull())
                    ok = false;
            }
            const QByteArray pdf = format.property(VLMTextFormat::ImagePdfData).toByteArray();
            if (!pdf.isEmpty()) {
                const QByteArray digest = QCryptographicHash::hash(pdf, QCryptographicHash::Md5);
                if (!pdfs.contains(digest)) {
                    pdfs.insert(digest);
                    // The write stands before "&& ok"; the other way round, one earlier failure
                    // would skip the PDFs that follow.
                    ok = writeFile(base + QStringLiteral("pdf-%1.pdf").arg(pdfs.size()), pdf, written, failure) && ok;
                }
            }
            const QString source = format.stringProperty(VLMTextFormat::ImageMathML);
            if (!source.isEmpty() && !mathML.contains(source)) {
                mathML.insert(source);
                ok = writeFile(base + QStringLiteral("mathml-%1.mml").arg(mathML.size()), source.toUtf8(), written, failure)
                    && ok;
            }
        }
    }
    int number = 0;
    for (const UndecodedPicture &picture : undecoded) {
        ++number;
        const QString name = base + QStringLiteral("undecoded-%1.%2").arg(number).arg(safeExtension(picture.format));
        ok = writeFile(name, picture.bytes, written, failure) && ok;
    }
    if (!ok && failure.isEmpty())
        failure = QStringLiteral("cannot write into %1").arg(dir);
    return ok;
}
