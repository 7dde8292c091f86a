// What differs between Qt 5 and Qt 6 for the reader, in one place: the rest
// of the reader is written once against these functions.
#ifndef VLM_QTCOMPAT_H
#define VLM_QTCOMPAT_H

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <QVariant>

namespace VLMQtCompat {

// Font weights. The reader reasons in Qt 5's scale (0 to 99: 25 light, 50
// normal, 63 semi-bold, 75 bold, 87 black); Qt 6 weighs fonts from 1 to
// 1000 (400 normal, 700 bold). These convert between the reader's scale and
// the scale of the Qt it is built against, exactly at Qt's named weights
// and linearly between them.
int toQtWeight(int readerWeight);
int fromQtWeight(int qtWeight);

// The character format property that names a format's font family: a
// string under FontFamily in Qt 5, a list of one under FontFamilies in Qt 6.
QTextFormat::Property fontFamilyProperty();
QVariant fontFamilyValue(const QString &family);
QString fontFamily(const QTextFormat &format);

// Whether an image of this size is past what Qt's image readers may
// allocate. Qt 6 holds them to a process-wide limit that the host sets
// (QImageReader::allocationLimit); a reader refused by it fails as any
// failed read does. Qt 5 has no such limit.
bool overImageAllocationLimit(const QSize &size);

// The installed fonts (QFontDatabase: an object in Qt 5, static in Qt 6).
QStringList installedFamilies();
QStringList installedStyles(const QString &family);
int installedWeight(const QString &family, const QString &style);

} // namespace VLMQtCompat

#endif
