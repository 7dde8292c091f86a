// Fields, hyperlinks and bookmarks.
#include "fields.h"

#include "../formatproperties.h"

#include <QTextCharFormat>

namespace {

const QLatin1String hyperlinkWord("HYPERLINK");
// Our own link schemes: a place in a document, and a comment tied to a stretch of text.
const QLatin1String documentLinkScheme("quorvlnk://");
const QLatin1String commentLinkScheme("quorvcmt://");

// Longer than any address a document links to (Windows programs stop at
// 2083 characters). A longer target makes no link: it would be copied at
// every group end that moves its closing quote, and hashed again for every
// format of the result text that carries it.
constexpr int maximumLinkTargetLength = 4096;

// Number of white-space characters at the start (or the end) of text.
int leadingSpace(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return n;
}

int trailingSpace(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n).isSpace())
        ++n;
    return n;
}

} // namespace

// Instruction text only ever grows at its end until the field closes, so the
// white space around it is counted as it arrives rather than rescanned.
void VLMRtfFields::flushInstruction(const QString &pendingText)
{
    if (pendingText.isEmpty())
        return;
    if (fieldInstructionLeadingSpace == fieldInstruction.size())
        fieldInstructionLeadingSpace += leadingSpace(pendingText);
    const int tail = trailingSpace(pendingText);
    if (tail == pendingText.size())
        fieldInstructionTrailingSpace += tail;
    else
        fieldInstructionTrailingSpace = tail;
    fieldInstruction += pendingText;
}

void VLMRtfFields::finishField()
{
    fieldInstruction.clear();
    fieldInstructionLeadingSpace = 0;
    fieldInstructionTrailingSpace = 0;
    linkTargetEnd = -1;
    linkTarget.clear();
    linkIsComment = false;
    linkCommentId.clear();
}

void VLMRtfFields::finishInstruction(QTextCharFormat &charFormat, QTextCharFormat *restoredFormat)
{
    if (!findLinkTarget())
        return;
    const auto makeAnchor = [this](QTextCharFormat &format) {
        if (linkIsComment)
            format.setProperty(VLMTextFormat::AnchorCommentId, linkCommentId);
        format.setAnchor(true);
        format.setAnchorHref(linkTarget);
    };
    makeAnchor(charFormat);
    if (restoredFormat)
        makeAnchor(*restoredFormat);
}

// The instruction is a hyperlink when it reads: optional white space,
// HYPERLINK, exactly one white-space character, a double quote, the target, a
// double quote, optional white space. The target runs to the last double quote
// (what the greedy pattern ^\s*HYPERLINK\s"(.*)"\s*$ captures), so switches
// written after it become part of it. Once the start matched it can no longer
// change, so only the position of the closing quote decides whether the target
// found at the previous group end still holds; a group end therefore costs no
// rescan of text that was already examined.
bool VLMRtfFields::findLinkTarget()
{
    const QString &text = fieldInstruction;
    const int word = fieldInstructionLeadingSpace;
    const int openingQuote = word + hyperlinkWord.size() + 1;
    const int closingQuote = text.size() - fieldInstructionTrailingSpace - 1;
    if (closingQuote <= openingQuote || text.at(closingQuote) != QLatin1Char('"'))
        return false;
    if (closingQuote == linkTargetEnd)
        return true;
    if (text.at(openingQuote) != QLatin1Char('"') || !text.at(openingQuote - 1).isSpace()
        || text.midRef(word, hyperlinkWord.size()) != hyperlinkWord)
        return false;
    if (closingQuote - openingQuote - 1 > maximumLinkTargetLength)
        return false;

    linkTargetEnd = closingQuote;
    linkTarget = text.mid(openingQuote + 1, closingQuote - openingQuote - 1);
    linkIsComment = linkTarget.startsWith(commentLinkScheme);
    linkCommentId.clear();
    if (linkIsComment) {
        linkTarget = normaliseLinkIdentifier(linkTarget, commentLinkScheme);
        linkCommentId = linkTarget.mid(commentLinkScheme.size());
    } else if (linkTarget.startsWith(documentLinkScheme))
        linkTarget = normaliseLinkIdentifier(linkTarget, documentLinkScheme);
    return true;
}

// Identifiers of our link schemes are stored in upper case, unless the first
// character after any leading digits is already something other than a
// lower-case letter: then the target is kept exactly as written.
QString VLMRtfFields::normaliseLinkIdentifier(const QString &target, QLatin1String prefix)
{
    for (int i = prefix.size(); i < target.size(); ++i) {
        const QChar c = target.at(i);
        if (c.isDigit())
            continue;
        if (c == c.toUpper())
            return target;
        break;
    }
    return prefix + target.mid(prefix.size()).toUpper();
}
