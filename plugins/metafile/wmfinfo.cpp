#include "wmfinfo.h"

#include "metafileformat.h"
#include "metafilelimits.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace VLMMetafileLimits;
using VLMMetafileFormat::pixels;

// Record functions, as the metafile format numbers them.
enum Function : quint16 {
    EndOfFile = 0x0000,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    SetTextCharExtra = 0x0108,
    RestoreDC = 0x0127,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DIBCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetTextJustification = 0x020A,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRgn = 0x0220,
    FillRegion = 0x0228,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    PolygonRecord = 0x0324,
    PolylineRecord = 0x0325,
    ScaleWindowExt = 0x0410,
    ScaleViewportExt = 0x0412,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    EllipseRecord = 0x0418,
    FloodFill = 0x0419,
    RectangleRecord = 0x041B,
    SetPixel = 0x041F,
    FrameRegion = 0x0429,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    ExtFloodFill = 0x0548,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    ArcRecord = 0x0817,
    PieRecord = 0x081A,
    ChordRecord = 0x0830,
    DIBBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DIBStretchBlt = 0x0B41,
    SetDIBToDev = 0x0D33,
    StretchDIB = 0x0F43,
};

enum MapMode : quint16 {
    TextMode = 1,
    TwipsMode = 6,
    IsotropicMode = 7,
    AnisotropicMode = 8,
};

// What the library keeps in each slot of its object table.
enum ObjectKind : quint8 {
    EmptySlot,
    PenObject,
    BrushObject,
    FontObject,
    PaletteObject,
    RegionObject,
};

constexpr int PlaceableHeaderBytes = 22;
constexpr int HeaderBytes = 18;
constexpr int RecordHeaderWords = 3;

struct Record
{
    quint16 function = 0;
    const uchar *bytes = nullptr;  // the whole record
    qint64 words = 0;              // parameter words

    quint16 at(qint64 index) const { return qFromLittleEndian<quint16>(bytes + 6 + 2 * index); }
    qint16 signedAt(qint64 index) const { return qint16(at(index)); }
};

// The fewest parameter words the library reads from a record.
qint64 minimumWords(quint16 function)
{
    switch (function) {
    case SetBkMode:
    case SetMapMode:
    case SetRop2:
    case SetPolyFillMode:
    case SetStretchBltMode:
    case SetTextCharExtra:
    case RestoreDC:
    case InvertRegion:
    case PaintRegion:
    case SelectClipRegion:
    case SelectObject:
    case SetTextAlign:
    case DeleteObject:
    case PolygonRecord:
    case PolylineRecord:
    case TextOut:
    case PolyPolygon:
        return 1;
    case SetBkColor:
    case SetTextColor:
    case SetTextJustification:
    case SetWindowOrg:
    case SetWindowExt:
    case SetViewportOrg:
    case SetViewportExt:
    case OffsetWindowOrg:
    case OffsetViewportOrg:
    case LineTo:
    case MoveTo:
    case OffsetClipRgn:
    case FillRegion:
    case DIBCreatePatternBrush:
        return 2;
    case ScaleWindowExt:
    case ScaleViewportExt:
    case ExcludeClipRect:
    case IntersectClipRect:
    case EllipseRecord:
    case RectangleRecord:
    case SetPixel:
    case FrameRegion:
    case ExtTextOut:
    case CreateBrushIndirect:
        return 4;
    case CreatePenIndirect:
        return 5;
    case RoundRect:
    case PatBlt:
    case CreateRegion:
        return 6;
    case ArcRecord:
    case PieRecord:
    case ChordRecord:
    case DIBBitBlt:
        return 8;
    case CreateFontIndirect:
    case SetDIBToDev:
        return 9;
    case DIBStretchBlt:
        return 10;
    case StretchDIB:
        return 11;
    default:
        return 0;
    }
}

bool isDrawing(quint16 function)
{
    switch (function) {
    case LineTo:
    case ArcRecord:
    case EllipseRecord:
    case PieRecord:
    case ChordRecord:
    case RectangleRecord:
    case RoundRect:
    case PatBlt:
    case SetPixel:
    case TextOut:
    case ExtTextOut:
    case PolygonRecord:
    case PolylineRecord:
    case PolyPolygon:
    case FillRegion:
    case FrameRegion:
    case InvertRegion:
    case PaintRegion:
    case SetDIBToDev:
    case DIBBitBlt:
    case DIBStretchBlt:
    case StretchDIB:
        return true;
    default:
        return false;
    }
}

bool isClipping(quint16 function)
{
    return function == ExcludeClipRect || function == IntersectClipRect || function == OffsetClipRgn
        || function == SelectClipRegion;
}

QByteArray recordBytes(quint16 function, const std::vector<quint16> &parameters)
{
    QByteArray bytes(int(RecordHeaderWords + parameters.size()) * 2, '\0');
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<quint32>(quint32(RecordHeaderWords + parameters.size()), out);
    qToLittleEndian<quint16>(function, out + 4);
    for (size_t i = 0; i < parameters.size(); ++i)
        qToLittleEndian<quint16>(parameters[i], out + 6 + 2 * i);
    return bytes;
}

// A hollow brush: it stands in for a brush the library cannot make, so that
// the objects after it keep their numbers.
QByteArray hollowBrushRecord()
{
    return recordBytes(CreateBrushIndirect, {1, 0, 0, 0});
}

// A region without rectangles, standing in for one over the limits.
QByteArray emptyRegionRecord()
{
    return recordBytes(CreateRegion, std::vector<quint16>(11, 0));
}

// Walks the records once, deciding for each whether the copy keeps it.
class RecordWalk
{
public:
    enum Decision { Keep, Drop, Replace };

    Decision check(const Record &record, QByteArray *replacement);
    void noteWindow(const Record &record);
    int objectSlots() const { return int(objects.size()); }

    bool excludesClip = false;

    // The state at the first drawing record, or at the end.
    bool drawingSeen = false;
    quint16 mapMode = TextMode;
    bool windowExtentSet = false;
    bool windowOriginSet = false;
    double windowWidth = 0;
    double windowHeight = 0;
    qint64 bitmapPixels = 0;

private:
    bool create(ObjectKind kind);
    bool isObject(quint16 index, ObjectKind kind) const
    {
        return index < objects.size() && objects[index] == kind;
    }
    bool regionFits(const Record &record);
    bool pointsFit(const Record &record);
    bool textFits(const Record &record);
    bool bitmapFits(const Record &record, qint64 offset);
    bool isSelected(int slot) const;
    QByteArray stateRecords() const;
    Decision restore(const Record &record, QByteArray *replacement);

    // A drawing state as the metafile sets it. The objects are slots; the
    // library points at them, so a selected object is never deleted (its
    // slot would be reused while still pointed at). The attributes are
    // parameter words of their records, at the format's defaults.
    struct DeviceState
    {
        int pen = -1;
        int brush = -1;
        int font = -1;
        quint16 textAlign = 0;
        quint16 textColour[2] = {0, 0};
        quint16 background[2] = {0xFFFF, 0x00FF};
        quint16 backgroundMode = 2;
        quint16 fillMode = 1;
        quint16 rop2 = 13;
    };

    std::vector<ObjectKind> objects;
    DeviceState state;
    std::vector<DeviceState> saved;
    int clipRecords = 0;
    qint64 points = 0;
    qint64 textCharacters = 0;
    qint64 regionRectangles = 0;
};

bool RecordWalk::create(ObjectKind kind)
{
    // The library fills the lowest free slot, as the format prescribes, and
    // selects a new pen, brush or font at once.
    auto free = std::find(objects.begin(), objects.end(), EmptySlot);
    if (free == objects.end()) {
        if (int(objects.size()) >= MaxObjects)
            return false;
        free = objects.insert(objects.end(), EmptySlot);
    }
    *free = kind;
    const int slot = int(free - objects.begin());
    if (kind == PenObject)
        state.pen = slot;
    else if (kind == BrushObject)
        state.brush = slot;
    else if (kind == FontObject)
        state.font = slot;
    return true;
}

bool RecordWalk::isSelected(int slot) const
{
    const auto holds = [slot](const DeviceState &s) { return s.pen == slot || s.brush == slot || s.font == slot; };
    return holds(state) || std::any_of(saved.begin(), saved.end(), holds);
}

// The library's text alignment for the metafile's (see textAlignment()).
QByteArray textAlignRecord(quint16 align)
{
    return recordBytes(SetTextAlign, {quint16(24 | (align & 1) | ((align & 0x1F) << VLMWmfInfo::TextAlignShift))});
}

// The library starts each saved state afresh with default colours, modes
// and alignment, where a saved state carries them on; these records set
// them again.
QByteArray RecordWalk::stateRecords() const
{
    return textAlignRecord(state.textAlign) + recordBytes(SetTextColor, {state.textColour[0], state.textColour[1]})
        + recordBytes(SetBkColor, {state.background[0], state.background[1]})
        + recordBytes(SetBkMode, {state.backgroundMode}) + recordBytes(SetPolyFillMode, {state.fillMode})
        + recordBytes(SetRop2, {state.rop2});
}

// The library restores one level whatever the record asks, and gives up
// when there is none: a restore of several levels becomes as many records
// of one. A negative number counts back from the current level, a positive
// one names the level.
RecordWalk::Decision RecordWalk::restore(const Record &record, QByteArray *replacement)
{
    const qint64 asked = record.signedAt(0);
    const qint64 depth = qint64(saved.size());
    const qint64 levels = asked < 0 ? -asked : depth - asked + 1;
    if (asked == 0 || levels < 1 || levels > depth)
        return Drop;
    replacement->clear();
    for (qint64 i = 0; i < levels; ++i) {
        *replacement += recordBytes(RestoreDC, {0xFFFF});
        state = saved.back();
        saved.pop_back();
    }
    return Replace;
}

bool RecordWalk::pointsFit(const Record &record)
{
    qint64 count = 0;
    qint64 used = 1;
    if (record.function == PolyPolygon) {
        const qint64 polygons = record.at(0);
        if (polygons == 0 || 1 + polygons > record.words)
            return false;
        for (qint64 i = 0; i < polygons; ++i)
            count += record.at(1 + i);
        used += polygons;
        // The library adds the counts up in 16 bits.
        if (count > 0xFFFF)
            return false;
    } else {
        count = record.at(0);
        if (count == 0)
            return false;
    }
    points += count;
    return used + 2 * count <= record.words && points <= MaxPoints;
}

bool RecordWalk::textFits(const Record &record)
{
    qint64 length = 0;
    qint64 needed = 0;
    if (record.function == TextOut) {
        length = record.at(0);
        needed = 1 + (length + 1) / 2 + 2;
    } else {
        length = record.at(2);
        // Any option makes the library read a rectangle before the string.
        needed = (record.at(3) ? 8 : 4) + (length + 1) / 2;
    }
    textCharacters += length;
    return needed <= record.words && textCharacters <= MaxTextCharacters;
}

// A region record: a header of 11 words, then bands of a count, a top, a
// bottom, count x coordinates and the count again.
bool RecordWalk::regionFits(const Record &record)
{
    const qint64 bands = record.at(5);
    qint64 index = 11;
    qint64 rectangles = 0;
    for (qint64 band = 0; band < bands; ++band) {
        if (index >= record.words)
            return false;
        const qint64 count = record.at(index);
        if (count % 2 != 0 || index + count + 3 >= record.words || record.at(index + count + 3) != count)
            return false;
        rectangles += count / 2;
        index += count + 4;
        if (rectangles > MaxRegionRectangles)
            return false;
    }
    regionRectangles += rectangles;
    return regionRectangles <= MaxTotalRegionRectangles;
}

// The bitmap itself is checked where it is decoded; here only its declared
// size counts against the picture's share.
bool RecordWalk::bitmapFits(const Record &record, qint64 offset)
{
    const qint64 bytes = (record.words - offset) * 2;
    if (bytes < 16)
        return false;
    const uchar *header = record.bytes + 6 + 2 * offset;
    const quint32 headerSize = qFromLittleEndian<quint32>(header);
    qint64 width = 0;
    qint64 height = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(header + 4);
        height = qFromLittleEndian<quint16>(header + 6);
    } else {
        width = std::abs(qint64(qFromLittleEndian<qint32>(header + 4)));
        height = std::abs(qint64(qFromLittleEndian<qint32>(header + 8)));
    }
    if (width * height > MaxBitmapPixels)
        return false;
    bitmapPixels += width * height;
    return bitmapPixels <= MaxTotalBitmapPixels;
}

void RecordWalk::noteWindow(const Record &record)
{
    if (drawingSeen)
        return;
    switch (record.function) {
    case SetMapMode:
        mapMode = record.at(0);
        break;
    case SetWindowOrg:
        windowOriginSet = true;
        break;
    case SetWindowExt:
        windowExtentSet = true;
        windowHeight = record.signedAt(0);
        windowWidth = record.signedAt(1);
        break;
    default:
        break;
    }
}

RecordWalk::Decision RecordWalk::check(const Record &record, QByteArray *replacement)
{
    const quint16 function = record.function;
    if (record.words < minimumWords(function))
        return Drop;
    if (isClipping(function) && ++clipRecords > MaxClipRecords)
        return Drop;
    if (function == ExcludeClipRect)
        excludesClip = true;

    switch (function) {
    case SetMapMode:
        // The library gives up on a mode it does not know.
        if (record.at(0) < TextMode || record.at(0) > AnisotropicMode)
            return Drop;
        break;
    case SetWindowExt:
    case SetViewportExt:
        // The library divides by extents.
        if (record.at(0) == 0 || record.at(1) == 0)
            return Drop;
        break;
    case ScaleWindowExt:
    case ScaleViewportExt:
        return Drop;  // rare, and a scale can make an extent zero
    case SaveDC:
        if (int(saved.size()) >= MaxSaveDepth)
            return Drop;
        saved.push_back(state);
        *replacement = recordBytes(SaveDC, {}) + stateRecords();
        return Replace;
    case RestoreDC:
        return restore(record, replacement);
    case SetTextAlign:
        state.textAlign = record.at(0);
        *replacement = textAlignRecord(state.textAlign);
        return Replace;
    case SetTextColor:
        state.textColour[0] = record.at(0);
        state.textColour[1] = record.at(1);
        break;
    case SetBkColor:
        state.background[0] = record.at(0);
        state.background[1] = record.at(1);
        break;
    case SetBkMode:
        state.backgroundMode = record.at(0);
        break;
    case SetPolyFillMode:
        state.fillMode = record.at(0);
        break;
    case SetRop2:
        state.rop2 = record.at(0);
        break;
    case PolygonRecord:
    case PolylineRecord:
    case PolyPolygon:
        if (!pointsFit(record))
            return Drop;
        break;
    case TextOut:
    case ExtTextOut:
        if (!textFits(record))
            return Drop;
        break;
    case FloodFill:
    case ExtFloodFill:
        return Drop;  // flood fills are not drawn
    case SetDIBToDev:
        if (!bitmapFits(record, 9))
            return Drop;
        break;
    case StretchDIB:
        if (!bitmapFits(record, 11))
            return Drop;
        break;
    case DIBStretchBlt:
        if (!bitmapFits(record, 10))
            return Drop;
        break;
    case DIBBitBlt:
        // With exactly 9 words it fills with the brush and has no bitmap.
        if (record.words != 9 && !bitmapFits(record, 8))
            return Drop;
        break;
    case SelectObject: {
        const quint16 slot = record.at(0);
        if (slot >= objects.size())
            return Drop;
        if (objects[slot] == PenObject)
            state.pen = slot;
        else if (objects[slot] == BrushObject)
            state.brush = slot;
        else if (objects[slot] == FontObject)
            state.font = slot;
        break;
    }
    case SelectClipRegion:
        if (record.at(0) >= objects.size())
            return Drop;
        break;
    case DeleteObject:
        if (record.at(0) >= objects.size() || isSelected(record.at(0)))
            return Drop;
        objects[record.at(0)] = EmptySlot;
        break;
    case FillRegion:
    case FrameRegion:
        if (!isObject(record.at(0), RegionObject) || !isObject(record.at(1), BrushObject))
            return Drop;
        break;
    case InvertRegion:
    case PaintRegion:
        if (!isObject(record.at(0), RegionObject))
            return Drop;
        break;
    case CreatePenIndirect:
        return create(PenObject) ? Keep : Drop;
    case CreateBrushIndirect:
        return create(BrushObject) ? Keep : Drop;
    case CreateFontIndirect:
        return create(FontObject) ? Keep : Drop;
    case CreatePalette:
        return create(PaletteObject) ? Keep : Drop;
    case DIBCreatePatternBrush:
        if (!create(BrushObject))
            return Drop;
        if (bitmapFits(record, 2))
            return Keep;
        *replacement = hollowBrushRecord();
        return Replace;
    case CreatePatternBrush:
        // The library has no such record but the format makes an object of
        // it; a hollow brush in its place keeps the numbers of later objects.
        if (!create(BrushObject))
            return Drop;
        *replacement = hollowBrushRecord();
        return Replace;
    case CreateRegion:
        if (!create(RegionObject))
            return Drop;
        if (regionFits(record))
            return Keep;
        *replacement = emptyRegionRecord();
        return Replace;
    default:
        break;
    }
    return Keep;
}

// Writes a field of the copy.
template <typename T>
void put(QByteArray &bytes, qint64 at, T value)
{
    if (at >= 0 && at + qint64(sizeof(T)) <= bytes.size())
        qToLittleEndian<T>(value, bytes.data() + at);
}

quint16 wordAt(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

VLMWmfInfo::VLMWmfInfo(const QByteArray &bytes)
{
    if (bytes.size() > MaxBytes)
        return;
    qint64 headerAt = 0;
    double unitsPerInch = 0;
    const bool placeable = bytes.startsWith(QByteArray::fromRawData("\xD7\xCD\xC6\x9A", 4));
    if (placeable) {
        headerAt = PlaceableHeaderBytes;
        if (bytes.size() < headerAt + HeaderBytes)
            return;
        const qint16 left = qint16(wordAt(bytes, 6));
        const qint16 top = qint16(wordAt(bytes, 8));
        const qint16 right = qint16(wordAt(bytes, 10));
        const qint16 bottom = qint16(wordAt(bytes, 12));
        unitsPerInch = wordAt(bytes, 14);
        box = QRectF(left, top, double(right) - left, double(bottom) - top);
    }
    if (bytes.size() < headerAt + HeaderBytes || wordAt(bytes, headerAt + 2) != 9)
        return;
    const quint16 type = wordAt(bytes, headerAt);
    if (type != 1 && type != 2)
        return;

    data = bytes.left(int(headerAt + HeaderBytes));
    // The library's alignment starts as the metafile's default, top left.
    data.append(textAlignRecord(0));
    RecordWalk walk;
    // The records the copy puts in have at most 11 parameters.
    qint64 largest = RecordHeaderWords + 11;
    int records = 0;
    qint64 at = headerAt + HeaderBytes;
    while (at + RecordHeaderWords * 2 <= bytes.size() && records < MaxRecords) {
        Record record;
        record.bytes = reinterpret_cast<const uchar *>(bytes.constData() + at);
        const qint64 words = qFromLittleEndian<quint32>(record.bytes);
        record.function = qFromLittleEndian<quint16>(record.bytes + 4);
        if (words < RecordHeaderWords || words > (bytes.size() - at) / 2)
            break;
        if (words == RecordHeaderWords && record.function == EndOfFile)
            break;
        record.words = words - RecordHeaderWords;
        at += words * 2;
        ++records;

        QByteArray replacement;
        switch (walk.check(record, &replacement)) {
        case RecordWalk::Keep:
            data.append(reinterpret_cast<const char *>(record.bytes), int(words * 2));
            largest = std::max(largest, words);
            break;
        case RecordWalk::Replace:
            data.append(replacement);
            break;
        case RecordWalk::Drop:
            continue;
        }
        walk.noteWindow(record);
        if (isDrawing(record.function))
            walk.drawingSeen = true;
    }
    data.append(recordBytes(EndOfFile, {}));
    // The library leaves a rectangle out of no clipping region as out of
    // nothing, which leaves nothing; a clipping region of the whole
    // coordinate space set first gives it something to cut.
    if (walk.excludesClip)
        data.insert(int(headerAt + HeaderBytes),
                    recordBytes(IntersectClipRect, {0x7FFF, 0x7FFF, 0x8000, 0x8000}));

    // The header now tells the truth about the copy: its size in words, one
    // object slot more than are ever filled (the library looks one slot
    // past a full table), and its largest record.
    put<quint32>(data, headerAt + 6, quint32(data.size() - headerAt) / 2);
    put<quint16>(data, headerAt + 10, quint16(walk.objectSlots() + 1));
    put<quint32>(data, headerAt + 12, quint32(largest - RecordHeaderWords));
    declaredBitmapPixels = walk.bitmapPixels;

    if (placeable) {
        // The library divides by the units per inch; 1440 is what writers
        // mean when they leave it out.
        if (unitsPerInch == 0) {
            unitsPerInch = 1440;
            put<quint16>(data, 14, 1440);
        }
        originSet = walk.windowOriginSet;
        textUnits = false;
        if (box.width() != 0 && box.height() != 0) {
            frameMapping = walk.windowExtentSet ? FollowWindow : PlaceableBox;
            size = QSize(pixels(box.width(), unitsPerInch), pixels(box.height(), unitsPerInch));
        }
    } else if ((walk.mapMode == TextMode || walk.mapMode >= IsotropicMode) && walk.windowExtentSet) {
        // The window's units have no stated size: small windows are taken
        // to be in points and large ones in twips.
        frameMapping = FollowWindow;
        const double area = std::abs(walk.windowWidth * walk.windowHeight);
        const double unitsPerInch = area < 1024.0 * 1024.0 ? 72 : 1440;
        size = QSize(pixels(walk.windowWidth, unitsPerInch), pixels(walk.windowHeight, unitsPerInch));
    } else {
        textUnits = walk.mapMode == TextMode;
    }
    valid = true;
}

QSize VLMWmfInfo::deviceBoxSize(const QRectF &bounds) const
{
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return QSize();
    // The library's device units are points, except in text mode, where
    // they are the metafile's own units.
    double unitsPerInch = 72;
    if (textUnits && std::abs(bounds.width() * bounds.height()) >= 1024.0 * 1024.0)
        unitsPerInch = 1440;
    return QSize(pixels(bounds.width(), unitsPerInch), pixels(bounds.height(), unitsPerInch));
}
