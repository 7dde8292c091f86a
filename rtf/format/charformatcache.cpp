#include "charformatcache.h"

#include <utility>

namespace {

// Results noted at most before they are dropped: a document that keeps
// changing sizes or colours by new amounts never meets most of them again.
constexpr int MaxResults = 8192;

// One word on one kept format: the format's place (below Capacity), the
// word's identifier (below 512) and its parameter.
quint64 resultKey(int from, int word, bool hasParameter, int parameter)
{
    return (quint64(from) << 42) | (quint64(word & 0x1FF) << 33) | (quint64(hasParameter) << 32)
        | quint64(quint32(parameter));
}

} // namespace

static_assert(VLMCharFormatCache::Capacity <= (1 << 21), "a kept format's place must fit its key bits");

void VLMCharFormatCache::clear()
{
    restart();
    restarts = 0;
    contextColours.clear();
    contextDefaults = QTextCharFormat();
}

void VLMCharFormatCache::restart()
{
    formats.clear();
    results.clear();
    lastIndex = -1;
    pendingWord.reset();
    if (hitsSinceRestart >= MinHitsPerFill)
        restarts = 0;
    ++restarts;
    hitsSinceRestart = 0;
}

// Comparing formats compares their hashes first, and a format keeps its hash
// once computed, so a miss costs little: the property-by-property comparison
// runs only for the format that matches, and not at all when the two share
// their data.
int VLMCharFormatCache::indexOf(const QTextCharFormat &format)
{
    if (lastIndex >= 0 && formats[size_t(lastIndex)] == format)
        return lastIndex;
    for (size_t i = 0; i < formats.size(); ++i) {
        if (formats[i] == format)
            return int(i);
    }
    return -1;
}

// Returns the new format's place, or -1 when the cache has stopped.
int VLMCharFormatCache::add(const QTextCharFormat &format)
{
    if (formats.size() >= size_t(Capacity)) {
        restart();
        if (restarts > MaxRestarts)
            return -1;
    }
    formats.push_back(format);
    return int(formats.size()) - 1;
}

bool VLMCharFormatCache::share(QTextCharFormat &format)
{
    if (restarts > MaxRestarts)
        return false;
    int index = indexOf(format);
    if (index >= 0)
        ++hitsSinceRestart;
    else
        index = add(format);
    if (index < 0)
        return false;
    format = formats[size_t(index)];
    lastIndex = index;
    return true;
}

void VLMCharFormatCache::setContext(const QVector<QColor> &colours, const QTextCharFormat &defaults)
{
    if (!(colours == contextColours) || !(defaults == contextDefaults))
        results.clear();
    // Sharing the current tables keeps the next check a pointer comparison.
    contextColours = colours;
    contextDefaults = defaults;
}

bool VLMCharFormatCache::replay(QTextCharFormat &format, int word, bool hasParameter, int parameter)
{
    pendingWord.reset();
    if (!share(format))
        return false;
    const quint64 key = resultKey(lastIndex, word, hasParameter, parameter);
    const auto found = results.constFind(key);
    if (found != results.constEnd()) {
        lastIndex = found.value();
        format = formats[size_t(lastIndex)];
        return true;
    }
    pendingWord = key;
    return false;
}

void VLMCharFormatCache::noteResult(QTextCharFormat &format)
{
    // Keeping the result may restart the cache, which forgets the word: its
    // key names a place among the formats before the restart.
    const bool kept = share(format);
    const std::optional<quint64> word = std::exchange(pendingWord, std::nullopt);
    if (!kept || !word)
        return;
    if (results.size() >= MaxResults)
        results.clear();
    results.insert(*word, lastIndex);
}
