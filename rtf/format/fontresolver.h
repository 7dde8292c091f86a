#ifndef VLM_FONTRESOLVER_H
#define VLM_FONTRESOLVER_H

#include <QFont>
#include <QSet>
#include <QString>

#include <memory>

class VLMFontCatalogue;

// Turns the font names of font tables into fonts of this system: families
// that are installed (or a chosen substitute), weights that a family really
// offers, and the style, stretch and decorations that a style suffix after a
// hyphen names (Helvetica-BoldOblique).
//
// Answers are cached for the life of the process, in caches of bounded size
// shared by every reader. One lock guards them: readers on several threads
// may resolve at once (they wait for each other while they do).
namespace VLMFontResolver {

// The font for a font-table entry, built on base. found becomes true when the
// name was matched to an installed family; it is left alone otherwise, so the
// caller starts it at false. An empty name gives a default QFont. Without a
// QGuiApplication (and no catalogue of its own) the font system cannot be
// asked: the family is the name as written.
QFont fontFromEntryName(const QString &name, int styleHint, const QFont &base, bool &found);

// The family to use for a font name and a QFont::StyleHint; found tells
// whether the name was matched to an installed family.
QString resolveFontFamily(const QString &name, int styleHint, bool &found);

// The weight of the family that best serves the requested weight (Qt 5
// weights, 0 to 99). A bold request never gets a weight of 57 or less, a
// normal one never more than 57.
int closestAvailableWeight(const QString &family, int weight);

// The weights the family offers; {25, 50, 75} for a family nothing is known of.
QSet<int> availableWeights(const QString &family);

// The weight a style name stands for ("SemiBold" 63, "Light" 25, ...);
// recognised is false, and the weight 50, when it names none.
int weightFromName(const QString &styleName, bool &recognised);

// An installed family for the name, or an empty string.
QString installedFamilyMatch(const QString &name);

// The name without everything that is not a letter ("Wingdings 2" gives
// "Wingdings").
QString lettersOnly(const QString &name);

// The catalogue of installed fonts in use; the system's fonts unless another
// one was set.
const VLMFontCatalogue &catalogue();

// Puts another catalogue in place (null restores the system's fonts) and drops
// every cache and index, so that all later answers come from it.
void setCatalogue(std::unique_ptr<VLMFontCatalogue> catalogue);

// Drops every cache and index; they are built again on the next use.
void clearCaches();

} // namespace VLMFontResolver

#endif
