/*
 * Keeps a default character format in a dynamic property of the document, which setter and getter
 * share, and chooses a resolution.
 */
#include "textengine.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QVariant>

namespace {

const char defaultCharFormatProperty[] = "vlmDefaultCharFormat";

} // namespace

namespace VLMTextEngine {

QTextCharFormat defaultCharFormat(const QTextDocument *document)
{
    const QVariant value = document->property(defaultCharFormatProperty);
    // An unset property yields an invalid variant, which cannot convert, so the result is an empty
    // format.
    return value.canConvert<QTextFormat>() ? value.value<QTextFormat>().toCharFormat() : QTextCharFormat();
}

void setDefaultCharFormat(QTextDocument *document, const QTextCharFormat &format)
{
    // Wrapped as the base QTextFormat, the type the getter asks for.
    document->setProperty(defaultCharFormatProperty, QVariant::fromValue(QTextFormat(format)));
}

int defaultDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    // The cast is null without a GUI application, so no screen is queried then.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    }
    return 100;
}

} // namespace VLMTextEngine
