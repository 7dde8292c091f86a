/*
 * Tests how the RTF reader turns an embedded PDF into a picture, using PDFs built in memory so
 * that page size, colours, encryption and nesting are known exactly. The helpers assemble objects
 * and streams, optionally locked with a password, and pdfGroup wraps the bytes in the RTF group
 * that readBody reads. Many cases then inspect the image format and resource in the resulting
 * document; others call the renderer or the limit checks directly. The cases built on
 * ReaderHarness set the reader's state by hand, and there writing has to begin before a picture is
 * finished.
 */
#include "picturetest.h"

#include "rtf/formatproperties.h"
#include "rtf/objects/pdflimits.h"
#include "rtf/objects/pdfrenderer.h"
#include "rtf/objects/pictures.h"
#include "readerharness.h"

#include <QCryptographicHash>

#include <climits>
#include <cmath>
#include <utility>

using namespace VLMTextFormat;

namespace {

// Both strings are pasted into the PDF as they stand, so they have to be valid PDF syntax. The
// last two numbers of mediaBox are the upper right corner, not a width and height, and the
// operators count in points from the lower left.
struct PdfPage
{
    QByteArray mediaBox;  // "0 0 72 72"
    QByteArray content;   // page description operators
};

// RC4 is its own inverse, so the one routine serves both directions, and the output is as long as
// the input. The key must hold at least one byte, since its size is a divisor below.
QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    uchar state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = uchar(i);
    // Shuffles the identity permutation by the key, whose bytes repeat: with a 5-byte key, step 7
    // uses byte 2.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + uchar(key.at(i % key.size()))) & 0xFF;
        std::swap(state[i], state[j]);
    }
    QByteArray out(data.size(), '\0');
    // Both indices start again from zero; only the permutation carries over from the key. The swap
    // has to come before the keystream byte is looked up, as the algorithm defines it.
    for (int k = 0, i = 0, j = 0; k < data.size(); ++k) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        out[k] = char(uchar(data.at(k)) ^ state[(state[i] + state[j]) & 0xFF]);
    }
    return out;
}

QByteArray md5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// The standard security handler, revision 2 (40-bit RC4): enough to make a
// document that opens only with its user password.
struct PdfLock
{
    QByteArray userPassword;
    QByteArray ownerPassword;
    QByteArray id = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
    QByteArray owner;
    QByteArray user;
    QByteArray key;

    // Brings a password to exactly 32 bytes: "secret" is followed by the first 26 bytes of the
    // padding, no password at all becomes the whole padding, and a long one is cut.
    static QByteArray padded(const QByteArray &password)
    {
        static const QByteArray padding =
            QByteArray::fromHex("28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a");
        return (password + padding).left(32);
    }
    // The order is fixed: key takes in owner, and user is made with key. Both passwords have to be
    // set before this runs, and it has to run before pdfDocument writes owner and user out.
    void compute()
    {
        owner = rc4(md5(padded(ownerPassword)).left(5), padded(userPassword));
        // fcffffff is -4 as a little-endian 32-bit number and has to match the /P -4 written by
        // pdfDocument; id has to match /ID in the same way. If either differs, a PDF reader
        // derives another key and the right password no longer opens the document.
        key = md5(padded(userPassword) + owner + QByteArray::fromHex("fcffffff") + id).left(5);
        user = rc4(key, padded(QByteArray()));
    }
    // Gives each object a key of its own: the document key, the three low bytes of the object
    // number, low byte first, and two bytes for generation 0. Object 4 thus appends 04 00 00 00
    // 00. The cut at 10 bytes is the 5-byte key plus these 5.
    QByteArray encrypted(int objectNumber, const QByteArray &data) const
    {
        QByteArray objectKey = key;
        objectKey += char(objectNumber & 0xFF);
        objectKey += char((objectNumber >> 8) & 0xFF);
        objectKey += char((objectNumber >> 16) & 0xFF);
        objectKey += QByteArray(2, '\0');
        return rc4(md5(objectKey).left(10), data);
    }
};

// A PDF written out object by object with a correct cross-reference table.
QByteArray pdfDocument(const QVector<PdfPage> &pages, const PdfLock *lock = nullptr)
{
    // References go by place in this list, counted from 1: the catalogue is 1, the page tree 2,
    // page i is 3 + 2i and its stream 4 + 2i. Two pages are therefore objects 3 and 5, with
    // streams 4 and 6. An object put in between would break these references.
    QVector<QByteArray> objects;
    QByteArray kids;
    // The blank after each reference stays in the output, as in "/Kids [3 0 R ]", and
    // unusableData_data searches for exactly that text.
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    for (int i = 0; i < pages.size(); ++i) {
        const int contentNumber = 4 + 2 * i;
        // The catalogue, page tree and page objects hold no strings, so only the streams need
        // encrypting. The number passed has to be the one the stream gets in the file, because it
        // is part of the key.
        const QByteArray stream = lock ? lock->encrypted(contentNumber, pages[i].content) : pages[i].content;
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [" + pages[i].mediaBox + "] /Contents "
                       + QByteArray::number(contentNumber) + " 0 R >>";
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
    }
    QByteArray trailerExtra;
    if (lock) {
        // Added last so that no page or stream number shifts; its own number is then the size of
        // the list, 5 for a single page. Its strings stay unencrypted, as a PDF reader needs them
        // to work out the key.
        objects << "<< /Filter /Standard /V 1 /R 2 /O <" + lock->owner.toHex() + "> /U <" + lock->user.toHex()
                       + "> /P -4 >>";
        trailerExtra = " /Encrypt " + QByteArray::number(objects.size()) + " 0 R /ID [<" + lock->id.toHex() + "> <"
            + lock->id.toHex() + ">]";
    }

    return pdfObjects(objects, trailerExtra, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

QByteArray streamObject(const QByteArray &dictionary, const QByteArray &content, bool compress)
{
    // qCompress puts a 4-byte length in front of the zlib data, while FlateDecode expects the zlib
    // data alone. /Length counts the bytes as written, so it is taken after compressing.
    const QByteArray data = compress ? qCompress(content).mid(4) : content;
    return "<< " + dictionary + (compress ? " /Filter /FlateDecode" : "") + " /Length "
        + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A page drawing form "depth" once; each form draws the one below it
// fanout times, and the last one a red square.
QByteArray nestedForms(int depth, int fanout, bool compress = false)
{
    // The first four objects are fixed, so the form of a level is object 5 + level. With depth 2
    // the page refers to object 7, which draws 6, which draws 5, the square. Each form knows the
    // one below as /F in its own resources, so the same content text serves every level above 0.
    QVector<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Resources << /XObject << /F "
                                    + QByteArray::number(5 + depth) + " 0 R >> >> /Contents 4 0 R >>",
                                streamObject(QByteArray(), "/F Do", compress)};
    for (int level = 0; level <= depth; ++level) {
        const QByteArray form = "/Type /XObject /Subtype /Form /BBox [0 0 72 72]";
        if (level == 0)
            objects << streamObject(form, "1 0 0 rg 0 0 36 72 re f", compress);
        else
            objects << streamObject(form + " /Resources << /XObject << /F " + QByteArray::number(4 + level) + " 0 R >> >>",
                                    QByteArray("/F Do ").repeated(fanout), compress);
    }
    return pdfObjects(objects);
}

// One page of 72 x 72 points, its left half red.
QByteArray redHalfPage()
{
    return pdfDocument({{"0 0 72 72", "1 0 0 rg 0 0 36 72 re f"}});
}

// Holds the same page as redHalfPage, so the same size and colour checks apply once it is opened.
// compute has to come before pdfDocument, or the key and both password entries would still be
// empty.
QByteArray lockedPage()
{
    PdfLock lock;
    lock.userPassword = "secret";
    lock.ownerPassword = "owner";
    lock.compute();
    return pdfDocument({{"0 0 72 72", "1 0 0 rg 0 0 36 72 re f"}}, &lock);
}

// The line break ends the control word when inner is empty. Without it the data would be read as
// the word's number, since "%PDF" in hexadecimal begins with the digits 25504446.
QByteArray pdfGroup(const QByteArray &inner, const QByteArray &pdf)
{
    return "{\\*\\quorvelinpdf" + inner + "\r\n" + hexLines(pdf) + "}";
}

// The margins admit small rounding in rendered colours but not an even blend of red and white, so
// the tests sample points well away from the edge between the two halves.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) < 16 && qBlue(pixel) < 16;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

} // namespace

class TestPdfPictures : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot
    // of the same name, which then runs once per row.
    void onePagePicture();
    void fileNames_data();
    void fileNames();
    void onlyTheFirstPageIsShown();
    void lockedDocument();
    void binaryData();
    void pictureSettingsAreLeftAlone();
    void unusableData_data();
    void unusableData();
    void degeneratePageBox();
    void enormousPageStaysWithinBudget();
    void rendererResolution();
    void readBudget();
    void formWork_data();
    void formWork();
    void unpackedContent();
    void pictureInCellDocument();
};

// 144 dpi doubles 72 points to 144 pixels, so the red half ends at column 72, and columns 20 and
// 120 lie well inside either half. The resource name is 16 three-digit numbers and 15 dashes, 48 +
// 15 = 63 characters, and serves as the file name when none was given.
void TestPdfPictures::onePagePicture()
{
    const QByteArray pdf = redHalfPage();
    const RtfResult result = readBody("a" + pdfGroup(QByteArray(), pdf) + "b");
    QVERIFY(result.ok);
    QCOMPARE(result.text(), QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("b"));
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    const QTextImageFormat &image = images[0];
    QCOMPARE(image.width(), 144.0);
    QCOMPARE(image.height(), 144.0);
    QCOMPARE(image.property(ImagePdfData).toByteArray(), pdf);
    QCOMPARE(image.stringProperty(ImageFileName), image.name());
    QCOMPARE(image.name().size(), 63);
    // The PDF bytes have a property of their own. The format and raw data properties of ordinary
    // pictures stay unset, which tells the two kinds apart.
    QVERIFY(!image.hasProperty(ImagePdfFileName));
    QVERIFY(!image.hasProperty(ImageFormat));
    QVERIFY(!image.hasProperty(ImageRawData));

    const QImage page = resourceImage(result.document.get(), image.name());
    QCOMPARE(page.size(), QSize(144, 144));
    QCOMPARE(VLMPictures::imageKey(page), image.name());
    QVERIFY(isRed(page.pixel(20, 72)));
    QVERIFY(isWhite(page.pixel(120, 72)));
}

void TestPdfPictures::fileNames_data()
{
    const QByteArray pdf = redHalfPage();

    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("pdfName");  // of the last PDF picture; null: none, named by its key

    QTest::newRow("pdffilename names the picture")
        << pdfGroup("{\\*\\pdffilename report.pdf}", pdf) << QStringLiteral("report.pdf");
    QTest::newRow("without a name the key names it") << pdfGroup(QByteArray(), pdf) << QString();
    QTest::newRow("the name gathers across groups")
        << pdfGroup("{\\*\\pdffilename annual}{\\*\\pdffilename -report.pdf}", pdf) << QStringLiteral("annual-report.pdf");
    QTest::newRow("a name before the group is used")
        << "{\\*\\pdffilename early.pdf}" + pdfGroup(QByteArray(), pdf) << QStringLiteral("early.pdf");
    QTest::newRow("the name is used up by one picture")
        << pdfGroup("{\\*\\pdffilename first.pdf}", pdf) + pdfGroup(QByteArray(), pdf) << QString();
    // The unreadable PDF inserts nothing, so the last image is that of the second group, and a
    // name left over from the first would show up on it.
    QTest::newRow("a PDF that cannot be read clears the name")
        << pdfGroup("{\\*\\pdffilename bad.pdf}", QByteArray("%PDF-1.4 nothing else")) + pdfGroup(QByteArray(), pdf)
        << QString();
    QTest::newRow("a PDF group without data clears the name")
        << "{\\*\\quorvelinpdf{\\*\\pdffilename none.pdf}}" + pdfGroup(QByteArray(), pdf) << QString();
}

// Only the last image is examined, so a row may put other pictures before it. A null pdfName asks
// that the property be absent, not merely empty, and that the file name fall back on the resource
// key.
void TestPdfPictures::fileNames()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, pdfName);

    const RtfResult result = readBody(body);
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QVERIFY(!images.isEmpty());
    const QTextImageFormat &image = images.last();
    QCOMPARE(image.hasProperty(ImagePdfFileName), !pdfName.isNull());
    QCOMPARE(image.stringProperty(ImagePdfFileName), pdfName.isNull() ? QString() : pdfName);
    QCOMPARE(image.stringProperty(ImageFileName), pdfName.isNull() ? image.name() : pdfName);
}

void TestPdfPictures::onlyTheFirstPageIsShown()
{
    // The second page differs in size and colour: had it been used, the picture would be 400 x 200
    // pixels and blue.
    const QByteArray pdf = pdfDocument({{"0 0 72 72", "1 0 0 rg 0 0 36 72 re f"},
                                        {"0 0 200 100", "0 0 1 rg 0 0 200 100 re f"}});
    const RtfResult result = readBody(pdfGroup(QByteArray(), pdf));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 144.0);
    QCOMPARE(images[0].height(), 144.0);
    const QImage page = resourceImage(result.document.get(), images[0].name());
    QVERIFY(isRed(page.pixel(20, 72)));
    QVERIFY(isWhite(page.pixel(120, 72)));
}

void TestPdfPictures::lockedDocument()
{
    const QByteArray pdf = lockedPage();
    // The document is sound: its password opens it.
    const QImage opened = VLMPdfRenderer::renderPdfPage(pdf, 144, "secret");
    QCOMPARE(opened.size(), QSize(144, 144));
    QVERIFY(isRed(opened.pixel(20, 72)));
    QVERIFY(VLMPdfRenderer::renderPdfPage(pdf, 144, QByteArray()).isNull());

    // The open PDF after the locked one shows both effects: a single image is inserted, and the
    // name locked.pdf is not handed on to it.
    const RtfResult result = readBody(pdfGroup("{\\*\\pdffilename locked.pdf}", pdf) + pdfGroup(QByteArray(), redHalfPage()));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QVERIFY(!images[0].hasProperty(ImagePdfFileName));
}

void TestPdfPictures::binaryData()
{
    const QByteArray pdf = redHalfPage();
    // \bin announces how many raw bytes follow, so bytes that look like braces or backslashes are
    // data. The single space only ends the control word and is not counted.
    const RtfResult result = readBody("{\\*\\quorvelinpdf{\\*\\pdffilename raw.pdf}\\bin"
                                      + QByteArray::number(pdf.size()) + " " + pdf + "}");
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].property(ImagePdfData).toByteArray(), pdf);
    QCOMPARE(images[0].stringProperty(ImagePdfFileName), QStringLiteral("raw.pdf"));
}

void TestPdfPictures::pictureSettingsAreLeftAlone()
{
    const QByteArray png = encoded(patternImage(30, 20), "png");
    // The first group has no data, so its goal size and name stay pending. The PDF in between must
    // neither use nor clear them: the next PNG is 1440 / 15 = 96 pixels wide and named chart.png.
    // A named picture takes no number, so the last one is Image1.
    const RtfResult result = readBody("{\\pict\\picwgoal1440\\pichgoal1440{\\*\\nisusfilename chart.png}\\pngblip}"
                                      + pdfGroup(QByteArray(), redHalfPage()) + pict("\\pngblip", png)
                                      + pict("\\pngblip", png));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 3);
    QCOMPARE(images[0].width(), 144.0);
    QVERIFY(!images[0].hasProperty(ImageFormat));
    QCOMPARE(images[1].width(), 96.0);
    QCOMPARE(images[1].height(), 96.0);
    QCOMPARE(images[1].stringProperty(ImageFileName), QStringLiteral("chart.png"));
    // The PDF picture took no number either.
    QCOMPARE(images[2].stringProperty(ImageFileName), QStringLiteral("Image1"));
}

void TestPdfPictures::unusableData_data()
{
    const QByteArray pdf = redHalfPage();

    QTest::addColumn<QByteArray>("data");

    // The header given to pdfObjects is 15 bytes long, so the cut leaves no complete object.
    QTest::newRow("header only") << pdf.left(16);
    QTest::newRow("a picture, not a PDF") << encoded(patternImage(8, 8), "png");
    QTest::newRow("text") << QByteArray("hello, world");
    QTest::newRow("no pages") << pdfDocument({});
    // The searched text includes the blank that pdfDocument leaves after a reference. Without it
    // nothing would be replaced and the row would hold a sound PDF. No object 99 exists.
    QTest::newRow("a page tree pointing nowhere")
        << QByteArray(pdf).replace("/Kids [3 0 R ]", "/Kids [99 0 R ]");
}

// An unreadable PDF neither fails the read nor leaves a placeholder character: the text is exactly
// what follows the group.
void TestPdfPictures::unusableData()
{
    QFETCH(QByteArray, data);
    const RtfResult result = readBody(pdfGroup("{\\*\\pdffilename unusable.pdf}", data) + "text");
    QVERIFY(result.ok);
    QCOMPARE(imagesIn(result.document.get()).size(), 0);
    QCOMPARE(result.text(), QStringLiteral("text"));
}

void TestPdfPictures::degeneratePageBox()
{
    // Either outcome passes, no image or one within the limit. The boxes are empty, reversed,
    // vast, or far thinner than a pixel; at 144 dpi the last one would be 100000000 pixels high.
    // The product is taken in 64 bits so that the check itself cannot overflow.
    for (const QByteArray &box : {QByteArray("0 0 0 0"), QByteArray("0 0 -72 -72"), QByteArray("0 0 1e300 1e300"),
                                  QByteArray("0 0 0.001 100000"), QByteArray("0 0 0.001 50000000")}) {
        const QImage page = VLMPdfRenderer::renderPdfPage(pdfDocument({{box, "0 g 0 0 10 10 re f"}}), 144, QByteArray());
        QVERIFY2(page.isNull() || qint64(page.width()) * page.height() <= VLMPictures::MaxImagePixels, box.constData());
    }
}

// The full size would be 829440000 pixels, so the page has to be rendered at a lower resolution,
// not refused. The bound of 4096 keeps the reduction from going much too far. The sampled point is
// relative to the page, since the exact size follows from the limit.
void TestPdfPictures::enormousPageStaysWithinBudget()
{
    // 200 inches square: 28800 x 28800 pixels at 144 dpi.
    const QByteArray pdf = pdfDocument({{"0 0 14400 14400", "1 0 0 rg 0 0 7200 14400 re f"}});
    const RtfResult result = readBody(pdfGroup(QByteArray(), pdf));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].property(ImagePdfData).toByteArray(), pdf);
    const QImage page = resourceImage(result.document.get(), images[0].name());
    QVERIFY(qint64(page.width()) * page.height() <= VLMPictures::MaxImagePixels);
    QVERIFY(page.width() > 4096);
    QCOMPARE(page.width(), page.height());
    QCOMPARE(images[0].width(), double(page.width()));
    QVERIFY(isRed(page.pixel(page.width() / 4, page.height() / 2)));
}

void TestPdfPictures::rendererResolution()
{
    const QByteArray pdf = redHalfPage();
    QCOMPARE(VLMPdfRenderer::renderPdfPage(pdf, 72, QByteArray()).size(), QSize(72, 72));
    QCOMPARE(VLMPdfRenderer::renderPdfPage(pdf, 144, QByteArray()).size(), QSize(144, 144));
    QVERIFY(VLMPdfRenderer::renderPdfPage(pdf, 0, QByteArray()).isNull());
    QVERIFY(VLMPdfRenderer::renderPdfPage(pdf, -144, QByteArray()).isNull());
    QVERIFY(VLMPdfRenderer::renderPdfPage(QByteArray(), 144, QByteArray()).isNull());
    // A resolution that no image could hold is lowered like that of an oversized page, whereas
    // zero and negative ones are refused.
    const QImage fitted = VLMPdfRenderer::renderPdfPage(pdf, INT_MAX, QByteArray());
    QVERIFY(!fitted.isNull());
    QVERIFY(qint64(fitted.width()) * fitted.height() <= VLMPictures::MaxImagePixels);
    // A smaller limit lowers the resolution until the page fits.
    const QImage small = VLMPdfRenderer::renderPdfPage(pdf, 144, QByteArray(), 100);
    QVERIFY(!small.isNull());
    // 10 x 10 pixels would fill the limit exactly; the bound of 9 below leaves room for rounding
    // down by one.
    QVERIFY(small.width() * small.height() <= 100);
    QVERIFY(small.width() >= 9);
    QVERIFY(VLMPdfRenderer::renderPdfPage(pdf, 144, QByteArray(), 0).isNull());
}

void TestPdfPictures::readBudget()
{
    ReaderHarness d;
    d.beginWriting();
    const QTextDocument &document = d.doc;
    VLMRtfPictures::Insertion insertion = d.pictureInsertion();

    // What is left of the read's budget bounds the rendered page.
    d.pictures.imagePixelsRead = VLMPictures::MaxReadImagePixels - 72 * 72;
    // 72 x 72 = 5184 pixels are left, but the page at 144 dpi needs 20736, four times as many.
    // Half the resolution fits and uses up the rest exactly, and the display size follows the
    // rendered pixels.
    d.text.objectData = redHalfPage();
    d.pictures.finishPdfPicture(insertion);
    QCOMPARE(d.pictures.imagePixelsRead, VLMPictures::MaxReadImagePixels);
    const QVector<QTextImageFormat> images = imagesIn(&document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 72.0);
    QCOMPARE(images[0].height(), 72.0);

    // With nothing left, the PDF picture is like one that cannot be read.
    d.pictures.imagePixelsRead = VLMPictures::MaxReadImagePixels;
    d.pictures.pdfFileName = QStringLiteral("late.pdf");
    d.pictures.finishPdfPicture(insertion);
    QCOMPARE(imagesIn(&document).size(), 1);
    QVERIFY(d.pictures.pdfFileName.isEmpty());
}

// The work a page asks for, in operators: every form drawn counts its own
// operators and 16 more, as often as it is drawn. Forms may add 2^21 to what
// the streams hold; a PDF asking more is not rendered.
void TestPdfPictures::formWork_data()
{
    QTest::addColumn<QByteArray>("pdf");
    // The square costs its 3 operators plus 16, so 19. With two forms per level, each level costs
    // 2 + 16 plus twice the one below: 56, then 130, in general 37 * 2^level - 18. The page's own
    // Do adds 1.
    QTest::addColumn<qint64>("work");
    // Counts each stream once, with 17 for a Do and 1 for another operator: 17 for the page, 3 for
    // the square and 34 for each level that draws two forms.
    QTest::addColumn<qint64>("held");
    QTest::addColumn<bool>("renderable");

    // Two forms per level: 37 * 2^depth - 17 for the page, 34 * depth + 20 held.
    QTest::newRow("doubling forms 15 deep") << nestedForms(15, 2) << qint64(1212399) << qint64(530) << true;
    // The allowance of 2^21 = 2097152 falls between 15 and 16 levels: 1212399 - 530 stays below
    // it, 2424815 - 564 does not.
    QTest::newRow("doubling forms 16 deep") << nestedForms(16, 2) << qint64(2424815) << qint64(564) << false;
    QTest::newRow("compressed, 16 deep") << nestedForms(16, 2, true) << qint64(2424815) << qint64(564) << false;
    // Nothing is drawn twice, so work and held agree at 50 * 17 + 20 = 870. Depth alone is no
    // reason to refuse a page.
    QTest::newRow("forms drawn once, 50 deep") << nestedForms(50, 1) << qint64(870) << qint64(870) << true;
    QTest::newRow("nine forms per level, 7 deep") << nestedForms(7, 9) << qint64(105823187) << qint64(1091) << false;
    // The page draws A, A draws B twice, and B's two calls of A are not followed but still cost 16
    // each. B comes to 2 + 16 + 32 = 50, A to 2 + 16 + 100 = 118 and the page to 119. The five Do
    // operators at 17 each make 85 held.
    const QByteArray cycle = pdfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Resources << /XObject << /A 5 0 R >> >> /Contents 4 0 R >>",
                                         streamObject(QByteArray(), "/A Do", false),
                                         streamObject("/Subtype /Form /Resources << /XObject << /B 6 0 R >> >>", "/B Do /B Do", false),
                                         streamObject("/Subtype /Form /Resources << /XObject << /A 5 0 R >> >>", "/A Do /A Do", false)});
    // A form being drawn is not drawn again inside itself.
    QTest::newRow("forms drawing each other") << cycle << qint64(119) << qint64(85) << true;
}

// Checks the count, then the verdict drawn from it, then that the renderer obeys the verdict, so
// the first failing line tells which of the three stages is off.
void TestPdfPictures::formWork()
{
    QFETCH(QByteArray, pdf);
    QFETCH(qint64, work);
    QFETCH(qint64, held);
    QFETCH(bool, renderable);
    qint64 heldOperators = 0;
    QCOMPARE(VLMPdfLimits::drawingWork(pdf, qint64(1) << 40, &heldOperators), work);
    QCOMPARE(heldOperators, held);
    QCOMPARE(VLMPdfLimits::renderable(pdf), renderable);
    if (!renderable)
        QVERIFY(VLMPdfRenderer::renderPdfPage(pdf, 72, QByteArray()).isNull());
}

// The streams may unpack to 64 MB in all.
void TestPdfPictures::unpackedContent()
{
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R >>";
    auto pdfOfSpaces = [&page](int bytes) {
        return pdfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", page,
                           streamObject(QByteArray(), "1 0 0 rg 0 0 36 72 re f" + QByteArray(bytes, ' '), true)});
    };
    // The drawing operators take 23 bytes, so this many spaces fill the allowance to the last byte
    // and one more exceeds it. Spaces compress to very little, so the unpacked size is what
    // decides.
    const qint64 within = VLMPdfLimits::MaxUnpackedContent - 23;
    QVERIFY(VLMPdfLimits::renderable(pdfOfSpaces(int(within))));
    QVERIFY(!VLMPdfLimits::renderable(pdfOfSpaces(int(within) + 1)));
    const QImage small = VLMPdfRenderer::renderPdfPage(pdfOfSpaces(1000), 72, QByteArray());
    QVERIFY(isRed(small.pixel(10, 36)));
}

void TestPdfPictures::pictureInCellDocument()
{
    // Declared before the harness, so it is destroyed after the writer that was pointed at it. The
    // picture, its resource and the current link have to end up in this document and not in the
    // main one.
    QTextDocument cell;
    ReaderHarness d;
    const QTextDocument &main = d.doc;
    d.beginWriting();
    d.writer.openCell(&cell);
    d.characters.charFormat.setAnchor(true);
    d.characters.charFormat.setAnchorHref(QStringLiteral("http://example.com/"));
    d.pictures.pdfFileName = QStringLiteral("cell.pdf");
    d.text.objectData = redHalfPage();
    VLMRtfPictures::Insertion insertion = d.pictureInsertion();
    d.pictures.finishPdfPicture(insertion);
    d.writer.closeCell();

    QCOMPARE(imagesIn(&main).size(), 0);
    const QVector<QTextImageFormat> images = imagesIn(&cell);
    QCOMPARE(images.size(), 1);
    QVERIFY(images[0].isAnchor());
    QCOMPARE(images[0].anchorHref(), QStringLiteral("http://example.com/"));
    QCOMPARE(resourceImage(&cell, images[0].name()).size(), QSize(144, 144));
    QVERIFY(d.pictures.pdfFileName.isEmpty());
}

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here,
// after the class.
VLM_RTF_TEST_MAIN(TestPdfPictures)
#include "tst_pdfpictures.moc"
