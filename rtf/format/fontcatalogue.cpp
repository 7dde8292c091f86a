#include "fontcatalogue.h"

#include "../qtcompat.h"

#include <QFontInfo>
#include <QGuiApplication>

VLMFontCatalogue::~VLMFontCatalogue() = default;

bool VLMSystemFontCatalogue::fontsAvailable()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QStringList VLMSystemFontCatalogue::families() const
{
    if (!fontsAvailable())
        return QStringList();
    return VLMQtCompat::installedFamilies();
}

QStringList VLMSystemFontCatalogue::styles(const QString &family) const
{
    if (!fontsAvailable())
        return QStringList();
    return VLMQtCompat::installedStyles(family);
}

int VLMSystemFontCatalogue::weight(const QString &family, const QString &style) const
{
    if (!fontsAvailable())
        return -1;
    const int weight = VLMQtCompat::installedWeight(family, style);
    return weight < 0 ? -1 : VLMQtCompat::fromQtWeight(weight);
}

VLMFontCatalogue::Match VLMSystemFontCatalogue::match(const QFont &font) const
{
    if (!fontsAvailable())
        return Match{font.family(), false};
    const QFontInfo info(font);
    return Match{info.family(), info.exactMatch()};
}

// Windows answers a family it cannot find with the dialog font, which is no
// installed family; fontconfig and Core Text answer with one that is.
bool VLMSystemFontCatalogue::matchesInstalledFamiliesOnly() const
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}
