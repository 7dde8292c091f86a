// A font catalogue with a fixed, known set of families for the font tests.
#ifndef VLM_FIXEDFONTCATALOGUE_H
#define VLM_FIXEDFONTCATALOGUE_H

#include "rtf/format/fontcatalogue.h"

#include <QMap>
#include <QPair>
#include <QVector>

#include <memory>

// Answers font questions from the map alone, so results do not depend on the fonts of the machine.
// What is not listed gives an empty style list, a weight of -1 or the fallback family. The methods
// also record how they are called.
class FixedFontCatalogue : public VLMFontCatalogue
{
public:
    using Styles = QVector<QPair<QString, int>>;

    // Families and their styles with weights, listed in ascending name order.
    QMap<QString, Styles> fonts;
    // What matching answers for a family that is not installed; matching an
    // installed family is exact.
    QString fallback = QStringLiteral("MS Shell Dlg 2");
    // Whether matching answers only with listed families, as fontconfig does.
    bool installedOnly = false;

    // How often each question was asked, to see what the caches keep.
    mutable int familiesCalls = 0;
    // Mutable, like the other records, because the overrides that update them are const.
    mutable int stylesCalls = 0;
    mutable int weightCalls = 0;
    mutable int matchCalls = 0;
    mutable QList<QFont> matchRequests;

    // Adding a family again replaces its styles instead of extending them.
    void add(const QString &family, const Styles &styles) { fonts.insert(family, styles); }

    // The map keeps its keys sorted, so the order does not depend on the order of the add calls:
    // "1942" comes before "Arial".
    QStringList families() const override
    {
        ++familiesCalls;
        return fonts.keys();
    }
    QStringList styles(const QString &family) const override
    {
        ++stylesCalls;
        QStringList names;
        // Styles keep the order in which they were given. An unknown family yields an empty list,
        // as value() then returns an empty vector.
        for (const auto &style : fonts.value(family))
            names.append(style.first);
        return names;
    }
    int weight(const QString &family, const QString &style) const override
    {
        ++weightCalls;
        for (const auto &known : fonts.value(family)) {
            if (known.first == style)
                return known.second;
        }
        // Unknown families and unknown styles end here. The listed style of "No Weights" gives -1
        // too, so a caller cannot tell the cases apart by the number.
        return -1;
    }
    // The whole font is recorded, so a test can also look at the weight or size asked for. Names
    // are compared with case: "arial" is not "Arial" and gets the fallback.
    Match match(const QFont &font) const override
    {
        ++matchCalls;
        matchRequests.append(font);
        if (fonts.contains(font.family()))
            return Match{font.family(), true};
        return Match{fallback, false};
    }

    // Only reports the flag; match does not look at it. The default fallback is not among the
    // standard families, so a test that sets the flag has to choose a listed one for the two to
    // agree.
    bool matchesInstalledFamiliesOnly() const override { return installedOnly; }

    // The families every font test starts from.
    static std::unique_ptr<FixedFontCatalogue> standard()
    {
        std::unique_ptr<FixedFontCatalogue> catalogue(new FixedFontCatalogue);
        // The weights are on the scale where 50 is regular and 75 is bold.
        const Styles regularAndBold{{QStringLiteral("Regular"), 50}, {QStringLiteral("Bold"), 75}};
        catalogue->add(QStringLiteral("Arial"), {{QStringLiteral("Regular"), 50}, {QStringLiteral("Italic"), 50},
                                                 {QStringLiteral("Bold"), 75}, {QStringLiteral("Bold Italic"), 75}});
        catalogue->add(QStringLiteral("Times New Roman"), regularAndBold);
        catalogue->add(QStringLiteral("Courier Prime"), regularAndBold);
        catalogue->add(QStringLiteral("Segoe Script"), regularAndBold);
        catalogue->add(QStringLiteral("Wingdings"), {{QStringLiteral("Regular"), 50}});
        catalogue->add(QStringLiteral("Wingdings 2"), {{QStringLiteral("Regular"), 50}});
        catalogue->add(QStringLiteral("Demo Alpha"), regularAndBold);
        catalogue->add(QStringLiteral("Demo Omega"), regularAndBold);
        catalogue->add(QStringLiteral("1942"), regularAndBold);
        catalogue->add(QStringLiteral("Caf\u00e9"), regularAndBold);
        catalogue->add(QStringLiteral("\uFF2D\uFF33 \u660E\u671D"), regularAndBold);  // MS Mincho
        // From here on the families lack a regular style, a bold one or both, so something asking
        // for 50 or 75 has to make do with what is listed.
        catalogue->add(QStringLiteral("Light Sans"), {{QStringLiteral("Light"), 25}, {QStringLiteral("Bold"), 75}});
        catalogue->add(QStringLiteral("Semi Serif"), {{QStringLiteral("Regular"), 50}, {QStringLiteral("Semibold"), 63}});
        catalogue->add(QStringLiteral("Heavy Only"), {{QStringLiteral("Black"), 87}});
        catalogue->add(QStringLiteral("Light Only"), {{QStringLiteral("Light"), 25}});
        catalogue->add(QStringLiteral("Thin Black"), {{QStringLiteral("Thin"), 0}, {QStringLiteral("Black"), 87}});
        catalogue->add(QStringLiteral("Thin Sixty"), {{QStringLiteral("Thin"), 0}, {QStringLiteral("Sixty"), 60}});
        catalogue->add(QStringLiteral("Light Black"), {{QStringLiteral("Light"), 25}, {QStringLiteral("Black"), 87}});
        catalogue->add(QStringLiteral("Light Medium"), {{QStringLiteral("Light"), 25}, {QStringLiteral("Medium"), 57}});
        catalogue->add(QStringLiteral("Medium Semibold"), {{QStringLiteral("Medium"), 57}, {QStringLiteral("Semibold"), 63}});
        // A style whose weight is unknown, as opposed to a family without styles.
        catalogue->add(QStringLiteral("No Weights"), {{QStringLiteral("Plain"), -1}});
        return catalogue;
    }
};

#endif
