// Small Windows and enhanced metafiles written record by record, for the
// metafile plug-in's tests.
#ifndef VLM_METAFILEBUILDER_H
#define VLM_METAFILEBUILDER_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QVector>
#include <QtEndian>

#include <initializer_list>

// Little-endian fields appended one after the other.
class ByteWriter
{
public:
    ByteWriter &word(int value)
    {
        char bytes[2];
        qToLittleEndian<quint16>(quint16(value), bytes);
        data.append(bytes, 2);
        return *this;
    }
    ByteWriter &dword(qint64 value)
    {
        char bytes[4];
        qToLittleEndian<quint32>(quint32(value), bytes);
        data.append(bytes, 4);
        return *this;
    }
    ByteWriter &words(std::initializer_list<int> values)
    {
        for (int value : values)
            word(value);
        return *this;
    }
    ByteWriter &bytes(const QByteArray &raw)
    {
        data.append(raw);
        return *this;
    }
    ByteWriter &padTo(int multiple)
    {
        while (data.size() % multiple != 0)
            data.append('\0');
        return *this;
    }
    QByteArray data;
};

// A bottom-up 24-bit bitmap with its information header, as metafiles embed
// them; row 0 of the image is the top.
inline QByteArray dibBytes(const QImage &image)
{
    ByteWriter w;
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    w.dword(40).dword(image.width()).dword(image.height()).word(1).word(24).dword(0).dword(stride * image.height());
    w.dword(3780).dword(3780).dword(0).dword(0);
    for (int y = image.height() - 1; y >= 0; --y) {
        const int start = w.data.size();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            w.data.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
        }
        while (w.data.size() - start < stride)
            w.data.append('\0');
    }
    return w.data;
}

// The parameter words of a colour reference: red and green, then blue.
inline int lowColour(const QColor &c)
{
    return c.red() | (c.green() << 8);
}

// A Windows metafile: records of 16-bit parameters, a placeable header when
// a box is given, and a header whose counts match the records.
class WmfBuilder
{
public:
    enum Function {
        SaveDC = 0x001E,
        SetBkMode = 0x0102,
        SetMapMode = 0x0103,
        SetRop2 = 0x0104,
        SetPolyFillMode = 0x0106,
        RestoreDC = 0x0127,
        PaintRegion = 0x012B,
        SelectObject = 0x012D,
        SetTextAlign = 0x012E,
        DIBCreatePatternBrush = 0x0142,
        DeleteObject = 0x01F0,
        SetTextColor = 0x0209,
        SetWindowOrg = 0x020B,
        SetWindowExt = 0x020C,
        LineTo = 0x0213,
        MoveTo = 0x0214,
        FillRegion = 0x0228,
        CreatePenIndirect = 0x02FA,
        CreateFontIndirect = 0x02FB,
        CreateBrushIndirect = 0x02FC,
        Polygon = 0x0324,
        Polyline = 0x0325,
        ExcludeClipRect = 0x0415,
        IntersectClipRect = 0x0416,
        Ellipse = 0x0418,
        Rectangle = 0x041B,
        TextOut = 0x0521,
        PolyPolygon = 0x0538,
        RoundRect = 0x061C,
        PatBlt = 0x061D,
        CreateRegion = 0x06FF,
        Arc = 0x0817,
        Pie = 0x081A,
        Chord = 0x0830,
        DIBStretchBlt = 0x0B41,
    };

    // A placeable header: the box in logical units and how many make an inch.
    WmfBuilder &placeable(int left, int top, int right, int bottom, int unitsPerInch)
    {
        ByteWriter w;
        w.dword(0x9AC6CDD7).word(0).words({left, top, right, bottom, unitsPerInch}).dword(0);
        quint16 checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= qFromLittleEndian<quint16>(w.data.constData() + 2 * i);
        w.word(checksum);
        box = w.data;
        return *this;
    }
    WmfBuilder &record(int function, const QVector<int> &parameters, const QByteArray &tail = QByteArray())
    {
        ByteWriter w;
        for (int p : parameters)
            w.word(p);
        w.bytes(tail).padTo(2);
        return raw(function, w.data);
    }
    WmfBuilder &raw(int function, const QByteArray &parameters)
    {
        const qint64 words = 3 + parameters.size() / 2;
        ByteWriter w;
        w.dword(words).word(function).bytes(parameters);
        body.append(w.data);
        largest = qMax(largest, words);
        if (function == CreatePenIndirect || function == CreateBrushIndirect || function == CreateFontIndirect
            || function == CreateRegion || function == DIBCreatePatternBrush)
            ++objects;
        return *this;
    }

    WmfBuilder &window(int width, int height, int x = 0, int y = 0)
    {
        return record(SetWindowOrg, {y, x}).record(SetWindowExt, {height, width});
    }
    WmfBuilder &pen(const QColor &c, int width = 1, int style = 0)
    {
        return record(CreatePenIndirect, {style, width, 0, lowColour(c), c.blue()});
    }
    WmfBuilder &noPen() { return pen(Qt::black, 1, 5); }
    WmfBuilder &brush(const QColor &c, int style = 0, int hatch = 0)
    {
        return record(CreateBrushIndirect, {style, lowColour(c), c.blue(), hatch});
    }
    WmfBuilder &rectangle(int left, int top, int right, int bottom)
    {
        return record(Rectangle, {bottom, right, top, left});
    }
    // Arcs, pies and chords: the bounding box, then the start and end points.
    WmfBuilder &arc(int function, const QRect &r, const QPoint &start, const QPoint &end)
    {
        return record(function, {end.y(), end.x(), start.y(), start.x(), r.bottom() + 1, r.right() + 1, r.top(), r.left()});
    }
    WmfBuilder &points(int function, const QVector<QPoint> &points)
    {
        QVector<int> parameters{int(points.size())};
        for (const QPoint &p : points)
            parameters << p.x() << p.y();
        return record(function, parameters);
    }
    // A font of a character height in logical units.
    WmfBuilder &font(int height, const QByteArray &face, int charSet = 0)
    {
        return record(CreateFontIndirect, {-height, 0, 0, 0, 400, 0, charSet << 8, 0, 0}, face + '\0');
    }
    WmfBuilder &text(int x, int y, const QByteArray &string)
    {
        ByteWriter w;
        w.word(string.size()).bytes(string).padTo(2).word(y).word(x);
        return raw(TextOut, w.data);
    }
    // A region of rectangles, each its own scan of the region.
    WmfBuilder &region(const QVector<QRect> &rects)
    {
        ByteWriter w;
        w.words({0, 6}).dword(0).words({0, int(rects.size()), 4, 0, 0, 0, 0});
        for (const QRect &r : rects)
            w.words({2, r.top(), r.bottom() + 1, r.left(), r.right() + 1, 2});
        return raw(CreateRegion, w.data);
    }
    // A bitmap stretched onto a rectangle, copying its pixels.
    WmfBuilder &bitmap(const QImage &image, const QRect &to)
    {
        ByteWriter w;
        w.words({0x0020, 0x00CC, image.height(), image.width(), 0, 0, to.height(), to.width(), to.top(), to.left()});
        return raw(DIBStretchBlt, w.bytes(dibBytes(image)).data);
    }

    QByteArray bytes() const
    {
        QByteArray records = body;
        records.append(QByteArray::fromHex("030000000000"));
        ByteWriter header;
        header.words({1, 9, 0x0300}).dword((18 + records.size()) / 2).word(objects).dword(largest - 3).word(0);
        return box + header.data + records;
    }

private:
    QByteArray box;
    QByteArray body;
    int objects = 0;
    qint64 largest = 3;
};

// An enhanced metafile: records of 32-bit fields after a header giving the
// bounds, the frame and a reference device of 96 dpi.
class EmfBuilder
{
public:
    enum Type {
        EndOfFile = 14,
        SelectObject = 37,
        CreatePen = 38,
        CreateBrushIndirect = 39,
        Ellipse = 42,
        Rectangle = 43,
    };

    // The bounds in device pixels and the frame in hundredths of a
    // millimetre, each as left, top, right, bottom.
    EmfBuilder(const QRect &bounds, const QRect &frame) : bounds(bounds), frame(frame) {}

    EmfBuilder &record(int type, const QVector<qint64> &fields)
    {
        ByteWriter w;
        w.dword(type).dword(8 + 4 * fields.size());
        for (qint64 f : fields)
            w.dword(f);
        body.append(w.data);
        ++records;
        return *this;
    }
    EmfBuilder &brush(int handle, const QColor &c)
    {
        return record(CreateBrushIndirect, {handle, 0, c.red() | (c.green() << 8) | (c.blue() << 16), 0})
            .record(SelectObject, {handle});
    }
    EmfBuilder &noPen() { return record(SelectObject, {0x80000008}); }
    EmfBuilder &shape(int type, const QRect &r)
    {
        return record(type, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }

    QByteArray bytes() const
    {
        ByteWriter end;
        end.dword(EndOfFile).dword(20).dword(0).dword(16).dword(20);
        const QByteArray records = body + end.data;
        ByteWriter h;
        h.dword(1).dword(88);
        h.dword(bounds.left()).dword(bounds.top()).dword(bounds.right()).dword(bounds.bottom());
        h.dword(frame.left()).dword(frame.top()).dword(frame.right()).dword(frame.bottom());
        h.bytes(" EMF").dword(0x10000).dword(88 + records.size()).dword(this->records + 2).word(8).word(0);
        h.dword(0).dword(0).dword(0);
        // 960 pixels in 254 millimetres: 96 dpi.
        h.dword(960).dword(960).dword(254).dword(254);
        return h.data + records;
    }

private:
    QRect bounds;
    QRect frame;
    QByteArray body;
    int records = 0;
};

#endif
