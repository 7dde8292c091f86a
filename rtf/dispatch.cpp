// The keyword map and the dispatch of control words to their subsystems.
#include "textrtfreader_p.h"

#include <array>
#include <string_view>

namespace {

struct KeywordEntry
{
    std::string_view bytes;
    KeywordOwner owner;
};

constexpr KeywordEntry keywordTable[] = {
#define VLM_RTF_KEYWORD_ENTRY(bytes, id, owner) {std::string_view(bytes, sizeof(bytes) - 1), KeywordOwner::owner},
    VLM_RTF_KEYWORDS(VLM_RTF_KEYWORD_ENTRY)
#undef VLM_RTF_KEYWORD_ENTRY
};

static_assert(sizeof(keywordTable) / sizeof(keywordTable[0]) == size_t(Keyword::Count),
              "one table entry for every keyword identifier");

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
            const std::string_view bytes = keywordTable[i].bytes;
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
            if (identifier < 0 || keywordTable[identifier].bytes == word)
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
    if (skipCounter != 0) {
        if (identifier == int(Keyword::Bin))
            readBinaryData(parameter, false);
        return NoError;
    }
    if (identifier >= 0) {
        ignorable = false;
        return handleControlWord(identifier, hasParameter, parameter);
    }
    if (ignorable)
        skipCounter = 1;
    ignorable = false;
    return NoError;
}

namespace {

// Subsystems whose words change only the reader's own state, or touch the
// document only through prepareParagraph.
bool leavesDocumentAlone(KeywordOwner owner)
{
    switch (owner) {
    case KeywordOwner::Reader:
    case KeywordOwner::Tokenizer:
    case KeywordOwner::Text:
    case KeywordOwner::FontTable:
    case KeywordOwner::ColourTable:
    case KeywordOwner::CharacterFormat:
    case KeywordOwner::ParagraphFormat:
    case KeywordOwner::Lists:
    case KeywordOwner::StyleSheet:
    case KeywordOwner::PageSetup:
    // Row and cell formatting only describes the table to come; opening
    // one switches the cursor, which gives the block under the old cursor
    // its noted formats first.
    case KeywordOwner::TableFormat:
        return true;
    default:
        return false;
    }
}

} // namespace

int VLMTextRtfReaderPrivate::handleControlWord(int identifier, bool hasParameter, int parameter)
{
    dataMode = TextMode;
    if (identifier < 0 || identifier >= int(Keyword::Count))
        return AssertionError;
    const Keyword id = Keyword(identifier);
    const KeywordOwner owner = keywordTable[identifier].owner;
    if (!leavesDocumentAlone(owner))
        applyPendingBlockFormats();
    switch (owner) {
    case KeywordOwner::Reader:
        return handleReaderKeyword(id, hasParameter, parameter);
    case KeywordOwner::Tokenizer:
        return handleTokenizerKeyword(id, hasParameter, parameter);
    case KeywordOwner::Text:
        return handleTextKeyword(id, hasParameter, parameter);
    case KeywordOwner::FontTable:
        return handleFontTableKeyword(id, hasParameter, parameter);
    case KeywordOwner::ColourTable:
        return handleColourTableKeyword(id, hasParameter, parameter);
    case KeywordOwner::CharacterFormat:
        return handleCharacterFormatKeyword(id, hasParameter, parameter);
    case KeywordOwner::ParagraphFormat:
        return handleParagraphFormatKeyword(id, hasParameter, parameter);
    case KeywordOwner::Lists:
        return handleListKeyword(id, hasParameter, parameter);
    case KeywordOwner::StyleSheet:
        return handleStyleSheetKeyword(id, hasParameter, parameter);
    case KeywordOwner::PageSetup:
        return handlePageSetupKeyword(id, hasParameter, parameter);
    case KeywordOwner::TableStack:
        return handleTableStackKeyword(id, hasParameter, parameter);
    case KeywordOwner::TableFormat:
        return handleTableFormatKeyword(id, hasParameter, parameter);
    case KeywordOwner::Pictures:
        return handlePictureKeyword(id, hasParameter, parameter);
    case KeywordOwner::PdfPictures:
        return handlePdfPictureKeyword(id, hasParameter, parameter);
    case KeywordOwner::Fields:
        return handleFieldKeyword(id, hasParameter, parameter);
    case KeywordOwner::Notes:
        return handleNoteKeyword(id, hasParameter, parameter);
    }
    return AssertionError;
}

// The rest of the current group, nested groups included, is passed over.
int VLMTextRtfReaderPrivate::skipGroup()
{
    skipCounter = 1;
    return NoError;
}

int VLMTextRtfReaderPrivate::handleReaderKeyword(Keyword id, bool hasParameter, int parameter)
{
    Q_UNUSED(hasParameter)
    Q_UNUSED(parameter)
    switch (id) {
    case Keyword::Rtf:
    case Keyword::Ansi:
    case Keyword::Upr:
        return NoError;
    case Keyword::Ud:
        return skipGroup();
    case Keyword::Ignorable:
        ignorable = true;
        return NoError;
    default:
        return AssertionError;
    }
}
