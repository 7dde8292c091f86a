#include "wmfrenderer.h"

#include "dib.h"
#include "metafilelimits.h"
#include "wmftext.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QVector>
#include <QtMath>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <unordered_set>
#include <vector>

using namespace VLMMetafileLimits;

namespace {

// The library's memory, held to a budget. Each block carries its size in
// front of it, 16 bytes so that the block stays aligned.
struct Memory
{
    qint64 used = 0;
};

constexpr size_t BlockHeader = 16;

void *allocateBlock(void *context, size_t size)
{
    Memory *memory = static_cast<Memory *>(context);
    if (qint64(size) > MaxLibraryMemory - memory->used)
        return nullptr;
    char *block = static_cast<char *>(std::malloc(size + BlockHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<size_t *>(block) = size;
    memory->used += qint64(size);
    return block + BlockHeader;
}

void releaseBlock(void *context, void *pointer)
{
    if (!pointer)
        return;
    char *block = static_cast<char *>(pointer) - BlockHeader;
    static_cast<Memory *>(context)->used -= qint64(*reinterpret_cast<size_t *>(block));
    std::free(block);
}

void *reallocateBlock(void *context, void *pointer, size_t size)
{
    if (!pointer)
        return allocateBlock(context, size);
    Memory *memory = static_cast<Memory *>(context);
    char *block = static_cast<char *>(pointer) - BlockHeader;
    const size_t old = *reinterpret_cast<size_t *>(block);
    if (size > old && qint64(size - old) > MaxLibraryMemory - memory->used)
        return nullptr;
    char *moved = static_cast<char *>(std::realloc(block, size + BlockHeader));
    if (!moved)
        return nullptr;
    *reinterpret_cast<size_t *>(moved) = size;
    memory->used += qint64(size) - qint64(old);
    return moved + BlockHeader;
}

QColor colour(const wmfRGB &rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

// How a binary raster operation combines a pen or brush with what is
// drawn already; colours black and white stand for the operations that
// ignore both.
struct RasterOperation
{
    bool draws = true;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool forcesColour = false;
    QColor colour;
};

RasterOperation rasterOperation(int rop2)
{
    RasterOperation op;
    switch (rop2) {
    case R2_BLACK:
        op.forcesColour = true;
        op.colour = Qt::black;
        break;
    case R2_WHITE:
        op.forcesColour = true;
        op.colour = Qt::white;
        break;
    case R2_NOP:
        op.draws = false;
        break;
    case R2_NOT:
        op.mode = QPainter::RasterOp_NotDestination;
        break;
    case R2_XORPEN:
        op.mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case R2_NOTXORPEN:
        op.mode = QPainter::RasterOp_NotSourceXorDestination;
        break;
    case R2_MASKPEN:
        op.mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case R2_MERGEPEN:
        op.mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case R2_NOTCOPYPEN:
        op.mode = QPainter::RasterOp_NotSource;
        break;
    case R2_MASKPENNOT:
        op.mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case R2_MASKNOTPEN:
        op.mode = QPainter::RasterOp_NotSourceAndDestination;
        break;
    case R2_MERGENOTPEN:
        op.mode = QPainter::RasterOp_NotSourceOrDestination;
        break;
    case R2_MERGEPENNOT:
        op.mode = QPainter::RasterOp_SourceOrNotDestination;
        break;
    case R2_NOTMERGEPEN:
        op.mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case R2_NOTMASKPEN:
        op.mode = QPainter::RasterOp_NotSourceOrNotDestination;
        break;
    default:
        break;
    }
    return op;
}

// The same for the ternary operations of bitmaps and pattern fills, as far
// as they combine two operands.
RasterOperation blitOperation(quint32 rop3)
{
    RasterOperation op;
    switch (rop3) {
    case SRCAND:
        op.mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCPAINT:
    case MERGEPAINT:
        op.mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCINVERT:
    case PATINVERT:
        op.mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case SRCERASE:
        op.mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case NOTSRCCOPY:
        op.mode = QPainter::RasterOp_NotSource;
        break;
    case NOTSRCERASE:
        op.mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case DSTINVERT:
        op.mode = QPainter::RasterOp_NotDestination;
        break;
    case BLACKNESS:
        op.forcesColour = true;
        op.colour = Qt::black;
        break;
    case WHITENESS:
        op.forcesColour = true;
        op.colour = Qt::white;
        break;
    default:
        break;
    }
    return op;
}

Qt::BrushStyle hatchStyle(int hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    case HS_DIAGCROSS:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
    case PS_ALTERNATE:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

bool haveFonts()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The library asks a font to be found (we let Qt find it when drawing) and
// the width of a string at a size of 1.
void mapFont(wmfAPI *, wmfFont *)
{
}

float stringWidth(wmfAPI *, wmfFont *font, char *text)
{
    if (!text)
        return 0;
    if (!haveFonts())
        return 0.5f * float(qstrlen(text));
    constexpr int size = 100;
    QFont qt = VLMWmfText::font(font);
    qt.setPixelSize(size);
    return float(QFontMetricsF(qt).horizontalAdvance(VLMWmfText::decoded(text, font)) / size);
}

// Maps the library's device coordinates to the picture's pixels:
// pixel = device * scale + offset, per axis.
struct Mapping
{
    bool valid = false;
    double sx = 1, sy = 1, dx = 0, dy = 0;

    QPointF map(const wmfD_Coord &p) const { return QPointF(p.x * sx + dx, p.y * sy + dy); }
    QRectF map(const wmfD_Coord &a, const wmfD_Coord &b) const { return QRectF(map(a), map(b)).normalized(); }
};

// The whole pixels a rectangle covers, kept within a range where they
// cannot overflow (clipping rectangles may reach far beyond the picture).
QRect pixelRect(const QRectF &r)
{
    const auto bounded = [](qreal v) { return qRound(qBound<qreal>(-1e6, v, 1e6)); };
    return QRect(QPoint(bounded(r.left()), bounded(r.top())), QPoint(bounded(r.right()) - 1, bounded(r.bottom()) - 1));
}

struct Bitmap
{
    QImage image;
    bool bottomUp = true;
};

// A piece of text waiting for the end of its record: the library hands
// spaced text over one character at a time, and alignment applies to the
// whole run.
struct TextPiece
{
    QPointF origin;
    QString text;
    QFont font;
    QColor colour;
    QColor background;
    bool opaque = false;
    qreal angle = 0;   // degrees, counter-clockwise
    qreal xScale = 1;
};

} // namespace

struct VLMWmfRenderer::Session
{
    explicit Session(const VLMWmfInfo &info);
    ~Session();

    bool open();
    bool scan(QRectF *bounds);
    bool play(const QSize &size);

    Mapping mappingFor(const wmfDC *dc) const;
    bool canDraw() const { return painter && !timedOut; }
    void draw(const QPainterPath &path, wmfDC *dc, const Mapping &m, bool fill);
    QBrush brushFor(const wmfDC *dc, const wmfBrush *brush) const;
    void fillRectangles(const wmfPolyRectangle_t *rects, const Mapping &m, const QRegion &region);
    const Bitmap *bitmap(const void *data) const;
    void addText(const wmfDrawText_t *text);
    void flushText();

    const VLMWmfInfo &info;
    QByteArray data;
    Memory memory;
    wmfAPI *api = nullptr;
    wmfFontData fontData{};

    QImage image;
    std::unique_ptr<QPainter> painter;
    QRectF deviceBounds;
    QElapsedTimer clock;
    bool timedOut = false;
    std::deque<Bitmap> bitmaps;
    std::unordered_set<const void *> liveBitmaps;
    qint64 bitmapPixels = 0;
    std::vector<TextPiece> pendingText;
    int pendingAlignment = 0;
};

namespace {

VLMWmfRenderer::Session *sessionOf(wmfAPI *api)
{
    return static_cast<VLMWmfRenderer::Session *>(api->device_data);
}

QPolygonF polygon(const Mapping &m, const wmfD_Coord *points, int count)
{
    QPolygonF result;
    if (!points)
        return result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result << m.map(points[i]);
    return result;
}

// The parametric angle, in degrees, of the point of an ellipse in the
// direction of a point given relative to its centre.
qreal ellipseAngle(const QRectF &r, const QPointF &relative)
{
    const qreal rx = r.width() / 2;
    const qreal ry = r.height() / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    return qRadiansToDegrees(std::atan2(-relative.y() / ry, relative.x() / rx));
}

enum ArcKind { OpenArc, PieArc, ChordArc };

// Arcs run counter-clockwise on the picture from the metafile's start point
// to its end point; equal points make a full ellipse. The library hands the
// end point over as "start" and the start point as "end".
void drawArc(wmfAPI *api, wmfDrawArc_t *arc, ArcKind kind)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    const Mapping m = s->mappingFor(arc->dc);
    if (!m.valid)
        return;
    const QRectF r = m.map(arc->TL, arc->BR);
    const qreal start = ellipseAngle(r, QPointF(arc->end.x * m.sx, arc->end.y * m.sy));
    const qreal end = ellipseAngle(r, QPointF(arc->start.x * m.sx, arc->start.y * m.sy));
    qreal sweep = end - start;
    if (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == PieArc) {
        path.moveTo(r.center());
        path.arcTo(r, start, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, start);
        path.arcTo(r, start, sweep);
        if (kind == ChordArc)
            path.closeSubpath();
    }
    s->draw(path, arc->dc, m, kind != OpenArc);
}

void drawPie(wmfAPI *api, wmfDrawArc_t *arc)
{
    drawArc(api, arc, PieArc);
}

void drawChord(wmfAPI *api, wmfDrawArc_t *arc)
{
    drawArc(api, arc, ChordArc);
}

void drawOpenArc(wmfAPI *api, wmfDrawArc_t *arc)
{
    drawArc(api, arc, OpenArc);
}

void drawEllipse(wmfAPI *api, wmfDrawArc_t *arc)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    const Mapping m = s->mappingFor(arc->dc);
    if (!m.valid)
        return;
    QPainterPath path;
    path.addEllipse(m.map(arc->TL, arc->BR));
    s->draw(path, arc->dc, m, true);
}

void drawLine(wmfAPI *api, wmfDrawLine_t *line)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    const Mapping m = s->mappingFor(line->dc);
    if (!m.valid)
        return;
    QPainterPath path(m.map(line->from));
    path.lineTo(m.map(line->to));
    s->draw(path, line->dc, m, false);
}

// An open line through the points, or a closed and filled shape.
void drawPoints(wmfAPI *api, wmfPolyLine_t *line, bool closed)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw() || line->count < 2)
        return;
    const Mapping m = s->mappingFor(line->dc);
    if (!m.valid)
        return;
    QPainterPath path;
    path.addPolygon(polygon(m, line->pt, line->count));
    if (closed)
        path.closeSubpath();
    s->draw(path, line->dc, m, closed);
}

void drawPolyline(wmfAPI *api, wmfPolyLine_t *line)
{
    drawPoints(api, line, false);
}

void drawPolygon(wmfAPI *api, wmfPolyLine_t *line)
{
    drawPoints(api, line, true);
}

void drawPolyPolygon(wmfAPI *api, wmfPolyPoly_t *poly)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw() || !poly->pt || !poly->count)
        return;
    const Mapping m = s->mappingFor(poly->dc);
    if (!m.valid)
        return;
    QPainterPath path;
    for (int i = 0; i < poly->npoly; ++i) {
        if (poly->count[i] < 2 || !poly->pt[i])
            continue;
        path.addPolygon(polygon(m, poly->pt[i], poly->count[i]));
        path.closeSubpath();
    }
    s->draw(path, poly->dc, m, true);
}

void drawRectangle(wmfAPI *api, wmfDrawRectangle_t *rect)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    const Mapping m = s->mappingFor(rect->dc);
    if (!m.valid)
        return;
    QPainterPath path;
    const QRectF r = m.map(rect->TL, rect->BR);
    // A rounded rectangle's corners are quarters of an ellipse of the given
    // width and height.
    if (rect->width > 0 && rect->height > 0)
        path.addRoundedRect(r, rect->width * std::abs(m.sx) / 2, rect->height * std::abs(m.sy) / 2);
    else
        path.addRect(r);
    s->draw(path, rect->dc, m, true);
}

void drawPixel(wmfAPI *api, wmfDrawPixel_t *pixel)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    const Mapping m = s->mappingFor(pixel->dc);
    if (!m.valid)
        return;
    const QRectF r = m.map(pixel->pt, wmfD_Coord{float(pixel->pt.x + pixel->pixel_width),
                                                 float(pixel->pt.y + pixel->pixel_height)});
    s->painter->fillRect(r.isEmpty() ? QRectF(r.topLeft(), QSizeF(1, 1)) : r, colour(pixel->color));
}

// Pattern fills of a rectangle: the brush, or an operation on what is there.
void drawRaster(wmfAPI *api, wmfROP_Draw_t *rop)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    const Mapping m = s->mappingFor(rop->dc);
    if (!m.valid)
        return;
    const RasterOperation op = blitOperation(rop->ROP);
    QPainter &p = *s->painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(op.mode);
    const QRectF r = m.map(rop->TL, rop->BR);
    if (op.forcesColour)
        p.fillRect(r, op.colour);
    else if (rop->ROP == DSTINVERT)
        p.fillRect(r, Qt::white);
    else if (rop->ROP == PATCOPY || rop->ROP == PATINVERT)
        p.fillRect(r, s->brushFor(rop->dc, rop->dc->brush));
    p.restore();
}

void readBitmap(wmfAPI *api, wmfBMP_Read_t *read)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    read->bmp.data = nullptr;
    if (!s->canDraw() || !read->buffer || read->length <= 0)
        return;
    const qint64 limit = std::min(MaxBitmapPixels, MaxTotalBitmapPixels - s->bitmapPixels);
    VLMDib::Header header;
    if (!VLMDib::parse(read->buffer, read->length, &header, limit) || header.width > 0xFFFF
        || header.height > 0xFFFF)
        return;
    QImage image = VLMDib::decode(read->buffer, read->length, limit);
    if (image.isNull())
        return;
    s->bitmapPixels += header.pixels();
    s->bitmaps.push_back(Bitmap{image, header.bottomUp});
    read->bmp.width = static_cast<U16>(image.width());
    read->bmp.height = static_cast<U16>(image.height());
    read->bmp.data = &s->bitmaps.back();
    s->liveBitmaps.insert(read->bmp.data);
}

// The bitmap's pixels go; its place stays, so that a pointer the library
// still holds finds an empty image rather than freed memory.
void freeBitmap(wmfAPI *api, wmfBMP *bmp)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (bmp->data && s->liveBitmaps.erase(bmp->data))
        static_cast<Bitmap *>(bmp->data)->image = QImage();
    bmp->data = nullptr;
}

void drawBitmap(wmfAPI *api, wmfBMP_Draw_t *draw)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    const Bitmap *bitmap = s->bitmap(draw->bmp.data);
    if (!s->canDraw() || !bitmap || bitmap->image.isNull())
        return;
    const Mapping m = s->mappingFor(draw->dc);
    if (!m.valid)
        return;
    const QImage &image = bitmap->image;
    // Source rows count from the bottom in a bitmap stored bottom-up.
    const int top = bitmap->bottomUp ? image.height() - draw->crop.y - draw->crop.h : draw->crop.y;
    const QRect source = QRect(draw->crop.x, top, draw->crop.w, draw->crop.h).intersected(image.rect());
    if (source.isEmpty())
        return;
    const wmfD_Coord far{float(draw->pt.x + draw->crop.w * draw->pixel_width),
                         float(draw->pt.y + draw->crop.h * draw->pixel_height)};
    const RasterOperation op = blitOperation(draw->type);
    const QRectF target = m.map(draw->pt, far);
    QPainter &p = *s->painter;
    p.save();
    p.setCompositionMode(op.mode);
    // Enlarged pixels stay sharp, as in a stretch that copies colours;
    // reduced ones are averaged.
    p.setRenderHint(QPainter::SmoothPixmapTransform,
                    target.width() < source.width() || target.height() < source.height());
    if (op.forcesColour)
        p.fillRect(target, op.colour);
    else
        p.drawImage(target, image, source);
    p.restore();
}

void drawText(wmfAPI *api, wmfDrawText_t *text)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (s->canDraw() && text->str && haveFonts())
        s->addText(text);
}

void paintRegion(wmfAPI *api, wmfPolyRectangle_t *rects)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw() || !rects->TL || !rects->BR)
        return;
    const Mapping m = s->mappingFor(rects->dc);
    if (m.valid)
        s->fillRectangles(rects, m, QRegion());
}

// A frame of the region: the part of it within the stroke's width and
// height of its outside.
void frameRegion(wmfAPI *api, wmfPolyRectangle_t *rects)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw() || !rects->TL || !rects->BR)
        return;
    const Mapping m = s->mappingFor(rects->dc);
    if (!m.valid)
        return;
    QVector<QRect> pieces;
    for (unsigned i = 0; i < rects->count; ++i)
        pieces << pixelRect(m.map(rects->TL[i], rects->BR[i]));
    QRegion region;
    region.setRects(pieces.constData(), pieces.size());
    const int w = std::max(1, qRound(rects->width * std::abs(m.sx)));
    const int h = std::max(1, qRound(rects->height * std::abs(m.sy)));
    const QRegion inner = region.translated(w, 0) & region.translated(-w, 0) & region.translated(0, h)
        & region.translated(0, -h);
    s->fillRectangles(rects, m, region - inner);
}

void clipRegion(wmfAPI *api, wmfPolyRectangle_t *rects)
{
    VLMWmfRenderer::Session *s = sessionOf(api);
    if (!s->canDraw())
        return;
    if (rects->count == 0 || !rects->TL || !rects->BR) {
        s->painter->setClipping(false);
        return;
    }
    const Mapping m = s->mappingFor(rects->dc);
    if (!m.valid)
        return;
    QVector<QRect> pieces;
    for (unsigned i = 0; i < rects->count; ++i)
        pieces << pixelRect(m.map(rects->TL[i], rects->BR[i]));
    QRegion region;
    region.setRects(pieces.constData(), pieces.size());
    s->painter->setClipRegion(region);
}

// Called after every record while playing: text of the record is drawn,
// and a non-zero answer stops a picture that has taken too long.
int afterRecord(void *context, float)
{
    VLMWmfRenderer::Session *s = static_cast<VLMWmfRenderer::Session *>(context);
    s->flushText();
    if (s->clock.elapsed() > MaxDrawMilliseconds)
        s->timedOut = true;
    return s->timedOut ? 1 : 0;
}

void setUpDevice(wmfAPI *api)
{
    wmfFunctionReference *f = static_cast<wmfFunctionReference *>(api->function_reference);
    f->draw_pixel = drawPixel;
    f->draw_pie = drawPie;
    f->draw_chord = drawChord;
    f->draw_arc = drawOpenArc;
    f->draw_ellipse = drawEllipse;
    f->draw_line = drawLine;
    f->poly_line = drawPolyline;
    f->draw_polygon = drawPolygon;
    f->draw_polypolygon = drawPolyPolygon;
    f->draw_rectangle = drawRectangle;
    f->rop_draw = drawRaster;
    f->bmp_draw = drawBitmap;
    f->bmp_read = readBitmap;
    f->bmp_free = freeBitmap;
    f->draw_text = drawText;
    f->region_frame = frameRegion;
    f->region_paint = paintRegion;
    f->region_clip = clipRegion;
}

} // namespace

VLMWmfRenderer::Session::Session(const VLMWmfInfo &info)
    : info(info), data(info.playData())
{
}

VLMWmfRenderer::Session::~Session()
{
    if (api) {
        wmf_mem_close(api);
        wmf_lite_destroy(api);
    }
}

bool VLMWmfRenderer::Session::open()
{
    wmfAPI_Options options{};
    options.context = &memory;
    options.malloc = allocateBlock;
    options.realloc = reallocateBlock;
    options.free = releaseBlock;
    options.function = setUpDevice;
    const unsigned long flags = WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR
        | WMF_OPT_NO_DEBUG;
    if (wmf_lite_create(&api, flags, &options) != wmf_E_None) {
        api = nullptr;
        return false;
    }
    api->device_data = this;
    // The lite library leaves the font layer to its user.
    fontData.map = mapFont;
    fontData.stringwidth = stringWidth;
    api->font_data = &fontData;
    return wmf_mem_open(api, reinterpret_cast<unsigned char *>(data.data()), long(data.size())) == wmf_E_None;
}

bool VLMWmfRenderer::Session::scan(QRectF *bounds)
{
    wmfD_Rect box{};
    if (wmf_scan(api, 0, &box) != wmf_E_None)
        return false;
    *bounds = QRectF(QPointF(box.TL.x, box.TL.y), QPointF(box.BR.x, box.BR.y));
    return true;
}

bool VLMWmfRenderer::Session::play(const QSize &size)
{
    image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    painter.reset(new QPainter(&image));
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    clock.start();
    wmf_status_function(api, this, afterRecord);
    wmfD_Rect box{};
    const bool played = wmf_play(api, 0, &box) == wmf_E_None;
    flushText();
    painter.reset();
    return played && !timedOut;
}

// The picture's frame follows the window while the metafile sets its own;
// libwmf's device point is (logical - window origin) * pixel size.
Mapping VLMWmfRenderer::Session::mappingFor(const wmfDC *dc) const
{
    Mapping m;
    const double w = image.width();
    const double h = image.height();
    switch (info.mapping()) {
    case VLMWmfInfo::FollowWindow: {
        const double frameWidth = dc->Window.width * dc->pixel_width;
        const double frameHeight = dc->Window.height * dc->pixel_height;
        if (frameWidth == 0 || frameHeight == 0)
            return m;
        m.sx = w / frameWidth;
        m.sy = h / frameHeight;
        break;
    }
    case VLMWmfInfo::PlaceableBox: {
        const QRectF box = info.placeableBox();
        if (dc->pixel_width == 0 || dc->pixel_height == 0)
            return m;
        m.sx = w / (box.width() * dc->pixel_width);
        m.sy = h / (box.height() * dc->pixel_height);
        if (!info.originSetByFile()) {
            m.dx = (dc->Window.Ox - box.left()) * w / box.width();
            m.dy = (dc->Window.Oy - box.top()) * h / box.height();
        }
        break;
    }
    case VLMWmfInfo::DeviceBox:
        if (deviceBounds.width() <= 0 || deviceBounds.height() <= 0)
            return m;
        m.sx = w / deviceBounds.width();
        m.sy = h / deviceBounds.height();
        m.dx = -deviceBounds.left() * m.sx;
        m.dy = -deviceBounds.top() * m.sy;
        break;
    }
    m.valid = std::isfinite(m.sx) && std::isfinite(m.sy) && std::isfinite(m.dx) && std::isfinite(m.dy);
    return m;
}

const Bitmap *VLMWmfRenderer::Session::bitmap(const void *pointer) const
{
    return pointer && liveBitmaps.count(pointer) ? static_cast<const Bitmap *>(pointer) : nullptr;
}

QBrush VLMWmfRenderer::Session::brushFor(const wmfDC *dc, const wmfBrush *brush) const
{
    if (!brush)
        return QBrush();
    switch (brush->lbStyle) {
    case BS_NULL:
        return QBrush();
    case BS_HATCHED:
        return QBrush(colour(brush->lbColor), hatchStyle(brush->lbHatch));
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        if (const Bitmap *pattern = bitmap(brush->bmp.data)) {
            if (!pattern->image.isNull())
                return QBrush(pattern->image);
        }
        // A pattern that could not be read shows as a mid-grey screen.
        return QBrush(colour(dc->textcolor), Qt::Dense4Pattern);
    default:
        return QBrush(colour(brush->lbColor));
    }
}

void VLMWmfRenderer::Session::draw(const QPainterPath &path, wmfDC *dc, const Mapping &m, bool fill)
{
    const RasterOperation op = rasterOperation(dc->ROPmode);
    if (!op.draws)
        return;
    QPainter &p = *painter;
    p.save();
    p.setCompositionMode(op.mode);
    // Raster operations work on whole pixels, as they did on screen.
    p.setRenderHint(QPainter::Antialiasing, op.mode == QPainter::CompositionMode_SourceOver);
    QPainterPath shape = path;
    shape.setFillRule(dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill && dc->brush && dc->brush->lbStyle != BS_NULL) {
        if (op.forcesColour) {
            p.fillPath(shape, op.colour);
        } else {
            // Hatches are drawn over the background colour unless the
            // background is transparent.
            if (dc->brush->lbStyle == BS_HATCHED && dc->bgmode == OPAQUE)
                p.fillPath(shape, colour(dc->bgcolor));
            p.fillPath(shape, brushFor(dc, dc->brush));
        }
    }
    const wmfPen *pen = dc->pen;
    if (pen && (pen->lopnStyle & PS_STYLE_MASK) != PS_NULL) {
        QPen qt(op.forcesColour ? op.colour : colour(pen->lopnColor));
        // A pen of one unit or less is one pixel wide however the picture
        // is scaled.
        qt.setWidthF(std::max(1.0, pen->width * std::abs(m.sx)));
        qt.setStyle(penStyle(pen->lopnStyle & PS_STYLE_MASK));
        switch (pen->lopnStyle & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE:
            qt.setCapStyle(Qt::SquareCap);
            break;
        case PS_ENDCAP_FLAT:
            qt.setCapStyle(Qt::FlatCap);
            break;
        default:
            qt.setCapStyle(Qt::RoundCap);
            break;
        }
        switch (pen->lopnStyle & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL:
            qt.setJoinStyle(Qt::BevelJoin);
            break;
        case PS_JOIN_MITER:
            qt.setJoinStyle(Qt::MiterJoin);
            break;
        default:
            qt.setJoinStyle(Qt::RoundJoin);
            break;
        }
        p.strokePath(shape, qt);
    }
    p.restore();
}

void VLMWmfRenderer::Session::fillRectangles(const wmfPolyRectangle_t *rects, const Mapping &m, const QRegion &region)
{
    const RasterOperation op = rasterOperation(rects->dc->ROPmode);
    if (!op.draws)
        return;
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(op.mode);
    const QBrush brush = op.forcesColour ? QBrush(op.colour)
        : op.mode == QPainter::RasterOp_NotDestination ? QBrush(Qt::white)
                                                        : brushFor(rects->dc, rects->dc->brush);
    if (!region.isNull()) {
        for (const QRect &r : region)
            p.fillRect(r, brush);
    } else {
        for (unsigned i = 0; i < rects->count; ++i)
            p.fillRect(pixelRect(m.map(rects->TL[i], rects->BR[i])), brush);
    }
    p.restore();
}

void VLMWmfRenderer::Session::addText(const wmfDrawText_t *text)
{
    const Mapping m = mappingFor(text->dc);
    const wmfFont *font = text->dc->font;
    const qreal pixelSize = text->font_height * std::abs(m.sy);
    const qreal largest = 4.0 * std::max(image.width(), image.height());
    if (!m.valid || !font || !(pixelSize >= 0.5) || pixelSize > largest)
        return;
    const int alignment = VLMWmfInfo::textAlignment(text->dc->textalign);
    if (!pendingText.empty() && alignment != pendingAlignment)
        flushText();
    pendingAlignment = alignment;

    TextPiece piece;
    piece.origin = m.map(text->pt);
    piece.text = VLMWmfText::decoded(text->str, font);
    piece.font = VLMWmfText::font(font);
    piece.font.setPixelSize(std::max(1, qRound(pixelSize)));
    piece.colour = colour(text->dc->textcolor);
    piece.background = colour(text->dc->bgcolor);
    piece.opaque = text->dc->bgmode == OPAQUE;
    piece.angle = font->lfEscapement / 10.0;
    // A width given apart from the height stretches the glyphs to that
    // average character width.
    if (font->lfWidth != font->lfHeight && font->lfWidth > 0) {
        const qreal average = QFontMetricsF(piece.font).averageCharWidth();
        const qreal wanted = font->lfWidth * std::abs(text->dc->pixel_width * m.sx);
        if (average > 0)
            piece.xScale = qBound<qreal>(0.1, wanted / average, 10);
    }
    // A rectangle given with the text is filled with the background
    // colour first, or clips the text, or both.
    if (text->flags & ETO_OPAQUE) {
        flushText();
        painter->fillRect(m.map(text->TL, text->BR), piece.background);
    }
    if (text->flags & ETO_CLIPPED) {
        flushText();
        painter->save();
        painter->setClipRect(m.map(text->TL, text->BR), Qt::IntersectClip);
        pendingText.push_back(piece);
        flushText();
        painter->restore();
        return;
    }
    pendingText.push_back(piece);
}

// Draws the text of a record: the run of pieces is aligned as a whole, on
// its baseline, from its start, or by its centre or end.
void VLMWmfRenderer::Session::flushText()
{
    if (pendingText.empty() || !painter)
        return;
    const TextPiece &first = pendingText.front();
    const qreal radians = qDegreesToRadians(first.angle);
    const QPointF forward(std::cos(radians), -std::sin(radians));
    const QPointF down(std::sin(radians), std::cos(radians));
    qreal extent = 0;
    for (const TextPiece &piece : pendingText) {
        const QPointF offset = piece.origin - first.origin;
        const qreal along = offset.x() * forward.x() + offset.y() * forward.y();
        extent = std::max(extent, along + QFontMetricsF(piece.font).horizontalAdvance(piece.text) * piece.xScale);
    }
    qreal shift = 0;
    if ((pendingAlignment & TA_CENTER) == TA_CENTER)
        shift = -extent / 2;
    else if (pendingAlignment & TA_RIGHT)
        shift = -extent;

    QPainter &p = *painter;
    for (const TextPiece &piece : pendingText) {
        // One record may hold thousands of characters, each a piece.
        if (clock.elapsed() > MaxDrawMilliseconds) {
            timedOut = true;
            break;
        }
        const QFontMetricsF metrics(piece.font);
        // From the top or bottom of the text down to its baseline.
        qreal drop = 0;
        if ((pendingAlignment & TA_BASELINE) == TA_BOTTOM)
            drop = -metrics.descent();
        else if ((pendingAlignment & TA_BASELINE) == 0)
            drop = metrics.ascent();
        p.save();
        p.translate(piece.origin + forward * shift + down * drop);
        p.rotate(-piece.angle);
        p.scale(piece.xScale, 1);
        if (piece.opaque)
            p.fillRect(QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(piece.text), metrics.height()),
                       piece.background);
        p.setFont(piece.font);
        p.setPen(piece.colour);
        p.drawText(QPointF(0, 0), piece.text);
        p.restore();
    }
    pendingText.clear();
}

VLMWmfRenderer::VLMWmfRenderer(const VLMWmfInfo &info)
    : info(info)
{
}

VLMWmfRenderer::~VLMWmfRenderer() = default;

bool VLMWmfRenderer::scanBounds()
{
    if (!scanned) {
        scanned = true;
        Session session(info);
        scanFailed = !session.open() || !session.scan(&deviceBounds);
    }
    return !scanFailed;
}

QSize VLMWmfRenderer::size()
{
    if (!info.isValid())
        return QSize();
    if (info.mapping() != VLMWmfInfo::DeviceBox)
        return info.frameSize();
    return scanBounds() ? info.deviceBoxSize(deviceBounds) : QSize();
}

QImage VLMWmfRenderer::render(const QSize &imageSize)
{
    if (!info.isValid() || imageSize.isEmpty())
        return QImage();
    Session session(info);
    if (!session.open() || !session.scan(&session.deviceBounds) || !session.play(imageSize))
        return QImage();
    return session.image;
}
