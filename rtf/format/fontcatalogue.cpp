#include "fontcatalogue.h"

#include <QFontDatabase>
#include <QFontInfo>

VLMFontCatalogue::~VLMFontCatalogue() = default;

QStringList VLMSystemFontCatalogue::families() const
{
    return QFontDatabase().families(QFontDatabase::Any);
}

QStringList VLMSystemFontCatalogue::styles(const QString &family) const
{
    return QFontDatabase().styles(family);
}

int VLMSystemFontCatalogue::weight(const QString &family, const QString &style) const
{
    return QFontDatabase().weight(family, style);
}

VLMFontCatalogue::Match VLMSystemFontCatalogue::match(const QFont &font) const
{
    const QFontInfo info(font);
    return Match{info.family(), info.exactMatch()};
}
