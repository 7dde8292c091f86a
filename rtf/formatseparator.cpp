#include "formatseparator.h"

#include "formatproperties.h"
#include "textlistlevel.h"

#include <QBrush>
#include <QPen>
#include <QTextLength>
#include <QTextOption>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace {

uint floatBits(float value)
{
    uint bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

quint64 doubleBits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// ---- Qt 5's own format hash, as QTextFormatCollection computes it

uint colourHash(const QColor &colour)
{
    return colour.isValid() ? colour.rgba() : 0x234109u;
}

uint valueHash(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return qHash(value.toString());
    case QMetaType::Double:
        return floatBits(float(value.toDouble()));
    case QMetaType::Int:
        return 0x811890u + uint(value.toInt());
    case QMetaType::QBrush: {
        const QBrush brush = qvariant_cast<QBrush>(value);
        return 0x01010101u + colourHash(brush.color()) + (uint(brush.style()) << 3);
    }
    case QMetaType::Bool:
        return 0x371818u + uint(value.toBool());
    case QMetaType::QPen: {
        const QPen pen = qvariant_cast<QPen>(value);
        return 0x02020202u + colourHash(pen.color()) + floatBits(float(pen.widthF()));
    }
    case QMetaType::QVariantList:
        return 0x8377u + uint(value.toList().count());
    case QMetaType::QColor:
        return colourHash(qvariant_cast<QColor>(value));
    case QMetaType::QTextLength:
        return 0x377u + floatBits(float(qvariant_cast<QTextLength>(value).rawValue()));
    case QMetaType::Float:
        return floatBits(value.toFloat());
    case QMetaType::UnknownType:
        return 0;
    default:
        // Any other type hashes by its name alone, as Qt does it.
        return qHash(value.typeName());
    }
}

// ---- A digest of the whole content, the same in every process

quint64 mix(quint64 x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

class Digest
{
public:
    void add(quint64 value) { state = mix(state ^ mix(value + 0x9E3779B97F4A7C15ULL)); }

    void addBytes(const void *data, size_t size)
    {
        quint64 hash = 0xCBF29CE484222325ULL;
        const uchar *bytes = static_cast<const uchar *>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001B3ULL;
        }
        add(size);
        add(hash);
    }

    void addString(const QString &text) { addBytes(text.constData(), size_t(text.size()) * sizeof(QChar)); }
    void addColour(const QColor &colour)
    {
        add(quint64(colour.spec()));
        add(colour.rgba64());
    }

    void addValue(const QVariant &value);

    quint64 value() const { return state; }

private:
    quint64 state = 0x6A09E667F3BCC908ULL;
};

void Digest::addValue(const QVariant &value)
{
    const int type = value.userType();
    // Types registered while the program runs have no fixed number: their
    // name stands for them.
    if (type >= QMetaType::User)
        addBytes(value.typeName(), std::strlen(value.typeName()));
    else
        add(quint64(type));

    switch (type) {
    case QMetaType::QString:
        addString(value.toString());
        return;
    // Each read as its own type, which QVariant answers without converting;
    // all give the value toLongLong() would.
    case QMetaType::Bool:
        add(quint64(value.toBool()));
        return;
    case QMetaType::Int:
        add(quint64(qint64(value.toInt())));
        return;
    case QMetaType::UInt:
        add(quint64(value.toUInt()));
        return;
    case QMetaType::LongLong:
        add(quint64(value.toLongLong()));
        return;
    case QMetaType::ULongLong:
        add(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        add(doubleBits(value.toDouble()));
        return;
    case QMetaType::QBrush: {
        const QBrush brush = qvariant_cast<QBrush>(value);
        add(quint64(brush.style()));
        addColour(brush.color());
        return;
    }
    case QMetaType::QPen: {
        const QPen pen = qvariant_cast<QPen>(value);
        add(quint64(pen.style()));
        add(doubleBits(pen.widthF()));
        addColour(pen.color());
        return;
    }
    case QMetaType::QColor:
        addColour(qvariant_cast<QColor>(value));
        return;
    case QMetaType::QTextLength: {
        const QTextLength length = qvariant_cast<QTextLength>(value);
        add(quint64(length.type()));
        add(doubleBits(length.rawValue()));
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        add(quint64(list.size()));
        for (const QVariant &item : list)
            addValue(item);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        add(quint64(list.size()));
        for (const QString &item : list)
            addString(item);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        addBytes(bytes.constData(), size_t(bytes.size()));
        return;
    }
    case QMetaType::QUuid: {
        const QByteArray bytes = value.toUuid().toRfc4122();
        addBytes(bytes.constData(), size_t(bytes.size()));
        return;
    }
    default:
        break;
    }

    if (type == qMetaTypeId<QTextOption::Tab>()) {
        const QTextOption::Tab tab = qvariant_cast<QTextOption::Tab>(value);
        add(doubleBits(tab.position));
        add(quint64(tab.type));
        add(tab.delimiter.unicode());
    } else if (type == qMetaTypeId<VLMTextListLevel>()) {
        const VLMTextListLevel level = qvariant_cast<VLMTextListLevel>(value);
        addString(level.format);
        add(quint64(level.style));
        add(doubleBits(level.indent));
        add(doubleBits(level.textIndent));
    } else if (type == qMetaTypeId<QVector<QTextLength>>()) {
        const QVector<QTextLength> lengths = qvariant_cast<QVector<QTextLength>>(value);
        add(quint64(lengths.size()));
        for (const QTextLength &length : lengths) {
            add(quint64(length.type()));
            add(doubleBits(length.rawValue()));
        }
    }
}

} // namespace

struct VLMRtfFormatSeparator::Hashes
{
    uint document = 0;
    quint64 digest = 0;
    quint64 keys = 0;  // of the type and the property keys alone
};

namespace {

using Hashes = VLMRtfFormatSeparator::Hashes;

// All three, fed the properties in key order.
class HashWalk
{
public:
    HashWalk(int type, bool wantDigest) : type(type), wantDigest(wantDigest)
    {
        digest.add(quint64(type));
        keys.add(quint64(type));
    }

    void add(int key, const QVariant &value)
    {
        document += (uint(key) << 16) + valueHash(value);
        if (wantDigest) {
            digest.add(quint64(uint(key)));
            digest.addValue(value);
            keys.add(quint64(uint(key)));
        }
    }

    Hashes result() const { return {document + uint(type), digest.value(), keys.value()}; }

private:
    int type;
    bool wantDigest;
    uint document = 0;
    Digest digest;
    Digest keys;
};

// Walks a copy of the properties, noting their keys in order when asked.
Hashes hashesOf(const QTextFormat &format, bool wantDigest = true, QVector<int> *keysInOrder = nullptr)
{
    HashWalk walk(format.type(), wantDigest);
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        walk.add(it.key(), it.value());
        if (keysInOrder)
            keysInOrder->append(it.key());
    }
    return walk.result();
}

// The same without the copy, when the format holds exactly the given keys:
// looking each one up costs far less than building the map.
bool hashesByKeys(const QTextFormat &format, const QVector<int> &keysInOrder, Hashes &hashes)
{
    HashWalk walk(format.type(), true);
    for (int key : keysInOrder) {
        const QVariant value = format.property(key);
        if (!value.isValid())
            return false;
        walk.add(key, value);
    }
    hashes = walk.result();
    return true;
}

} // namespace

uint VLMRtfFormatSeparator::documentHash(const QTextFormat &format)
{
    return hashesOf(format, false).document;
}

quint64 VLMRtfFormatSeparator::contentDigest(const QTextFormat &format)
{
    return hashesOf(format).digest;
}

void VLMRtfFormatSeparator::clear()
{
    formatsPerHash.clear();
    known.clear();
    recent.fill(Recent());
    keySets.fill(KeySet());
}

// The recent formats are kept latest used first: a document repeats a few
// formats in turn (a paragraph's, its text's, a cell's), which then take
// one or two comparisons to find, and a format of another kind is passed
// over without comparing its properties.
void VLMRtfFormatSeparator::separate(QTextFormat &format)
{
    const int type = format.type();
    for (size_t i = 0; i < recent.size(); ++i) {
        Recent &entry = recent[i];
        if (entry.original.type() == type && entry.original == format) {
            // The caller's copy is kept: the next call likely passes it again.
            entry.original = format;
            format = entry.result;
            moveToFront(i);
            return;
        }
    }
    const QTextFormat result = resultFor(format);
    moveToFront(recent.size() - 1);
    recent.front() = Recent{format, result};
    format = result;
}

// Formats have no move constructor in Qt 5; swapping keeps this to pointer
// exchanges.
void VLMRtfFormatSeparator::moveToFront(size_t index)
{
    for (; index > 0; --index) {
        Recent &later = recent[index];
        Recent &earlier = recent[index - 1];
        later.original.swap(earlier.original);
        later.result.swap(earlier.result);
    }
}

// A new format mostly has the keys of one met shortly before (each link's
// format those of the last link's), and a format holding as many properties
// as a key set of its type, every one of them, holds exactly those.
VLMRtfFormatSeparator::Hashes VLMRtfFormatSeparator::hashesFor(const QTextFormat &format)
{
    const int type = format.type();
    const int count = format.propertyCount();
    Hashes hashes;
    for (size_t i = 0; i < keySets.size(); ++i) {
        KeySet &candidate = keySets[i];
        if (candidate.type == type && candidate.keys.size() == count && hashesByKeys(format, candidate.keys, hashes)) {
            std::rotate(keySets.begin(), keySets.begin() + i, keySets.begin() + i + 1);
            return hashes;
        }
    }
    std::rotate(keySets.begin(), keySets.end() - 1, keySets.end());
    KeySet &learnt = keySets.front();
    learnt.type = type;
    learnt.keys.clear();
    return hashesOf(format, true, &learnt.keys);
}

QTextFormat VLMRtfFormatSeparator::resultFor(const QTextFormat &format)
{
    // A format separated once keeps its digest.
    if (format.hasProperty(VLMTextFormat::FormatSeparator))
        return format;
    const Hashes hashes = hashesFor(format);
    // Qt 5 compares values of types it has no comparator for (a tab stop)
    // byte for byte, padding included, so equal formats can compare unequal:
    // the digest, with the same keys, decides instead, and the format met
    // first is given again, sharing its data with the one in the document.
    for (auto it = known.constFind(hashes.digest); it != known.cend() && it.key() == hashes.digest; ++it) {
        if (it->keys == hashes.keys)
            return it->result;
    }
    QTextFormat result = format;
    if (known.size() >= MaxKnownFormats) {
        addSeparator(result, hashes.digest);
        return result;
    }
    int &formatsSharingHash = formatsPerHash[hashes.document];
    if (formatsSharingHash >= MaxFormatsPerHash)
        addSeparator(result, hashes.digest);
    else
        ++formatsSharingHash;
    known.insert(hashes.digest, Known{result, hashes.keys});
    return result;
}

void VLMRtfFormatSeparator::addSeparator(QTextFormat &format, quint64 digest)
{
    format.setProperty(VLMTextFormat::FormatSeparator, int(uint(digest ^ (digest >> 32))));
}
