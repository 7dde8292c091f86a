// The paper size and margins, the only page settings a flowing document keeps.
#include "pagesetup.h"

// Any length may be anything an int holds, so the difference is taken in
// 64 bits.
qint64 VLMRtfPageSetup::textWidth() const
{
    return qint64(paperWidth()) - qint64(marginLeft()) - qint64(marginRight());
}

// The length words store their parameter as given, in twips: zero and
// negative values too. Every other page word is recognised and has no effect.
int VLMRtfPageSetup::handleKeyword(const VLMRtfWord &word)
{
    if (word.effect.kind != KeywordEffectKind::Value)
        return AssertionError;
    lengths[size_t(word.effect.key)] = word.parameter;
    return NoError;
}
