// Keeps the formats a document is given from piling up under one hash.
//
// A document finds a format among its own by a hash that Qt 5 makes by
// adding up keys and values, a list counting only by its length, and then
// compares it with every format of the same hash, one after another.
// Formats that differ only in ways that add up alike (tab stops at other
// places, two numbers trading values, two colours whose sums agree) all
// share one hash, so each new one is compared with all before it and the
// work grows with the square of their number. Once a hash holds
// MaxFormatsPerHash formats, each further one gets the FormatSeparator
// property (formatproperties.h), holding a digest of its whole content,
// which gives it a hash of its own.
// Documents with fewer such formats are left exactly as they are.
//
// What the separator remembers is bounded too: past MaxKnownFormats
// distinct formats in one read, each further new one is separated whatever
// its hash, which keeps the same content to the same answer without
// remembering it.
#ifndef VLM_FORMATSEPARATOR_H
#define VLM_FORMATSEPARATOR_H

#include <QHash>
#include <QTextFormat>
#include <QVector>

#include <array>

class VLMRtfFormatSeparator
{
public:
    // Comparing a new format with this many others costs little; real
    // documents seldom have more than a handful under one hash.
    static constexpr int MaxFormatsPerHash = 32;
    // Real documents hold a few hundred distinct formats; generated ones
    // with a link or a list in every paragraph, one more for each.
    static constexpr int MaxKnownFormats = 1 << 14;

    // Forgets the formats seen, for a new read.
    void clear();

    // Gives format the separating property when it is one format too many
    // under its hash; the same content always gets the same answer.
    void separate(QTextFormat &format);

    // The hash Qt 5 gives a format in a document, and a digest of its whole
    // content that does not depend on the process.
    static uint documentHash(const QTextFormat &format);
    static quint64 contentDigest(const QTextFormat &format);

    struct Hashes;  // what the separator computes of a format

private:
    struct Recent
    {
        QTextFormat original;
        QTextFormat result;
    };

    struct KeySet
    {
        int type = QTextFormat::InvalidFormat;
        QVector<int> keys;  // in ascending order
    };

    // A format met before: what it became, told apart from others of the
    // same digest by its keys.
    struct Known
    {
        QTextFormat result;
        quint64 keys = 0;
    };

    QTextFormat resultFor(const QTextFormat &format);
    static void addSeparator(QTextFormat &format, quint64 digest);
    Hashes hashesFor(const QTextFormat &format);
    void moveToFront(size_t index);

    QHash<uint, int> formatsPerHash;  // distinct formats met under each document hash
    QMultiHash<quint64, Known> known; // by content digest
    // The formats given last, latest used first: nearly every insertion
    // repeats one of them, usually sharing its data, which makes the
    // comparison a pointer test.
    std::array<Recent, 32> recent;
    // The key sets of the formats hashed last, latest used first.
    std::array<KeySet, 8> keySets;
};

#endif
