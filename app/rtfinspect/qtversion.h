// What the inspector does differently under Qt 5 and Qt 6, in one place.
#ifndef RTFINSPECT_QTVERSION_H
#define RTFINSPECT_QTVERSION_H

#include <QSequentialIterable>
#include <QTextDocument>
#include <QVariant>
#include <QVariantList>

namespace QtVersion {

// The document as HTML that declares UTF-8, as Qt 6 always writes it.
inline QString html(const QTextDocument &document)
{
#if QT_VERSION_MAJOR >= 6
    return document.toHtml();
#else
    return document.toHtml(QByteArrayLiteral("utf-8"));
#endif
}

// The items of a value that is a sequence (a QVector or QList of any
// registered type); false for any other value.
inline bool sequenceItems(const QVariant &value, QVariantList &items)
{
#if QT_VERSION_MAJOR >= 6
    if (!QMetaType::canConvert(value.metaType(), QMetaType::fromType<QSequentialIterable>()))
        return false;
#else
    if (!QMetaType::hasRegisteredConverterFunction(value.userType(),
                                                   qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()))
        return false;
#endif
    const QSequentialIterable iterable = value.value<QSequentialIterable>();
    for (const QVariant &item : iterable)
        items << item;
    return true;
}

} // namespace QtVersion

#endif
