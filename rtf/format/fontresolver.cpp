#include "fontresolver.h"
#include "fontcatalogue.h"
#include "../qtcompat.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <list>
#include <mutex>
#include <utility>

namespace {

// Qt 5 font weights.
constexpr int Thin = 0;
constexpr int ExtraLight = 12;
constexpr int Light = 25;
constexpr int SemiLight = 36;
constexpr int Normal = 50;
constexpr int Medium = 57;
constexpr int SemiBold = 63;
constexpr int Bold = 75;
constexpr int ExtraBold = 81;
constexpr int Black = 87;

// Above this a request counts as bold, at or below it as normal.
constexpr int LastNormalWeight = Medium;

// How many families each of the two style caches keeps.
constexpr int StyleCacheSize = 15;

// How many names and weights the process keeps answers for: far more than
// the fonts of many documents, and few enough that a font table of a
// hundred thousand names cannot grow the process without end. A full cache
// starts again; its answers come back the same when asked again.
constexpr int AnswerCacheSize = 8192;

const QSet<int> &defaultWeights()
{
    static const QSet<int> weights{Light, Normal, Bold};
    return weights;
}

// A small cache that drops its least recently used entry when it is full.
template <typename Value>
class RecentlyUsedCache
{
public:
    explicit RecentlyUsedCache(int limit) : limit(limit) {}

    // The value for the key, now the most recently used; null on a miss.
    const Value *find(const QString &key)
    {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&key](const Entry &entry) { return entry.first == key; });
        if (it == entries.end())
            return nullptr;
        entries.splice(entries.begin(), entries, it);
        return &entries.front().second;
    }

    const Value &insert(const QString &key, Value value)
    {
        while (int(entries.size()) >= limit)
            entries.pop_back();
        entries.emplace_front(key, std::move(value));
        return entries.front().second;
    }

    void clear() { entries.clear(); }

private:
    using Entry = std::pair<QString, Value>;
    std::list<Entry> entries;  // most recently used first
    int limit;
};

using StyleWeights = QVector<QPair<QString, int>>;

// The caches are keyed by name and number as a pair rather than by the two
// written one after the other, which would let "Foo5" with 0 and "Foo" with
// 50 share a key.
using NameAndNumber = QPair<QString, int>;

struct Resolution
{
    QString family;
    bool found = false;
};

// The families Qt on Windows answers a missing family with.
bool isDialogFontName(const QString &family)
{
    return family.startsWith(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive)
        || family.startsWith(QLatin1String("Segoe UI"), Qt::CaseInsensitive);
}

struct ResolverState
{
    // A standard mutex rather than Qt's: thread checkers see its locking,
    // which Qt's takes in code they cannot follow.
    std::recursive_mutex mutex;
    std::unique_ptr<VLMFontCatalogue> customCatalogue;
    VLMSystemFontCatalogue systemCatalogue;
    // Whether the system's fonts could be asked when the caches were filled.
    bool systemFontsAvailable = false;

    bool familiesRead = false;
    bool dialogFontInstalled = false;    // a family matching may answer a missing one with
    QSet<QString> installedFamilies;
    QStringList familyList;              // the same families, in the catalogue's order
    QMap<QString, QString> lettersIndex; // letters-only name -> one family with it
    int longestKey = 0;

    QHash<NameAndNumber, Resolution> resolutions;
    QHash<NameAndNumber, int> chosenWeights;
    RecentlyUsedCache<QStringList> styleNames{StyleCacheSize};
    RecentlyUsedCache<StyleWeights> styleWeights{StyleCacheSize};

    const VLMFontCatalogue &catalogue() const
    {
        if (customCatalogue)
            return *customCatalogue;
        return systemCatalogue;
    }

    // The families are read once: fonts installed later stay unknown.
    void readFamilies()
    {
        if (familiesRead)
            return;
        familiesRead = true;
        const QStringList all = catalogue().families();
        for (const QString &family : all) {
            if (family.isEmpty() || installedFamilies.contains(family))
                continue;
            installedFamilies.insert(family);
            familyList.append(family);
            // A family without letters has an empty key, which every name
            // would start with; it is found by its full name only.
            const QString key = VLMFontResolver::lettersOnly(family);
            if (!key.isEmpty() && !lettersIndex.contains(key)) {
                lettersIndex.insert(key, family);
                longestKey = std::max(longestKey, int(key.size()));
            }
            if (isDialogFontName(family))
                dialogFontInstalled = true;
        }
    }

    // Without a QGuiApplication the system's catalogue is empty; answers
    // from before one was made (or after it went) no longer hold.
    void followSystemFonts()
    {
        if (customCatalogue)
            return;
        const bool available = VLMSystemFontCatalogue::fontsAvailable();
        if (available != systemFontsAvailable) {
            clear();
            systemFontsAvailable = available;
        }
    }

    template <typename Value>
    static void insertBounded(QHash<NameAndNumber, Value> &cache, const NameAndNumber &key, const Value &value)
    {
        if (cache.size() >= AnswerCacheSize)
            cache.clear();
        cache.insert(key, value);
    }

    void clear()
    {
        familiesRead = false;
        dialogFontInstalled = false;
        installedFamilies.clear();
        familyList.clear();
        lettersIndex.clear();
        longestKey = 0;
        resolutions.clear();
        chosenWeights.clear();
        styleNames.clear();
        styleWeights.clear();
    }
};

Q_GLOBAL_STATIC(ResolverState, resolverState)

// The shared state, locked for as long as the answer to one question takes.
class LockedState
{
public:
    LockedState()
        : state(*resolverState)
        , locker(state.mutex)
    {
        state.followSystemFonts();
    }
    ResolverState *operator->() const { return &state; }
    ResolverState &operator*() const { return state; }

private:
    ResolverState &state;
    std::lock_guard<std::recursive_mutex> locker;
};

// The family that stands in for a family Qt cannot find, by QFont::StyleHint.
QString substituteFamily(int styleHint)
{
    switch (styleHint) {
    case QFont::SansSerif:
    case QFont::System:
    case QFont::AnyStyle:
        return QStringLiteral("Arial");
    case QFont::Serif:
        return QStringLiteral("Times New Roman");
    case QFont::TypeWriter:
    case QFont::Monospace:
        return QStringLiteral("Courier Prime");
    case QFont::Decorative:
    case QFont::Cursive:
    case QFont::Fantasy:
        return QStringLiteral("Segoe Script");
    default:
        return QString();
    }
}

// Qt on Windows answers a family it cannot find with the dialog font, "MS
// Shell Dlg 2" (or "Segoe UI"), as an inexact match: that answer is how a
// missing family is told from an installed one, and only then does the style
// hint's substitute take its place. Asking for the dialog font itself by
// that exact name is not a fallback. Platforms whose fallback is another
// family (fontconfig answers with its default for the style hint, such as
// DejaVu Sans or DejaVu Serif) never give these families: there no inexact
// answer counts as the fallback, the name is kept as written and Qt's own
// matching picks the face when the text is drawn.
bool isDialogFontFallback(const QString &matchedFamily, const QString &requested)
{
    static const QString shellDialog = QStringLiteral("MS Shell Dlg");
    static const QString segoeUi = QStringLiteral("Segoe UI");
    return (matchedFamily.startsWith(shellDialog, Qt::CaseInsensitive) && requested != shellDialog)
        || (matchedFamily.startsWith(segoeUi, Qt::CaseInsensitive) && requested != segoeUi);
}

QFont::StyleHint validStyleHint(int styleHint)
{
    return styleHint >= QFont::Helvetica && styleHint <= QFont::Fantasy ? QFont::StyleHint(styleHint)
                                                                         : QFont::AnyStyle;
}

// The weight in the family nearest to the request; on equal distance the
// lighter weight stays. weights is in ascending order.
int nearestWeight(const QVector<int> &weights, int requested, int best, qint64 distance)
{
    for (const int weight : weights) {
        const qint64 d = qAbs(qint64(requested) - qint64(weight));
        if (d < distance) {
            distance = d;
            best = weight;
        }
    }
    return best;
}

int chooseWeight(const QSet<int> &available, int requested)
{
    if (available.contains(requested))
        return requested;
    if (available.size() == 1) {
        const int only = *available.cbegin();
        if (requested <= LastNormalWeight)
            return only <= LastNormalWeight ? only : Normal;
        return only > LastNormalWeight ? only : Bold;
    }
    QVector<int> weights(available.cbegin(), available.cend());
    std::sort(weights.begin(), weights.end());
    if (requested > LastNormalWeight) {
        const auto heavier = std::lower_bound(weights.cbegin(), weights.cend(), requested);
        if (heavier != weights.cend())
            return *heavier;
        const int best = nearestWeight(weights, requested, Bold, 100);
        return best > LastNormalWeight ? best : Bold;
    }
    // The heaviest weight up to normal serves a normal or lighter request,
    // unless that is the thin weight.
    const auto upToNormal = std::upper_bound(weights.cbegin(), weights.cend(), Normal);
    if (upToNormal != weights.cbegin() && *(upToNormal - 1) != Thin)
        return *(upToNormal - 1);
    const int best = nearestWeight(weights, requested, Normal, 87);
    return best <= LastNormalWeight ? best : Normal;
}

// The stretch that a style part names, or 0 for none.
int stretchFromName(const QString &style)
{
    static const QPair<QLatin1String, int> words[] = {
        {QLatin1String("UltraCondensed"), QFont::UltraCondensed},
        {QLatin1String("ExtraCondensed"), QFont::ExtraCondensed},
        {QLatin1String("SemiCondensed"), QFont::SemiCondensed},
        {QLatin1String("Unstretched"), 0},
        {QLatin1String("SemiExpanded"), QFont::SemiExpanded},
        {QLatin1String("ExtraExpanded"), QFont::ExtraExpanded},
        {QLatin1String("UltraExpanded"), QFont::UltraExpanded},
        {QLatin1String("Condensed"), QFont::Condensed},
        {QLatin1String("Expanded"), QFont::Expanded},
    };
    for (const auto &word : words) {
        if (style.contains(word.first))
            return word.second;
    }
    return 0;
}

void setBoundedWeight(QFont &font, int weight)
{
    font.setWeight(QFont::Weight(VLMQtCompat::toQtWeight(qBound(0, weight, 99))));
}

} // namespace

namespace VLMFontResolver {

QString lettersOnly(const QString &name)
{
    QString letters;
    letters.reserve(name.size());
    for (const QChar c : name) {
        if (c.isLetter())
            letters.append(c);
    }
    return letters;
}

int weightFromName(const QString &styleName, bool &recognised)
{
    struct Row
    {
        std::initializer_list<QLatin1String> words;
        int weight;
    };
    static const Row rows[] = {
        {{QLatin1String("SemiBold"), QLatin1String("DemiBold")}, SemiBold},
        {{QLatin1String("ExtraBold"), QLatin1String("UltraBold")}, ExtraBold},
        {{QLatin1String("Bold")}, Bold},
        {{QLatin1String("Thin"), QLatin1String("Hairline")}, Thin},
        {{QLatin1String("SemiLight")}, SemiLight},
        {{QLatin1String("ExtraLight"), QLatin1String("UltraLight")}, ExtraLight},
        {{QLatin1String("Light")}, Light},
        {{QLatin1String("Normal"), QLatin1String("Regular")}, Normal},
        {{QLatin1String("Medium")}, Medium},
        {{QLatin1String("ExtraBlack"), QLatin1String("Black"), QLatin1String("Heavy")}, Black},
    };
    for (const Row &row : rows) {
        for (const QLatin1String &word : row.words) {
            if (styleName.contains(word, Qt::CaseInsensitive)) {
                recognised = true;
                return row.weight;
            }
        }
    }
    recognised = false;
    return Normal;
}

QString installedFamilyMatch(const QString &name)
{
    // Every family starts with the empty name; it matches none of them.
    if (name.isEmpty())
        return QString();
    const LockedState locked;
    ResolverState &state = *locked;
    state.readFamilies();
    if (state.installedFamilies.contains(name))
        return name;

    const QString key = lettersOnly(name);
    if (!key.isEmpty()) {
        const QMap<QString, QString> &index = state.lettersIndex;
        const auto same = index.constFind(key);
        if (same != index.cend())
            return same.value();
        // The longest indexed name that the name begins with: "Times New
        // Roman PS" finds Times New Roman. No key is longer than the longest
        // family's, which bounds the work for a very long name.
        for (int length = std::min(int(key.size()) - 1, state.longestKey); length > 0; --length) {
            const auto prefix = index.constFind(key.left(length));
            if (prefix != index.cend())
                return prefix.value();
        }
        // Else the longest indexed name that begins with the name; of equally
        // long ones the first in key order.
        auto longest = index.cend();
        for (auto it = index.lowerBound(key); it != index.cend() && it.key().startsWith(key); ++it) {
            if (longest == index.cend() || it.key().size() > longest.key().size())
                longest = it;
        }
        if (longest != index.cend())
            return longest.value();
    }

    // Families without letters, or names whose letters found nothing.
    QString best;
    for (const QString &family : qAsConst(state.familyList)) {
        if (family.size() > best.size() && name.startsWith(family))
            best = family;
    }
    if (!best.isEmpty())
        return best;
    for (const QString &family : qAsConst(state.familyList)) {
        if (family.size() > best.size() && family.startsWith(name))
            best = family;
    }
    return best;
}

QString resolveFontFamily(const QString &name, int styleHint, bool &found)
{
    found = false;
    if (name.isEmpty())
        return QString();
    const LockedState locked;
    ResolverState &state = *locked;
    const NameAndNumber key(name, styleHint);
    const auto cached = state.resolutions.constFind(key);
    if (cached != state.resolutions.cend()) {
        found = cached->found;
        return cached->family;
    }

    QString text = name;
    if (text.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        text = QStringLiteral("Courier Prime");
    const QString installed = installedFamilyMatch(text);
    const bool matched = !installed.isEmpty();
    if (matched)
        text = installed;

    // A PostScript-style name (Helvetica-Bold) is resolved by its family part.
    if (!matched && name.contains(QLatin1Char('-'))) {
        bool prefixMatched = false;
        const QString family = resolveFontFamily(name.left(name.indexOf(QLatin1Char('-'))), styleHint,
                                                 prefixMatched);
        ResolverState::insertBounded(state.resolutions, key, Resolution{family, prefixMatched});
        found = prefixMatched;
        return family;
    }

    if (text == QLatin1String("Helvetica"))
        text = QStringLiteral("Arial");

    QFont request;
    request.setFamily(text);
    request.setStyleHint(validStyleHint(styleHint), QFont::PreferDefault);
    // Only an answer with the dialog font changes the name; where matching
    // cannot give one, it is not asked.
    if (!state.catalogue().matchesInstalledFamiliesOnly() || state.dialogFontInstalled) {
        const VLMFontCatalogue::Match match = state.catalogue().match(request);
        if (!match.exact && isDialogFontFallback(match.family, text)) {
            const QString substitute = substituteFamily(styleHint);
            if (!substitute.isEmpty())
                text = substitute;
        }
    }

    ResolverState::insertBounded(state.resolutions, key, Resolution{text, matched});
    found = matched;
    return text;
}

QSet<int> availableWeights(const QString &family)
{
    if (family.isEmpty())
        return defaultWeights();
    const LockedState locked;
    ResolverState &state = *locked;
    const StyleWeights *styles = state.styleWeights.find(family);
    if (!styles) {
        const QStringList *names = state.styleNames.find(family);
        if (!names)
            names = &state.styleNames.insert(family, state.catalogue().styles(family));
        StyleWeights kept;
        for (const QString &style : *names) {
            const int weight = state.catalogue().weight(family, style);
            if (weight >= 0)
                kept.append(qMakePair(style, weight));
        }
        styles = &state.styleWeights.insert(family, std::move(kept));
    }
    QSet<int> weights;
    for (const auto &style : *styles)
        weights.insert(style.second);
    return weights.isEmpty() ? defaultWeights() : weights;
}

int closestAvailableWeight(const QString &family, int weight)
{
    if (family.isEmpty())
        return Normal;
    const LockedState locked;
    ResolverState &state = *locked;
    const NameAndNumber key(family, weight);
    const auto cached = state.chosenWeights.constFind(key);
    if (cached != state.chosenWeights.cend())
        return cached.value();
    const int chosen = chooseWeight(availableWeights(family), weight);
    ResolverState::insertBounded(state.chosenWeights, key, chosen);
    return chosen;
}

QFont fontFromEntryName(const QString &name, int styleHint, const QFont &base, bool &found)
{
    if (name.isEmpty())
        return QFont();
    // One lock for the whole entry: its answers come from one state of the caches.
    const LockedState locked;
    // Without the font system nothing is resolved: the font is the name.
    if (!locked->customCatalogue && !locked->systemFontsAvailable) {
        QFont font = base;
        font.setFamily(name);
        return font;
    }
    const QStringList parts = name.split(QLatin1Char('-'), Qt::SkipEmptyParts);

    bool wholeFound = false;
    QString family = resolveFontFamily(name, styleHint, wholeFound);
    if (wholeFound)
        found = true;
    else if (!parts.isEmpty())
        family = resolveFontFamily(parts.first(), styleHint, found);

    QFont font = base;
    font.setFamily(family);

    bool weightDone = false;
    if (parts.size() >= 2) {
        const QString &style = parts.at(1);
        bool recognised = false;
        const int requested = weightFromName(style, recognised);
        if (recognised) {
            const int weight = closestAvailableWeight(family, requested);
            if (weight != Normal)
                setBoundedWeight(font, weight);
            weightDone = true;
        }
        if (style.contains(QLatin1String("Italic")))
            font.setStyle(QFont::StyleItalic);
        else if (style.contains(QLatin1String("Oblique")))
            font.setStyle(QFont::StyleOblique);
        if (const int stretch = stretchFromName(style))
            font.setStretch(stretch);
        if (style.contains(QLatin1String("StrikeOut"), Qt::CaseInsensitive))
            font.setStrikeOut(true);
        if (style.contains(QLatin1String("Underline"), Qt::CaseInsensitive))
            font.setUnderline(true);
    }
    if (parts.size() >= 3)
        font.setStyleName(parts.at(2));

    // A family without a normal weight gets the one that serves a normal
    // request (the light weight of a family of Light and Bold).
    if (!weightDone) {
        const int weight = closestAvailableWeight(font.family(), Normal);
        if (weight != Normal)
            setBoundedWeight(font, weight);
    }
    return font;
}

const VLMFontCatalogue &catalogue()
{
    const LockedState locked;
    return locked->catalogue();
}

void setCatalogue(std::unique_ptr<VLMFontCatalogue> catalogue)
{
    const LockedState locked;
    ResolverState &state = *locked;
    state.clear();
    state.customCatalogue = std::move(catalogue);
}

void clearCaches()
{
    const LockedState locked;
    locked->clear();
}

} // namespace VLMFontResolver
