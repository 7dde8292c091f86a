// The keyword map and the dispatch of control words to their subsystems.
#include "textrtfreader_p.h"

#include <string_view>
#include <unordered_map>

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

// Built once per process and only read afterwards.
const std::unordered_map<std::string_view, int> &keywordMap()
{
    static const std::unordered_map<std::string_view, int> map = [] {
        std::unordered_map<std::string_view, int> built;
        built.reserve(size_t(Keyword::Count) * 2);
        for (int i = 0; i < int(Keyword::Count); ++i)
            built.emplace(keywordTable[i].bytes, i);
        return built;
    }();
    return map;
}

} // namespace

int VLMTextRtfReaderPrivate::lookupKeyword(const char *bytes, int length)
{
    const auto &map = keywordMap();
    const auto found = map.find(std::string_view(bytes, size_t(length)));
    return found == map.end() ? -1 : found->second;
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
