/*
 * Gives the rest of the reader one set of functions for font weights, font family properties, the
 * image allocation limit and the installed fonts, with one of two bodies chosen by the Qt major
 * version at compile time. Under Qt 6 weights pass through a table of paired values; under Qt 5
 * they pass unchanged. No state is kept, so the functions can be called in any order.
 */
#include "qtcompat.h"

#include <QFontDatabase>
#include <QImageReader>

#include <array>
#include <utility>

namespace VLMQtCompat {

#if QT_VERSION_MAJOR >= 6

namespace {

// Qt 5's named weights beside Qt 6's, in ascending order; 99 and 1000 are
// the tops of the two scales.
constexpr std::array<std::pair<int, int>, 11> namedWeights{{
    {0, 100}, {12, 200}, {25, 300}, {36, 350}, {50, 400}, {57, 500},
    {63, 600}, {75, 700}, {81, 800}, {87, 900}, {99, 1000},
}};

// Maps value from one scale to the other: from the first of each pair to
// the second when forward, the other way otherwise.
int mapWeight(int value, bool forward)
{
    const auto from = [forward](const std::pair<int, int> &p) { return forward ? p.first : p.second; };
    const auto to = [forward](const std::pair<int, int> &p) { return forward ? p.second : p.first; };
    // Values at or below the first pair are clamped to it, so the offset computed in the loop is
    // positive.
    if (value <= from(namedWeights.front()))
        return to(namedWeights.front());
    for (std::size_t i = 1; i < namedWeights.size(); ++i) {
        const auto &low = namedWeights[i - 1];
        const auto &high = namedWeights[i];
        if (value <= from(high)) {
            const int span = from(high) - from(low);
            const int offset = value - from(low);
            // Adding half the span rounds to the nearest integer. Forward, 60 lies between 57 and
            // 63: 500 + (100 * 3 + 3) / 6 = 550. Backward, 450 gives 50 + (7 * 50 + 50) / 100 =
            // 54.
            return to(low) + ((to(high) - to(low)) * offset + span / 2) / span;
        }
    }
    // Above the last pair the result stays at the top of the target scale.
    return to(namedWeights.back());
}

} // namespace

int toQtWeight(int readerWeight)
{
    return mapWeight(readerWeight, true);
}

int fromQtWeight(int qtWeight)
{
    return mapWeight(qtWeight, false);
}

QTextFormat::Property fontFamilyProperty()
{
    return QTextFormat::FontFamilies;
}

QVariant fontFamilyValue(const QString &family)
{
    return QStringList{family};
}

QString fontFamily(const QTextFormat &format)
{
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    // A format without the property yields an empty list, for which first() would be invalid.
    return families.isEmpty() ? QString() : families.first();
}

bool overImageAllocationLimit(const QSize &size)
{
    const qint64 limitInMegabytes = QImageReader::allocationLimit();
    // A limit of 0 means that Qt applies none.
    if (limitInMegabytes <= 0 || !size.isValid())
        return false;
    // Four bytes a pixel, the depth Qt's readers decode most pictures to.
    return qint64(size.width()) * size.height() * 4 > limitInMegabytes * 1024 * 1024;
}

QStringList installedFamilies()
{
    return QFontDatabase::families(QFontDatabase::Any);
}

QStringList installedStyles(const QString &family)
{
    return QFontDatabase::styles(family);
}

int installedWeight(const QString &family, const QString &style)
{
    return QFontDatabase::weight(family, style);
}

#else

int toQtWeight(int readerWeight)
{
    // The reader's scale is already Qt 5's.
    return readerWeight;
}

int fromQtWeight(int qtWeight)
{
    return qtWeight;
}

QTextFormat::Property fontFamilyProperty()
{
    return QTextFormat::FontFamily;
}

QVariant fontFamilyValue(const QString &family)
{
    return family;
}

QString fontFamily(const QTextFormat &format)
{
    return format.stringProperty(QTextFormat::FontFamily);
}

bool overImageAllocationLimit(const QSize &)
{
    // With this answer readImage explains a null image by the reader's error alone.
    return false;
}

QStringList installedFamilies()
{
    return QFontDatabase().families(QFontDatabase::Any);
}

QStringList installedStyles(const QString &family)
{
    return QFontDatabase().styles(family);
}

int installedWeight(const QString &family, const QString &style)
{
    return QFontDatabase().weight(family, style);
}

#endif

} // namespace VLMQtCompat
