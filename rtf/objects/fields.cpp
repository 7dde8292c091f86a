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
int countLeadingSpace(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return n;
}

int countTrailingSpace(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n).isSpace())
        ++n;
    return n;
}

} // namespace

int VLMRtfFields::handleKeyword(const VLMRtfWord &word, Context &context)
{
    if (word.id != Keyword::Field)
        return AssertionError;
    context.destination = Destination::Field;
    const int depth = context.groupDepth;
    if (unrecordedDepth > 0)
        return NoError;
    Instruction &innermost = openFields.back();
    if (innermost.groupDepth == depth) {
        // A second field in the same group starts afresh.
        innermost = Instruction();
        innermost.groupDepth = depth;
        return NoError;
    }
    if (int(openFields.size()) > MaxOpenFields) {
        if (warnings && !fieldLimitReported) {
            fieldLimitReported = true;
            warnings(VLMRtfDiagnostics::LimitReached,
                     QStringLiteral("fields nested deeper than %1 levels: the instructions of the deeper ones are not kept").arg(MaxOpenFields));
        }
        unrecordedDepth = depth;
        return NoError;
    }
    Instruction field;
    field.groupDepth = depth;
    openFields.push_back(std::move(field));
    return NoError;
}

// The instruction the text at this depth belongs to: the innermost open
// field's, unless it lies in a field opened beyond the limit.
VLMRtfFields::Instruction *VLMRtfFields::instructionAt(int groupDepth)
{
    if (unrecordedDepth > 0 && groupDepth >= unrecordedDepth)
        return nullptr;
    return &openFields.back();
}

void VLMRtfFields::flushInstruction(const QString &pendingText, int groupDepth)
{
    if (Instruction *instruction = instructionAt(groupDepth))
        instruction->append(pendingText);
}

void VLMRtfFields::finishFieldGroup(int groupDepth)
{
    Instruction *instruction = instructionAt(groupDepth);
    if (!instruction)
        return;
    const int fieldDepth = instruction->groupDepth;
    *instruction = Instruction();
    instruction->groupDepth = fieldDepth;
}

void VLMRtfFields::closeGroup(int groupDepth)
{
    if (unrecordedDepth >= groupDepth)
        unrecordedDepth = 0;
    while (openFields.size() > 1 && openFields.back().groupDepth >= groupDepth)
        openFields.pop_back();
}

void VLMRtfFields::finishInstruction(QTextCharFormat &charFormat, QTextCharFormat *restoredFormat, int groupDepth)
{
    Instruction *instruction = instructionAt(groupDepth);
    if (!instruction || !instruction->findLinkTarget())
        return;
    const auto makeAnchor = [instruction](QTextCharFormat &format) {
        if (instruction->linkIsComment)
            format.setProperty(VLMTextFormat::AnchorCommentId, instruction->linkCommentId);
        format.setAnchor(true);
        format.setAnchorHref(instruction->linkTarget);
    };
    makeAnchor(charFormat);
    if (restoredFormat)
        makeAnchor(*restoredFormat);
}

// Instruction text only ever grows at its end until the field closes, so the
// white space around it is counted as it arrives rather than rescanned.
void VLMRtfFields::Instruction::append(const QString &pendingText)
{
    if (pendingText.isEmpty())
        return;
    if (leadingSpace == text.size())
        leadingSpace += countLeadingSpace(pendingText);
    const int tail = countTrailingSpace(pendingText);
    if (tail == pendingText.size())
        trailingSpace += tail;
    else
        trailingSpace = tail;
    text += pendingText;
}

// The instruction is a hyperlink when it reads: optional white space,
// HYPERLINK, exactly one white-space character, a double quote, the target, a
// double quote, optional white space. The target runs to the last double quote
// (what the greedy pattern ^\s*HYPERLINK\s"(.*)"\s*$ captures), so switches
// written after it become part of it. Once the start matched it can no longer
// change, so only the position of the closing quote decides whether the target
// found at the previous group end still holds; a group end therefore costs no
// rescan of text that was already examined.
bool VLMRtfFields::Instruction::findLinkTarget()
{
    const int word = leadingSpace;
    const int openingQuote = word + hyperlinkWord.size() + 1;
    const int closingQuote = text.size() - trailingSpace - 1;
    if (closingQuote <= openingQuote || text.at(closingQuote) != QLatin1Char('"'))
        return false;
    if (closingQuote == linkTargetEnd)
        return true;
    if (text.at(openingQuote) != QLatin1Char('"') || !text.at(openingQuote - 1).isSpace()
        || QStringView(text).mid(word, hyperlinkWord.size()) != hyperlinkWord)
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
