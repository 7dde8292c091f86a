// The keyword map and the dispatch of control words to their subsystems.
#include "textrtfreader_p.h"

#include <array>
#include <string_view>

namespace {

// The bytes of every keyword, in identifier order.
constexpr std::string_view keywordBytes[] = {
#define VLM_RTF_KEYWORD_BYTES(bytes, id, owner, effect) std::string_view(bytes, sizeof(bytes) - 1),
    VLM_RTF_KEYWORDS(VLM_RTF_KEYWORD_BYTES)
#undef VLM_RTF_KEYWORD_BYTES
};

static_assert(sizeof(keywordBytes) / sizeof(keywordBytes[0]) == size_t(Keyword::Count),
              "bytes for every keyword identifier");
static_assert(sizeof(keywordHandling) / sizeof(keywordHandling[0]) == size_t(Keyword::Count),
              "an owner and an effect for every keyword identifier");

// FNV-1a over the keyword's bytes, then spread so that its top bits pick the
// slot: the words are short, and hashing them must cost little more than
// reading them.
inline quint32 keywordHash(const char *bytes, size_t length)
{
    quint32 hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        hash ^= uchar(bytes[i]);
        hash *= 16777619u;
    }
    return hash * 0x9E3779B1u;
}

// An open-addressing table of keyword identifiers, probed linearly. With
// 1024 entries for the keywords most probes end at the first slot.
class KeywordMap
{
public:
    KeywordMap()
    {
        entries.fill(-1);
        for (int i = 0; i < int(Keyword::Count); ++i) {
            const std::string_view bytes = keywordBytes[i];
            size_t slot = firstSlot(bytes.data(), bytes.size());
            while (entries[slot] >= 0)
                slot = (slot + 1) % SlotCount;
            entries[slot] = qint16(i);
        }
    }

    int find(std::string_view word) const
    {
        for (size_t slot = firstSlot(word.data(), word.size());; slot = (slot + 1) % SlotCount) {
            const int identifier = entries[slot];
            if (identifier < 0 || keywordBytes[identifier] == word)
                return identifier;
        }
    }

private:
    static constexpr int SlotBits = 10;
    static constexpr size_t SlotCount = size_t(1) << SlotBits;
    static_assert(size_t(Keyword::Count) * 2 <= SlotCount, "the table stays at most half full");

    static size_t firstSlot(const char *bytes, size_t length)
    {
        return keywordHash(bytes, length) >> (32 - SlotBits);
    }

    std::array<qint16, SlotCount> entries;
};

// Built once per process and only read afterwards.
const KeywordMap &keywordMap()
{
    static const KeywordMap map;
    return map;
}

} // namespace

int VLMTextRtfReaderPrivate::lookupKeyword(const char *bytes, int length)
{
    return keywordMap().find(std::string_view(bytes, size_t(length)));
}

// The lexer's last steps: a skipped group swallows every word; an unknown
// word after "\*" starts skipping the rest of its group.
int VLMTextRtfReaderPrivate::dispatchKeyword(int identifier, bool hasParameter, int parameter)
{
    if (groups.skipping()) {
        if (identifier == int(Keyword::Bin))
            readBinaryData(parameter, false);
        return NoError;
    }
    if (identifier >= 0) {
        groups.ignorable = false;
        return handleControlWord(identifier, hasParameter, parameter);
    }
    if (groups.ignorable)
        groups.skipGroup();
    groups.ignorable = false;
    return NoError;
}

// The words that describe a picture (its format, sizes and scales) may
// stand anywhere in its group, after the format word too: they leave
// hexadecimal data on. Every other recognised word returns to text, and so
// does a picture word that starts a destination of text of its own.
static bool describesPicture(Keyword id, const KeywordEffect &effect)
{
    return keywordOwner(id) == KeywordOwner::Pictures && effect.kind != KeywordEffectKind::StartsDestination;
}

// Words of one shape take their effect from the keyword list here; the rest
// go to their owner.
int VLMTextRtfReaderPrivate::handleControlWord(int identifier, bool hasParameter, int parameter)
{
    if (identifier < 0 || identifier >= int(Keyword::Count)) {
        text.dataMode = TextMode;
        return AssertionError;
    }
    const Keyword id = Keyword(identifier);
    const KeywordEffect &effect = keywordEffect(id);
    if (!describesPicture(id, effect))
        text.dataMode = TextMode;
    switch (effect.kind) {
    case KeywordEffectKind::NoEffect:
        return NoError;
    case KeywordEffectKind::SkipsGroup:
        groups.skipGroup();
        return NoError;
    case KeywordEffectKind::StartsDestination:
        groups.destination = Destination(effect.key);
        return NoError;
    case KeywordEffectKind::InsertsCharacter:
        text.pendingText += QChar(ushort(effect.key));
        return NoError;
    default:
        return routeToOwner(VLMRtfWord{id, hasParameter, parameter, effect});
    }
}

// Each owner gets the word with what it may read and change. The few words
// whose owner depends on the destination are routed here, and only here.
int VLMTextRtfReaderPrivate::routeToOwner(const VLMRtfWord &word)
{
    Destination &destination = groups.destination;
    KeywordOwner owner = keywordOwner(word.id);
    // In the list table the indent words describe the level being defined;
    // in the stylesheet the outline level makes the style a heading.
    if (destination == Destination::ListTable
        && (word.id == Keyword::Li || word.id == Keyword::Fi || word.id == Keyword::Lin)) {
        lists.applyLevelIndent(word);
        return NoError;
    }
    if (destination == Destination::StyleSheet && word.id == Keyword::Outlinelevel)
        owner = KeywordOwner::StyleSheet;

    QTextCharFormat &charFormat = characters.charFormat;
    switch (owner) {
    case KeywordOwner::Reader:
        // "\*": an unknown word next skips its group.
        if (word.id != Keyword::Ignorable)
            return AssertionError;
        groups.ignorable = true;
        return NoError;
    case KeywordOwner::Tokenizer:
        return handleTokenizerKeyword(word);
    case KeywordOwner::Text:
        return text.handleKeyword(word);
    case KeywordOwner::FontTable: {
        VLMRtfFontTable::Context context{destination, charFormat, text};
        return fonts.handleKeyword(word, context);
    }
    case KeywordOwner::ColourTable:
        return colours.handleKeyword(word, destination);
    // Notes stay inline: their text is body text at the place of the
    // reference, marked on the character format of the note's group, whose
    // end restores the format saved at its brace.
    case KeywordOwner::Notes:
    case KeywordOwner::CharacterFormat: {
        VLMRtfCharacterFormat::Context context{colours.colourTable, fonts, text};
        return characters.handleKeyword(word, context);
    }
    case KeywordOwner::ParagraphFormat: {
        VLMRtfParagraphFormat::Context context{charFormat, page, writer, *this};
        return paragraphs.handleKeyword(word, context);
    }
    case KeywordOwner::Lists: {
        VLMRtfListTables::Context context{destination, paragraphs.paragraphFormat, charFormat};
        return lists.handleKeyword(word, context);
    }
    case KeywordOwner::StyleSheet: {
        VLMRtfStyleSheet::Context context{destination, paragraphs, charFormat};
        return styleSheet.handleKeyword(word, context);
    }
    case KeywordOwner::PageSetup:
        return page.handleKeyword(word);
    case KeywordOwner::TableStack:
    case KeywordOwner::TableFormat: {
        VLMRtfTableStack::Context context{paragraphs, writer, *this, page, colours.colourTable,
                                          characters.defaultCharFormat};
        return tables.handleKeyword(word, context);
    }
    case KeywordOwner::Pictures: {
        VLMRtfPictures::Context context{destination, text};
        return pictures.handleKeyword(word, context);
    }
    case KeywordOwner::PdfPictures: {
        VLMRtfPictures::Context context{destination, text};
        return pictures.handlePdfKeyword(word, context);
    }
    case KeywordOwner::Fields: {
        VLMRtfFields::Context context{destination, groups.depth()};
        return fields.handleKeyword(word, context);
    }
    }
    return AssertionError;
}
