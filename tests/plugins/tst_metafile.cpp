// The metafile image plug-in: Windows and enhanced metafiles made here
// record by record, hostile ones, the shared corpus's pictures and the
// loadable module.
#include "rtftest.h"

#include "metafilebuilder.h"
#include "rtf/formatproperties.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTextFragment>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

using W = WmfBuilder;

// A pixel of the drawn picture and the colour it must have.
struct Probe
{
    // Counted in pixels of the decoded picture from its upper left corner, not in metafile units.
    QPoint at;
    QColor colour;
};
using Probes = QVector<Probe>;

const QColor red(255, 0, 0);
const QColor green(0, 160, 0);
const QColor blue(0, 0, 255);
const QColor white(Qt::white);

struct Decoded
{
    // What the reader reports before anything is drawn; a scaled size asked for later does not
    // change it, and it stays filled when the image is null.
    QSize declared;
    QImage image;
    // Empty when no reader recognises the bytes.
    QByteArray format;
};

// Every metafile the tests read, made here or found in the corpus, is also
// a seed for the plug-in's fuzzer when it asks for them.
void keepAsSeed(const QByteArray &bytes)
{
    // Without the variable nothing is written, so an ordinary run leaves no files behind.
    const QString folder = qEnvironmentVariable("VLM_METAFILE_SEED_DIR");
    if (folder.isEmpty())
        return;
    // Named by a hash of its content, so bytes that several tests decode share one file and a
    // second run overwrites the same seeds.
    QFile seed(folder + QLatin1Char('/')
               + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    // A seed that can't be written is passed over without failing the test that is running.
    if (seed.open(QIODevice::WriteOnly))
        seed.write(bytes);
}

// Reads bytes as the RTF reader does: with a format name, or by content.
Decoded read(const QByteArray &bytes, const QByteArray &format, const QSize &scaled = QSize())
{
    // The buffer is declared before the reader that holds a pointer to it, so it outlives the
    // reader. Its data must be set before it is opened, since an open QBuffer refuses new data.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    Decoded result;
    // Size and format are asked for before read(), so they come from the header even when the
    // drawing is refused afterwards. sizeBeyondTheLimit() depends on this order.
    result.declared = reader.size();
    result.format = reader.format();
    // The default QSize() is -1 x -1 and so not valid, which leaves the picture at its own size.
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    result.image = reader.read();
    return result;
}

Decoded decode(const QByteArray &bytes, const QByteArray &format = QByteArray(), const QSize &scaled = QSize())
{
    // Seeds are written here and not in read(), so severalThreads() can decode on its threads
    // through read() without writing files from them.
    keepAsSeed(bytes);
    return read(bytes, format, scaled);
}

bool near(const QColor &a, const QColor &b)
{
    // Each channel may be off by 8, which allows for rounding and blending: a green of 153 passes
    // for 160, one of 151 does not. Alpha is not compared.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// How many pixels of the area are not white.
int inkIn(const QImage &image, const QRect &area)
{
    int ink = 0;
    // An area outside the image, or a null image, gives an empty rectangle whose bottom lies above
    // its top, so the loops don't run and the result is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Ink is a grey value below 160, so faint antialiased edges don't count. The test colours
        // do: red has the grey value 87, the green 80 and blue 39.
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    }
    return ink;
}

// A placeable metafile of 100 x 100 units at 96 units per inch: one unit
// is one pixel of the picture.
WmfBuilder square()
{
    // The box is 100 units wide at 96 units per inch, and pictures are sized at 96 dpi: 100 / 96 *
    // 96 = 100 pixels.
    WmfBuilder b;
    b.placeable(0, 0, 100, 100, 96);
    return b;
}

QImage quadrants()
{
    // Four pixels of four colours show at once whether a bitmap was flipped, mirrored or had its
    // colour channels swapped.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, red.rgb());
    image.setPixel(1, 0, green.rgb());
    image.setPixel(0, 1, blue.rgb());
    image.setPixel(1, 1, white.rgb());
    return image;
}

QRect points(int left, int top, int right, int bottom)
{
    // Both corners belong to the rectangle: points(0, 0, 95, 47) is 96 x 48 and points(0, 0, 99,
    // 99) is 100 x 100.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// QtTest carries the probe lists through its data table as a registered type. The macro has to
// stand at global scope, hence between the unnamed namespace and the class.
Q_DECLARE_METATYPE(Probes)

class TestMetafile : public QObject
{
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void text_data();
    void text();
    void symbolFont();
    void recognisedByContent_data();
    void recognisedByContent();
    void scaledSize();
    void sizeBeyondTheLimit();
    void hostile_data();
    void hostile();
    void glyphNumbers();
    void throughTheReader_data();
    void throughTheReader();
    void corpus();
    void severalThreads();
    void loadableModule();
};

void TestMetafile::pictures_data()
{
    // The values streamed into a row follow the order of these columns: the file, the size it must
    // have, then the pixels to look at.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Probes>("probes");

    QTest::newRow("placeable rectangle")
        << square().noPen().brush(red).rectangle(10, 10, 50, 50).bytes() << QSize(100, 100)
        << Probes{{{30, 30}, red}, {{70, 70}, white}, {{5, 30}, white}};
    // The box starts at (200, 100), so pixel (10, 10) is unit (210, 110) inside the rectangle and
    // pixel (60, 60) is unit (260, 160) outside it.
    QTest::newRow("placeable box with an offset origin")
        << WmfBuilder().placeable(200, 100, 300, 200, 96).noPen().brush(blue).rectangle(200, 100, 250, 150).bytes()
        << QSize(100, 100) << Probes{{{10, 10}, blue}, {{60, 60}, white}};
    // 1440 units are an inch and so 96 pixels, 720 units are 48. The rectangle covers the left
    // half of a 96 x 48 picture.
    QTest::newRow("placeable box at 1440 units per inch")
        << WmfBuilder().placeable(0, 0, 1440, 720, 1440).noPen().brush(red).rectangle(0, 0, 720, 720).bytes()
        << QSize(96, 48) << Probes{{{20, 24}, red}, {{70, 24}, white}};
    // The window sets the scale inside the box but not the picture's size: 1000 units span 100
    // pixels, so unit 500 lies at pixel 50 and the rectangle fills the upper right quarter.
    QTest::newRow("window of a placeable metafile maps onto its box")
        << square().window(1000, 1000).noPen().brush(green).rectangle(500, 0, 1000, 500).bytes() << QSize(100, 100)
        << Probes{{{75, 25}, green}, {{25, 25}, white}, {{75, 75}, white}};
    // Parameters given to record() stand in file order, the last argument first: {36, 72, 0, 0} is
    // bottom, right, top, left. There is no placeable header, so the window of 72 x 36 is taken as
    // points: 72 / 72 * 96 = 96 pixels wide and 48 high.
    QTest::newRow("plain metafile in points by its window")
        << WmfBuilder().record(W::SetMapMode, {8}).window(72, 36).noPen().brush(blue).record(W::Ellipse, {36, 72, 0, 0}).bytes()
        << QSize(96, 48) << Probes{{{48, 24}, blue}, {{2, 2}, white}, {{93, 45}, white}};
    // 2880 units as twips are two inches, 192 pixels; taken as points they would be 3840. The
    // window starts at (100, 100), so the rectangle of 1440 x 720 units covers pixels 0 to 96
    // across and 0 to 48 down.
    QTest::newRow("plain metafile with a large window is in twips")
        << WmfBuilder().record(W::SetMapMode, {8}).window(2880, 1440, 100, 100).noPen().brush(red).rectangle(100, 100, 1540, 820).bytes()
        << QSize(192, 96) << Probes{{{40, 20}, red}, {{150, 20}, white}, {{40, 70}, white}};
    // The height is negative and the origin's y is 72, so y grows upwards: y = 36 lands at pixel
    // row 48 and y = 0 at the bottom, 96. The rectangle at the origin therefore shows in the lower
    // left quarter.
    QTest::newRow("flipped window")
        << WmfBuilder().record(W::SetMapMode, {8}).window(72, -72, 0, 72).noPen().brush(red).rectangle(0, 0, 36, 36).bytes()
        << QSize(96, 96) << Probes{{{20, 80}, red}, {{20, 20}, white}};
    // The bounds take in half a pen's width around the shape: 72 x 36 units.
    QTest::newRow("plain metafile without a window is framed by its drawing")
        << WmfBuilder().noPen().brush(green).rectangle(20, 20, 91, 55).bytes() << QSize(96, 48)
        << Probes{{{48, 24}, green}, {{2, 2}, green}};
    QTest::newRow("polygon")
        << square().noPen().brush(green).points(W::Polygon, {{10, 90}, {90, 90}, {50, 10}}).bytes() << QSize(100, 100)
        << Probes{{{50, 70}, green}, {{15, 20}, white}, {{85, 20}, white}};
    // The record holds the number of polygons, the points in each, then the points as x and y.
    // Alternate filling leaves the middle empty, as a ray from there crosses two outlines.
    QTest::newRow("polygons with a hole, alternate filling")
        << square().noPen().brush(blue)
               .record(W::PolyPolygon, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70, 70, 30, 70}).bytes()
        << QSize(100, 100) << Probes{{{20, 50}, blue}, {{50, 50}, white}, {{95, 50}, white}};
    // Both outlines run in the same direction, so the middle has the winding number 2 and is
    // filled. With the inner one reversed it would be 0, and the hole would stay.
    QTest::newRow("polygons with a hole, winding filling")
        << square().noPen().brush(blue).record(W::SetPolyFillMode, {2})
               .record(W::PolyPolygon, {2, 4, 4, 10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70, 70, 30, 70}).bytes()
        << QSize(100, 100) << Probes{{{20, 50}, blue}, {{50, 50}, blue}};
    QTest::newRow("polyline is not filled")
        << square().pen(red, 6).brush(blue).points(W::Polyline, {{10, 10}, {90, 10}, {90, 90}}).bytes()
        << QSize(100, 100) << Probes{{{50, 10}, red}, {{90, 50}, red}, {{40, 60}, white}};
    // These records give y before x: from (50, 10) to (50, 90), an upright line. Read the other
    // way round it would be a level line, which the probe at (30, 50) would hit.
    QTest::newRow("line from the current point")
        << square().pen(blue, 8).record(W::MoveTo, {10, 50}).record(W::LineTo, {90, 50}).bytes() << QSize(100, 100)
        << Probes{{{50, 50}, blue}, {{50, 86}, blue}, {{30, 50}, white}};
    // The white brush on white paper hides the filling, so a dark pixel at the edge could come
    // from an outline alone.
    QTest::newRow("null pen draws no outline")
        << square().noPen().brush(Qt::white).rectangle(10, 10, 90, 90).bytes() << QSize(100, 100)
        << Probes{{{10, 50}, white}, {{50, 50}, white}};
    // The pen is centred on the edge: with a width of 10 it covers 15 to 25 around x = 20, and the
    // brush shows inside that.
    QTest::newRow("wide pen outlines a filled shape")
        << square().pen(red, 10).brush(blue).rectangle(20, 20, 80, 80).bytes() << QSize(100, 100)
        << Probes{{{20, 50}, red}, {{50, 50}, blue}, {{5, 50}, white}};
    // The white probes lie inside the bounding box but outside the curve: (14, 14) is about 51
    // units from the centre, and the radius is 40. A plain rectangle would colour them.
    QTest::newRow("ellipse")
        << square().noPen().brush(red).record(W::Ellipse, {90, 90, 10, 10}).bytes() << QSize(100, 100)
        << Probes{{{50, 50}, red}, {{14, 14}, white}, {{86, 86}, white}};
    // The first two values are the height and width of the corner's ellipse, so the corners have a
    // radius of 20. That leaves (12, 12) outside the shape, while (50, 12) on the straight edge is
    // filled.
    QTest::newRow("rounded rectangle")
        << square().noPen().brush(green).record(W::RoundRect, {40, 40, 90, 90, 10, 10}).bytes() << QSize(100, 100)
        << Probes{{{50, 50}, green}, {{12, 12}, white}, {{50, 12}, green}};
    // Counter-clockwise from the start point to the end point: from the
    // right (east) to the top (north) is the upper right quarter.
    QTest::newRow("pie")
        << square().noPen().brush(red).arc(W::Pie, points(0, 0, 99, 99), {100, 50}, {50, 0}).bytes() << QSize(100, 100)
        << Probes{{{70, 30}, red}, {{30, 30}, white}, {{70, 70}, white}, {{30, 70}, white}};
    // The same two points exchanged: counter-clockwise from the top to the right passes through
    // the other three quarters.
    QTest::newRow("pie the other way round")
        << square().noPen().brush(red).arc(W::Pie, points(0, 0, 99, 99), {50, 0}, {100, 50}).bytes() << QSize(100, 100)
        << Probes{{{70, 30}, white}, {{30, 30}, red}, {{70, 70}, red}, {{30, 70}, red}};
    // Counter-clockwise from the left to the right runs through the bottom, so the chord closes
    // off the lower half.
    QTest::newRow("chord")
        << square().noPen().brush(blue).arc(W::Chord, points(0, 0, 99, 99), {0, 50}, {100, 50}).bytes() << QSize(100, 100)
        << Probes{{{50, 75}, blue}, {{50, 25}, white}};
    // From the top counter-clockwise to the left is the upper left quarter of the circle. The
    // probe at (78, 78) lies on the same circle at the opposite side and must stay white, so a
    // full ellipse would fail.
    QTest::newRow("open arc is not filled")
        << square().pen(green, 6).brush(red).arc(W::Arc, points(10, 10, 89, 89), {50, 0}, {0, 50}).bytes() << QSize(100, 100)
        << Probes{{{22, 22}, green}, {{50, 50}, white}, {{78, 78}, white}};
    // The raster operation is a 32-bit value with its low word first; height, width, y and x
    // follow. The square covers 30 to 70 both ways.
    QTest::newRow("pattern fill of a rectangle")
        << square().brush(green).record(W::PatBlt, {0x0021, 0x00F0, 40, 40, 30, 30}).bytes() << QSize(100, 100)
        << Probes{{{50, 50}, green}, {{20, 20}, white}};
    // The operation inverts what is there already, so the black square is drawn first. The upper
    // left 50 x 50 of it turns white and the rest stays black.
    QTest::newRow("inverted rectangle")
        << square().noPen().brush(Qt::black).rectangle(0, 0, 100, 100)
               .record(W::PatBlt, {0x0009, 0x0055, 50, 50, 0, 0}).bytes()
        << QSize(100, 100) << Probes{{{25, 25}, white}, {{75, 75}, Qt::black}};
    // Combined with white paper by exclusive or, red (255, 0, 0) becomes (0, 255, 255), while
    // black changes nothing and leaves the right half white.
    QTest::newRow("exclusive-or pen")
        << square().noPen().record(W::SetRop2, {7}).brush(red).rectangle(0, 0, 50, 100)
               .brush(Qt::black).rectangle(50, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{25, 50}, QColor(0, 255, 255)}, {{75, 50}, white}};
    // Each source pixel becomes a quarter of 50 x 50. The probes sit in the middle of the
    // quarters, away from seams that smoothing could blend.
    QTest::newRow("bitmap stretched onto a rectangle")
        << square().bitmap(quadrants(), QRect(0, 0, 100, 100)).bytes() << QSize(100, 100)
        << Probes{{{25, 25}, red}, {{75, 25}, green}, {{25, 75}, blue}, {{75, 75}, white}};
    // The 2 x 2 pattern repeats at its own size from the corner, so pixel (2, 2) has the colour of
    // (0, 0) again.
    QTest::newRow("pattern brush of a bitmap")
        << square().noPen().record(W::DIBCreatePatternBrush, {5, 0}, dibBytes(quadrants())).rectangle(0, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{0, 0}, red}, {{1, 0}, green}, {{0, 1}, blue}, {{2, 2}, red}};
    // Objects are numbered as they are created, from the lowest free slot: the null pen is 0, the
    // brush 1 and the region 2. FillRegion names the region first, then the brush.
    QTest::newRow("painted region")
        << square().noPen().brush(red).region({QRect(10, 10, 20, 20), QRect(60, 60, 20, 20)})
               .record(W::FillRegion, {2, 1}).bytes()
        << QSize(100, 100) << Probes{{{20, 20}, red}, {{70, 70}, red}, {{50, 50}, white}};
    // The clip is written bottom, right, top, left, which leaves the left half to draw on.
    QTest::newRow("shape clipped to a rectangle")
        << square().record(W::IntersectClipRect, {100, 50, 0, 0}).noPen().brush(blue).rectangle(0, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{25, 50}, blue}, {{75, 50}, white}};
    QTest::newRow("shape with a rectangle left out")
        << square().record(W::ExcludeClipRect, {60, 60, 40, 40}).noPen().brush(green).rectangle(0, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{20, 20}, green}, {{50, 50}, white}};
    // A negative number counts back from the latest save, so -1 returns to the state before the
    // clip was set.
    QTest::newRow("restored state clips no more")
        << square().record(W::SaveDC, {}).record(W::IntersectClipRect, {100, 50, 0, 0}).record(W::RestoreDC, {-1})
               .noPen().brush(blue).rectangle(0, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{25, 50}, blue}, {{75, 50}, blue}};
    // Going back two levels gives the red brush of the first save. Going back one would draw in
    // green, and ignoring the restore would draw in blue.
    QTest::newRow("a restore of two levels")
        << square().noPen().brush(red).record(W::SaveDC, {}).brush(green).record(W::SaveDC, {}).brush(blue)
               .record(W::RestoreDC, {-2}).rectangle(0, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{50, 50}, red}};
    // The null pen, red and green have slots 0, 1 and 2. Red is selected before green is deleted,
    // so slot 2 is free for the blue brush. If it were not found there, the rectangle would stay
    // red.
    QTest::newRow("deleted object is replaced by the next in its slot")
        << square().noPen().brush(red).brush(green).record(W::SelectObject, {1}).record(W::DeleteObject, {2})
               .brush(blue).rectangle(0, 0, 100, 100).bytes()
        << QSize(100, 100) << Probes{{{50, 50}, blue}};
}

void TestMetafile::pictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(Probes, probes);

    const Decoded decoded = decode(bytes, "wmf");
    // Both sizes count: the one told before drawing, which a caller lays out by, and the one of
    // the image itself. A wrong size ends the test here, before a probe could fall outside the
    // image.
    QCOMPARE(decoded.declared, size);
    QCOMPARE(decoded.image.size(), size);
    for (const Probe &probe : probes) {
        const QColor found = decoded.image.pixelColor(probe.at);
        if (!near(found, probe.colour))
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                 .arg(probe.at.x())
                                 .arg(probe.at.y())
                                 .arg(found.name(), probe.colour.name())));
    }
}

void TestMetafile::text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("ink");
    QTest::addColumn<QColor>("colour");

    // 20-pixel text of four letters at (10, 50).
    const auto hello = [](int align) {
        WmfBuilder b = square();
        // A colour takes two words, red and green in the low one and blue in the high one. Red is
        // thus its low word and 0, and {0, 255} further down is blue.
        b.font(20, "Liberation Sans").record(W::SetTextAlign, {align}).record(W::SetTextColor, {lowColour(red), 0});
        return b;
    };
    // With y = 50 as the baseline, a letter of 20 pixels may reach 16 above it and 4 below, rows
    // 34 to 53. Alignment 0 hangs the text from row 50 down, and alignment 8 stands it on row 49.
    QTest::newRow("text on its baseline") << hello(24).text(10, 50, "Hell").bytes() << QRect(10, 34, 50, 20) << red;
    QTest::newRow("text from its top") << hello(0).text(10, 50, "Hell").bytes() << QRect(10, 50, 50, 20) << red;
    QTest::newRow("text from its bottom") << hello(8).text(10, 50, "Hell").bytes() << QRect(10, 30, 50, 20) << red;
    // The horizontal alignment is added to the baseline's 24. With 2 the 50-pixel area ends at x =
    // 90 and starts at 40; with 6 it reaches 25 to either side of x = 50.
    QTest::newRow("text ending at its point") << hello(24 | 2).text(90, 50, "Hell").bytes() << QRect(40, 34, 50, 20) << red;
    QTest::newRow("text centred on its point") << hello(24 | 6).text(50, 50, "Hell").bytes() << QRect(25, 34, 50, 20) << red;
    // Saving must leave the current state as it is. A save that began with default values would
    // draw this text in another colour.
    QTest::newRow("saved state keeps the text colour")
        << hello(24).record(W::SaveDC, {}).text(10, 50, "Hell").bytes() << QRect(10, 34, 50, 20) << red;
    QTest::newRow("restored state has its own text colour")
        << hello(24).record(W::SaveDC, {}).record(W::SetTextColor, {0, 255}).record(W::RestoreDC, {-1})
               .text(10, 50, "Hell").bytes()
        << QRect(10, 34, 50, 20) << red;
    // The counterpart of the row before: without a restore, the colour set after the save holds.
    QTest::newRow("text colour set in a saved state")
        << hello(24).record(W::SaveDC, {}).record(W::SetTextColor, {0, 255}).text(10, 50, "Hell").bytes()
        << QRect(10, 34, 50, 20) << blue;
}

void TestMetafile::text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, ink);
    QFETCH(QColor, colour);

    const QImage image = decode(bytes, "wmf").image;
    QCOMPARE(image.size(), QSize(100, 100));
    const int inside = inkIn(image, ink);
    const int everywhere = inkIn(image, image.rect());
    // A blank picture would also pass the check below that no ink lies elsewhere, so some ink is
    // asked for first.
    QVERIFY2(inside > 30, qPrintable(QString::number(inside)));
    // All of the text is there, give or take the edge of a glyph.
    QVERIFY2(everywhere - inside < 8, qPrintable(QStringLiteral("%1 of %2").arg(inside).arg(everywhere)));
    // One pixel of nearly the full colour is enough, since antialiased edges are blends with the
    // paper. Text drawn in another colour would have none.
    bool coloured = false;
    for (int y = ink.top(); y <= ink.bottom() && !coloured; ++y) {
        for (int x = ink.left(); x <= ink.right() && !coloured; ++x)
            coloured = near(image.pixelColor(x, y), colour);
    }
    QVERIFY(coloured);
}

// The Symbol font's bytes stand for Greek letters and mathematical signs:
// its "p" is the pi that the Greek code page writes as F0.
void TestMetafile::symbolFont()
{
    // The character set decides what the byte means: 2 is the symbol set, 161 Greek and 0 the
    // Latin one. Font, height and place are the same for all, so the images can differ by the
    // glyph alone.
    const auto picture = [](int charSet, const QByteArray &text) {
        return decode(square().font(40, "Symbol", charSet).text(20, 20, text).bytes(), "wmf").image;
    };
    const QImage symbol = picture(2, "p");
    // Two blank pictures would be equal, so the symbol must have left ink before the comparison
    // means anything.
    QVERIFY(inkIn(symbol, symbol.rect()) > 20);
    QCOMPARE(symbol, picture(161, "\xF0"));
    // With the Latin set the same byte is the letter p, which shows that the character set and not
    // the font's name selects the Greek letter.
    QVERIFY(symbol != picture(0, "p"));
}

void TestMetafile::recognisedByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");

    // Without a placeable header the size comes from the window: 72 x 36 points are 96 x 48
    // pixels.
    const QByteArray plain = WmfBuilder().record(W::SetMapMode, {8}).window(72, 36).rectangle(0, 0, 72, 36).bytes();
    QByteArray onDisk = plain;
    // The file starts with a type word, low byte first, that is 1 for a metafile in memory and 2
    // for one on disk. Writing to the copy detaches it, so the original keeps its 1.
    onDisk[0] = 2;
    // The second rectangle is the frame in hundredths of a millimetre: 2540 is one inch or 96
    // pixels, and 1270 is 48.
    const QByteArray emf = EmfBuilder(points(0, 0, 95, 47), points(0, 0, 2540, 1270)).noPen().brush(1, red)
                               .shape(EmfBuilder::Rectangle, QRect(0, 0, 50, 48)).bytes();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    quadrants().save(&png, "png");

    QTest::newRow("placeable metafile") << square().rectangle(0, 0, 10, 10).bytes() << QByteArray("wmf") << QSize(100, 100);
    QTest::newRow("plain metafile in memory") << plain << QByteArray("wmf") << QSize(96, 48);
    QTest::newRow("plain metafile on disk") << onDisk << QByteArray("wmf") << QSize(96, 48);
    QTest::newRow("enhanced metafile") << emf << QByteArray("emf") << QSize(96, 48);
    // The plug-in must turn down what is no metafile, or it would take pictures from Qt's own
    // readers.
    QTest::newRow("other images stay with their readers") << png.data() << QByteArray("png") << QSize(2, 2);
    // The second word, the header's length, is 8 where a metafile has 9. Nothing claims the bytes,
    // so the format is empty and the null image measures 0 x 0.
    QTest::newRow("a wrong header size is no metafile")
        << QByteArray::fromHex("010008000003000000000000000000000000") << QByteArray() << QSize(0, 0);
}

void TestMetafile::recognisedByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);

    const Decoded decoded = decode(bytes);
    QCOMPARE(decoded.format, format);
    QCOMPARE(decoded.image.size(), size);
    // A format name that disagrees with the content does not stop it.
    if (format == "wmf" || format == "emf")
        QCOMPARE(decode(bytes, format == "wmf" ? "emf" : "wmf").image.size(), size);
}

void TestMetafile::scaledSize()
{
    const QByteArray wmf = square().noPen().brush(red).rectangle(0, 0, 50, 100).bytes();
    // The scaled size changes the proportions too, so width and height are scaled apart: the red
    // half, 50 of 100 units, becomes 20 of 40 pixels. The probes at 10 and 30 are the middles of
    // the halves.
    const Decoded small = decode(wmf, "wmf", QSize(40, 20));
    QCOMPARE(small.declared, QSize(100, 100));
    QCOMPARE(small.image.size(), QSize(40, 20));
    QCOMPARE(small.image.pixelColor(10, 10), red);
    QCOMPARE(small.image.pixelColor(30, 10), white);

    const QByteArray emf = EmfBuilder(points(0, 0, 95, 95), points(0, 0, 2540, 2540)).noPen().brush(1, blue)
                               .shape(EmfBuilder::Rectangle, QRect(0, 0, 48, 96)).bytes();
    // Enlarging works the same way: the shape ends at 48 of 96 pixels, which is column 100 of 200.
    const Decoded large = decode(emf, "emf", QSize(200, 200));
    QCOMPARE(large.declared, QSize(96, 96));
    QCOMPARE(large.image.size(), QSize(200, 200));
    QCOMPARE(large.image.pixelColor(50, 100), blue);
    QCOMPARE(large.image.pixelColor(150, 100), white);
}

// The frame's size is told before drawing, so that a caller can refuse it;
// the picture itself is not drawn.
void TestMetafile::sizeBeyondTheLimit()
{
    // The time is part of the test: these sizes must be refused without first filling an image of
    // that size.
    QElapsedTimer clock;
    clock.start();
    // 32000 units at 10 per inch are 3200 inches, and at 96 dpi 307200 pixels each way.
    const Decoded wmf = decode(WmfBuilder().placeable(0, 0, 32000, 32000, 10).rectangle(0, 0, 10, 10).bytes(), "wmf");
    QCOMPARE(wmf.declared, QSize(307200, 307200));
    QVERIFY(wmf.image.isNull());
    // 2540000 hundredths of a millimetre are 1000 inches or 96000 pixels, and a tenth of that is
    // 9600.
    const Decoded emf = decode(EmfBuilder(points(0, 0, 10, 10), points(0, 0, 2540000, 254000)).bytes(), "emf");
    QCOMPARE(emf.declared, QSize(96000, 9600));
    QVERIFY(emf.image.isNull());
    // This picture is small by itself; the size asked for is what makes it too large, so the limit
    // has to hold for the scaled size as well.
    const Decoded scaled = decode(square().bytes(), "wmf", QSize(10000, 10000));
    QVERIFY(scaled.image.isNull());
    QVERIFY(clock.elapsed() < 5000);
}

void TestMetafile::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("drawn");

    // The broken files below are copies of this one. Its placeable header takes 22 bytes and the
    // metafile's own header 18, so the first record begins at byte 40.
    const QByteArray good = square().noPen().brush(red).rectangle(10, 10, 50, 50).bytes();
    QByteArray truncated = good;
    // Takes off the 6 bytes of the end record and the last 4 of the rectangle before it.
    truncated.chop(10);
    QByteArray sizeBeyondTheEnd = good;
    // Byte 40 is the low byte of the first record's length, counted in words: 127 words are 254
    // bytes, more than the file has left.
    sizeBeyondTheEnd[40] = char(0x7F);
    QByteArray zeroSizeRecord = good;
    // A reader that steps on by the record's length would stay at this record for good if it
    // accepted zero.
    zeroSizeRecord[40] = 0;
    QByteArray hugeHeaderCounts = good;
    // These bytes hold the file's length, the number of objects and the low half of the largest
    // record's length. A reader must not reserve memory or loop by them.
    for (int i = 28; i < 36; ++i)
        hugeHeaderCounts[i] = char(0xFF);
    QByteArray manySaves = square().bytes();
    // The end record, 6 bytes long, has to go first, or the saves appended here would lie behind
    // the end of the picture.
    manySaves.chop(6);
    for (int i = 0; i < 5000; ++i)
        manySaves += QByteArray::fromHex("030000001e00");
    // Leaves out both headers of the good file and appends its records with their end record, so
    // the drawing is done below 5000 saved states.
    manySaves += good.right(good.size() - 40);

    QTest::newRow("truncated records end the picture") << truncated << true;
    QTest::newRow("a record reaching beyond the end") << sizeBeyondTheEnd << true;
    QTest::newRow("a record of size zero") << zeroSizeRecord << true;
    QTest::newRow("header counts far beyond the records") << hugeHeaderCounts << true;
    // Both headers are whole and give a size, so a blank picture comes out. Below, the first 22
    // bytes are the placeable header alone, and there is none.
    QTest::newRow("only a header") << square().bytes().left(40) << true;
    QTest::newRow("placeable header without its metafile") << square().bytes().left(22) << false;
    // Neither the box nor a drawn shape gives a size, so there is no picture to make.
    QTest::newRow("placeable box of no area, nothing drawn") << WmfBuilder().placeable(0, 0, 0, 0, 96).bytes() << false;
    QTest::newRow("thousands of nested saved states") << manySaves << true;
    QTest::newRow("restore without a saved state") << square().record(W::RestoreDC, {-1}).brush(red).rectangle(0, 0, 9, 9).bytes() << true;
    QTest::newRow("polygon with more points than its record")
        << square().brush(red).record(W::Polygon, {30000, 1, 1, 5, 5}).rectangle(0, 0, 9, 9).bytes() << true;
    // The three counts ask for 90000 points in all, and a single one follows.
    QTest::newRow("polygons adding up beyond the record")
        << square().brush(red).record(W::PolyPolygon, {3, 30000, 30000, 30000, 1, 1}).bytes() << true;
    // Selecting, deleting and filling name objects that were never created; each has to be looked
    // up within the table's bounds.
    QTest::newRow("object numbers out of range")
        << square().record(W::SelectObject, {60000}).record(W::DeleteObject, {500}).record(W::FillRegion, {7, 9}).bytes() << true;
    // The font has slot 0 and is still selected when it is deleted; the pen then takes that slot.
    // Text drawn after this must not treat the pen as a font or use a freed one.
    QTest::newRow("selected object deleted and its slot reused")
        << square().font(20, "Liberation Sans").record(W::DeleteObject, {0}).pen(red, 3).text(10, 50, "x").bytes() << true;
    QTest::newRow("pattern brush deleted while selected, then used")
        << square().record(W::DIBCreatePatternBrush, {5, 0}, dibBytes(quadrants())).record(W::DeleteObject, {0})
               .pen(red).rectangle(0, 0, 50, 50).bytes()
        << true;
    QTest::newRow("region with broken bands")
        << square().raw(W::CreateRegion, QByteArray::fromHex("00000600000000000000ffff040000000000000000000300010002000100020005"))
               .record(W::PaintRegion, {0}).bytes()
        << true;
    // The record claims 40000 characters and holds two.
    QTest::newRow("text longer than its record") << square().record(W::TextOut, {40000, 0x4141}).bytes() << true;
    // 30000 x 30000 pixels of 24 bits would be 2.7 thousand million bytes, and none follow the
    // header. Memory must not be set aside on the header's word.
    QTest::newRow("bitmap declaring millions of pixels")
        << square().raw(W::DIBStretchBlt, ByteWriter().words({0x20, 0xCC, 1, 1, 0, 0, 100, 100, 0, 0})
                                              .dword(40).dword(30000).dword(30000).word(1).word(24).dword(0).dword(0)
                                              .dword(0).dword(0).dword(0).dword(0).data).bytes()
        << true;
    // Run-length data may rightly be shorter than the pixels it stands for, so a comparison of
    // lengths can't turn this down: 400 million pixels are claimed, with a colour table of 256
    // entries and 6 bytes of data.
    QTest::newRow("run-length bitmap claiming a large size")
        << square().raw(W::DIBStretchBlt, ByteWriter().words({0x20, 0xCC, 1, 1, 0, 0, 100, 100, 0, 0})
                                              .dword(40).dword(20000).dword(20000).word(1).word(8).dword(1).dword(0)
                                              .dword(0).dword(0).dword(0).dword(0).bytes(QByteArray(1024, '\0'))
                                              .bytes(QByteArray::fromHex("0002ffff0001")).data).bytes()
        << true;
    // Coordinates are divided by the window's extent, so a zero has to be caught before it is
    // used.
    QTest::newRow("zero window extent") << square().record(W::SetWindowExt, {0, 0}).rectangle(0, 0, 5, 5).bytes() << true;
    QTest::newRow("unknown mapping mode") << WmfBuilder().record(W::SetMapMode, {77}).rectangle(0, 0, 5, 5).bytes() << true;

    // A base of 96 x 96 pixels, copied for each row so that the records of one don't get into the
    // next.
    const EmfBuilder emf(points(0, 0, 95, 95), points(0, 0, 2540, 2540));
    const QByteArray goodEmf = EmfBuilder(emf).noPen().brush(1, red).shape(EmfBuilder::Rectangle, QRect(0, 0, 10, 10)).bytes();
    QByteArray emfBeyondTheEnd = goodEmf;
    // The header takes 88 bytes; the record after it starts with its type, and its length in bytes
    // stands at 92.
    emfBeyondTheEnd[92] = char(0x7F);
    QByteArray emfWithoutEnd = goodEmf;
    // The end record of an enhanced metafile is 20 bytes long; the records before it stay whole
    // and are drawn.
    emfWithoutEnd.chop(20);
    // Cut inside the 88-byte header, so no picture is expected.
    QByteArray emfShortHeader = goodEmf.left(60);
    QTest::newRow("enhanced record reaching beyond the end") << emfBeyondTheEnd << true;
    QTest::newRow("enhanced metafile without an end record") << emfWithoutEnd << true;
    QTest::newRow("enhanced header cut short") << emfShortHeader << false;
    QTest::newRow("enhanced objects out of range")
        << EmfBuilder(emf).record(EmfBuilder::SelectObject, {9000}).record(EmfBuilder::CreatePen, {0, 0, 1, 1, 0})
               .record(EmfBuilder::CreateBrushIndirect, {70000, 0, 0, 0}).bytes()
        << true;
    QTest::newRow("enhanced polygon beyond its record") << EmfBuilder(emf).record(86, {0, 0, 9, 9, 100000}).bytes() << true;
    // The header and the pixels are said to lie at bytes 4000 and 4040 of a record that is 80
    // bytes long.
    QTest::newRow("enhanced bitmap outside its record")
        << EmfBuilder(emf).record(81, {0, 0, 9, 9, 0, 0, 0, 0, 2, 2, 4000, 40, 4040, 16, 0, 0xCC0020, 2, 2}).bytes() << true;
    // The record is 76 bytes long and its text is said to begin at byte 76, just behind the end,
    // with 50000 characters.
    QTest::newRow("enhanced text outside its record")
        << EmfBuilder(emf).record(84, {0, 0, 9, 9, 1, 0, 0, 0, 0, 50000, 76, 0, 0, 0, 0, 0, 76}).bytes() << true;
    // One vertex is given, while the gradient's rectangle names the vertices 5 and 9.
    QTest::newRow("enhanced gradient naming missing vertices")
        << EmfBuilder(emf).record(118, {0, 0, 9, 9, 1, 1, 0, 0, 0, 0, 0, 5, 9}).bytes() << true;
}

// Broken and hostile metafiles give a picture of what can be drawn, or none;
// never a crash, a hang or a sanitizer report.
void TestMetafile::hostile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, drawn);

    QElapsedTimer clock;
    // The bound of ten seconds turns a near-endless loop into a failure with its time, and leaves
    // room for slow builds with sanitizers.
    clock.start();
    const Decoded decoded = decode(bytes);
    // A picture where none is expected is a failure too, so a change in how much is salvaged shows
    // up in either direction.
    QCOMPARE(!decoded.image.isNull(), drawn);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// Enhanced metafile text given as glyph numbers of a font is left out (the
// converter would look the font up through fontconfig and then shut
// fontconfig down under Qt); the same text given as characters is drawn.
void TestMetafile::glyphNumbers()
{
    // Liberation Sans, 40 units high, and the text "HH" at (10, 60).
    const QVector<qint64> font{1, -40, 0, 0, 0, 400, 0, 0, 'L' | ('i' << 16), 'b' | ('e' << 16), 'r' | ('a' << 16),
                               't' | ('i' << 16), 'o' | ('n' << 16), ' ' | ('S' << 16), 'a' | ('n' << 16), 's',
                               0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The two pictures differ in the options word of the text record alone. The text stands at
    // byte 76 and takes 4 bytes, two characters of 16 bits, so the advances of 30 units each begin
    // at byte 80.
    const auto picture = [&font](int options) {
        return decode(EmfBuilder(points(0, 0, 95, 95), points(0, 0, 2540, 2540)).record(82, font)
                          .record(EmfBuilder::SelectObject, {1}).record(22, {24})
                          .record(84, {0, 0, 95, 95, 1, 0, 0, 10, 60, 2, 76, options, 0, 0, 0, 0, 80, 'H' | ('H' << 16),
                                       30, 30})
                          .bytes(),
                      "emf")
            .image;
    };
    const QImage characters = picture(0);
    const QImage glyphs = picture(0x10);
    // Shows that font and record are well formed, so the missing ink below comes from the option
    // and not from a mistake in the record.
    QVERIFY(inkIn(characters, characters.rect()) > 50);
    // Leaving the text out must not lose the picture: it still has its full size and is merely
    // blank.
    QCOMPARE(glyphs.size(), QSize(96, 96));
    QCOMPARE(inkIn(glyphs, glyphs.rect()), 0);
}

void TestMetafile::throughTheReader_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");

    const QByteArray wmf = square().noPen().brush(red).rectangle(0, 0, 50, 50).bytes();
    const QByteArray emf = EmfBuilder(points(0, 0, 95, 47), points(0, 0, 2540, 1270)).noPen().brush(1, red)
                               .shape(EmfBuilder::Rectangle, QRect(0, 0, 50, 48)).bytes();
    // The format is compared without regard to case, as the names may be written in capitals or
    // small letters.
    QTest::newRow("metafile picture") << QByteArray("\\wmetafile8") << wmf << QStringLiteral("WMF") << QSize(100, 100);
    QTest::newRow("enhanced metafile picture") << QByteArray("\\emfblip") << emf << QStringLiteral("emf") << QSize(96, 48);
    // The bytes decide how the picture is decoded and so its size, 96 x 48; the control word
    // decides the name it is kept under.
    QTest::newRow("enhanced metafile named a metafile")
        << QByteArray("\\wmetafile8") << emf << QStringLiteral("WMF") << QSize(96, 48);
    // Recognised by its content alone it would be named "wmf".
    QTest::newRow("metafile named an enhanced metafile")
        << QByteArray("\\emfblip") << wmf << QStringLiteral("emf") << QSize(100, 100);
}

// Pictures of an RTF document become images of the frame's size, their
// format named as the picture names it or as it was recognised.
void TestMetafile::throughTheReader()
{
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, data);
    QFETCH(QString, format);
    QFETCH(QSize, size);

    // The line break ends the control word before the digits. Without it, leading digits of the
    // data would be read as the word's number.
    const RtfResult result = readRtf("{\\rtf1\\ansi {\\pict" + words + "\r\n" + data.toHex() + "}}");
    QVERIFY(result.ok);
    QTextImageFormat image;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                image = it.fragment().charFormat().toImageFormat();
        }
    }
    QVERIFY(image.isValid());
    QCOMPARE(image.stringProperty(VLMTextFormat::ImageFormat).toLower(), format.toLower());
    QCOMPARE(QSizeF(image.width(), image.height()), QSizeF(size));
    // The text holds just a name for the picture; the pixels are a resource of the document under
    // that name, so both must have arrived and agree on the size.
    const QImage resource = result.document->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    QCOMPARE(resource.size(), size);
    QCOMPARE(resource.pixelColor(10, 10), red);
}

namespace {

// A picture group of an RTF file: its type word, its data, and whether it
// is the alternative of a shape picture, which a word processor skips.
struct Picture
{
    QString file;
    // The control word without its number. Groups that name neither kind of metafile leave it
    // empty and are not kept.
    QByteArray type;
    QByteArray data;
    bool alternative = false;
};

// Finds the picture groups of a file: a small tokenizer that follows the
// groups, collects the hexadecimal digits (and \bin bytes) at the level of
// each \pict group, and notes the group's format word.
QVector<Picture> picturesIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray rtf = file.readAll();
    struct Frame
    {
        // Copied into inner groups with the rest of the frame, so a group is the picture's own
        // when this number equals its depth, not merely when it is set.
        int pictureDepth = -1;  // depth of the \pict group being read, or -1
        bool alternative = false;
    };
    QVector<Picture> pictures;
    // The bottom frame stands for the text outside all groups and is not removed, so last() stays
    // valid when a file closes more groups than it opens.
    QVector<Frame> frames{Frame()};
    Picture current;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        // The reference holds until a frame is added or removed; the branches that do so don't use
        // it afterwards.
        Frame &frame = frames.last();
        // In {\rtf1 {\pict {\x AB} CD}} the picture's group has depth 2 and the group inside it 3.
        // AB is passed over there, and CD is collected once the depth is 2 again.
        const bool inPicture = frame.pictureDepth == frames.size() - 1;
        if (c == '{') {
            // The copy hands the alternative mark down, so a \pict group inside a \nonshppict
            // group knows that it is one.
            frames.append(frame);
        } else if (c == '}') {
            if (inPicture && !current.type.isEmpty())
                pictures.append(current);
            if (frames.size() > 1)
                frames.removeLast();
        } else if (c == '\\' && i + 1 < rtf.size() && QChar::isLetter(uchar(rtf.at(i + 1)))) {
            int end = i + 1;
            while (end < rtf.size() && QChar::isLetter(uchar(rtf.at(end))))
                ++end;
            const QByteArray word = rtf.mid(i + 1, end - i - 1);
            int numberEnd = end;
            while (numberEnd < rtf.size() && (rtf.at(numberEnd) == '-' || QChar::isDigit(uchar(rtf.at(numberEnd)))))
                ++numberEnd;
            // A word without a number gives 0, which the \bin branch turns down.
            const int number = rtf.mid(end, numberEnd - end).toInt();
            // One space after a control word belongs to it and is skipped. Otherwise the index
            // steps back by one, so that the loop's own increment lands on the character after the
            // word.
            i = numberEnd < rtf.size() && rtf.at(numberEnd) == ' ' ? numberEnd : numberEnd - 1;
            if (word == "nonshppict") {
                frame.alternative = true;
            } else if (word == "pict") {
                frame.pictureDepth = frames.size() - 1;
                // Starts afresh, so the type and digits of an earlier picture can't leak into this
                // one.
                current = Picture{path, QByteArray(), QByteArray(), frame.alternative};
            } else if (inPicture && (word == "wmetafile" || word == "emfblip")) {
                current.type = word;
            } else if (inPicture && word == "bin" && number > 0) {
                // These bytes are raw and may contain braces or backslashes. They are taken as
                // they are and jumped over, or the tokenizer would lose count of the groups.
                current.data += rtf.mid(i + 1, number);
                i += number;
            }
        } else if (c == '\\') {
            // Skips the character after the backslash, so an escaped brace neither opens nor
            // closes a group.
            ++i;
        } else if (inPicture && isxdigit(uchar(c))) {
            current.data += c;
        }
    }
    for (Picture &picture : pictures) {
        // Digits become bytes when turning them back gives the same digits: "01ff" becomes two
        // bytes. Raw \bin data as a rule fails this and stays as it is. An odd count is left
        // alone, as fromHex() would fill up a digit.
        if (picture.data.size() % 2 == 0 && QByteArray::fromHex(picture.data).toHex() == picture.data.toLower())
            picture.data = QByteArray::fromHex(picture.data);
    }
    return pictures;
}

// The frame's size that an enhanced metafile's header states, at 96 dpi.
QSize emfFrameSize(const QByteArray &bytes)
{
    const auto at = [&bytes](int offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); };
    // The frame's left, top, right and bottom stand at bytes 24, 28, 32 and 36 in hundredths of a
    // millimetre: a width of 2540 gives 96 pixels. The bytes must reach to offset 40, which
    // corpus() checks before it calls this.
    return QSize(qRound((at(32) - at(24)) * 96.0 / 2540), qRound((at(36) - at(28)) * 96.0 / 2540));
}

// The size at 96 dpi of a placeable header's box.
QSize placeableSize(const QByteArray &bytes)
{
    const auto at = [&bytes](int offset) { return qFromLittleEndian<qint16>(bytes.constData() + offset); };
    const double inch = qFromLittleEndian<quint16>(bytes.constData() + 14);
    // The box is at bytes 6 to 13 and the units per inch at 14. The differences are taken without
    // sign, since a box may have its corners exchanged: 1440 to 0 at 1440 per inch is 96 pixels as
    // well.
    return QSize(qRound(qAbs(at(10) - at(6)) * 96.0 / inch), qRound(qAbs(at(12) - at(8)) * 96.0 / inch));
}

} // namespace

// Every Windows and enhanced metafile picture of the shared corpus of real
// RTF files decodes, at its frame's size. Pictures whose data is no
// metafile (a PNG under a metafile word, a few stray bytes) are counted
// apart; they are not ours to draw.
void TestMetafile::corpus()
{
    const QString root = QStringLiteral(RTF_CORPUS_DIR);
    if (!QFile::exists(root))
        QSKIP("no shared corpus here");
    int found[2][2] = {};  // [alternative][emf]
    int metafiles = 0;
    int decoded = 0;
    QStringList failures;
    QDirIterator it(root, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        for (const Picture &picture : picturesIn(it.next())) {
            ++found[picture.alternative][picture.type == "emfblip"];
            // Decoded before the content is looked at, so data that is no metafile also passes
            // through the readers and is kept as a seed, though its result is not judged.
            const Decoded result = decode(picture.data, picture.type == "emfblip" ? "emf" : "wmf");
            const bool placeable = picture.data.startsWith("\xD7\xCD\xC6\x9A");
            // The signature stands at byte 40 of an enhanced metafile's header. The length check
            // also makes the frame's fields readable.
            const bool emf = picture.data.size() > 44 && picture.data.mid(40, 4) == " EMF";
            const bool plain = picture.data.startsWith(QByteArray::fromHex("01000900"))
                || picture.data.startsWith(QByteArray::fromHex("02000900"));
            if (!placeable && !emf && !plain)
                continue;
            ++metafiles;
            // For the other two kinds the size is worked out here from the header, apart from the
            // plug-in. A plain metafile states none so directly, so the image is held to the size
            // the reader declared.
            QSize expected = result.declared;
            if (emf)
                expected = emfFrameSize(picture.data);
            else if (placeable)
                expected = placeableSize(picture.data);
            const QString name = QDir(root).relativeFilePath(picture.file);
            // Failures are gathered and reported together at the end, so one run names all the
            // pictures concerned.
            if (result.image.isNull() || result.image.size() != expected || !expected.isValid())
                failures << QStringLiteral("%1: %2 picture of %3 x %4 decoded as %5 x %6")
                                .arg(name, QString::fromLatin1(picture.type))
                                .arg(expected.width())
                                .arg(expected.height())
                                .arg(result.image.width())
                                .arg(result.image.height());
            else
                ++decoded;
        }
    }
    qInfo("metafile pictures drawn: %d WMF, %d EMF; shape alternatives: %d WMF, %d EMF; "
          "metafile data: %d; decoded: %d",
          found[0][0], found[0][1], found[1][0], found[1][1], metafiles, decoded);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // A folder without metafiles would have no failures either; this keeps such a run from
    // passing.
    QVERIFY(decoded > 0);
}

// Pictures decoded on several threads at once, as rtfinspect's readers
// decode them, come out as each comes out decoded alone: neither library
// behind the plug-in may keep state between pictures that one thread could
// spoil for another. Text may differ by a shade of antialiasing (Qt's glyph
// caches are per thread and fill in their own order), nothing more.
void TestMetafile::severalThreads()
{
    struct Input
    {
        QByteArray bytes;
        QByteArray format;
        QImage alone;
    };
    const QString root = QStringLiteral(RTF_CORPUS_DIR);
    if (!QFile::exists(root))
        QSKIP("no shared corpus here");
    QVector<Input> inputs;
    // The corpus's smaller metafiles: text, bitmaps, fills and clipping, at
    // most two of one format and size (a file's equations are many alike),
    // which keeps the run short under the sanitizers.
    QHash<QString, int> kinds;
    QDirIterator it(root, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        for (const Picture &picture : picturesIn(it.next())) {
            const QByteArray format = picture.type == "emfblip" ? "emf" : "wmf";
            QBuffer buffer;
            buffer.setData(picture.data);
            buffer.open(QIODevice::ReadOnly);
            // Asks for the size without drawing, so large pictures are sorted out cheaply.
            const QSize size = QImageReader(&buffer, format).size();
            if (!size.isValid() || size.width() * size.height() > 256 * 256)
                continue;
            // The reference is to the count in the table, which starts at 0 for a new kind, so the
            // increment below is kept for the next picture.
            int &alike = kinds[QStringLiteral("%1 %2x%3").arg(QString::fromLatin1(format)).arg(size.width()).arg(size.height())];
            if (alike++ < 2)
                inputs.append({picture.data, format, QImage()});
        }
    }
    inputs.append({square().noPen().brush(red).rectangle(0, 0, 50, 50).bytes(), "wmf", QImage()});
    inputs.append({EmfBuilder(points(0, 0, 95, 47), points(0, 0, 2540, 1270)).noPen().brush(1, red)
                       .shape(EmfBuilder::Rectangle, QRect(0, 0, 50, 48)).bytes(),
                   "emf", QImage()});
    // The pictures to compare with are made here on one thread before the others start, and each
    // must exist, as two null images would compare equal.
    for (Input &input : inputs) {
        input.alone = decode(input.bytes, input.format).image;
        QVERIFY(!input.alone.isNull());
    }

    const auto same = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                if (qAbs(qRed(p) - qRed(q)) > 16 || qAbs(qGreen(p) - qGreen(q)) > 16 || qAbs(qBlue(p) - qBlue(q)) > 16)
                    return false;
            }
        }
        return true;
    };
    constexpr int Threads = 4;
    // One list for each thread, all made beforehand, so the threads need no lock: each appends to
    // its own.
    std::vector<QStringList> mismatches(Threads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < Threads; ++t) {
        // The number t is copied because the loop goes on changing it. The rest is taken by
        // reference, which holds because the threads are waited for before these variables end.
        threads.emplace_back(QThread::create([&, t] {
            std::vector<int> order(size_t(inputs.size()));
            std::iota(order.begin(), order.end(), 0);
            // Each thread has its own order, so different pictures are decoded at the same time.
            // The seeds are fixed, so a run repeats the same orders.
            std::shuffle(order.begin(), order.end(), std::mt19937(20240611u + unsigned(t)));
            for (const int i : order) {
                // Mismatches are noted by number and checked later on the main thread, since a
                // QtTest macro here would return from this function alone and not end the test.
                if (!same(read(inputs[i].bytes, inputs[i].format).image, inputs[i].alone))
                    mismatches[size_t(t)] << QString::number(i);
            }
        }));
        threads.back()->start();
    }
    // All threads must have ended before their lists are read.
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    QStringList all;
    for (const QStringList &list : mismatches)
        all += list;
    QVERIFY2(all.isEmpty(), qPrintable(QStringLiteral("pictures decoded differently: ") + all.join(QLatin1Char(' '))));
    qInfo("%d pictures on %d threads", int(inputs.size()), Threads);
    // Two inputs are made above whatever the corpus holds, so this asks for at least nine from it;
    // with fewer, pictures would hardly meet on the threads.
    QVERIFY(inputs.size() > 10);
}

// The same plug-in as a module that any Qt program loads from its image
// format folder.
void TestMetafile::loadableModule()
{
    QPluginLoader loader(QStringLiteral(METAFILE_MODULE_PATH));
    // Loads the module if need be, and gives null when that fails; the loader's message then says
    // why.
    QObject *instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    QImageIOPlugin *plugin = qobject_cast<QImageIOPlugin *>(instance);
    QVERIFY(plugin);
    // The keys come from the module's embedded description, by which Qt picks a plug-in without
    // creating it. Their order is compared as well.
    const QStringList keys = loader.metaData().value(QStringLiteral("MetaData")).toObject()
                                 .value(QStringLiteral("Keys")).toVariant().toStringList();
    QCOMPARE(keys, QStringList({QStringLiteral("wmf"), QStringLiteral("emf")}));

    const QByteArray wmf = square().noPen().brush(red).rectangle(0, 0, 50, 50).bytes();
    QBuffer buffer;
    buffer.setData(wmf);
    buffer.open(QIODevice::ReadOnly);
    // With an empty format name the plug-in has to judge by content. The same open buffer goes to
    // create() next, so looking at it must not move its position.
    QCOMPARE(plugin->capabilities(&buffer, QByteArray()), QImageIOPlugin::CanRead);
    // create() gives the handler to the caller, hence the owning pointer.
    std::unique_ptr<QImageIOHandler> handler(plugin->create(&buffer, QByteArray()));
    QCOMPARE(handler->format(), QByteArray("wmf"));
    QImage image;
    QVERIFY(handler->read(&image));
    QCOMPARE(image.pixelColor(10, 10), red);
}

VLM_RTF_TEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
