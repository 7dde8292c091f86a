// What a Windows metafile holds before it is drawn: its header, its frame
// and size, and a checked copy of its records for the metafile library.
#ifndef VLM_WMFINFO_H
#define VLM_WMFINFO_H

#include <QByteArray>
#include <QRectF>
#include <QSize>

class VLMWmfInfo
{
public:
    // What maps onto the picture's rectangle when it is drawn.
    enum Mapping {
        FollowWindow,  // the window in force, set by the metafile's own records
        PlaceableBox,  // the box of the placeable header, in logical units
        DeviceBox,     // the bounds of everything drawn, found by a scan
    };

    // Reads the header and walks the records. Records that break a limit
    // or that the library would fail on are left out of the copy (an object
    // record is replaced by an empty one, so that object numbers stay), the
    // copy ends at the first broken or end record, and its header states
    // the true object count and largest record.
    explicit VLMWmfInfo(const QByteArray &bytes);

    bool isValid() const { return valid; }
    const QByteArray &playData() const { return data; }
    Mapping mapping() const { return frameMapping; }
    // The placeable header's box, in logical units.
    QRectF placeableBox() const { return box; }
    // Whether the metafile sets its own window origin before drawing, which
    // then places the placeable box.
    bool originSetByFile() const { return originSet; }
    // The size at 96 dpi from the placeable header or the window; invalid
    // when the frame is the bounds of the drawing (DeviceBox).
    QSize frameSize() const { return size; }
    // The size at 96 dpi of drawing bounds given in the library's device
    // units.
    QSize deviceBoxSize(const QRectF &bounds) const;
    // The declared size of all bitmaps, in pixels.
    qint64 bitmapPixels() const { return declaredBitmapPixels; }

    // The copy hands the library every text alignment as baseline-left,
    // where its own guesses are rough (it centres right-aligned text and
    // takes bottom for baseline), and keeps the metafile's alignment flags
    // (update, horizontal, vertical: the low 5 bits) above bit 10, where
    // textAlignment() finds them in the library's drawing state.
    static constexpr int TextAlignShift = 10;
    static int textAlignment(quint16 libraryValue) { return (libraryValue >> TextAlignShift) & 0x1F; }

private:
    bool valid = false;
    QByteArray data;
    Mapping frameMapping = DeviceBox;
    QRectF box;
    bool originSet = false;
    bool textUnits = true;  // device units are logical units of unknown size
    QSize size;
    qint64 declaredBitmapPixels = 0;
};

#endif
