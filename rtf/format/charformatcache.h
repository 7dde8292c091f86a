// The character formats met while reading, each kept once, and what each
// character word did to them.
//
// A document finds a format among its own by hashing and comparing every
// property, unless the format shares its data with the one it keeps, when a
// pointer comparison settles it. Text formats recur all through a document
// (bold on, bold off, the same sizes and colours), so the reader hands the
// document its formats in a shared form, and replays a word it has already
// applied to the same format instead of building the result again.
#pragma once

#include <QColor>
#include <QHash>
#include <QTextCharFormat>
#include <QVector>

#include <optional>
#include <vector>

class VLMCharFormatCache
{
public:
    // The formats kept at once; a full cache starts afresh, and one that
    // keeps filling without being used (every word giving a new format)
    // stops caching. A fill during which the kept formats were found at
    // least MinHitsPerFill times paid for itself and is not counted: text
    // with a link or a note in every paragraph brings a new format each
    // time and still repeats the others all through.
    static constexpr int Capacity = 128;
    static constexpr int MaxRestarts = 16;
    static constexpr int MinHitsPerFill = 4 * Capacity;

    // Forgets everything, for a new read.
    void clear();

    // Replaces format by the kept format equal to it, keeping a copy of it
    // first when it is new. Returns false, leaving format alone, when the
    // cache has stopped.
    bool share(QTextCharFormat &format);

    // What a word does to a format depends on the format, the word and the
    // tables it names; the results noted so far hold only while the colour
    // table and the document's default format stay the same.
    void setContext(const QVector<QColor> &colours, const QTextCharFormat &defaults);

    // When this word was applied to a format equal to format before, format
    // becomes the result and true is returned; otherwise the word must be
    // applied and its result given to noteResult().
    bool replay(QTextCharFormat &format, int word, bool hasParameter, int parameter);
    void noteResult(QTextCharFormat &format);

private:
    int indexOf(const QTextCharFormat &format);
    int add(const QTextCharFormat &format);
    void restart();

    std::vector<QTextCharFormat> formats;
    QHash<quint64, int> results;  // (format, word, parameter) -> format
    int lastIndex = -1;           // the format handed out last, checked first
    // The word replay() could not answer, with the format it was applied
    // to; dropped by a restart, which renumbers the formats
    std::optional<quint64> pendingWord;
    int restarts = 0;  // fills in a row that did not pay for themselves
    int hitsSinceRestart = 0;
    QVector<QColor> contextColours;
    QTextCharFormat contextDefaults;
};
