#ifndef VLM_FONTCATALOGUE_H
#define VLM_FONTCATALOGUE_H

#include <QFont>
#include <QString>
#include <QStringList>

// What font resolution needs to know about the fonts of the system. Font
// resolution asks nothing of the font database directly, so that its rules can
// be exercised against a fixed, known set of families and weights.
class VLMFontCatalogue
{
public:
    // What font matching picks for a requested font.
    struct Match
    {
        QString family;
        bool exact = false;
    };

    virtual ~VLMFontCatalogue();

    // Every installed family, for every writing system.
    virtual QStringList families() const = 0;
    // The style names a family offers.
    virtual QStringList styles(const QString &family) const = 0;
    // The weight (0 to 99) of one style of a family; negative when unknown.
    virtual int weight(const QString &family, const QString &style) const = 0;
    // The family that font matching gives for the font (its family, style hint
    // and strategy), and whether that match is exact.
    virtual Match match(const QFont &font) const = 0;
    // Whether matching only ever answers with a family of families(). Then
    // a name that is not installed can only be answered with a dialog font
    // that is, and where none is, resolution need not ask (which costs the
    // font system a search through all its fonts for every new name).
    virtual bool matchesInstalledFamiliesOnly() const { return false; }
};

// The installed fonts as QFontDatabase and QFontInfo see them. The font
// database needs a QGuiApplication: without one the catalogue is empty, and
// matching gives every font its own family.
class VLMSystemFontCatalogue : public VLMFontCatalogue
{
public:
    QStringList families() const override;
    QStringList styles(const QString &family) const override;
    int weight(const QString &family, const QString &style) const override;
    Match match(const QFont &font) const override;
    bool matchesInstalledFamiliesOnly() const override;

    // Whether the process has the QGuiApplication the font database needs.
    static bool fontsAvailable();
};

#endif
