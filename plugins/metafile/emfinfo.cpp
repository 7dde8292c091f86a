/*
 * Turns the bytes of an enhanced metafile into a trimmed copy whose kept records have passed
 * checks of their sizes, counts, offsets and object numbers, and works out the picture's size and
 * frame. The constructor copies the header, then hands the records in file order to
 * RecordWalk::keeps() and appends those it accepts. One RecordWalk serves the whole file, because
 * its limits and save depth run across records. A new end record and corrected totals in the
 * header close the copy. Only a run that reaches the last line of the constructor sets valid, so
 * an early return leaves a file refused even when data is already filled.
 */
#include "emfinfo.h"

#include "dib.h"
#include "metafileformat.h"
#include "metafilelimits.h"

#include <QtEndian>

namespace {

using namespace VLMMetafileLimits;

// Record types, as the enhanced metafile format numbers them.
enum Type : quint32 {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    SetBrushOrgEx = 13,
    EndOfFile = 14,
    SetPixelV = 15,
    SetMapperFlags = 16,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetColorAdjustment = 23,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    SetMetaRgn = 28,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDC = 33,
    RestoreDC = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    SelectPalette = 48,
    CreatePalette = 49,
    SetPaletteEntries = 50,
    ResizePalette = 51,
    RealizePalette = 52,
    ExtFloodFill = 53,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    SetArcDirection = 57,
    SetMiterLimit = 58,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    FlattenPath = 65,
    WidenPath = 66,
    SelectClipPath = 67,
    AbortPath = 68,
    FillRgn = 71,
    FrameRgn = 72,
    InvertRgn = 73,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    MaskBlt = 78,
    PlgBlt = 79,
    SetDIBitsToDevice = 80,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    // The 16-bit variants run without a gap up to PolyDraw16, and pointsFit() relies on that range
    // to tell short points from long ones.
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDIBPatternBrushPt = 94,
    ExtCreatePen = 95,
    AlphaBlend = 114,
    SetLayout = 115,
    TransparentBlt = 116,
    GradientFill = 118,
};

// The shortest header accepted. It just covers the last field the constructor reads for the size
// and frame, the four bytes at 84.
constexpr qint64 HeaderBytes = 88;
// Stock objects are named by numbers with the top bit set.
constexpr quint32 StockObject = 0x80000000u;
// The last stock number accepted; isObject() refuses anything above it.
constexpr quint32 LastStockObject = 0x80000020u;

// The size of a record's fixed part, for the records the copy keeps; 0 for
// the others, which draw nothing the converter makes use of (comments,
// escapes, colour management, text layouts it does not know).
qint64 fixedSize(quint32 type)
{
    // Each size covers at least the fields that keeps() and its helpers read at fixed offsets, and
    // bitmapFits() takes it as the lowest offset a bitmap may have. A type added here also needs
    // its counts and offsets checked in keeps(), whose default case accepts a record on its size
    // alone.
    switch (type) {
    case SetMetaRgn:
    case SaveDC:
    case RealizePalette:
    case BeginPath:
    case EndPath:
    case CloseFigure:
    case FlattenPath:
    case WidenPath:
    case AbortPath:
        return 8;
    case SetMapperFlags:
    case SetMapMode:
    case SetBkMode:
    case SetPolyFillMode:
    case SetRop2:
    case SetStretchBltMode:
    case SetTextAlign:
    case SetTextColor:
    case SetBkColor:
    case RestoreDC:
    case SelectObject:
    case DeleteObject:
    case SelectPalette:
    case SetArcDirection:
    case SetMiterLimit:
    case SelectClipPath:
    case SetLayout:
        return 12;
    case SetWindowExtEx:
    case SetWindowOrgEx:
    case SetViewportExtEx:
    case SetViewportOrgEx:
    case SetBrushOrgEx:
    case OffsetClipRgn:
    case MoveToEx:
    case LineTo:
    case ExtSelectClipRgn:
    case ResizePalette:
    case CreatePalette:
        return 16;
    case SetPixelV:
        return 20;
    case ExcludeClipRect:
    case IntersectClipRect:
    case ScaleViewportExtEx:
    case ScaleWindowExtEx:
    case CreateBrushIndirect:
    case Ellipse:
    case Rectangle:
    case ExtFloodFill:
    case FillPath:
    case StrokeAndFillPath:
    case StrokePath:
    case SetPaletteEntries:
        return 24;
    case CreatePen:
    case AngleArc:
    case PolyBezier:
    case Polygon:
    case Polyline:
    case PolyBezierTo:
    case PolylineTo:
    case PolyBezier16:
    case Polygon16:
    case Polyline16:
    case PolyBezierTo16:
    case PolylineTo16:
    case PolyDraw:
    case PolyDraw16:
    case InvertRgn:
    case PaintRgn:
        return 28;
    case SetColorAdjustment:
    case SetWorldTransform:
    case RoundRect:
    case PolyPolyline:
    case PolyPolygon:
    case PolyPolyline16:
    case PolyPolygon16:
    case FillRgn:
    case CreateMonoBrush:
    case CreateDIBPatternBrushPt:
        return 32;
    case ModifyWorldTransform:
    case GradientFill:
        return 36;
    case Arc:
    case Chord:
    case Pie:
    case ArcTo:
    case FrameRgn:
        return 40;
    case ExtCreatePen:
        return 52;
    case SetDIBitsToDevice:
    case ExtTextOutA:
    case ExtTextOutW:
        return 76;
    case StretchDIBits:
        return 80;
    case BitBlt:
        return 100;
    case ExtCreateFontIndirectW:
        return 104;
    case StretchBlt:
    case AlphaBlend:
    case TransparentBlt:
        return 108;
    case MaskBlt:
        return 128;
    case PlgBlt:
        return 140;
    default:
        return 0;
    }
}

// The types that count towards MaxClipRecords in keeps().
bool isClipping(quint32 type)
{
    return type == OffsetClipRgn || type == ExcludeClipRect || type == IntersectClipRect
        || type == ExtSelectClipRgn || type == SelectClipPath;
}

// One record seen in place: bytes points into the file's buffer and owns nothing, so that buffer
// must outlive the record unchanged. The size is the record's own claim, which the constructor has
// compared with the bytes left before keeps() sees it.
struct Record
{
    const uchar *bytes = nullptr;
    quint32 type = 0;
    qint64 size = 0;

    // Neither reader checks the offset. It must lie within the fixed part that keeps() has
    // compared with the size, or in a range that holds() has confirmed.
    quint32 at(qint64 offset) const { return qFromLittleEndian<quint32>(bytes + offset); }
    qint32 signedAt(qint64 offset) const { return qFromLittleEndian<qint32>(bytes + offset); }
    // Whether count items of itemBytes each fit from offset on.
    bool holds(qint64 offset, qint64 count, qint64 itemBytes) const
    {
        // Counts come from 32-bit fields and items are at most 16 bytes here, so the product
        // cannot overflow 64 bits. Ending exactly at the record's end is allowed.
        return offset >= 0 && count >= 0 && offset + count * itemBytes <= size;
    }
};

// Decides record by record what goes into the copy and carries the state that spans records. The
// totals only grow, so once one is over its limit, later records that add to it are refused as
// well.
class RecordWalk
{
public:
    explicit RecordWalk(quint32 handles) : handles(handles) {}

    bool keeps(const Record &record);

private:
    // Zero is no usable number, since the format reserves it for the metafile itself.
    bool isHandle(quint32 index) const { return index >= 1 && index <= handles; }
    // For records that use an object, which may be a stock one. Records that create or change an
    // object ask isHandle() instead, as a stock object cannot be replaced. Only the range is
    // checked, not whether the object has been created before.
    bool isObject(quint32 index) const
    {
        return isHandle(index) || (index >= StockObject && index <= LastStockObject);
    }
    bool pointsFit(const Record &record);
    bool polyPointsFit(const Record &record, qint64 pointBytes);
    bool textFits(const Record &record);
    bool regionFits(const Record &record, qint64 headerAt, qint64 dataBytes);
    bool bitmapFits(const Record &record, qint64 fields, bool optional);
    bool gradientFits(const Record &record);

    quint32 handles;
    // Saves kept and not yet restored; dropped saves do not count.
    int saveDepth = 0;
    int clipRecords = 0;
    // Shared by point lists, lists of polygons and gradient vertices.
    qint64 points = 0;
    qint64 textCharacters = 0;
    qint64 regionRectangles = 0;
    qint64 bitmapPixels = 0;
};

bool RecordWalk::pointsFit(const Record &record)
{
    const bool shortPoints = record.type >= PolyBezier16 && record.type <= PolyDraw16;
    const qint64 count = record.at(24);
    // Poly-draw records add a type byte per point.
    const qint64 pointBytes = (shortPoints ? 4 : 8) + (record.type == PolyDraw || record.type == PolyDraw16 ? 1 : 0);
    // Added before the checks, so a record that is then refused still uses up part of the limit.
    // As an example, a PolyDraw16 record with 6 points needs 5 bytes for each, so its points end
    // at 28 + 30 = 58 and a record of 60 bytes holds them.
    points += count;
    return points <= MaxPoints && record.holds(28, count, pointBytes);
}

bool RecordWalk::polyPointsFit(const Record &record, qint64 pointBytes)
{
    const qint64 polygons = record.at(24);
    const qint64 count = record.at(28);
    // Must come before the loop: it proves that the per-polygon counts lie in the record and so
    // bounds the number of rounds.
    if (!record.holds(32, polygons, 4))
        return false;
    qint64 counted = 0;
    for (qint64 i = 0; i < polygons; ++i)
        counted += record.at(32 + 4 * i);
    // The polygons count as well, so that a great many empty ones still meet the limit.
    points += count + polygons;
    // The polygons may together use fewer points than the record declares, but not more. With two
    // polygons of 3 and 4 short points, the counts lie at 32 and 36, the points start at 40, and
    // the record needs 40 + 7 * 4 = 68 bytes.
    return counted <= count && points <= MaxPoints && record.holds(32 + 4 * polygons, count, pointBytes);
}

// A text record: its characters and their advances lie in the record.
bool RecordWalk::textFits(const Record &record)
{
    const qint64 characters = record.at(44);
    const qint64 stringAt = record.at(48);
    const quint32 options = record.at(52);
    const qint64 advancesAt = record.at(72);
    // Text given as glyph numbers of a font is left out: to turn them into
    // characters the converter looks the font up through fontconfig and then
    // shuts fontconfig down, under the feet of Qt, which uses it too.
    constexpr quint32 glyphNumbers = 0x10;
    if (options & glyphNumbers)
        return false;
    textCharacters += characters;
    if (textCharacters > MaxTextCharacters)
        return false;
    // Without characters the two offsets are not followed, so their values do not matter.
    if (characters == 0)
        return true;
    constexpr quint32 verticalAdvances = 0x2000;
    // With vertical advances each character has a pair of values, otherwise one.
    const qint64 advanceBytes = options & verticalAdvances ? 8 : 4;
    // Both offsets must point past the 76 bytes of fixed fields. Five wide characters at 76 end at
    // 86; their advances at 88 take 20 bytes more, so the record must have at least 108.
    return stringAt >= 76 && record.holds(stringAt, characters, record.type == ExtTextOutW ? 2 : 1)
        && advancesAt >= 76 && record.holds(advancesAt, characters, advanceBytes);
}

// Region data: a 32-byte header whose third field counts the rectangles
// that follow it.
bool RecordWalk::regionFits(const Record &record, qint64 headerAt, qint64 dataBytes)
{
    // Also ensures that the rectangle count read next lies inside the record.
    if (dataBytes < 32 || !record.holds(headerAt, dataBytes, 1))
        return false;
    const qint64 rectangles = record.at(headerAt + 8);
    regionRectangles += rectangles;
    // Each rectangle takes 16 bytes, so two of them need 32 + 32 = 64 bytes of region data.
    return rectangles <= MaxRegionRectangles && regionRectangles <= MaxTotalRegionRectangles
        && 32 + rectangles * 16 <= dataBytes;
}

// A bitmap given by four fields from the given offset on: the offset and
// size of its header with colour table, and of its pixels.
bool RecordWalk::bitmapFits(const Record &record, qint64 fields, bool optional)
{
    const qint64 headerAt = record.at(fields);
    const qint64 headerBytes = record.at(fields + 4);
    const qint64 dataAt = record.at(fields + 8);
    const qint64 dataBytes = record.at(fields + 12);
    // A header size of zero means that there is no bitmap. That is accepted only where the caller
    // says the record can do without one, and the other three fields are then ignored.
    if (headerBytes == 0)
        return optional;
    const qint64 fixed = fixedSize(record.type);
    // Header and pixels may lie apart and in either order, but neither may overlap the fixed
    // fields.
    if (headerAt < fixed || dataAt < fixed || !record.holds(headerAt, headerBytes, 1)
        || !record.holds(dataAt, dataBytes, 1))
        return false;
    VLMDib::Header header;
    if (!VLMDib::parseHeader(record.bytes + headerAt, headerBytes, dataBytes, &header, MaxBitmapPixels))
        return false;
    // Added only after parseHeader() has accepted the bitmap, so the count is positive and within
    // the limit for a single one.
    bitmapPixels += header.pixels();
    return bitmapPixels <= MaxTotalBitmapPixels;
}

// Gradient vertices, then rectangles (two vertex numbers) or triangles
// (three), every number naming a vertex.
bool RecordWalk::gradientFits(const Record &record)
{
    const qint64 vertices = record.at(24);
    const qint64 shapes = record.at(28);
    const quint32 mode = record.at(32);
    // Modes 0 and 1 are rectangles, 2 is triangles. The vertices are checked first because the
    // place of the shapes follows from their number.
    if (mode > 2 || !record.holds(36, vertices, 16))
        return false;
    const qint64 corners = mode == 2 ? 3 : 2;
    const qint64 shapesAt = 36 + vertices * 16;
    // Bounds the loop below. Four vertices and two triangles put the shapes at 36 + 64 = 100, and
    // their six numbers end at 124.
    if (!record.holds(shapesAt, shapes, corners * 4))
        return false;
    for (qint64 i = 0; i < shapes * corners; ++i) {
        if (record.at(shapesAt + 4 * i) >= vertices)
            return false;
    }
    points += vertices;
    return points <= MaxPoints;
}

bool RecordWalk::keeps(const Record &record)
{
    // This gate comes first: the cases below read fixed fields without looking at the size again.
    const qint64 fixed = fixedSize(record.type);
    if (fixed == 0 || record.size < fixed)
        return false;
    // Clipping records are counted before their contents are checked, so refused ones count too.
    if (isClipping(record.type) && ++clipRecords > MaxClipRecords)
        return false;

    switch (record.type) {
    case SaveDC:
        if (saveDepth >= MaxSaveDepth)
            return false;
        ++saveDepth;
        return true;
    case RestoreDC: {
        // Only levels back from the current one, of which there are enough.
        const qint32 relative = record.signedAt(8);
        // After two saves, -2 is kept and brings the depth to 0, while -3 is dropped. The value is
        // widened before it is negated because the lowest 32-bit number has no positive
        // counterpart.
        if (relative >= 0 || -qint64(relative) > saveDepth)
            return false;
        saveDepth += relative;
        return true;
    }
    case SelectObject:
    case DeleteObject:
    case SelectPalette:
        return isObject(record.at(8));
    case CreatePen:
    case CreateBrushIndirect:
    case ExtCreateFontIndirectW:
    case ResizePalette:
        return isHandle(record.at(8));
    case CreatePalette:
        // The number of entries is a 16-bit field at 14, with four bytes per entry from 16 on.
        return isHandle(record.at(8)) && record.holds(16, qFromLittleEndian<quint16>(record.bytes + 14), 4);
    case SetPaletteEntries:
        return isHandle(record.at(8)) && record.holds(20, record.at(16), 4);
    case CreateMonoBrush:
    case CreateDIBPatternBrushPt:
        return isHandle(record.at(8)) && bitmapFits(record, 16, false);
    case ExtCreatePen:
        // The pen's style entries follow the fixed part, their number at 48. Its bitmap is
        // optional, as only pattern pens have one.
        return isHandle(record.at(8)) && record.holds(52, record.at(48), 4) && bitmapFits(record, 12, true);
    case PolyBezier:
    case Polygon:
    case Polyline:
    case PolyBezierTo:
    case PolylineTo:
    case PolyBezier16:
    case Polygon16:
    case Polyline16:
    case PolyBezierTo16:
    case PolylineTo16:
    case PolyDraw:
    case PolyDraw16:
        return pointsFit(record);
    case PolyPolyline:
    case PolyPolygon:
        return polyPointsFit(record, 8);
    case PolyPolyline16:
    case PolyPolygon16:
        return polyPointsFit(record, 4);
    case ExtTextOutA:
    case ExtTextOutW:
        return textFits(record);
    case FillRgn:
        // The three region cases differ in where the data starts: the brush number, and for
        // FrameRgn the frame's width and height as well, come before it.
        return isObject(record.at(28)) && regionFits(record, 32, record.at(24));
    case FrameRgn:
        return isObject(record.at(28)) && regionFits(record, 40, record.at(24));
    case InvertRgn:
    case PaintRgn:
        return regionFits(record, 28, record.at(24));
    case ExtSelectClipRgn:
        // No region data sets the clipping back to the whole picture.
        return record.at(8) == 0 || regionFits(record, 16, record.at(8));
    case BitBlt:
    case StretchBlt:
    case AlphaBlend:
    case TransparentBlt:
        // BitBlt and StretchBlt can fill with the brush alone and so need no source bitmap; the
        // other two have nothing to draw without one.
        return bitmapFits(record, 84, record.type == BitBlt || record.type == StretchBlt);
    case MaskBlt:
        // The second group of four fields describes the mask, which may be missing just like the
        // source.
        return bitmapFits(record, 84, true) && bitmapFits(record, 112, true);
    case PlgBlt:
        return bitmapFits(record, 96, true) && bitmapFits(record, 124, true);
    case SetDIBitsToDevice:
    case StretchDIBits:
        return bitmapFits(record, 48, false);
    case GradientFill:
        return gradientFits(record);
    // These records have only fixed fields, which the size check above has covered.
    default:
        return true;
    }
}

// Builds the 20-byte end record for the copy. The walk stops at the file's own end record or at
// the first broken one, so the copy cannot count on having one. The last field repeats the
// record's size, as the format requires.
QByteArray endRecord()
{
    QByteArray bytes(20, '\0');
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<quint32>(EndOfFile, out);
    qToLittleEndian<quint32>(20, out + 4);
    qToLittleEndian<quint32>(16, out + 12);  // where the (empty) palette would be
    qToLittleEndian<quint32>(20, out + 16);
    return bytes;
}

// Writes a 32-bit field of the copy.
void putLong(QByteArray &bytes, int at, quint32 value)
{
    // A field that would lie outside the copy is left unwritten.
    if (at >= 0 && at + 4 <= bytes.size())
        qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Does not check the offset; the constructor calls it only once the copy holds a header of at
// least 88 bytes.
qint32 longAt(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

QRectF rectangleAt(const QByteArray &bytes, int at)
{
    const char *p = bytes.constData() + at;
    const qint32 left = qFromLittleEndian<qint32>(p);
    const qint32 top = qFromLittleEndian<qint32>(p + 4);
    const qint32 right = qFromLittleEndian<qint32>(p + 8);
    const qint32 bottom = qFromLittleEndian<qint32>(p + 12);
    // The corners become floating point before any subtraction, so extreme coordinates cannot
    // overflow. Width and height may come out zero or negative, which the constructor tests for.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

VLMEmfInfo::VLMEmfInfo(const QByteArray &bytes)
{
    if (bytes.size() < HeaderBytes || bytes.size() > MaxBytes
        || qFromLittleEndian<quint32>(bytes.constData()) != Header || bytes.mid(40, 4) != " EMF")
        return;
    // The header may be longer than 88 bytes, but it must end within the file and on a multiple of
    // four, as the first record starts there.
    const qint64 headerSize = qFromLittleEndian<quint32>(bytes.constData() + 4);
    if (headerSize < HeaderBytes || headerSize > bytes.size() || headerSize % 4 != 0)
        return;

    // The copy keeps the header without its description and pixel format,
    // which only name things and which the converter reads carelessly.
    data = bytes.left(int(headerSize));
    putLong(data, 60, 0);
    putLong(data, 64, 0);
    // Shorter headers do not have the pixel format fields.
    if (headerSize >= 100) {
        putLong(data, 88, 0);
        putLong(data, 92, 0);
    }

    // The header's number of object handles, against which the walk checks object numbers.
    RecordWalk walk(qFromLittleEndian<quint16>(bytes.constData() + 56));
    // The header counts as the first record.
    int records = 1;
    qint64 at = headerSize;
    // Eight bytes are the least that hold a record's type and size.
    while (at + 8 <= bytes.size() && records < MaxRecords) {
        Record record;
        record.bytes = reinterpret_cast<const uchar *>(bytes.constData() + at);
        record.type = qFromLittleEndian<quint32>(record.bytes);
        record.size = qFromLittleEndian<quint32>(record.bytes + 4);
        // A bad size ends the walk, since the next record could not be found, and a size of zero
        // would never move on. What was kept until then stays. A record that keeps() refuses is
        // merely skipped.
        if (record.size < 8 || record.size % 4 != 0 || record.size > bytes.size() - at || record.type == EndOfFile
            || record.type == Header)
            break;
        at += record.size;
        if (walk.keeps(record)) {
            data.append(reinterpret_cast<const char *>(record.bytes), int(record.size));
            ++records;
        }
    }
    data.append(endRecord());
    ++records;
    // Taken before the padding is added, so the header's total leaves the padding out. A header of
    // 88 bytes with kept records of 12 and 16 gives 88 + 28 + 20 = 136 bytes in 4 records.
    length = data.size();
    putLong(data, 48, quint32(length));
    putLong(data, 52, quint32(records));
    // The converter reads a little past a record it trusts; zeros there.
    data.append(QByteArray(64, '\0'));

    // The frame is in hundredths of a millimetre; the bounds, in the
    // reference device's pixels, stand in for a frame with no area.
    const QRectF bounds = rectangleAt(data, 8);
    QRectF hundredths = rectangleAt(data, 24);
    const double deviceWidth = longAt(data, 72);
    const double deviceHeight = longAt(data, 76);
    const double millimetreWidth = longAt(data, 80);
    const double millimetreHeight = longAt(data, 84);
    // Guards the divisions below against a device size of zero.
    const bool deviceKnown = deviceWidth > 0 && deviceHeight > 0 && millimetreWidth > 0 && millimetreHeight > 0;
    if (hundredths.width() > 0 && hundredths.height() > 0 && deviceKnown) {
        // An inch has 2540 hundredths of a millimetre.
        size = QSize(VLMMetafileFormat::pixels(hundredths.width(), 2540),
                     VLMMetafileFormat::pixels(hundredths.height(), 2540));
        // Device pixels per hundredth of a millimetre. A device of 960 pixels over 254 mm gives
        // 960 / 25400, so a frame 2540 wide becomes 96 pixels.
        const double sx = deviceWidth / (millimetreWidth * 100);
        const double sy = deviceHeight / (millimetreHeight * 100);
        frame = QRectF(QPointF(hundredths.left() * sx, hundredths.top() * sy),
                       QPointF(hundredths.right() * sx, hundredths.bottom() * sy));
    } else if (bounds.width() > 0 && bounds.height() > 0) {
        // Without a usable frame or device size, the bounds are taken at 96 pixels to the inch.
        size = QSize(VLMMetafileFormat::pixels(bounds.width(), 96), VLMMetafileFormat::pixels(bounds.height(), 96));
        frame = bounds;
    } else {
        // Neither rectangle has an area, so there is no size to draw at.
        return;
    }
    // The frame is given relative to the top left corner of the bounds. With bounds starting at 10
    // and a frame at 4, its left edge becomes -6; a frame taken from the bounds starts at 0, 0.
    frame.translate(-bounds.topLeft());
    valid = true;
}
