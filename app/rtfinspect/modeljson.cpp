// The document model as JSON: blocks and their fragments with the format
// properties they set, lists and their levels, tables with spans and
// nesting, images, anchors, notes, the palette and the page.
#include "convert.h"
#include "qtversion.h"

#include <rtf/format/highprecisioncolor.h>
#include <rtf/formatproperties.h>
#include <rtf/textlistlevel.h>

#include <QBrush>
#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUuid>

#include <algorithm>

namespace {

// The application's own keys are tried first, because the meta-enum below knows Qt's enumerators
// alone. A key that neither source knows still gets a usable name, its number in hex padded to
// four digits, so 42 becomes "0x002a" and the property is not lost from the model.
QString propertyName(int key)
{
    switch (key) {
    case VLMTextFormat::ListOverrideNumber: return QStringLiteral("ListOverrideNumber");
    case VLMTextFormat::ListLevelNumber: return QStringLiteral("ListLevelNumber");
    case VLMTextFormat::ImageMathML: return QStringLiteral("ImageMathML");
    case VLMTextFormat::ImagePdfData: return QStringLiteral("ImagePdfData");
    case VLMTextFormat::ImagePdfFileName: return QStringLiteral("ImagePdfFileName");
    case VLMTextFormat::TextBaselineOffset: return QStringLiteral("TextBaselineOffset");
    case VLMTextFormat::TextRevisionLevel: return QStringLiteral("TextRevisionLevel");
    case VLMTextFormat::StyleIdentifier: return QStringLiteral("StyleIdentifier");
    case VLMTextFormat::ImageRawData: return QStringLiteral("ImageRawData");
    case VLMTextFormat::ImageFormat: return QStringLiteral("ImageFormat");
    case VLMTextFormat::ImageFileName: return QStringLiteral("ImageFileName");
    case VLMTextFormat::InlineFootnoteText: return QStringLiteral("InlineFootnoteText");
    case VLMTextFormat::InlineAnnotationText: return QStringLiteral("InlineAnnotationText");
    case VLMTextFormat::AnchorCommentId: return QStringLiteral("AnchorCommentId");
    case VLMTextFormat::DefaultTabWidth: return QStringLiteral("DefaultTabWidth");
    case VLMTextFormat::OutlineLevel: return QStringLiteral("OutlineLevel");
    case VLMTextFormat::FormatSeparator: return QStringLiteral("FormatSeparator");
    case VLMTextFormat::BlockLeftIndent: return QStringLiteral("BlockLeftIndent");
    case VLMTextFormat::BlockRightEdge: return QStringLiteral("BlockRightEdge");
    case VLMTextFormat::LineSpacing: return QStringLiteral("LineSpacing");
    case VLMTextFormat::LineSpacingBase: return QStringLiteral("LineSpacingBase");
    case VLMTextFormat::ListLevels: return QStringLiteral("ListLevels");
    case VLMTextEngine::ListItemLevel: return QStringLiteral("ListItemLevel");
    // FontCapitalization shares its value with FirstFontProperty, which Qt declares first. Left to
    // valueToKey, the property would come out under the name of that range marker.
    case QTextFormat::FontCapitalization: return QStringLiteral("FontCapitalization");
    default:
        break;
    }
    // Looked up once, on the first key that the switch does not handle, and kept for later calls.
    static const QMetaEnum names = QMetaEnum::fromType<QTextFormat::Property>();
    if (const char *name = names.valueToKey(key))
        return QString::fromLatin1(name);
    return QStringLiteral("0x%1").arg(key, 4, 16, QLatin1Char('0'));
}

// An opaque colour is written as #rrggbb, a translucent one as #aarrggbb: red with alpha 128 gives
// "#80ff0000". The validity test comes first because QColor would name an invalid colour like
// black.
QString colourName(const QColor &colour)
{
    if (!colour.isValid())
        return QStringLiteral("invalid");
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Declared ahead because gadgetValue and jsonValue call each other. The default depth belongs here
// and must not be repeated at the definition.
QJsonValue jsonValue(const QVariant &value, int depth = 0);

// Reads a Q_GADGET value through its meta-object, one JSON key per declared property, and hands
// each property back to jsonValue one level deeper. A type without gadget information yields its
// type name instead.
QJsonValue gadgetValue(const QVariant &value, int depth)
{
    const QMetaType type(value.userType());
    const QMetaObject *meta = type.metaObject();
    if (!meta || !(type.flags() & QMetaType::IsGadget))
        return QString::fromLatin1(value.typeName());
    QJsonObject object;
    // Counting from 0 and not from propertyOffset() takes in the properties inherited from base
    // gadgets as well.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        object.insert(QString::fromLatin1(property.name()), jsonValue(property.readOnGadget(value.constData()), depth + 1));
    }
    return object;
}

// Tries the most specific form first: types with a fixed id in the switch, then tab stops,
// sequences, gadgets, and whatever converts to a string. What passes through all of that is
// represented by its type name, so a property with an unprintable value still shows up in its
// format.
QJsonValue jsonValue(const QVariant &value, int depth)
{
    // The outermost value has depth 0, so levels 0 to 16 are written and the seventeenth nesting
    // is replaced by this text. Each recursive call has to pass depth + 1, or the bound stops
    // working.
    if (depth > 16)
        return QStringLiteral("(nested too deep)");
    switch (value.userType()) {
    case QMetaType::UnknownType:
        // An invalid variant becomes JSON null, which keeps the key in the enclosing object.
        return QJsonValue();
    case QMetaType::Bool:
        return value.toBool();
    // Integers share the path of floating-point numbers, since a JSON number is a double here.
    // They are exact up to 2^53 in magnitude; larger 64-bit values are rounded.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    // Length and digest stand in for the data: two models can be compared for equal bytes without
    // the bytes being in the output. The digest is a fingerprint for comparison.
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QJsonObject{{QStringLiteral("bytes"), double(bytes.size())},
                           {QStringLiteral("md5"), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex())}};
    }
    case QMetaType::QColor:
        return colourName(value.value<QColor>());
    // Two shapes are possible. A solid brush collapses to its colour string, while any other style
    // gives an object with the number of the Qt::BrushStyle, so whoever reads the model has to
    // accept both.
    case QMetaType::QBrush: {
        const QBrush brush = value.value<QBrush>();
        if (brush.style() == Qt::SolidPattern)
            return colourName(brush.color());
        return QJsonObject{{QStringLiteral("style"), double(brush.style())},
                           {QStringLiteral("color"), colourName(brush.color())}};
    }
    case QMetaType::QPen: {
        const QPen pen = value.value<QPen>();
        return QJsonObject{{QStringLiteral("style"), double(pen.style())},
                           {QStringLiteral("width"), pen.widthF()},
                           {QStringLiteral("color"), colourName(pen.color())}};
    }
    // rawValue() is the number as stored, not resolved against a width: a length of 50 percent is
    // written as 50, and it takes the type beside it to tell that from 50 fixed units.
    case QMetaType::QTextLength: {
        const QTextLength length = value.value<QTextLength>();
        return QJsonObject{{QStringLiteral("type"), double(length.type())},
                           {QStringLiteral("value"), length.rawValue()}};
    }
    case QMetaType::QUuid:
        return value.toUuid().toString();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant &item : value.toList())
            items << jsonValue(item, depth + 1);
        return items;
    }
    default:
        break;
    }
    // QTextOption::Tab has no enumerator in QMetaType that could serve as a case label, so its
    // registered id is compared here.
    const int type = value.userType();
    if (type == qMetaTypeId<QTextOption::Tab>()) {
        const QTextOption::Tab tab = value.value<QTextOption::Tab>();
        return QJsonObject{{QStringLiteral("position"), tab.position},
                           {QStringLiteral("type"), double(tab.type)},
                           {QStringLiteral("delimiter"), QString(tab.delimiter)}};
    }
    // When sequenceItems() answers true, the items it put into the list are written as an array.
    // QStringList and QVariantList never get this far, as the switch has returned for them.
    QVariantList sequence;
    if (QtVersion::sequenceItems(value, sequence)) {
        QJsonArray items;
        for (const QVariant &item : qAsConst(sequence))
            items << jsonValue(item, depth + 1);
        return items;
    }
    // Placed before the string conversion so that a gadget which also converts to QString is
    // written property by property.
    if (QMetaType(type).flags() & QMetaType::IsGadget)
        return gadgetValue(value, depth);
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

// The properties a format sets, by name; the document's defaults are not
// properties of any format, so what is listed is what differs from them.
QJsonObject formatObject(const QTextFormat &format, const QSet<int> &skip = {})
{
    // Keys in skip are ones the caller writes elsewhere. Each property starts again at depth 0, so
    // the nesting bound applies to one value and not to the format as a whole.
    QJsonObject object;
    // properties() returns the map by value. The local copy makes cbegin() and cend() below belong
    // to the same container.
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (!skip.contains(it.key()))
            object.insert(propertyName(it.key()), jsonValue(it.value()));
    }
    return object;
}

// Walks the frame tree once and gathers lists and images on the side while blocks are written.
// Both collections are complete only after frameItems() has returned for the root frame, and the
// numbering of lists depends on the order of the walk, so one writer serves one document and one
// walk.
class ModelWriter
{
public:
    explicit ModelWriter(const QTextDocument &document)
        : document(document)
    {
    }

    // Yields the direct children of a frame in document order, each wrapped in an object whose
    // single key, "table", "frame" or "block", tells its kind. The iterator steps over a child
    // frame as one item, so the recursion is what reaches the blocks inside it.
    QJsonArray frameItems(const QTextFrame *frame)
    {
        QJsonArray items;
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            // currentFrame() is null while the iterator stands on a block. A QTextTable is a
            // QTextFrame too, hence the cast comes first; otherwise tables would be written as
            // plain frames without their rows and spans.
            if (QTextFrame *child = it.currentFrame()) {
                if (const QTextTable *table = qobject_cast<const QTextTable *>(child))
                    items << QJsonObject{{QStringLiteral("table"), tableObject(table)}};
                else
                    items << QJsonObject{{QStringLiteral("frame"), QJsonObject{{QStringLiteral("format"), formatObject(child->frameFormat())},
                                                                            {QStringLiteral("items"), frameItems(child)}}}};
                continue;
            }
            items << QJsonObject{{QStringLiteral("block"), blockObject(it.currentBlock())}};
        }
        return items;
    }

    // Goes through the grid row by row. "rows" and "columns" give the size of the grid, so "cells"
    // may hold fewer entries than their product: a 2 by 2 table with its top row merged lists
    // three cells, the first with a columnSpan of 2.
    QJsonObject tableObject(const QTextTable *table)
    {
        QJsonArray cells;
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                // For a position covered by a span, cellAt() returns the spanning cell, whose
                // row() and column() are those of its origin. With cell (0,0) spanning two
                // columns, asking for (0,1) gives column 0, which differs from 1 and is skipped.
                const QTextTableCell cell = table->cellAt(row, column);
                // A spanning cell is listed once, where it starts.
                if (!cell.isValid() || cell.row() != row || cell.column() != column)
                    continue;
                QJsonArray items;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame *child = it.currentFrame()) {
                        if (const QTextTable *nested = qobject_cast<const QTextTable *>(child))
                            items << QJsonObject{{QStringLiteral("table"), tableObject(nested)}};
                        continue;
                    }
                    items << QJsonObject{{QStringLiteral("block"), blockObject(it.currentBlock())}};
                }
                cells << QJsonObject{{QStringLiteral("row"), row},
                                     {QStringLiteral("column"), column},
                                     {QStringLiteral("rowSpan"), cell.rowSpan()},
                                     {QStringLiteral("columnSpan"), cell.columnSpan()},
                                     {QStringLiteral("format"), formatObject(cell.format())},
                                     {QStringLiteral("items"), items}};
            }
        }
        return QJsonObject{{QStringLiteral("rows"), table->rows()},
                           {QStringLiteral("columns"), table->columns()},
                           {QStringLiteral("format"), formatObject(table->format())},
                           {QStringLiteral("cells"), cells}};
    }

    // Writes the paragraph twice over: its whole text, then the runs of equal character format it
    // consists of. Calling this also registers the block's list and the images it shows, which is
    // how the writer's collections get filled.
    QJsonObject blockObject(const QTextBlock &block)
    {
        QJsonObject object{{QStringLiteral("text"), block.text()},
                           {QStringLiteral("format"), formatObject(block.blockFormat())}};
        // textList() is null for a block outside any list. "id" refers to an entry of the writer's
        // lists, and "item" counts from 0.
        if (const QTextList *list = block.textList()) {
            object.insert(QStringLiteral("list"), QJsonObject{{QStringLiteral("id"), listId(list)},
                                                              {QStringLiteral("item"), list->itemNumber(block)}});
        }
        // imageObject() already writes these five, so they are left out of the fragment's format.
        // Its other properties stay there. A key added to one place needs the matching change in
        // the other.
        const QSet<int> imageKeys{QTextFormat::ImageName, QTextFormat::ImageWidth, QTextFormat::ImageHeight,
                                  VLMTextFormat::ImageFormat, VLMTextFormat::ImageFileName};
        QJsonArray fragments;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QJsonObject item{{QStringLiteral("text"), fragment.text()}};
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                // Replaces the text set above, which for an image is just the object replacement
                // character U+FFFC. The key remains with a null value, so each fragment has a
                // "text". The block's own text keeps the character.
                item.insert(QStringLiteral("text"), QJsonValue());
                item.insert(QStringLiteral("image"), imageObject(image));
                item.insert(QStringLiteral("format"), formatObject(format, imageKeys));
            } else {
                item.insert(QStringLiteral("format"), formatObject(format));
            }
            // An anchor may be a link, a target with names, or both, so each part is written when
            // present. "kind" depends on the href and is missing without one.
            if (format.isAnchor()) {
                QJsonObject anchor;
                const QString href = format.anchorHref();
                if (!href.isEmpty()) {
                    anchor.insert(QStringLiteral("href"), href);
                    anchor.insert(QStringLiteral("kind"), href.startsWith(QLatin1String("quorvlnk://"))
                                      ? QStringLiteral("document link")
                                      : href.startsWith(QLatin1String("quorvcmt://")) ? QStringLiteral("comment")
                                                                                      : QStringLiteral("link"));
                }
                const QStringList names = format.anchorNames();
                if (!names.isEmpty())
                    anchor.insert(QStringLiteral("names"), QJsonArray::fromStringList(names));
                // Written whether or not there is an href. An unset property reads as an empty
                // string and adds nothing.
                const QString comment = format.stringProperty(VLMTextFormat::AnchorCommentId);
                if (!comment.isEmpty())
                    anchor.insert(QStringLiteral("commentId"), comment);
                item.insert(QStringLiteral("anchor"), anchor);
            }
            // A fragment carries one note kind at most; when both flags are set, footnote wins. An
            // unset flag reads as false.
            if (format.boolProperty(VLMTextFormat::InlineFootnoteText))
                item.insert(QStringLiteral("note"), QStringLiteral("footnote"));
            else if (format.boolProperty(VLMTextFormat::InlineAnnotationText))
                item.insert(QStringLiteral("note"), QStringLiteral("annotation"));
            fragments << item;
        }
        object.insert(QStringLiteral("fragments"), fragments);
        return object;
    }

    // "width" and "height" are the size the format asks for, 0 where it sets none. The pixel size
    // comes from the image itself, so the two pairs can differ.
    QJsonObject imageObject(const QTextImageFormat &format)
    {
        const QString key = format.name();
        QJsonObject object{{QStringLiteral("key"), key},
                           {QStringLiteral("width"), format.width()},
                           {QStringLiteral("height"), format.height()},
                           {QStringLiteral("format"), format.stringProperty(VLMTextFormat::ImageFormat)},
                           {QStringLiteral("fileName"), format.stringProperty(VLMTextFormat::ImageFileName)}};
        // The image's name doubles as the resource URL. If no QImage comes of it, the pixel keys
        // are left out and the image gets no entry in the shared collection, though the fragment
        // still describes it.
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(key)).value<QImage>();
        if (!image.isNull()) {
            object.insert(QStringLiteral("pixelWidth"), image.width());
            object.insert(QStringLiteral("pixelHeight"), image.height());
            // Keyed by name, so an image shown in several places has a single entry here, which
            // later uses overwrite.
            images.insert(key, QJsonObject{{QStringLiteral("pixelWidth"), image.width()},
                                           {QStringLiteral("pixelHeight"), image.height()}});
        }
        return object;
    }

    // Gives a list its number when the walk first meets it and returns the same number for its
    // later blocks. The pointer is the identity, so two lists with equal formats stay apart.
    int listId(const QTextList *list)
    {
        const auto found = listIds.constFind(list);
        if (found != listIds.cend())
            return *found;
        // Taken before the list is appended, which makes the id equal to the entry's index in the
        // array: the first list is 0, the next 1.
        const int id = lists.size();
        listIds.insert(list, id);
        lists << QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("items"), list->count()},
                             {QStringLiteral("format"), formatObject(list->format())}};
        return id;
    }

    // Held by reference: the document must outlive the writer and stay unchanged during the walk,
    // as the pointers in listIds belong to it.
    const QTextDocument &document;
    QHash<const QTextList *, int> listIds;
    QJsonArray lists;
    QJsonObject images;
};

// An invalid layout gives an empty object. Otherwise sizes and margins are converted to points,
// whatever unit the layout uses. fullRect() follows the orientation, so A4 in landscape is 842
// wide and 595 high.
QJsonObject pageObject(const QPageLayout &page)
{
    if (!page.isValid())
        return QJsonObject();
    const QPageSize size = page.pageSize();
    const QSizeF points = page.fullRect(QPageLayout::Point).size();
    const QMarginsF margins = page.margins(QPageLayout::Point);
    return QJsonObject{{QStringLiteral("size"), size.id() == QPageSize::Custom ? QStringLiteral("Custom") : size.name()},
                       {QStringLiteral("orientation"), page.orientation() == QPageLayout::Landscape
                                                           ? QStringLiteral("landscape") : QStringLiteral("portrait")},
                       {QStringLiteral("widthPoints"), points.width()},
                       {QStringLiteral("heightPoints"), points.height()},
                       {QStringLiteral("marginsPoints"), QJsonObject{{QStringLiteral("left"), margins.left()},
                                                                     {QStringLiteral("top"), margins.top()},
                                                                     {QStringLiteral("right"), margins.right()},
                                                                     {QStringLiteral("bottom"), margins.bottom()}}}};
}

// The palette travels as a dynamic property of the document. Where it is not set or has another
// type, canConvert() is false and the array stays empty.
QJsonArray paletteArray(const QTextDocument &document)
{
    QJsonArray palette;
    const QVariant property = document.property("RgbToHighDefColorPalette");
    if (!property.canConvert<VLMRgbToHighPrecisionMap>())
        return palette;
    const VLMRgbToHighPrecisionMap map = property.value<VLMRgbToHighPrecisionMap>();
    QList<QRgb> keys = map.keys();
    // Sorting by the numeric value makes the output independent of the order in which keys()
    // delivers them. With equal alpha that means by red, then green, then blue.
    std::sort(keys.begin(), keys.end());
    for (const QRgb rgb : keys) {
        const VLMHighPrecisionColorType &colour = map.value(rgb);
        // fromRgb() ignores the alpha byte of the key, so "rgb" has the form #rrggbb.
        palette << QJsonObject{{QStringLiteral("rgb"), QColor::fromRgb(rgb).name()},
                               {QStringLiteral("red"), colour.red},
                               {QStringLiteral("green"), colour.green},
                               {QStringLiteral("blue"), colour.blue},
                               {QStringLiteral("colourSpace"), colour.colourSpace}};
    }
    return palette;
}

} // namespace

QJsonObject documentModel(const QTextDocument &document, const QPageLayout &page)
{
    ModelWriter writer(document);
    // Has to run before the object below is built, because the walk is what fills writer.lists and
    // writer.images. The root frame's own format is added separately, since frameItems() covers
    // what is inside a frame and not the frame itself.
    const QJsonArray items = writer.frameItems(document.rootFrame());
    return QJsonObject{{QStringLiteral("items"), items},
                       {QStringLiteral("rootFrame"), formatObject(document.rootFrame()->frameFormat())},
                       {QStringLiteral("defaultFont"), document.defaultFont().toString()},
                       {QStringLiteral("lists"), writer.lists},
                       {QStringLiteral("images"), writer.images},
                       {QStringLiteral("palette"), paletteArray(document)},
                       {QStringLiteral("page"), pageObject(page)}};
}
