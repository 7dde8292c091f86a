// docdump: writes the whole document model the reader builds for a file as
// text, and generates random RTF documents to feed it. Two builds of the
// reader are the same in behaviour when their dumps are byte-identical, so
// nothing that may differ from run to run (addresses, hash order) is written.
// Only the reader's public header and Qt's document model are used: the same
// source builds against any revision of the reader.
#include "rtf/textrtfreader.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QSequentialIterable>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------- values

QString num(double v)
{
    // Seventeen significant digits tell any two different doubles apart, so a change in the last
    // bit shows up in the dump. The price is output such as 0.10000000000000001 for 0.1.
    return QString::number(v, 'g', 17);
}

// Printable ASCII stays as it is; everything else, and the backslash that
// introduces the escapes, becomes \uXXXX (UTF-16 code units) or \\.
QString escaped(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\')
            r += QStringLiteral("\\\\");
        else if (u >= 0x20 && u < 0x7f)
            r += c;
        else
            r += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return r;
}

QString quoted(const QString &s)
{
    // The quotation marks make empty strings and spaces at either end visible when two dumps are
    // compared.
    return QLatin1Char('"') + escaped(s) + QLatin1Char('"');
}

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString colourText(const QColor &c)
{
    // Tested first because an invalid colour still returns components and would otherwise look
    // like black.
    if (!c.isValid())
        return QStringLiteral("invalid");
    // The 16-bit channels show differences that the 8-bit ones round away, and the spec tells
    // apart colours that were set through different colour models.
    const QRgba64 v = c.rgba64();
    return QStringLiteral("rgba(%1,%2,%3,%4) rgba64(%5,%6,%7,%8) spec=%9")
        .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha())
        .arg(v.red()).arg(v.green()).arg(v.blue()).arg(v.alpha())
        .arg(int(c.spec()));
}

// The pixels only: row padding is never part of the hash.
QString imageText(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("null image");
    QCryptographicHash hash(QCryptographicHash::Md5);
    // The bytes that hold pixels in one row. Scan lines are padded to 32 bits: 5 pixels of 24 bits
    // use 15 bytes of a 16-byte line, and the last byte may hold anything. The product is formed
    // in 64 bits so that it cannot overflow before the division.
    const int rowBytes = int((qint64(image.width()) * image.depth() + 7) / 8);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    // In an indexed image the hashed bytes are indexes into this table, so the same hash can stand
    // for different pictures unless the colours are written too. For other formats the list is
    // empty.
    QStringList colours;
    for (const QRgb rgb : image.colorTable())
        colours << QString::number(rgb, 16);
    return QStringLiteral("%1x%2 format=%3 depth=%4 dpr=%5 dpm=%6,%7 md5=%8 colours=[%9]")
        .arg(image.width()).arg(image.height()).arg(int(image.format())).arg(image.depth())
        .arg(num(image.devicePixelRatio())).arg(image.dotsPerMeterX()).arg(image.dotsPerMeterY())
        .arg(QString::fromLatin1(hash.result().toHex()), colours.join(QLatin1Char(',')));
}

QString brushText(const QBrush &b)
{
    QString s = QStringLiteral("brush(style=%1 colour=%2").arg(int(b.style())).arg(colourText(b.color()));
    // gradient() returns null for a brush that is not a gradient, so plain brushes skip this part.
    if (const QGradient *g = b.gradient()) {
        s += QStringLiteral(" gradient=%1 spread=%2 stops=[").arg(int(g->type())).arg(int(g->spread()));
        for (const QGradientStop &stop : g->stops())
            s += QStringLiteral("%1:%2;").arg(num(stop.first), colourText(stop.second));
        s += QLatin1Char(']');
    }
    // The texture is described by its pixels, through imageText(), and never by a cache key or an
    // address, which could change between runs.
    if (b.style() == Qt::TexturePattern)
        s += QStringLiteral(" texture=") + imageText(b.textureImage());
    if (!b.transform().isIdentity())
        s += QStringLiteral(" transformed");
    return s + QLatin1Char(')');
}

QString penText(const QPen &p)
{
    QStringList dashes;
    // The pattern is written for custom dashes; for the built-in styles it follows from the style
    // number already in the output.
    if (p.style() == Qt::CustomDashLine) {
        for (const qreal d : p.dashPattern())
            dashes << num(d);
    }
    return QStringLiteral("pen(style=%1 width=%2 %3 cap=%4 join=%5 miter=%6 cosmetic=%7 dashOffset=%8 dashes=[%9])")
        .arg(int(p.style())).arg(num(p.widthF()), brushText(p.brush()))
        .arg(int(p.capStyle())).arg(int(p.joinStyle())).arg(num(p.miterLimit()))
        .arg(p.isCosmetic() ? 1 : 0).arg(num(p.dashOffset()), dashes.join(QLatin1Char(',')));
}

QString lengthText(const QTextLength &l)
{
    // The raw value is the stored number. QTextLength::value() would need a maximum width and
    // would turn a percentage into a length.
    return QStringLiteral("length(type=%1 value=%2)").arg(int(l.type())).arg(num(l.rawValue()));
}

QString tabText(const QTextOption::Tab &t)
{
    return QStringLiteral("tab(position=%1 type=%2 delimiter=%3)")
        .arg(num(t.position)).arg(int(t.type)).arg(escaped(QString(t.delimiter)));
}

QString fontText(const QFont &f)
{
    // toString() does not tell which attributes were set explicitly. The resolve mask does, and it
    // matters because two fonts with equal values can still merge differently with a default font.
    return QStringLiteral("font(%1 families=[%2] resolve=%3)")
        .arg(escaped(f.toString()), escaped(f.families().join(QLatin1Char(','))))
        .arg(f.resolve(), 0, 16);
}

// Declared ahead because formats and values contain each other: a property of a format can be a
// format again, and valueText() then comes back to formatText().
QString formatText(const QTextFormat &format, int depth);

// The default depth belongs to this declaration; the definition further down must not repeat it.
QString valueText(const QVariant &v, int depth = 0);

// A user type the dumper has no printer for: a gadget prints its properties,
// a container its items (associative ones sorted, as hash order varies), else
// its string conversion, else what QDebug makes of it.
QString userValueText(const QVariant &v, int depth)
{
    const int type = v.userType();
    const QString name = QString::fromLatin1(v.typeName());
    // This type gets its id when it is registered at run time, so it cannot be a case label in
    // valueText() and is compared here.
    if (type == qMetaTypeId<QTextOption::Tab>())
        return tabText(v.value<QTextOption::Tab>());
    const QMetaType::TypeFlags flags = QMetaType::typeFlags(type);
    // Pointers are caught before the fallbacks below, since their string or debug form could
    // contain an address that differs from run to run. The test on the name covers plain pointer
    // types that carry none of these flags.
    if (flags & (QMetaType::PointerToQObject | QMetaType::PointerToGadget | QMetaType::SharedPointerToQObject
                 | QMetaType::WeakPointerToQObject | QMetaType::TrackingPointerToQObject)
        || name.endsWith(QLatin1Char('*')))
        return name + QStringLiteral(" pointer");
    const QMetaObject *meta = QMetaType::metaObjectForType(type);
    if (meta && (flags & QMetaType::IsGadget)) {
        QStringList items;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            // A gadget has no QObject to read from, so the property is read straight from the
            // memory the variant holds. Its values go back through valueText(), one level deeper.
            const QMetaProperty property = meta->property(i);
            items << QString::fromLatin1(property.name()) + QLatin1Char('=')
                    + valueText(property.readOnGadget(v.constData()), depth + 1);
        }
        return name + QStringLiteral("{") + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (QMetaType::hasRegisteredConverterFunction(type, qMetaTypeId<QtMetaTypePrivate::QAssociativeIterableImpl>())) {
        const QAssociativeIterable iterable = v.value<QAssociativeIterable>();
        std::vector<std::pair<QString, QString>> entries;
        for (auto it = iterable.begin(); it != iterable.end(); ++it)
            entries.emplace_back(valueText(it.key(), depth + 1), valueText(it.value(), depth + 1));
        // Sorting is done on the finished texts, not on the key values, so "int 10" comes before
        // "int 9". That is enough, because the order need only be the same in two dumps.
        std::sort(entries.begin(), entries.end());
        QString s = name + QStringLiteral("[%1]{").arg(entries.size());
        for (const auto &entry : entries)
            s += QStringLiteral("\n%1  %2 => %3").arg(QString(depth * 2, QLatin1Char(' ')), entry.first, entry.second);
        return s + QLatin1Char('}');
    }
    if (QMetaType::hasRegisteredConverterFunction(type, qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>())) {
        // Here the order belongs to the value, so the items are written as the container gives
        // them and are not sorted as the associative entries above are.
        const QSequentialIterable iterable = v.value<QSequentialIterable>();
        QStringList items;
        for (const QVariant &item : iterable)
            items << valueText(item, depth + 1);
        return name + QStringLiteral("[%1](").arg(items.size()) + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (v.canConvert<QString>())
        return name + QLatin1Char(' ') + quoted(v.toString());
    QString s;
    QDebug(&s).nospace() << v;
    // Debug output can run over several lines; escaping keeps it on one, so it cannot be mistaken
    // for the structure of the dump.
    return name + QStringLiteral(" debug ") + escaped(s);
}

QString valueText(const QVariant &v, int depth)
{
    // Ends the recursion through nested lists, maps, gadgets and formats. Each of those passes a
    // greater depth on, so the limit is reached however they are mixed.
    if (depth > 32)
        return QStringLiteral("(nested too deep)");
    const QString name = QString::fromLatin1(v.typeName());
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("invalid");
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("bool true") : QStringLiteral("bool false");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        // The type name is part of the output on purpose: a property that changes from int to
        // uint, or to double, shows as a difference even when the number stays the same.
        return name + QLatin1Char(' ') + v.toString();
    case QMetaType::Double: case QMetaType::Float:
        // Widening a float to double is exact, so both types can share num(); the name before the
        // number still tells them apart.
        return name + QLatin1Char(' ') + num(v.toDouble());
    case QMetaType::QChar:
        return QStringLiteral("QChar ") + escaped(QString(v.toChar()));
    case QMetaType::QString:
        return QStringLiteral("QString ") + quoted(v.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // Size and hash stand for the whole array, and the first 16 bytes in hex give a reader a
        // hint of the content without filling the dump.
        return QStringLiteral("QByteArray size=%1 md5=%2 head=%3")
            .arg(bytes.size()).arg(md5(bytes), QString::fromLatin1(bytes.left(16).toHex()));
    }
    case QMetaType::QStringList: {
        QStringList items;
        for (const QString &s : v.toStringList())
            items << quoted(s);
        return QStringLiteral("QStringList(") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : v.toList())
            items << valueText(item, depth + 1);
        return QStringLiteral("QVariantList[%1](").arg(items.size()) + items.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case QMetaType::QVariantMap: case QMetaType::QVariantHash: {
        // Keys sorted in both cases: a hash's own order changes from run to run.
        QVariantMap map;
        if (v.userType() == QMetaType::QVariantMap) {
            map = v.toMap();
        } else {
            const QVariantHash hash = v.toHash();
            for (auto it = hash.begin(); it != hash.end(); ++it)
                map.insert(it.key(), it.value());
        }
        QStringList items;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items << quoted(it.key()) + QStringLiteral(": ") + valueText(it.value(), depth + 1);
        return name + QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case QMetaType::QColor:
        return QStringLiteral("QColor ") + colourText(v.value<QColor>());
    case QMetaType::QBrush:
        return brushText(v.value<QBrush>());
    case QMetaType::QPen:
        return penText(v.value<QPen>());
    case QMetaType::QTextLength:
        return lengthText(v.value<QTextLength>());
    case QMetaType::QTextFormat:
        // A nested format writes its properties on lines of their own, so it needs the deeper
        // indentation to stand apart from those of the format around it.
        return formatText(v.value<QTextFormat>(), depth + 1);
    case QMetaType::QFont:
        return fontText(v.value<QFont>());
    case QMetaType::QUrl:
        return QStringLiteral("QUrl ") + quoted(v.toUrl().toString());
    case QMetaType::QUuid:
        return QStringLiteral("QUuid ") + v.toUuid().toString();
    case QMetaType::QImage:
        return QStringLiteral("QImage ") + imageText(v.value<QImage>());
    case QMetaType::QPixmap:
        // The pixels of a pixmap cannot be read directly, so it is converted and described like an
        // image.
        return QStringLiteral("QPixmap ") + imageText(v.value<QPixmap>().toImage());
    case QMetaType::QSize: case QMetaType::QSizeF: {
        // The integer variant is converted as well: an int fits in a double without loss, and the
        // type name keeps the two kinds apart. Points and rectangles below work the same way.
        const QSizeF s = v.toSizeF();
        return name + QStringLiteral(" %1x%2").arg(num(s.width()), num(s.height()));
    }
    case QMetaType::QPoint: case QMetaType::QPointF: {
        const QPointF p = v.toPointF();
        return name + QStringLiteral(" %1,%2").arg(num(p.x()), num(p.y()));
    }
    case QMetaType::QRect: case QMetaType::QRectF: {
        const QRectF r = v.toRectF();
        return name + QStringLiteral(" %1,%2 %3x%4").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
    }
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
        return name + QLatin1Char(' ') + v.toString();
    case QMetaType::QObjectStar:
        return QStringLiteral("QObject* pointer");
    default:
        return userValueText(v, depth);
    }
}

// The key in hex, with stock Qt's name for it as a reading aid. The text
// engine gives some keys a meaning of its own (0x3002 holds the list level
// table), so the number is what counts.
QString propertyName(int key)
{
    // Looked up once and kept, as this function runs for each property of each format in the dump.
    static const QMetaEnum names = QMetaEnum::fromType<QTextFormat::Property>();
    // FirstFontProperty is an alias of FontCapitalization, declared first.
    const char *name = key == QTextFormat::FontCapitalization ? "FontCapitalization" : names.valueToKey(key);
    // Key 0x1010 gives "0x1010 BlockAlignment". valueToKey() returns null for a key outside the
    // enum, and then the number stands alone.
    return QStringLiteral("0x%1").arg(key, 4, 16, QLatin1Char('0'))
        + (name ? QLatin1Char(' ') + QString::fromLatin1(name) : QString());
}

// All properties, in key order (QMap), one per line below a header line.
QString formatText(const QTextFormat &format, int depth)
{
    const QString pad(depth * 2, QLatin1Char(' '));
    QString s = QStringLiteral("format type=%1 valid=%2 properties=%3")
                    .arg(format.type()).arg(format.isValid() ? 1 : 0).arg(format.propertyCount());
    const QMap<int, QVariant> properties = format.properties();
    // The three strings go into a single arg() call, which fills the place markers in one pass.
    // With chained calls a "%1" inside a document's text would be taken for a marker and replaced.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        s += QStringLiteral("\n%1  %2 = %3").arg(pad, propertyName(it.key()), valueText(it.value(), depth + 1));
    return s;
}

// --------------------------------------------------------------- dumping

class Dumper
{
public:
    // The document is borrowed, not owned, and has to outlive the dumper. Output and the collected
    // lists build up in members, so one object serves for one dump.
    explicit Dumper(QTextDocument *document) : document(document) {}

    // The order matters. dumpLists() numbers the lists before blocks refer to them by number, and
    // dumpResources() comes last because it needs the image names that dumpBlock() gathers while
    // the frames are walked.
    QString dump()
    {
        dumpDocument();
        dumpLists();
        line(QStringLiteral("frames"));
        dumpFrame(document->rootFrame(), 1);
        dumpResources();
        return out;
    }

private:
    void line(const QString &text, int depth = 0)
    {
        out += QString(depth * 2, QLatin1Char(' '));
        out += text;
        out += QLatin1Char('\n');
    }
    void format(const QString &label, const QTextFormat &f, int depth)
    {
        // The label and the format's header share a line, while the properties follow one step
        // further in: at depth 2 the label is indented by four spaces and the properties by six.
        line(label + QLatin1Char(' ') + formatText(f, depth), depth);
    }

    void dumpDocument()
    {
        const QTextOption option = document->defaultTextOption();
        QStringList tabs;
        for (const QTextOption::Tab &tab : option.tabs())
            tabs << tabText(tab);
        line(QStringLiteral("document"));
        line(QStringLiteral("defaultFont ") + fontText(document->defaultFont()), 1);
        // These defaults apply wherever a block sets nothing itself, so a change here can alter
        // the layout although the block formats are the same.
        line(QStringLiteral("defaultTextOption tabStopDistance=%1 flags=0x%2 alignment=0x%3 wrap=%4 direction=%5 tabs=[%6]")
                 .arg(num(option.tabStopDistance())).arg(int(option.flags()), 0, 16)
                 .arg(int(option.alignment()), 0, 16).arg(int(option.wrapMode()))
                 .arg(int(option.textDirection())).arg(tabs.join(QStringLiteral(", "))), 1);
        line(QStringLiteral("documentMargin ") + num(document->documentMargin()), 1);
        line(QStringLiteral("pageSize %1x%2").arg(num(document->pageSize().width()), num(document->pageSize().height())), 1);
        line(QStringLiteral("textWidth %1 indentWidth %2 useDesignMetrics %3 maximumBlockCount %4")
                 .arg(num(document->textWidth()), num(document->indentWidth()))
                 .arg(document->useDesignMetrics() ? 1 : 0).arg(document->maximumBlockCount()), 1);
        line(QStringLiteral("blockCount %1 characterCount %2 undoRedo %3 modified %4")
                 .arg(document->blockCount()).arg(document->characterCount())
                 .arg(document->isUndoRedoEnabled() ? 1 : 0).arg(document->isModified() ? 1 : 0), 1);
        line(QStringLiteral("metaInformation title=%1 url=%2")
                 .arg(quoted(document->metaInformation(QTextDocument::DocumentTitle)),
                      quoted(document->metaInformation(QTextDocument::DocumentUrl))), 1);
        line(QStringLiteral("baseUrl %1 defaultStyleSheet %2")
                 .arg(quoted(document->baseUrl().toString()), quoted(document->defaultStyleSheet())), 1);
        QList<QByteArray> names = document->dynamicPropertyNames();
        // Sorted so that the order in which the reader sets its properties does not count as a
        // difference. These are the properties added with setProperty() that no class declares.
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : names) {
            // The value is rendered one level deeper than its line, so nested formats or maps
            // inside it stay below the property they belong to.
            const QVariant value = document->property(name.constData());
            line(QStringLiteral("property %1 type=%2 value=%3")
                     .arg(quoted(QString::fromLatin1(name)), QString::fromLatin1(value.typeName()),
                          valueText(value, 2)), 1);
        }
    }

    // Lists are numbered in the order their first item appears.
    void dumpLists()
    {
        // Going from block to block visits the whole document in text order, including the blocks
        // inside tables, so lists used in cells are found as well.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QTextList *list = block.textList();
            if (list && !listIndex.contains(list)) {
                // The size before the push is the new list's number, so the first list found gets
                // 0. The vector keeps that order, which the hash would lose.
                listIndex.insert(list, lists.size());
                lists.push_back(list);
            }
        }
        line(QStringLiteral("lists %1").arg(lists.size()));
        for (size_t i = 0; i < lists.size(); ++i) {
            line(QStringLiteral("list %1 count=%2").arg(i).arg(lists[i]->count()), 1);
            format(QStringLiteral("listFormat"), lists[i]->format(), 2);
        }
    }

    void dumpFrame(QTextFrame *frame, int depth)
    {
        // A table is a frame too, so this test has to come first; otherwise the table would be
        // written as plain frame content, without its rows, cells and spans.
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            dumpTable(table, depth);
            return;
        }
        line(QStringLiteral("frame first=%1 last=%2").arg(frame->firstPosition()).arg(frame->lastPosition()), depth);
        format(QStringLiteral("frameFormat"), frame->frameFormat(), depth + 1);
        dumpContent(frame->begin(), frame->end(), depth + 1);
    }

    void dumpContent(QTextFrame::iterator it, const QTextFrame::iterator &end, int depth)
    {
        // The iterator treats a child frame as one step and does not enter it. Descending is left
        // to dumpFrame(), which comes back here for the child's own content, so nesting of any
        // kind is followed.
        for (; it != end && !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame())
                dumpFrame(child, depth);
            else
                dumpBlock(it.currentBlock(), depth);
        }
    }

    void dumpTable(QTextTable *table, int depth)
    {
        line(QStringLiteral("table rows=%1 columns=%2 first=%3 last=%4")
                 .arg(table->rows()).arg(table->columns())
                 .arg(table->firstPosition()).arg(table->lastPosition()), depth);
        format(QStringLiteral("tableFormat"), table->format(), depth + 1);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                // For a position covered by a span cellAt() returns the spanning cell. If the cell
                // at 0,0 is two columns wide, asking for 0,1 gives a cell whose column is 0, and
                // the test below skips it.
                const QTextTableCell cell = table->cellAt(row, column);
                if (!cell.isValid()) {
                    line(QStringLiteral("cell %1,%2 invalid").arg(row).arg(column), depth + 1);
                    continue;
                }
                if (cell.row() != row || cell.column() != column)
                    continue;  // covered by a span, dumped at its top-left cell
                line(QStringLiteral("cell %1,%2 span=%3x%4 first=%5 last=%6")
                         .arg(row).arg(column).arg(cell.rowSpan()).arg(cell.columnSpan())
                         .arg(cell.firstPosition()).arg(cell.lastPosition()), depth + 1);
                format(QStringLiteral("cellFormat"), cell.format(), depth + 2);
                dumpContent(cell.begin(), cell.end(), depth + 2);
            }
        }
    }

    void dumpBlock(const QTextBlock &block, int depth)
    {
        // The length counts the paragraph separator, so an empty block has length 1.
        line(QStringLiteral("block %1 position=%2 length=%3 userState=%4 visible=%5")
                 .arg(block.blockNumber()).arg(block.position()).arg(block.length())
                 .arg(block.userState()).arg(block.isVisible() ? 1 : 0), depth);
        format(QStringLiteral("blockFormat"), block.blockFormat(), depth + 1);
        format(QStringLiteral("blockCharFormat"), block.charFormat(), depth + 1);
        if (QTextList *list = block.textList()) {
            // The list's number replaces its address. The item text is the marker as Qt would show
            // it, which depends on the list format and on the items before this one.
            line(QStringLiteral("list %1 item=%2 itemText=%3")
                     .arg(listIndex.value(list, -1)).arg(list->itemNumber(block))
                     .arg(quoted(list->itemText(block))), depth + 1);
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment that is not valid has neither text nor a format worth writing.
            if (!fragment.isValid())
                continue;
            const QTextCharFormat charFormat = fragment.charFormat();
            line(QStringLiteral("fragment position=%1 length=%2 text=%3")
                     .arg(fragment.position()).arg(fragment.length()).arg(quoted(fragment.text())), depth + 1);
            // An image is stored as a fragment whose character format carries the picture's name
            // and size. The name is noted once here, however often the image is used, for
            // dumpResources() to look up.
            if (charFormat.isImageFormat()) {
                const QTextImageFormat image = charFormat.toImageFormat();
                line(QStringLiteral("image name=%1 width=%2 height=%3")
                         .arg(quoted(image.name()), num(image.width()), num(image.height())), depth + 2);
                if (!imageNames.contains(image.name()))
                    imageNames << image.name();
            }
            format(QStringLiteral("charFormat"), charFormat, depth + 2);
        }
    }

    void dumpResources()
    {
        // Starts from the names found in the text, because QTextDocument has no public way to list
        // its resources. Sorting makes the section independent of where the pictures stand.
        QStringList names = imageNames;
        names.sort();
        line(QStringLiteral("imageResources %1").arg(names.size()));
        for (const QString &name : names) {
            const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
            QString text;
            // The resource may come as an image or a pixmap. The prefix written for a pixmap keeps
            // that difference visible even if the pixels are equal; other types, and a missing
            // resource, go through valueText().
            if (resource.userType() == QMetaType::QImage)
                text = imageText(resource.value<QImage>());
            else if (resource.userType() == QMetaType::QPixmap)
                text = QStringLiteral("pixmap ") + imageText(resource.value<QPixmap>().toImage());
            else
                text = valueText(resource, 2);
            line(QStringLiteral("resource %1 %2").arg(quoted(name), text), 1);
        }
    }

    QTextDocument *document;
    QString out;
    // Used for look-up alone and never iterated, so the order of a hash keyed by addresses cannot
    // reach the output.
    QHash<QTextList *, int> listIndex;
    std::vector<QTextList *> lists;
    QStringList imageNames;
};

QString dumpFile(const QString &path, bool removeInvalidChars)
{
    QFile file(path);
    // No text mode: line ends must reach the reader untranslated.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open %1\n").arg(quoted(path));
    VLMTextRtfReader reader(&file);
    QTextDocument document;
    // The result is recorded but does not stop the dump: what a failed read leaves in the document
    // is behaviour to be compared as well.
    const bool ok = reader.read(&document, removeInvalidChars);
    const VLMRtfErrorPosition position = reader.errorPosition();
    QString out = QStringLiteral("read %1\nerrorString %2\nerrorPosition offset=%3 line=%4 column=%5\n")
                      .arg(ok ? QStringLiteral("true") : QStringLiteral("false"), quoted(reader.errorString()))
                      .arg(position.offset).arg(position.line).arg(position.column);
    return out + Dumper(&document).dump();
}

// ------------------------------------------------------------ generating

// Random RTF that touches most of what the reader knows. std::mt19937's
// sequence is fixed by the standard, and the distributions are our own, so a
// seed gives the same documents everywhere.
class Generator
{
public:
    // One random stream feeds all documents of a generator. Adding, removing or moving a single
    // draw changes whatever is generated after it, so files made earlier from the same seed no
    // longer match.
    explicit Generator(quint32 seed) : random(seed) {}

    QByteArray document()
    {
        // Everything that describes a document is reset or drawn again here, but not the random
        // state. Calling this twice therefore gives two different documents.
        out.clear();
        // An entry listed more than once is more likely: 1252 comes up in three of five draws.
        // encodedCharacter() reads the choice later to decide which bytes to write.
        codePage = pickOf({1252, 1252, 1252, 1251, 932});
        // At least one font, since the header's \deff0 names font 0. The counts are drawn before
        // the tables because the body refers to fonts and colours by number.
        fontCount = between(1, 5);
        colourCount = between(0, 6);
        listCount = 0;
        bookmarks = 0;
        out += "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(codePage) + "\\deff0";
        if (chance(30))
            out += "\\uc" + QByteArray::number(between(0, 2));
        if (chance(30))
            out += "\\deftab" + QByteArray::number(between(0, 1440));
        out += "\n";
        fontTable();
        // Without the table colourCount keeps its value, so the body still uses colour numbers
        // that are then defined nowhere.
        if (chance(85))
            colourTable();
        if (chance(40))
            styleSheet();
        // listCount stays 0 unless this runs, and paragraph() then writes no list numbers.
        if (chance(40))
            listTables();
        if (chance(30))
            out += "{\\info{\\title A title}{\\author Someone}}\n";
        if (chance(50))
            pageWords();
        if (chance(20))
            out += "{\\header \\pard\\qc Header text\\par}{\\footer \\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
        const int items = between(3, 30);
        for (int i = 0; i < items; ++i)
            bodyItem(0);
        out += "}\n";
        // Damage is done last, to the finished text, so it can strike any part of the document,
        // the header and tables included.
        if (chance(6))
            malform();
        return out;
    }

private:
    // Both ends are included and high must not be below low, or the divisor could become zero. A
    // raw draw of 13 with between(1, 5) gives 1 + 13 % 5 = 4. Written by hand because the standard
    // distributions may differ between libraries.
    int between(int low, int high) { return low + int(random() % quint32(high - low + 1)); }
    // chance(30) holds for the values 0 to 29 out of 100. It uses up one draw whatever the
    // percentage.
    bool chance(int percent) { return between(0, 99) < percent; }
    // The list must not be empty. A list of string literals yields a plain char pointer, which is
    // why callers wrap the result in QByteArray before adding another literal to it.
    template <typename T>
    T pickOf(std::initializer_list<T> items) { return *(items.begin() + between(0, int(items.size()) - 1)); }
    QByteArray n(int v) { return QByteArray::number(v); }

    void fontTable()
    {
        static const char *const names[] = {"Times New Roman", "Arial", "Courier New", "Symbol", "MS Mincho",
                                            "Helvetica", "NoSuchFont Pro", "DejaVu Sans", "Liberation Serif"};
        static const char *const families[] = {"\\fnil", "\\froman", "\\fswiss", "\\fmodern", "\\fscript",
                                               "\\fdecor", "\\ftech", "\\fbidi"};
        out += "{\\fonttbl";
        // Fonts are numbered from 0 to fontCount - 1. The bounds passed to between() in this loop
        // are the last indexes of the two arrays above and have to follow them if entries are
        // added.
        for (int f = 0; f < fontCount; ++f) {
            out += "{\\f" + n(f) + families[between(0, 7)];
            if (chance(80))
                out += "\\fcharset" + n(pickOf({0, 0, 1, 2, 128, 161, 162, 177, 186, 204, 238}));
            if (chance(30))
                out += "\\fprq" + n(between(0, 2));
            if (chance(20))
                out += "\\cpg" + n(pickOf({1250, 1251, 1252, 932, 936}));
            out += QByteArray(" ") + names[between(0, 8)];
            if (chance(25))
                out += QByteArray("{\\*\\falt ") + names[between(0, 8)] + "}";
            out += ";}";
        }
        out += "}\n";
    }

    void colourTable()
    {
        // The semicolon right after the word makes entry 0 the empty, automatic colour, so the
        // colours written by the loop have the numbers 1 to colourCount.
        out += "{\\colortbl;";
        for (int c = 0; c < colourCount; ++c)
            out += "\\red" + n(between(0, 255)) + "\\green" + n(between(0, 255)) + "\\blue" + n(between(0, 255)) + ";";
        out += "}\n";
        if (!chance(40))
            return;
        out += "{\\*\\expandedcolortbl;";
        // Runs as often as the loop above, so that the entries pair up with the plain colours by
        // position. Case 0 writes an empty entry, which still takes up its number.
        for (int c = 0; c < colourCount; ++c) {
            switch (between(0, 4)) {
            case 0: break;
            case 1: out += "\\csgenericrgb\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)); break;
            case 2: out += "\\cssrgb\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)); break;
            case 3: out += "\\cspthree\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)) + "\\c" + n(between(0, 100000)); break;
            default: out += "\\csgray\\c" + n(between(0, 100000)); break;
            }
            out += ";";
        }
        out += "}\n";
    }

    void styleSheet()
    {
        out += "{\\stylesheet{\\s0\\ql Normal;}";
        const int count = between(1, 4);
        for (int s = 1; s <= count; ++s) {
            // Character styles get the numbers 11 to 14 and paragraph styles 1 to 4, with gaps
            // where the other kind was chosen. charWords() and paragraphWords() draw from slightly
            // wider ranges, so references to undefined styles occur as well.
            if (chance(30)) {
                out += "{\\*\\cs" + n(10 + s) + " ";
                charWords(2);
                out += " Char Style " + n(s) + ";}";
            } else {
                out += "{\\s" + n(s);
                if (chance(60))
                    out += "\\outlinelevel" + n(between(0, 8));
                paragraphWords(2);
                charWords(2);
                out += " Heading " + n(s) + ";}";
            }
        }
        out += "}\n";
    }

    void listTables()
    {
        listCount = between(1, 3);
        out += "{\\*\\listtable";
        for (int l = 1; l <= listCount; ++l) {
            out += "{\\list\\listtemplateid" + n(1000 + l) + (chance(50) ? "\\listhybrid" : "\\listsimple");
            // At most nine levels, so the level number stays a single digit. The placeholder
            // written below as \'0 plus the level relies on that to be a valid two-digit escape.
            const int levels = between(1, 9);
            for (int level = 0; level < levels; ++level) {
                const int nfc = pickOf({0, 1, 2, 3, 4, 23, 255});
                out += "{\\listlevel\\levelnfc" + n(nfc) + "\\levelnfcn" + n(nfc) + "\\leveljc" + n(between(0, 2))
                    + "\\leveljcn" + n(between(0, 2)) + "\\levelfollow" + n(between(0, 2)) + "\\levelstartat"
                    + n(between(0, 5)) + "\\levelspace0\\levelindent0";
                if (chance(40))
                    out += "{\\*\\levelmarker \\{" + QByteArray(pickOf({"decimal", "disc", "lower-alpha", "upper-roman"})) + "\\}.}";
                // Level texts begin with their length as a hex escape. A bullet has length 1; a
                // number has length 2, the placeholder for its own level and a full stop, and
                // \levelnumbers then says that the placeholder is at position 1.
                if (nfc == 23)
                    out += "{\\leveltext\\leveltemplateid" + n(level) + "\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    out += "{\\leveltext\\leveltemplateid" + n(level) + "\\'02\\'0" + n(level) + ".;}{\\levelnumbers\\'01;}";
                // Each level is indented by another 720 twips, half an inch: level 0 at 720 and
                // level 8 at 6480. The first line hangs back by 360 to make room for the marker.
                out += "\\fi-360\\li" + n(720 * (level + 1)) + "\\lin" + n(720 * (level + 1)) + " }";
            }
            out += "{\\listname ;}\\listid" + n(l) + "}";
        }
        out += "}{\\*\\listoverridetable";
        for (int l = 1; l <= listCount; ++l) {
            // The list is drawn at random, so two overrides can point to the same list and a list
            // can be left without one. The \ls numbers themselves run from 1 to listCount.
            out += "{\\listoverride\\listid" + n(between(1, listCount)) + "\\listoverridecount0";
            if (chance(20))
                out += "{\\lfolevel}";
            out += "\\ls" + n(l) + "}";
        }
        out += "}\n";
    }

    void pageWords()
    {
        // Sizes are in twips. The narrowest page with the widest margins still leaves 5000 - 2 *
        // 2000 = 1000 for the text.
        out += "\\paperw" + n(between(5000, 16000)) + "\\paperh" + n(between(5000, 20000)) + "\\margl"
            + n(between(0, 2000)) + "\\margr" + n(between(0, 2000)) + "\\margt" + n(between(0, 2000)) + "\\margb"
            + n(between(0, 2000));
        if (chance(30))
            out += "\\facingp\\margmirror\\titlepg";
        out += "\n";
    }

    void charWords(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Draws above 24 fall to the default, so a font size is written more often than other
            // properties. Properties may repeat or contradict each other within one run of words.
            switch (between(0, 27)) {
            case 0: out += chance(80) ? "\\b" : "\\b0"; break;
            case 1: out += chance(80) ? "\\i" : "\\i0"; break;
            case 2: out += pickOf({"\\ul", "\\uld", "\\uldash", "\\uldashd", "\\uldashdd", "\\ulwave", "\\ulw", "\\uldb", "\\ulnone", "\\ul0"}); break;
            case 3: out += pickOf({"\\strike", "\\strike0", "\\striked1", "\\striked0"}); break;
            case 4: out += pickOf({"\\sub", "\\super", "\\nosupersub"}); break;
            case 5: out += "\\up" + n(between(0, 12)); break;
            case 6: out += "\\dn" + n(between(0, 12)); break;
            case 7: out += "\\fs" + n(pickOf({0, 1, 16, 20, 24, 28, 36, 48, 72, 3000})); break;
            case 8: out += "\\cf" + n(between(0, colourCount + 1)); break;
            // Sizes are in half-points, so 24 means 12 pt. Zero, 1 and 3000 are there to exercise
            // the extremes.
            case 9: out += "\\cb" + n(between(0, colourCount + 1)); break;
            // The upper end is one past the last colour in the table, so undefined numbers turn up
            // too. The font number in case 16 goes one too far in the same way.
            case 10: out += "\\highlight" + n(between(0, colourCount + 1)); break;
            case 11: out += chance(80) ? "\\caps" : "\\caps0"; break;
            case 12: out += chance(80) ? "\\scaps" : "\\scaps0"; break;
            case 13: out += chance(80) ? "\\outl" : "\\outl0"; break;
            case 14: out += "\\plain"; break;
            case 15: out += "\\vlmrevlvl" + n(between(0, 6)); break;
            case 16: out += "\\f" + n(between(0, fontCount)); break;
            case 17: out += "\\ulc" + n(between(0, colourCount)); break;
            case 18: out += "\\strikec" + n(between(0, colourCount)); break;
            case 19: out += "\\chcbpat" + n(between(0, colourCount)); break;
            case 20: out += "\\chcfpat" + n(between(0, colourCount)); break;
            case 21: out += "\\strokewidth" + n(between(-60, 60)) + "\\strokec" + n(between(0, colourCount)); break;
            case 22: out += pickOf({"\\loch", "\\hich", "\\dbch", "\\rtlch", "\\ltrch"}); break;
            case 23: out += "\\af" + n(between(0, fontCount)); break;
            case 24: out += "\\cs" + n(between(10, 14)); break;
            default: out += "\\fs" + n(between(12, 40)); break;
            }
        }
        // The space ends the last control word. Without it, letters or digits that follow would be
        // read as part of the word or of its parameter.
        out += " ";
    }

    void paragraphWords(int count)
    {
        for (int i = 0; i < count; ++i) {
            switch (between(0, 24)) {
            case 0: out += "\\li" + n(between(-720, 2880)); break;
            case 1: out += "\\ri" + n(between(-720, 2880)); break;
            case 2: out += "\\fi" + n(between(-720, 720)); break;
            case 3: out += "\\lin" + n(between(0, 2880)); break;
            case 4: out += "\\rin" + n(between(0, 2880)); break;
            case 5: out += "\\sb" + n(between(0, 600)); break;
            case 6: out += "\\sa" + n(between(0, 600)); break;
            // A positive \sl is a minimum line height and a negative one an exact height; with
            // \slmult1 it is a multiple of single spacing, 360 being one and a half lines.
            case 7: out += "\\sl" + n(pickOf({0, 240, 360, -240, -400, 1000})) + "\\slmult" + n(between(0, 1)); break;
            case 8: out += pickOf({"\\ql", "\\qr", "\\qc", "\\qj"}); break;
            case 9: out += "\\tx" + n(between(0, 9000)); break;
            case 10: out += "\\tqr\\tx" + n(between(0, 9000)); break;
            case 11: out += "\\tqc\\tx" + n(between(0, 9000)); break;
            case 12: out += "\\tqdec\\tx" + n(between(0, 9000)); break;
            case 13: out += "\\keepn"; break;
            case 14: out += "\\keep"; break;
            case 15: out += "\\pagebb"; break;
            case 16: out += chance(50) ? "\\rtlpar" : "\\ltrpar"; break;
            case 17: out += "\\outlinelevel" + n(between(0, 9)); break;
            case 18: out += "\\pardeftab" + n(between(0, 1440)); break;
            case 19: out += "\\s" + n(between(0, 5)); break;
            case 20: out += "\\sl" + n(between(-600, 600)); break;
            default: out += "\\tx" + n(between(0, 9000)); break;
            }
        }
        out += " ";
    }

    QByteArray word()
    {
        static const char *const words[] = {"alpha", "beta", "gamma", "delta", "text", "word", "Hello", "world",
                                            "lorem", "ipsum", "x", "12.50", "a-b", "1,000", "(note)"};
        return words[between(0, 14)];
    }

    void encodedCharacter()
    {
        switch (between(0, 7)) {
        case 0: out += "\\u" + n(between(160, 0x2fff)) + "?"; break;
        // Negative numbers stand for units above 32767: -3913 is 0xF0B7 in the private use area,
        // and -10179 is 0xD83D, the first half of a surrogate pair left without its second half.
        case 1: out += "\\u" + n(pickOf({8364, 8212, 1046, 12354, 27721, -3913, -10179, 65533})) + "?"; break;
        case 2: out += "{\\uc0\\u" + n(between(0x400, 0x4ff)) + "}"; break;
        case 3: out += "{\\uc2\\u" + n(between(0x3040, 0x30ff)) + "\\'82\\'a0}"; break;
        case 4:
            if (codePage == 932)
                out += QByteArray(pickOf({"\\'82\\'a0", "\\'93\\'fa", "\\'83\\'41", "\\'b1", "\\'82"}));
            else
                out += "\\'" + QByteArray::number(between(0x80, 0xff), 16);
            break;
        // The range includes the braces and the backslash, which must come out as text when
        // written as hex escapes and not act as markup.
        case 5: out += "\\'" + QByteArray::number(between(0x20, 0x7e), 16); break;
        // The surrogate pair of U+1F600: 55357 is 0xD83D and 56832 is 0xDE00.
        case 6: out += "\\u55357\\u56832 "; break;
        // The byte is read while a font from the table is selected, and that font can have a
        // character set other than the document's code page.
        default: out += "{\\f" + n(between(0, fontCount - 1)) + "\\'" + QByteArray::number(between(0xa0, 0xff), 16) + "}"; break;
        }
    }

    void special()
    {
        // Control words in this list bring their own delimiter space; control symbols need none. A
        // backslash before a line end means a new paragraph, whereas the bare line end is ignored
        // by RTF.
        out += pickOf({"\\tab ", "\\line ", "\\emdash ", "\\endash ", "\\bullet ", "\\~", "\\-", "\\_", "\\lquote ",
                       "\\rquote ", "\\ldblquote ", "\\rdblquote ", "\\{", "\\}", "\\\\", "\\\n", "\r\n", "\\chpgn "});
    }

    void run(int depth)
    {
        const int pieces = between(1, 8);
        for (int i = 0; i < pieces; ++i) {
            switch (between(0, 11)) {
            case 0: case 1: case 2: out += word() + " "; break;
            case 3: encodedCharacter(); break;
            case 4: special(); break;
            // Formatting set inside the braces ends with them. In the next case there are no
            // braces, so it carries on into the text that follows.
            case 5: out += "{"; charWords(between(1, 3)); out += word() + "}"; break;
            case 6: charWords(between(1, 2)); out += word(); break;
            // Keeps the recursion finite: inline objects call run() again one level deeper, and
            // from depth 3 on this case writes nothing.
            case 7: if (depth < 3) inlineObject(depth); break;
            case 8: out += "{\\*\\" + QByteArray(pickOf({"foo", "generator", "unknownword", "bkmkstart"})) + " skipped {inner} text}"; break;
            case 9: out += "\\u" + n(between(32, 126)) + " "; break;
            default: out += word() + " "; break;
            }
        }
    }

    void inlineObject(int depth)
    {
        switch (between(0, 6)) {
        case 0:
            // Opens three groups, for the field, its result and the formatted text inside the
            // result. The braces written after run() close them in reverse order.
            out += "{\\field{\\*\\fldinst{HYPERLINK \"" + QByteArray(pickOf({"http://example.com/a b", "mailto:x@y.z", "file:///tmp/x.rtf", "#anchor"}))
                + "\"}}{\\fldrslt{\\ul\\cf1 ";
            run(depth + 1);
            out += "}}}";
            break;
        case 1:
            // Four backslashes in the source are two in the file, which RTF reads as one literal
            // backslash: the \l switch for a link inside the document. The bookmark it names need
            // not exist.
            out += "{\\field{\\*\\fldinst HYPERLINK \\\\l \"bm" + n(between(0, 3)) + "\"}{\\fldrslt link}}";
            break;
        case 2:
            // Start and end carry the same name and the counter moves on afterwards, so the
            // bookmarks of one document have names of their own.
            out += "{\\*\\bkmkstart bm" + n(bookmarks) + "}" + word() + "{\\*\\bkmkend bm" + n(bookmarks) + "}";
            ++bookmarks;
            break;
        case 3:
            out += "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} ";
            run(depth + 1);
            out += "}";
            break;
        case 4:
            // The number 1 ties the marked range to the annotation and is the same for each one,
            // so a document with several annotations repeats it.
            out += "{\\*\\atrfstart 1}" + word() + "{\\*\\atrfend 1}{\\*\\atnid JD}{\\*\\atnauthor Jane}\\chatn{\\*\\annotation{\\*\\atnref 1}\\pard ";
            run(depth + 1);
            out += "}";
            break;
        case 5:
            picture();
            break;
        default:
            out += "{\\upr{text}{\\*\\ud{\\u" + n(between(0x400, 0x4ff)) + "?}}}";
            break;
        }
    }

    QByteArray tinyImage(const char *format)
    {
        QImage image(between(1, 12), between(1, 12), QImage::Format_ARGB32);
        image.fill(QColor(between(0, 255), between(0, 255), between(0, 255), between(0, 255)));
        // One pixel per row is changed after the fill, so the picture is not a single flat colour
        // and mixed-up rows or sides can show in its hash.
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(between(0, image.width() - 1), y, qRgba(between(0, 255), 0, between(0, 255), 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer has to be open for writing before the image is saved; the encoded bytes then
        // land in the array it was built on.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    void picture()
    {
        const bool png = chance(75);
        const QByteArray bytes = tinyImage(png ? "PNG" : "JPG");
        QByteArray words = QByteArray(png ? "\\pngblip" : "\\jpegblip") + "\\picw" + n(between(1, 100)) + "\\pich"
            + n(between(1, 100)) + "\\picwgoal" + n(between(0, 3000)) + "\\pichgoal" + n(between(0, 3000));
        if (chance(40))
            words += "\\picscalex" + n(between(1, 200)) + "\\picscaley" + n(between(1, 200));
        if (chance(15))
            words += "{\\*\\nisusfilename picture" + n(between(0, 9)) + ".png}";
        QByteArray data;
        if (chance(20)) {
            // The count must be the exact number of bytes and a single space must follow it, since
            // the raw data may contain braces and backslashes that are not to be read as markup.
            data = "\\bin" + n(bytes.size()) + " " + bytes;
        } else {
            data = bytes.toHex();
            if (chance(15))
                data.insert(between(0, data.size()), "zz\n");
        }
        const QByteArray pict = "{\\pict" + words + "\n" + data + "}";
        // Writers put out such a pair so that newer readers take the first picture and older ones
        // the metafile. The reader should use just one of them.
        if (chance(30))
            out += "{\\*\\shppict" + pict + "}{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich10 0100090000}}";
        else
            out += pict;
    }

    void paragraph(int depth, bool inTable)
    {
        // Without \pard the paragraph takes over the properties of the one before. \intbl is
        // written together with \pard, so in the other case table membership is inherited too.
        if (chance(70)) {
            out += "\\pard";
            if (inTable)
                out += "\\intbl";
        }
        // The tests are ordered so that no random number is drawn inside tables or without lists.
        // The list number can be one past the last override, which makes it undefined.
        if (!inTable && listCount && chance(20)) {
            const int level = between(0, 3);
            out += "\\ls" + n(between(1, listCount + 1)) + "\\ilvl" + n(level);
            // The marker as plain text for readers that do not know list tables. One that does
            // know them has to drop this group, or the number would appear twice.
            out += "{\\listtext\\tab " + n(level + 1) + ".\\tab}";
        }
        paragraphWords(between(0, 3));
        if (chance(40))
            charWords(between(1, 4));
        run(depth);
    }

    void bodyItem(int depth)
    {
        // Ten of the fifteen values lead to a paragraph, two to a table and one to each of the
        // remaining kinds.
        switch (between(0, 14)) {
        case 0: case 1:
            table(depth);
            break;
        case 2:
            out += "\\page ";
            break;
        case 3:
            out += chance(50) ? "\\sect\\sectd " : "\\pard\\plain ";
            break;
        case 4:
            out += "{\\*\\unknowndest " + word() + "}{\\bin3 \x01\x02\x03}";
            break;
        default:
            paragraph(depth, false);
            // Without \par the next item continues the same paragraph; the line end alone means
            // nothing in RTF.
            out += chance(90) ? "\\par\n" : "\n";
            break;
        }
    }

    // A row's cell boundaries with their formats; merges, borders, padding,
    // shading and vertical alignment are mixed in.
    QByteArray rowDefinition(int cells)
    {
        QByteArray row = "\\trowd\\trgaph" + n(between(0, 200)) + "\\trleft" + n(between(-200, 500));
        if (chance(30))
            row += "\\trautofit1";
        if (chance(30))
            row += "\\trbrdrt\\brdrs\\brdrw10\\trbrdrl\\brdrs\\trbrdrb\\brdrs\\trbrdrr\\brdrs";
        int x = 0;
        for (int c = 0; c < cells; ++c) {
            // Properties of a cell come before its \cellx, which closes the definition. Anything
            // written after that word belongs to the next cell.
            if (chance(20))
                row += pickOf({"\\clvertalt", "\\clvertalc", "\\clvertalb"});
            if (chance(20))
                row += QByteArray(pickOf({"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})) + pickOf({"\\brdrs", "\\brdrnil"})
                    + "\\brdrw" + n(between(0, 60)) + "\\brdrcf" + n(between(0, colourCount));
            if (chance(20))
                row += QByteArray(pickOf({"\\clpadl", "\\clpadr", "\\clpadt", "\\clpadb"})) + n(between(0, 300));
            if (chance(15))
                row += "\\clcbpat" + n(between(0, colourCount));
            if (chance(10))
                row += pickOf({"\\clmgf", "\\clmrg", "\\clvmgf", "\\clvmrg", "\\clshdrawnil"});
            // \cellx gives the right edge of a cell and not its width, so the widths are added up:
            // 500 and 1200 give \cellx500 and \cellx1700.
            x += between(200, 3000);
            row += "\\cellx" + n(x);
        }
        return row + " ";
    }

    void table(int depth)
    {
        const int rows = between(1, 4);
        const int cells = between(1, 4);
        // RTF allows the row definition before the cells or between the last cell and \row. One
        // choice holds for the whole table.
        const bool definitionFirst = chance(70);
        for (int r = 0; r < rows; ++r) {
            // Drawn anew for each row, so edges seldom line up from row to row. One definition in
            // ten has a cell more than the table's own count.
            const QByteArray definition = rowDefinition(cells + (chance(10) ? 1 : 0));
            if (depth == 0 && definitionFirst)
                out += definition;
            // Now and then a cell too few or too many for the definition is written; a table of
            // one column can thus have a row without cells.
            const int written = cells + (chance(10) ? between(-1, 1) : 0);
            for (int c = 0; c < written; ++c) {
                // A nested table is written at the start of the cell, before its paragraph. Nested
                // tables are called with depth 1, so this test stops them from nesting further.
                if (depth == 0 && depth < 2 && chance(12))
                    nestedTable();
                paragraph(depth + 1, true);
                if (depth > 0)
                    out += "\\nestcell ";
                else
                    out += "\\cell ";
            }
            if (depth > 0) {
                // A nested row is described after its cells, inside the group that also ends the
                // row. The second group gives readers without nested tables a paragraph break
                // instead.
                out += "{\\*\\nesttableprops" + definition + "\\nestrow}{\\nonesttables\\par}";
            } else {
                if (!definitionFirst)
                    out += definition;
                // Once in twenty times the row is not ended, so its cells run into the next row or
                // into the text after the table.
                out += chance(95) ? "\\row\n" : "\n";
            }
        }
        // Resets the paragraph so that the text after the table no longer counts as table content.
        // nestedTable() does this itself for the inner table.
        if (depth == 0)
            out += "\\pard ";
    }

    void nestedTable()
    {
        // Raises the nesting level for the inner paragraphs and sets it back afterwards, so that
        // the rest of the outer cell belongs to the outer table again.
        out += "\\pard\\intbl\\itap2 ";
        table(1);
        out += "\\pard\\intbl\\itap1 ";
    }

    // A small share of documents is damaged: braces lost or added, bad hex,
    // the end cut off.
    void malform()
    {
        switch (between(0, 4)) {
        // The last closing brace normally ends the document, so removing it leaves the outermost
        // group open.
        case 0: out.remove(out.lastIndexOf('}'), 1); break;
        case 1: out.insert(between(0, out.size()), "}}"); break;
        case 2: out.insert(between(0, out.size()), "\\'zz\\'4"); break;
        // The cut can fall inside a control word, an escape or \bin data; at position 0 the file
        // comes out empty.
        case 3: out.truncate(between(0, out.size())); break;
        default: out.insert(between(0, out.size()), "{{{\\b "); break;
        }
    }

    std::mt19937 random;
    QByteArray out;
    int codePage = 1252;
    int fontCount = 1;
    // The highest colour number in use, not counting the automatic colour 0. It is 0 when the
    // table has no colours of its own.
    int colourCount = 0;
    int listCount = 0;
    int bookmarks = 0;
};

int generate(const QString &directory, int count, quint32 seed)
{
    if (!QDir().mkpath(directory)) {
        std::fprintf(stderr, "docdump: cannot create %s\n", qPrintable(directory));
        return 2;
    }
    Generator generator(seed);
    for (int i = 0; i < count; ++i) {
        // Numbers are padded to four digits, as in gen-0007.rtf. A file depends on the seed and
        // its place in the sequence, so a larger count adds files without changing the earlier
        // ones.
        QFile file(QDir(directory).filePath(QStringLiteral("gen-%1.rtf").arg(i, 4, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(generator.document()) < 0) {
            std::fprintf(stderr, "docdump: cannot write %s\n", qPrintable(file.fileName()));
            return 2;
        }
    }
    return 0;
}

// ------------------------------------------------------------------ main

int usage()
{
    std::fprintf(stderr,
                 "usage: docdump --out DIR [--removeinvalidchar] [--list FILE] [FILE...]\n"
                 "       docdump --generate DIR [--count N] [--seed S]\n");
    return 2;
}

QString dumpName(const QString &path)
{
    // Puts the whole path into the file name, so that files from several folders can share one
    // output directory: ./a/b.rtf becomes a_b.rtf.dump.
    QString name = QDir::cleanPath(path);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QStringLiteral(".dump");
}

} // namespace

int main(int argc, char *argv[])
{
    // Lengths depend on the resolution: pin it, and need no display.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    // Done just when the variable is unset or empty, so a platform chosen by the caller stays in
    // force. Both this and the attribute above must precede the application object, which reads
    // them when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QString outDirectory;
    QString generateDirectory;
    int count = 300;
    quint32 seed = 1;
    bool removeInvalidChars = false;
    QStringList inputs;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // An option that needs a value but stands last fails its own test and falls through to the
        // branch for unknown options, which prints the usage.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--out") && hasValue) {
            outDirectory = arguments.at(++i);
        } else if (argument == QLatin1String("--generate") && hasValue) {
            generateDirectory = arguments.at(++i);
        } else if (argument == QLatin1String("--count") && hasValue) {
            count = arguments.at(++i).toInt();
        } else if (argument == QLatin1String("--seed") && hasValue) {
            seed = arguments.at(++i).toUInt();
        } else if (argument == QLatin1String("--removeinvalidchar")) {
            removeInvalidChars = true;
        } else if (argument == QLatin1String("--list") && hasValue) {
            QFile list(arguments.at(++i));
            if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
                std::fprintf(stderr, "docdump: cannot read list %s\n", qPrintable(list.fileName()));
                return 2;
            }
            for (const QByteArray &line : list.readAll().split('\n')) {
                // Blank lines, such as the one after the final line end, are passed over. The name
                // itself is not trimmed, because spaces can be part of it.
                if (!line.trimmed().isEmpty())
                    inputs << QString::fromLocal8Bit(line);
            }
        } else if (argument.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            inputs << argument;
        }
    }

    // Generating takes precedence: if both modes are given, no file is dumped.
    if (!generateDirectory.isEmpty())
        return generate(generateDirectory, count, seed);
    if (outDirectory.isEmpty() || !QDir().mkpath(outDirectory))
        return usage();

    int status = 0;
    for (const QString &input : inputs) {
        QFile file(QDir(outDirectory).filePath(dumpName(input)));
        // An input that cannot be read does not count as a failure here, as dumpFile() returns a
        // message in its place. If an output cannot be written, the loop goes on and the exit code
        // remembers it.
        if (!file.open(QIODevice::WriteOnly) || file.write(dumpFile(input, removeInvalidChars).toUtf8()) < 0) {
            std::fprintf(stderr, "docdump: cannot write %s\n", qPrintable(file.fileName()));
            status = 2;
        }
    }
    return status;
}
