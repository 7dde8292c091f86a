/*
 * Tests how ordinary RTF pictures are read: hexadecimal or binary data is collected, decoded
 * within limits and inserted as an image whose resource is named by a digest of its pixels. Many
 * cases run a document through readBody and compare the image formats found; others call the
 * decoder directly or use PictureState, which finishes a picture on reader state set by hand. Goal
 * size, scale and file name wait in that state until a picture with data uses them up, so several
 * tests place pictures in a row and examine the later ones. PNG and JPEG builders supply input for
 * the limit checks.
 */
#include "picturetest.h"

#include "rtf/formatproperties.h"
#include "rtf/objects/imagelimits.h"
#include "rtf/objects/pictures.h"
#include "readerharness.h"

#include <QCryptographicHash>
#include <QImageReader>
#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <cstring>

using namespace VLMTextFormat;

namespace {

// A placeable metafile header and nothing after it: the metafile it
// announces is missing, so no decoder, ours included, makes an image of it.
QByteArray metafileBytes()
{
    return QByteArray::fromHex("d7cdc69a000000000000640064006000000000003b33");
}

// Computes the CRC-32 that PNG chunks carry, bit by bit with the low bit first. 0u - (crc & 1u) is
// all ones when the low bit is set and zero otherwise, so it switches the polynomial on or off.
// Without the uchar cast a negative char would be sign-extended and disturb the upper 24 bits.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// PNG stores numbers high byte first whatever the machine's own order. 20000 is 4E20 in
// hexadecimal and becomes 00 00 4E 20.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// A PNG whose header declares a size; its data is that of a 4 x 4 image.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // The signature takes 8 bytes and the header's length 4, so its type starts at 12, the width
    // at 16, the height at 20 and the checksum at 29. The checksum covers the 17 bytes of type and
    // data and is renewed last; a stale one would get the header rejected as damaged, not for its
    // size.
    QByteArray bytes = encoded(patternImage(4, 4), "png");
    bytes.replace(16, 4, bigEndian(width));
    bytes.replace(20, 4, bigEndian(height));
    bytes.replace(29, 4, bigEndian(pngCrc(bytes.mid(12, 17))));
    return bytes;
}

// A 4 x 4 PNG with chunks put in after its header.
QByteArray pngWith(const QByteArray &type, const QByteArray &data, int count)
{
    QByteArray chunks;
    // A chunk is length, type, data and checksum. The length counts the data alone, while the
    // checksum covers type and data but not the length.
    for (int i = 0; i < count; ++i)
        chunks += bigEndian(quint32(data.size())) + type + data + bigEndian(pngCrc(type + data));
    // 33 is the 8-byte signature plus the header chunk of 4 + 4 + 13 + 4 bytes. The header has to
    // stay the first chunk, so this is the earliest place for another.
    return encoded(patternImage(4, 4), "png").insert(33, chunks);
}

// A JPEG frame of a size, and scans holding a few bytes of data each.
QByteArray jpegWithScans(int width, int height, int scans)
{
    // The eight bytes of the second literal begin with zeros, which the next four lines overwrite.
    // A JPEG frame gives the height before the width, each as 16 bits with the high byte first, so
    // sizes up to 65535 can be written.
    QByteArray bytes = QByteArray::fromHex("ffd8ffc2000b08") + QByteArray::fromHex("0000000001011100");
    bytes[7] = char(height >> 8);
    bytes[8] = char(height);
    bytes[9] = char(width >> 8);
    bytes[10] = char(width);
    // Inside the scan data, ff00 is a stuffed ff byte and ffd1 a restart marker. Neither starts a
    // new scan, so a scan counter has to pass over both.
    for (int i = 0; i < scans; ++i)
        bytes += QByteArray::fromHex("ffda0008010100003f00") + QByteArray::fromHex("12ff0034ffd1");
    return bytes + QByteArray::fromHex("ffd9");
}

// The scan-line digest written out as the reader names resources.
QString expectedKey(const QImage &image)
{
    // Computed apart from VLMPictures::imageKey, so that the tests do not compare that function
    // with itself. Whole scan lines go in from top to bottom, padding included, so the two agree
    // only for images whose padding bytes are the same.
    QCryptographicHash hash(QCryptographicHash::Md4);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArray::fromRawData(reinterpret_cast<const char *>(image.constScanLine(y)), image.bytesPerLine()));
    QStringList numbers;
    // Every digest byte becomes three decimal digits with leading zeros, 7 giving 007, so that all
    // keys have the same length.
    for (const char byte : hash.result())
        numbers << QString::number(uchar(byte)).rightJustified(3, QLatin1Char('0'));
    return numbers.join(QLatin1Char('-'));
}

// A reader writing into a document of the test's own, so that the
// completion step can be run where no keyword can yet reach.
struct PictureState
{
    // Writing has to be started before a picture can be inserted, and startRead puts the picture
    // state, such as the pixel count, at its beginning.
    PictureState()
    {
        d.beginWriting();
        d.pictures.startRead();
    }
    // Puts the bytes and the format name where finishPicture looks for them, in place of parsed
    // RTF. Other settings, such as goal size or file name, are set by the test beforehand. The
    // bytes are dropped afterwards so that none stay behind for the next picture.
    void complete(const QByteArray &data, const QString &format)
    {
        d.text.objectData = data;
        d.pictures.pictureFormat = format;
        VLMRtfPictures::Insertion insertion = d.pictureInsertion();
        d.pictures.finishPicture(insertion);
        d.text.objectData.clear();
    }

    ReaderHarness d;
    // Refers to the harness's own document, so it has to be declared after d, which is constructed
    // first.
    QTextDocument &document{d.doc};
};

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void fileNames_data();
    void fileNames();
    void formatAndRawData_data();
    void formatAndRawData();
    void identicalPixelsShareOneResource();
    void keyIsTheScanLineDigest();
    void colourTablesAreTellingPicturesApart();
    void paddingDoesNotReachTheKey();
    void dataCollection_data();
    void dataCollection();
    void settingsResetAfterAPictureWithData();
    void undecodableMetafile();
    void shapePictureAlternatives();
    void mathMLSource();
    void pictureSitsAtTheCursor();
    void pictureInFieldResult();
    void characterFormatIsMerged();
    void pictureInCellDocument();
    void badData_data();
    void badData();
    void declaredSizeOverBudget();
    void pngTextChunks_data();
    void pngTextChunks();
    void jpegScans_data();
    void jpegScans();
    void largeImageWithinBudget();
    void vectorImageOverBudget();
    void hostAllocationLimit();
    void readBudget();
    void pixelLimit();
    void extremeParameters_data();
    void extremeParameters();
};

void TestPictures::sizes_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    // At 96 dpi a pixel is 15 twips, so 1440 twips are 96 pixels and 720 are 48. The 30 x 20
    // pixels of the data play no part once both goal sizes are positive.
    QTest::newRow("goal sizes give the display size")
        << QByteArray("\\picwgoal1440\\pichgoal1440\\pngblip") << QSize(30, 20) << 96.0 << 96.0;
    QTest::newRow("goal sizes are twips")
        << QByteArray("\\picwgoal1440\\pichgoal720\\pngblip") << QSize(30, 20) << 96.0 << 48.0;
    QTest::newRow("scales apply to goal sizes")
        << QByteArray("\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley50\\pngblip") << QSize(30, 20) << 48.0 << 24.0;
    QTest::newRow("without goal sizes the pixel size")
        << QByteArray("\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    // A goal size counts only when width and height are both positive. Otherwise both are ignored
    // and the pixel size is used, so a picture is never stretched in one direction by half a
    // setting.
    QTest::newRow("one goal width alone is not used")
        << QByteArray("\\picwgoal1440\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    QTest::newRow("one goal height alone is not used")
        << QByteArray("\\picwgoal0\\pichgoal1440\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    QTest::newRow("negative goal sizes are not used")
        << QByteArray("\\picwgoal-1440\\pichgoal-1440\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    // 29 / 15 is 1.93 and 44 / 15 is 2.93; the fractions are dropped, giving 1 and 2 where
    // rounding would give 2 and 3.
    QTest::newRow("goal sizes truncate toward zero")
        << QByteArray("\\picwgoal29\\pichgoal44\\pngblip") << QSize(30, 20) << 1.0 << 2.0;
    QTest::newRow("scales apply to the pixel size")
        << QByteArray("\\picscalex33\\picscaley33\\pngblip") << QSize(300, 200) << 99.0 << 66.0;
    // Scales follow the same rule as goal sizes: unless both are positive, neither is applied.
    QTest::newRow("one scale alone does not scale")
        << QByteArray("\\picscalex50\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    QTest::newRow("a zero scale does not scale")
        << QByteArray("\\picscalex50\\picscaley0\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    QTest::newRow("negative scales do not scale")
        << QByteArray("\\picscalex-50\\picscaley-50\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
    // 3 pixels at 50 percent are 1.5 and become 2; 5 are 2.5 and become 3. The second value
    // matters, as rounding halves to even would give 2.
    QTest::newRow("scaled halves round upward")
        << QByteArray("\\picscalex50\\picscaley50\\pngblip") << QSize(3, 5) << 2.0 << 3.0;
    QTest::newRow("scales above 100 enlarge")
        << QByteArray("\\picscalex250\\picscaley150\\pngblip") << QSize(30, 20) << 75.0 << 30.0;
    QTest::newRow("picw and pich do not size")
        << QByteArray("\\picw5000\\pich5000\\pngblip") << QSize(30, 20) << 30.0 << 20.0;
}

void TestPictures::sizes()
{
    QFETCH(QByteArray, words);
    QFETCH(QSize, pixels);
    QFETCH(double, width);
    QFETCH(double, height);

    const QImage image = patternImage(pixels.width(), pixels.height());
    const RtfResult result = readBody(pict(words, encoded(image, "png")));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QVERIFY(images[0].hasProperty(QTextFormat::ImageWidth));
    QCOMPARE(images[0].width(), width);
    QCOMPARE(images[0].height(), height);
    // The resource keeps the decoded pixels whatever the display size.
    QCOMPARE(resourceImage(result.document.get(), images[0].name()).size(), pixels);
}

void TestPictures::fileNames_data()
{
    // Two pictures of the same size whose patterns differ, so that each has a resource of its own.
    const QByteArray png = encoded(patternImage(8, 8), "png");
    const QByteArray other = encoded(patternImage(8, 8, 1), "png");

    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("unnamed pictures are numbered from 1")
        << pict("\\pngblip", png) + pict("\\pngblip", other)
        << QStringList{QStringLiteral("Image1"), QStringLiteral("Image2")};
    // The last picture repeats the first one's data and is still numbered anew, as Image2: numbers
    // count unnamed insertions, not distinct images.
    QTest::newRow("a named picture takes no number")
        << pict("\\pngblip", png) + pict("{\\*\\nisusfilename photo.png}\\pngblip", other) + pict("\\pngblip", png)
        << QStringList{QStringLiteral("Image1"), QStringLiteral("photo.png"), QStringLiteral("Image2")};
    QTest::newRow("file name text gathers across groups")
        << pict("{\\*\\nisusfilename holiday}{\\*\\nisusfilename .jpg}\\pngblip", png)
        << QStringList{QStringLiteral("holiday.jpg")};
    QTest::newRow("a name before the picture group is used")
        << "{\\*\\nisusfilename early.png}" + pict("\\pngblip", png)
        << QStringList{QStringLiteral("early.png")};
    // A group without data inserts nothing and uses nothing up, so the name stays pending and goes
    // to the next picture that has data.
    QTest::newRow("a picture without data leaves its name for the next")
        << "{\\pict{\\*\\nisusfilename kept.png}\\pngblip}" + pict("\\pngblip", png)
        << QStringList{QStringLiteral("kept.png")};
    QTest::newRow("the name is used up by the picture with data")
        << pict("{\\*\\nisusfilename first.png}\\pngblip", png) + pict("\\pngblip", other)
        << QStringList{QStringLiteral("first.png"), QStringLiteral("Image1")};
    // Data that cannot be decoded does use up the pending name, yet takes no number: the next
    // picture is Image1, neither lost.png nor Image2.
    QTest::newRow("undecodable data uses up the name but no number")
        << pict("{\\*\\nisusfilename lost.png}\\pngblip", QByteArray("not a picture")) + pict("\\pngblip", png)
        << QStringList{QStringLiteral("Image1")};
}

void TestPictures::fileNames()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, names);

    const RtfResult result = readBody(body);
    QVERIFY(result.ok);
    QStringList found;
    for (const QTextImageFormat &image : imagesIn(result.document.get()))
        found << image.stringProperty(ImageFileName);
    QCOMPARE(found, names);
    // One object replacement character per image and nothing else, so no file name or digit has
    // slipped into the text.
    QCOMPARE(result.text(), QString(names.size(), QChar::ObjectReplacementCharacter));
}

void TestPictures::formatAndRawData_data()
{
    const QImage image = patternImage(16, 12);
    const QByteArray png = encoded(image, "png");
    const QByteArray jpeg = encoded(image, "jpeg", 90);

    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("format");
    // Raw bytes are kept for JPEG data only, going by what the data is and not by the word that
    // declares it. A null array in this column means the property has to be absent.
    QTest::addColumn<QByteArray>("rawData");  // null: no ImageRawData

    QTest::newRow("png keeps no raw data") << pict("\\pngblip", png) << QStringLiteral("PNG") << QByteArray();
    QTest::newRow("jpeg keeps its bytes") << pict("\\jpegblip", jpeg) << QStringLiteral("JPEG") << jpeg;
    QTest::newRow("jpeg after bin keeps its bytes")
        << "{\\pict\\jpegblip\\bin" + QByteArray::number(jpeg.size()) + " " + jpeg + "}" << QStringLiteral("JPEG") << jpeg;
    QTest::newRow("png after bin")
        << "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}" << QStringLiteral("PNG") << QByteArray();
    // The spelling shows where the name came from: "PNG" and "JPEG" belong to a blip word that
    // fits the data, while lower-case names are those of a format recognised from the data itself.
    QTest::newRow("jpeg declared as png is detected")
        << pict("\\pngblip", jpeg) << QStringLiteral("jpeg") << jpeg;
    QTest::newRow("png declared as jpeg is detected")
        << pict("\\jpegblip", png) << QStringLiteral("png") << QByteArray();
    QTest::newRow("no format word reads png by recognition")
        << pict(QByteArray(), png) << QStringLiteral("png") << QByteArray();
    QTest::newRow("no format word reads jpeg by recognition")
        << pict(QByteArray(), jpeg) << QStringLiteral("jpeg") << jpeg;
    // The size words come between the blip word and the data; the bytes have to be collected whole
    // all the same, which the comparison of the raw data proves.
    QTest::newRow("jpeg with its sizes after the blip word")
        << "{\\pict\\jpegblip\\picw100\\pich100 " + jpeg.toHex() + "}" << QStringLiteral("JPEG") << jpeg;
    QTest::newRow("upper-case hexadecimal digits")
        << "{\\pict\\pngblip " + png.toHex().toUpper() + "}" << QStringLiteral("PNG") << QByteArray();
}

void TestPictures::formatAndRawData()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, format);
    QFETCH(QByteArray, rawData);

    const RtfResult result = readBody(body);
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].stringProperty(ImageFormat), format);
    // Checks presence apart from content, since an absent property and an empty one would both
    // read back as an empty array.
    QCOMPARE(images[0].hasProperty(ImageRawData), !rawData.isNull());
    if (!rawData.isNull())
        QCOMPARE(images[0].property(ImageRawData).toByteArray(), rawData);
    QCOMPARE(images[0].width(), 16.0);
    QCOMPARE(images[0].height(), 12.0);
}

void TestPictures::identicalPixelsShareOneResource()
{
    const QImage image = patternImage(20, 10);
    // For PNG the quality only sets how hard the data is compressed, so both encodings hold the
    // same pixels in different bytes. The check below makes sure they really differ; otherwise the
    // test would show nothing about pixels deciding the name.
    const QByteArray fast = encoded(image, "png", 100);
    const QByteArray small = encoded(image, "png", 0);
    QVERIFY(fast != small);

    const RtfResult result = readBody(pict("\\pngblip", fast) + pict("\\pngblip", small)
                                      + pict("\\pngblip", encoded(patternImage(20, 10, 9), "png")));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 3);
    // The name follows from decoded pixels, so two encodings of one picture share a resource,
    // while a picture of the same size with another pattern gets its own.
    QCOMPARE(images[0].name(), images[1].name());
    QVERIFY(images[0].name() != images[2].name());
    QCOMPARE(images[0].name(), expectedKey(image));
    QCOMPARE(resourceImage(result.document.get(), images[0].name()), image);
    // Each picture still has its own properties.
    QCOMPARE(images[0].stringProperty(ImageFileName), QStringLiteral("Image1"));
    QCOMPARE(images[1].stringProperty(ImageFileName), QStringLiteral("Image2"));
}

void TestPictures::keyIsTheScanLineDigest()
{
    // MD4 of the 80 digits "1234567890" x 8 is e33b4ddc9c38f2199c3e7b164fcc0536,
    // here spread over five scan lines of 16 bytes.
    QImage image(16, 5, QImage::Format_Grayscale8);
    const QByteArray digits = QByteArray("1234567890").repeated(8);
    // Sixteen one-byte pixels fill a scan line to a multiple of four, so there is no padding and
    // the digest runs over exactly the 80 digits.
    for (int y = 0; y < 5; ++y)
        std::memcpy(image.scanLine(y), digits.constData() + 16 * y, 16);
    const QString key = VLMPictures::imageKey(image);
    // The digest in decimal: e3 is 227, 3b is 059, 4d is 077, dc is 220, and so on. The value is
    // fixed here because documents refer to their images by it; a change in the algorithm or the
    // line order would alter every name.
    QCOMPARE(key, QStringLiteral("227-059-077-220-156-056-242-025-156-062-123-022-079-204-005-054"));
    QCOMPARE(key.size(), 63);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{3}(-\\d{3}){15}$")).match(key).hasMatch());
    // A null image has no pixels to digest and gives a null name instead of the digest of nothing.
    QCOMPARE(VLMPictures::imageKey(QImage()), QString());
}

void TestPictures::colourTablesAreTellingPicturesApart()
{
    // Two palette pictures with the same indices and different colours.
    QImage red(8, 8, QImage::Format_Indexed8);
    red.setColorTable({qRgb(255, 0, 0)});
    // Every pixel holds index 0 in both images. A digest of the index bytes alone would name them
    // alike, and one resource would then stand for both, showing one of them in the wrong colour.
    red.fill(0);
    QImage blue = red;
    blue.setColorTable({qRgb(0, 0, 255)});

    const RtfResult result = readBody(pict("\\pngblip", encoded(red, "png")) + pict("\\pngblip", encoded(blue, "png")));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 2);
    QVERIFY(images[0].name() != images[1].name());
    QCOMPARE(resourceImage(result.document.get(), images[0].name()).pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(resourceImage(result.document.get(), images[1].name()).pixel(3, 3), qRgb(0, 0, 255));
}

void TestPictures::paddingDoesNotReachTheKey()
{
    // Three grey bytes per line, padded to four: the pad byte is not a pixel.
    QImage first(3, 2, QImage::Format_Grayscale8);
    first.fill(7);
    // A deep copy with its own buffer, so the two padding bytes can be set independently. Index 3
    // is the byte after the three pixels of a line.
    QImage second = first.copy();
    first.scanLine(0)[3] = char(0xAB);
    second.scanLine(1)[3] = char(0x5C);

    const QImage a = VLMPictures::normalisedImage(first);
    const QImage b = VLMPictures::normalisedImage(second);
    // Normalising keeps this format and clears only the padding: byte 3 becomes 0 while the last
    // pixel stays 7. The key covers whole scan lines, so without this step equal pictures could
    // get different names.
    QCOMPARE(a.format(), QImage::Format_Grayscale8);
    QCOMPARE(a.constScanLine(0)[3], uchar(0));
    QCOMPARE(a.constScanLine(0)[2], uchar(7));
    QCOMPARE(VLMPictures::imageKey(a), VLMPictures::imageKey(b));
}

void TestPictures::dataCollection_data()
{
    const QByteArray png = encoded(patternImage(6, 6), "png");
    const QByteArray hex = hexLines(png);

    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");

    // A word the reader acts on, such as \b or \cf, ends the collection for the rest of the group,
    // so no picture comes of it. The words that describe a picture are exempt, as the later rows
    // show.
    QTest::newRow("a recognised word after the blip word stops the data")
        << "{\\pict\\pngblip\\b\r\n" + hex + "}" << 0;
    QTest::newRow("a recognised word inside the data stops the rest")
        << "{\\pict\\pngblip " + png.left(20).toHex() + "\\cf1 " + png.mid(20).toHex() + "}" << 0;
    QTest::newRow("picture sizes after the blip word keep the data")
        << "{\\pict\\pngblip\\picw6\\pich6\\picwgoal90\\pichgoal90\\picscalex100\\picscaley100\r\n" + hex + "}"
        << 1;
    // The data is split after 20 bytes, within the PNG header. Were the second part dropped,
    // nothing could be decoded, so a count of 1 proves that both parts were joined.
    QTest::newRow("a picture word inside the data keeps the rest")
        << "{\\pict\\pngblip " + png.left(20).toHex() + "\\picscalex50 " + png.mid(20).toHex() + "}" << 1;
    QTest::newRow("a second blip word keeps the data")
        << "{\\pict\\pngblip " + png.left(20).toHex() + "\\pngblip " + png.mid(20).toHex() + "}" << 1;
    // The letters of "face" are hexadecimal digits. If the name were taken for data, four digits
    // would precede the PNG signature and the picture would not decode.
    QTest::newRow("a file name group in the picture is text")
        << "{\\pict\\pngblip{\\nisusfilename face.png}" + hex + "}" << 1;
    QTest::newRow("an unrecognised word does not stop the data")
        << "{\\pict\\pngblip\\blipuid1234\r\n" + hex + "}" << 1;
    // The group's contents look just like picture data, so it has to be skipped whole and the
    // collection resumed after it.
    QTest::newRow("a skipped group does not stop the data")
        << "{\\pict\\pngblip{\\*\\blipuid 0123456789abcdef}\r\n" + hex + "}" << 1;
    QTest::newRow("a group between the words and the data")
        << "{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv 1}}}\\pngblip{\\*\\blipuid 00ff}" + hex + "}" << 1;
    QTest::newRow("spaces between the digits are passed over")
        << "{\\pict\\pngblip " + png.toHex(' ') + "}" << 1;
    // The nested group comes after all the digits. One picture is expected, so the end of the
    // outer group must not insert the same data a second time.
    QTest::newRow("data before a nested group is completed by that group")
        << "{\\pict\\pngblip " + hex + "{\\*\\blipuid 1}}" << 1;
    QTest::newRow("a blip word outside a picture group inserts nothing")
        << "{\\pngblip " + hex + "}" << 0;
    QTest::newRow("shppict is read normally")
        << "{\\shppict" + pict("\\pngblip", png) + "}" << 1;
}

// count serves twice: as the number of images and as the length of the text, which has to consist
// of their placeholder characters alone.
void TestPictures::dataCollection()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);

    const RtfResult result = readBody(body);
    QVERIFY(result.ok);
    QCOMPARE(imagesIn(result.document.get()).size(), count);
    // Digits and words of a picture never become text.
    QCOMPARE(result.text(), QString(count, QChar::ObjectReplacementCharacter));
}

void TestPictures::settingsResetAfterAPictureWithData()
{
    const QByteArray png = encoded(patternImage(30, 20), "png");
    const RtfResult result = readBody(
        // No data: the goal size waits for the next picture.
        "{\\pict\\picwgoal1440\\pichgoal1440\\pngblip}"
        // The data is lost to \b: the goal size still waits.
        + QByteArray("{\\pict\\pngblip\\b ") + png.toHex() + "}"
        + pict("\\pngblip", png)
        // The picture above used and reset it.
        + pict("\\pngblip", png));
    QVERIFY(result.ok);
    // Four groups give two pictures: the first two insert nothing. The third takes the waiting
    // goal size, 1440 / 15 = 96 pixels, and the fourth falls back on its 30 x 20 pixels.
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0].width(), 96.0);
    QCOMPARE(images[0].height(), 96.0);
    QCOMPARE(images[1].width(), 30.0);
    QCOMPARE(images[1].height(), 20.0);
}

// The metafile has data, so unlike an empty picture group it uses up its settings even though no
// image comes of it. Without that the PNG after it would be 48 x 48 pixels and called chart.wmf.
void TestPictures::undecodableMetafile()
{
    const QByteArray png = encoded(patternImage(30, 20), "png");
    const RtfResult result = readBody(
        pict("\\picwgoal1440\\pichgoal1440\\picscalex50\\picscaley50{\\*\\nisusfilename chart.wmf}\\wmetafile8",
             metafileBytes())
        + pict("\\pngblip", png));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    // Nothing of the metafile's settings reaches the next picture.
    QCOMPARE(images[0].width(), 30.0);
    QCOMPARE(images[0].height(), 20.0);
    QCOMPARE(images[0].stringProperty(ImageFileName), QStringLiteral("Image1"));
    QCOMPARE(images[0].stringProperty(ImageFormat), QStringLiteral("PNG"));
}

void TestPictures::shapePictureAlternatives()
{
    const QImage shape = patternImage(10, 10, 1);
    const QImage alternative = patternImage(10, 10, 2);
    const QByteArray preferred = "{\\*\\shppict" + pict("\\pngblip", encoded(shape, "png")) + "}";
    const QByteArray skipped = "{\\nonshppict" + pict("\\pngblip", encoded(alternative, "png")) + "}";
    // Tried in both orders, so the choice cannot depend on which group comes first. The two images
    // differ in pattern, and the resource shows which one was kept.
    for (const QByteArray &order : {preferred + skipped, skipped + preferred}) {
        const RtfResult result = readBody(order);
        QVERIFY(result.ok);
        const QVector<QTextImageFormat> images = imagesIn(result.document.get());
        QCOMPARE(images.size(), 1);
        QCOMPARE(resourceImage(result.document.get(), images[0].name()), shape);
    }
}

// The source is split over two groups and has to be joined in order without anything in between.
// The second picture has none, so the text must be used up by the first.
void TestPictures::mathMLSource()
{
    const QByteArray png = encoded(patternImage(5, 5), "png");
    const RtfResult result = readBody(
        pict("{\\*\\mathmlequation <math><mi>x</mi>}{\\*\\mathmlequation <mo>=</mo><mn>1</mn></math>}\\pngblip", png)
        + pict("\\pngblip", png));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0].stringProperty(ImageMathML), QStringLiteral("<math><mi>x</mi><mo>=</mo><mn>1</mn></math>"));
    QVERIFY(!images[1].hasProperty(ImageMathML));
}

void TestPictures::pictureSitsAtTheCursor()
{
    const RtfResult result = readBody("ab" + pict("\\pngblip", encoded(patternImage(5, 5), "png")) + "cd\\par ef");
    QVERIFY(result.ok);
    QCOMPARE(result.text(), QStringLiteral("ab") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("cd\nef"));
    // Position 2 follows "ab", where the placeholder stands. Its format alone tells an inserted
    // image from a stray character.
    QVERIFY(result.charFormatAt(2).isImageFormat());
}

void TestPictures::pictureInFieldResult()
{
    const RtfResult result = readBody("{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt "
                                      + pict("\\pngblip", encoded(patternImage(5, 5), "png")) + "link}}");
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    // The picture carries whatever the result text carries, anchors included.
    const QTextCharFormat text = result.charFormatOf(QStringLiteral("link"));
    const QMap<int, QVariant> properties = text.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // The object type is what makes a format an image, so the picture has its own and may not
        // take over that of the text. All other properties, the link among them, have to be equal.
        if (it.key() != QTextFormat::ObjectType)
            QCOMPARE(images[0].property(it.key()), it.value());
    }
}

// The current character format is set on the reader directly. Inserting must add the image
// properties to it and not replace it, or a picture inside a link would stop being one.
void TestPictures::characterFormatIsMerged()
{
    PictureState state;
    state.d.characters.charFormat.setFontWeight(QFont::Bold);
    state.d.characters.charFormat.setAnchor(true);
    state.d.characters.charFormat.setAnchorHref(QStringLiteral("http://example.com/"));
    state.complete(encoded(patternImage(5, 5), "png"), QStringLiteral("PNG"));

    const QVector<QTextImageFormat> images = imagesIn(&state.document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].fontWeight(), int(QFont::Bold));
    QVERIFY(images[0].isAnchor());
    QCOMPARE(images[0].anchorHref(), QStringLiteral("http://example.com/"));
    QVERIFY(images[0].isImageFormat());
}

// With a cell open, the image goes into the cell's document and its pixels are registered there as
// well. Registered with the main document, the name in the cell would find no resource.
void TestPictures::pictureInCellDocument()
{
    QTextDocument cell;
    PictureState state;
    state.d.writer.openCell(&cell);
    const QImage image = patternImage(7, 7);
    state.complete(encoded(image, "png"), QStringLiteral("PNG"));
    state.d.writer.closeCell();

    QCOMPARE(imagesIn(&cell).size(), 1);
    QCOMPARE(imagesIn(&state.document).size(), 0);
    const QString name = imagesIn(&cell).at(0).name();
    QCOMPARE(resourceImage(&cell, name), image);
    QVERIFY(resourceImage(&state.document, name).isNull());
}

void TestPictures::badData_data()
{
    const QByteArray png = encoded(patternImage(40, 40), "png");
    const QByteArray jpeg = encoded(patternImage(40, 40), "jpeg");
    // Starts at byte 40, behind the 33 bytes of signature and header, so the PNG still announces
    // its type and size and the damage is met only in the chunks that follow.
    QByteArray scrambled = png;
    for (int i = 40; i < scrambled.size(); i += 3)
        scrambled[i] = char(scrambled.at(i) ^ 0x5A);

    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");

    QTest::newRow("truncated png") << pict("\\pngblip", png.left(png.size() / 2)) << true;
    QTest::newRow("png header only") << pict("\\pngblip", png.left(8)) << true;
    QTest::newRow("scrambled png") << pict("\\pngblip", scrambled) << true;
    QTest::newRow("truncated jpeg header") << pict("\\jpegblip", jpeg.left(30)) << true;
    QTest::newRow("text in place of data") << pict("\\jpegblip", QByteArray("hello, world")) << true;
    // A single digit is half a byte, so there is no complete byte to decode.
    QTest::newRow("one odd digit") << QByteArray("{\\pict\\pngblip f}") << true;
    // This row and the next break the RTF itself, by a count beyond the end of the input and by a
    // group left open, and so the read as a whole fails. Damaged picture data, as in the rows
    // before, only costs the picture.
    QTest::newRow("bin longer than the input") << QByteArray("{\\pict\\pngblip\\bin2147483647 abc}") << false;
    QTest::newRow("unclosed picture group") << "{\\rtf1 {\\pict\\pngblip " + png.toHex() << false;
}

void TestPictures::badData()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    // The unclosed group needs a document of its own, since it has to lack its closing braces; the
    // other rows are fragments for readBody to wrap.
    const RtfResult result = body.startsWith("{\\rtf") ? readRtf(body) : readBody(body);
    QCOMPARE(result.ok, ok);
    QCOMPARE(imagesIn(result.document.get()).size(), 0);
}

// Every compressed text chunk of a PNG is unpacked with its header, up to
// 8 MB each: a PNG with more than eight is not decoded.
void TestPictures::pngTextChunks_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("decoded");

    // A zTXt chunk is a keyword, a zero byte, a zero for the compression method and zlib data, for
    // which the 4-byte length of qCompress is cut off. Each text unpacks to 1000 bytes only, so
    // the number of chunks decides these rows, not their size.
    const QByteArray compressed = "Comment" + QByteArray(2, '\0') + qCompress(QByteArray(1000, 'x')).mid(4);
    const QByteArray international = "Comment" + QByteArray(1, '\0');
    QTest::newRow("eight compressed texts") << pngWith("zTXt", compressed, 8) << true;
    QTest::newRow("nine compressed texts") << pngWith("zTXt", compressed, 9) << false;
    // In an iTXt chunk a flag and a method byte follow the keyword: 0100 marks the text as
    // compressed, 0000 in the next row as plain. The two zero bytes after "en" end the language
    // and an empty translated keyword.
    QTest::newRow("nine compressed international texts")
        << pngWith("iTXt", international + QByteArray::fromHex("0100") + "en" + QByteArray(2, '\0')
                               + qCompress(QByteArray(1000, 'x')).mid(4), 9)
        << false;
    // Forty chunks, five times the number allowed for compressed ones, show that plain text is not
    // counted at all.
    QTest::newRow("plain international texts do not count")
        << pngWith("iTXt", international + QByteArray::fromHex("0000") + "en" + QByteArray(2, '\0') + "text", 40)
        << true;
    QTest::newRow("plain texts do not count") << pngWith("tEXt", "Comment" + QByteArray(1, '\0') + "text", 40) << true;
    const QByteArray complete = encoded(patternImage(4, 4), "png");
    QTest::newRow("ends with its last chunk") << complete << true;
    // Only the last byte of the closing chunk's checksum is cut off. The pixels are all there, but
    // a PNG has to be complete to be decoded.
    QTest::newRow("ends before its last chunk") << complete.left(complete.size() - 1) << false;
}

void TestPictures::pngTextChunks()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, decoded);
    QCOMPARE(VLMPictures::loadImage(png, "PNG").isNull(), !decoded);
    const RtfResult result = readBody(pict("\\pngblip", png));
    QCOMPARE(imagesIn(result.document.get()).size(), decoded ? 1 : 0);
}

// Each scan of a JPEG is a pass over all its pixels: at most 64 scans, and
// at most 2^30 pixels passed over in all.
void TestPictures::jpegScans_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("decodable");

    QTest::newRow("64 scans") << jpegWithScans(100, 100, 64) << true;
    // 65 passes over 10000 pixels are only 650000, far below 2^30, so it is the number of scans
    // that rules this one out.
    QTest::newRow("65 scans") << jpegWithScans(100, 100, 65) << false;
    // 8192 x 8192 is 2^26, and 16 passes make exactly 2^30, which is still allowed. The 17th goes
    // over it although the number of scans is well below 64.
    QTest::newRow("16 scans over 2^26 pixels") << jpegWithScans(8192, 8192, 16) << true;
    QTest::newRow("17 scans over 2^26 pixels") << jpegWithScans(8192, 8192, 17) << false;
    // A frame of 0 x 0 pixels adds nothing to the total, so its 3 scans stay within both limits.
    QTest::newRow("scans before the frame") << jpegWithScans(0, 0, 3) << true;

    // A real progressive JPEG has several scans by design. This row makes sure that the limits
    // leave the output of an ordinary encoder alone.
    QByteArray progressive;
    QBuffer buffer(&progressive);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QVERIFY(writer.write(patternImage(64, 48)));
    QTest::newRow("progressive jpeg of an encoder") << progressive << true;
}

void TestPictures::jpegScans()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, decodable);
    QCOMPARE(VLMImageLimits::decodable(jpeg), decodable);
    const QImage image = VLMPictures::readImage(jpeg, "JPEG");
    // Refused data must give no image. For the hand-made rows that pass, the result is left open,
    // because their scans hold too little data for a real picture; only the encoder's JPEG has a
    // size to compare.
    if (!decodable)
        QVERIFY(image.isNull());
    else if (QTest::currentDataTag() == QByteArray("progressive jpeg of an encoder"))
        QCOMPARE(image.size(), QSize(64, 48));
}

void TestPictures::declaredSizeOverBudget()
{
    // The header claims 20000 x 20000 pixels over a few bytes of data.
    QByteArray bytes = pngDeclaring(20000, 20000);
    // Qt itself reads the claimed size, which shows that the header is well formed. The refusal
    // that follows is therefore due to the 400000000 pixels and not to a damaged file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(QImageReader(&buffer).size(), QSize(20000, 20000));
    QVERIFY(VLMPictures::loadImage(bytes, "PNG").isNull());
    const RtfResult result = readBody(pict("\\pngblip", bytes) + pict("\\pngblip", encoded(patternImage(4, 4), "png")));
    QVERIFY(result.ok);
    QCOMPARE(imagesIn(result.document.get()).size(), 1);
}

void TestPictures::largeImageWithinBudget()
{
    // 9000 x 9000 one-bit pixels decode to more than the budget allows;
    // 4096 x 4096 fit. Both compress to a few kilobytes.
    QImage over(9000, 9000, QImage::Format_Mono);
    over.fill(0);
    const QByteArray overBytes = encoded(over, "png");
    // Releases the source before decoding, so that the large bitmap and a decoded copy never exist
    // side by side.
    over = QImage();
    QVERIFY(VLMPictures::loadImage(overBytes, "PNG").isNull());

    QImage within(4096, 4096, QImage::Format_Mono);
    within.fill(1);
    const QByteArray withinBytes = encoded(within, "png");
    within = QImage();
    QByteArray detected;
    const QImage decoded = VLMPictures::loadImage(withinBytes, "PNG", &detected);
    QCOMPARE(decoded.size(), QSize(4096, 4096));
    // The format comes back as "PNG", the name passed in, since it fitted the data.
    QCOMPARE(detected, QByteArray("PNG"));
}

void TestPictures::vectorImageOverBudget()
{
    // SVG support comes with an optional Qt plug-in. Without it neither picture would decode, and
    // the test could not tell a refusal from an unknown format.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        QSKIP("no vector image plug-in here");
    const QByteArray huge = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\">"
                            "<rect width=\"10\" height=\"10\"/></svg>";
    const QByteArray small = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                             "<rect width=\"10\" height=\"10\"/></svg>";
    // The first would be 10^10 pixels, although its text is tiny; a vector image has to be judged
    // by the size it is drawn at. Neither has a blip word, so the format is found by recognition.
    const RtfResult result = readBody(pict(QByteArray(), huge) + pict(QByteArray(), small));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].width(), 20.0);
    QCOMPARE(images[0].stringProperty(ImageFormat), QStringLiteral("svg"));
}

void TestPictures::hostAllocationLimit()
{
#if QT_VERSION_MAJOR >= 6
    // A picture past the allocation limit the host gave Qt 6's readers is
    // over the budget, not corrupt; under the limit it decodes.
    QImage image(1024, 1024, QImage::Format_RGB32);
    // 1024 x 1024 pixels of 4 bytes are 4 MB, above the limit of 1 MB set below and far below the
    // reader's own pixel budget.
    image.fill(Qt::red);
    const QByteArray png = encoded(image, "png");
    const int hostLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    // Qt warns when it refuses the allocation. Announcing the message keeps it out of the log and
    // also makes the test fail if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("allocation limit")));
    VLMPictures::DecodeFailure failure = VLMPictures::DecodeFailure::None;
    const QImage refused = VLMPictures::readImage(png, "PNG", nullptr, VLMPictures::MaxImagePixels, &failure, nullptr);
    // The limit holds for the whole process, so it is put back before the checks: a failing check
    // returns at once and would leave 1 MB in force for later tests.
    QImageReader::setAllocationLimit(hostLimit);
    QVERIFY(refused.isNull());
    QCOMPARE(failure, VLMPictures::DecodeFailure::OverPixelBudget);
    // failure still holds OverPixelBudget from the first call, so the check for None also shows
    // that a successful read resets it.
    const QImage decoded = VLMPictures::readImage(png, "PNG", nullptr, VLMPictures::MaxImagePixels, &failure, nullptr);
    QCOMPARE(decoded.size(), QSize(1024, 1024));
    QCOMPARE(failure, VLMPictures::DecodeFailure::None);
#else
    QSKIP("Qt 5's image readers have no allocation limit");
#endif
}

void TestPictures::readBudget()
{
    PictureState state;
    const QByteArray png = encoded(patternImage(30, 20, 1), "png");
    // 30 x 20 pixels count as 600, whatever the length of the encoded data.
    state.complete(png, QStringLiteral("PNG"));
    QCOMPARE(state.d.pictures.imagePixelsRead, qint64(600));

    // Every picture counts, a repeated one too: 600 more pixels fit exactly,
    // and then nothing does.
    state.d.pictures.imagePixelsRead = VLMPictures::MaxReadImagePixels - 600;
    state.complete(png, QStringLiteral("PNG"));
    QCOMPARE(state.d.pictures.imagePixelsRead, VLMPictures::MaxReadImagePixels);
    // Settings for the picture about to be refused. Goal sizes are -1 when unset, so finding -1
    // afterwards means they were cleared.
    state.d.pictures.goalWidth = 50;
    state.d.pictures.goalHeight = 50;
    state.d.pictures.pictureFileName = QStringLiteral("refused.png");
    state.complete(png, QStringLiteral("PNG"));
    // A refused picture is an undecodable one: its settings are used up.
    QCOMPARE(state.d.pictures.goalWidth, -1);
    QVERIFY(state.d.pictures.pictureFileName.isEmpty());

    const QVector<QTextImageFormat> images = imagesIn(&state.document);
    QCOMPARE(images.size(), 2);
    // The second picture has the first one's pixels and shares its resource, yet it was counted
    // against the budget and given its own number.
    QCOMPARE(images[1].stringProperty(ImageFileName), QStringLiteral("Image2"));

    // A read starts with the whole budget.
    state.d.pictures.startRead();
    QCOMPARE(state.d.pictures.imagePixelsRead, qint64(0));
    // The same bytes that were refused above are accepted again, so nothing but the running count
    // had kept them out.
    state.complete(png, QStringLiteral("PNG"));
    QCOMPARE(imagesIn(&state.document).size(), 3);
}

void TestPictures::pixelLimit()
{
    // The image has 600 pixels. A limit equal to that admits it, one less does not, and a limit of
    // 0 admits nothing.
    const QByteArray png = encoded(patternImage(30, 20), "png");
    QVERIFY(!VLMPictures::loadImage(png, "PNG", nullptr, 600).isNull());
    QVERIFY(VLMPictures::loadImage(png, "PNG", nullptr, 599).isNull());
    QVERIFY(VLMPictures::loadImage(png, QByteArray(), nullptr, 0).isNull());
}

void TestPictures::extremeParameters_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    // INT_MAX twips are 143165576 pixels at 96 dpi.
    QTest::newRow("largest goal sizes")
        << QByteArray("\\picwgoal2147483647\\pichgoal2147483647\\pngblip") << 143165576.0 << 143165576.0;
    // The smallest int falls under the rule for negative goal sizes, so the picture keeps its 30 x
    // 20 pixels.
    QTest::newRow("smallest goal sizes are not used")
        << QByteArray("\\picwgoal-2147483648\\pichgoal-2147483648\\pngblip") << 30.0 << 20.0;
    // The expected sizes are worked out in double, as 2147483647 * 30 would overflow an int. They
    // come to 644245094 and 429496729.
    QTest::newRow("largest scales of the pixel size")
        << QByteArray("\\picscalex2147483647\\picscaley2147483647\\pngblip")
        << std::floor(2147483647.0 * 30 / 100.0 + 0.5) << std::floor(2147483647.0 * 20 / 100.0 + 0.5);
    // Goal size and scale together give about 3.07 * 10^15, far beyond an int but finite as a
    // double, so the whole calculation has to stay in floating point.
    QTest::newRow("largest scales of the largest goal sizes")
        << QByteArray("\\picwgoal2147483647\\pichgoal2147483647\\picscalex2147483647\\picscaley2147483647\\pngblip")
        << std::floor(2147483647.0 * 143165576.0 / 100.0 + 0.5) << std::floor(2147483647.0 * 143165576.0 / 100.0 + 0.5);
    QTest::newRow("smallest scales are not used")
        << QByteArray("\\picscalex-2147483648\\picscaley-2147483648\\pngblip") << 30.0 << 20.0;
}

void TestPictures::extremeParameters()
{
    QFETCH(QByteArray, words);
    QFETCH(double, width);
    QFETCH(double, height);

    const RtfResult result = readBody(pict(words, encoded(patternImage(30, 20), "png")));
    QVERIFY(result.ok);
    const QVector<QTextImageFormat> images = imagesIn(result.document.get());
    QCOMPARE(images.size(), 1);
    // Checked ahead of the values so that an infinite or undefined size is reported as such. Only
    // the display size is extreme here; the decoded image stays 30 x 20 pixels.
    QVERIFY(std::isfinite(images[0].width()) && std::isfinite(images[0].height()));
    QCOMPARE(images[0].width(), width);
    QCOMPARE(images[0].height(), height);
}

// TestPictures is declared in a source file, not a header, so the moc output is included below it,
// where the class is already known.
VLM_RTF_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
