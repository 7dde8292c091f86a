// The document's code page and the invalid-character filter.
#include "textstate.h"
#include "codepages.h"

#include <cstring>

namespace {

// U+007F to U+009F, tested with one unsigned comparison.
inline bool isInvalidCharacter(QChar c)
{
    return unsigned(c.unicode() - 0x7F) <= unsigned(0x9F - 0x7F);
}

// Whether any of the four UTF-16 units packed in the word is invalid, all
// four tested at once. A lane's top bit survives exactly when its unit is
// below 0x8000, at least 0x7F and at most 0x9F; neither sum can carry into
// or borrow from the next lane.
inline bool holdsInvalidCharacter(quint64 units)
{
    constexpr quint64 Lanes = 0x0001000100010001ULL;
    const quint64 low = units & (Lanes * 0x7FFF);
    const quint64 atMost9F = Lanes * (0x7FFF + 0xA0) - low;
    const quint64 atLeast7F = low + Lanes * (0x8000 - 0x7F);
    return (atMost9F & atLeast7F & ~units & (Lanes * 0x8000)) != 0;
}

// Where the first group of four characters holding an invalid one starts, or
// the length when there is none. Almost all text is clean, so it is checked
// four characters at a time without a branch per character.
int firstGroupWithInvalidCharacter(const QChar *text, int length)
{
    int start = 0;
    for (; start + 4 <= length; start += 4) {
        quint64 units;
        std::memcpy(&units, text + start, sizeof units);
        if (holdsInvalidCharacter(units))
            return start;
    }
    for (int i = start; i < length; ++i) {
        if (isInvalidCharacter(text[i]))
            return start;
    }
    return length;
}

} // namespace

int VLMRtfTextState::handleKeyword(const VLMRtfWord &word)
{
    if (word.effect.kind == KeywordEffectKind::Value) {
        documentCodePage = word.effect.key;
        return NoError;
    }
    if (word.id != Keyword::Ansicpg)
        return AssertionError;
    documentCodePage = word.hasParameter && word.parameter >= 1 ? word.parameter : 1252;
    if (warnings && !VLMCodePages::isAvailable(documentCodePage)) {
        warnings(VLMRtfDiagnostics::CodePageUnavailable,
                 QStringLiteral("code page %1 has no converter in this build: its bytes decode to a default character")
                     .arg(documentCodePage));
    }
    return NoError;
}

void VLMRtfTextState::filterInvalidChars()
{
    // Only text that needs changing is written to: data() would detach, and
    // on the empty string, the most common case, allocate.
    const int length = pendingText.size();
    int i = firstGroupWithInvalidCharacter(pendingText.constData(), length);
    if (i == length)
        return;
    QChar *text = pendingText.data();
    if (!removeInvalidChars) {
        for (; i < length; ++i) {
            if (isInvalidCharacter(text[i]))
                text[i] = QChar(QChar::ReplacementCharacter);
        }
        return;
    }
    int kept = i;
    for (; i < length; ++i) {
        if (!isInvalidCharacter(text[i]))
            text[kept++] = text[i];
    }
    if (warnings) {
        warnings(VLMRtfDiagnostics::InvalidCharacterRemoved,
                 QStringLiteral("control characters (U+007F to U+009F) removed from the text"));
    }
    pendingText.truncate(kept);
}
