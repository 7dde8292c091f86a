// The group stack: what "{" saves and "}" restores, the destination of the
// current group, and the count of groups being skipped.
#ifndef VLM_GROUPSTACK_H
#define VLM_GROUPSTACK_H

#include "readerdefs.h"

#include <QString>
#include <QTextCharFormat>

#include <vector>

// Everything that "{" saves and "}" restores; nothing else is scoped by groups.
struct GroupFrame
{
    QTextCharFormat charFormat;
    Destination destination;
    int unicodeSkipCount;
    int fontCodePage;
    int dataMode;
    QString pendingText;
};

class VLMRtfGroupStack
{
public:
    Destination destination = Destination::BodyText;
    // "\*" was just read: an unknown word after it skips its group.
    bool ignorable = false;

    bool skipping() const { return skipCounter != 0; }
    // The rest of the current group, nested groups included, is passed over.
    void skipGroup() { skipCounter = 1; }

    bool empty() const { return frames.empty(); }
    // How many groups are open: 1 inside the outermost group.
    int depth() const { return int(frames.size()); }
    // The frame the current group will restore; the stack must not be empty.
    GroupFrame &enclosing() { return frames.back(); }
    const GroupFrame &enclosing() const { return frames.back(); }

    // "{": false when a skipped group swallows it.
    bool open()
    {
        if (skipCounter != 0) {
            ++skipCounter;
            return false;
        }
        return true;
    }
    void push(GroupFrame frame) { frames.push_back(std::move(frame)); }

    enum class Close { Unmatched, Skipped, EndsGroup };
    // "}": whether a group of the stack ends, the brace ends a skipped group
    // still nested, or it matches nothing.
    Close close();
    GroupFrame pop();

private:
    std::vector<GroupFrame> frames;
    int skipCounter = 0;
};

#endif
