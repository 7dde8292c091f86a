// Braces and the group frame.
#include "groupstack.h"

VLMRtfGroupStack::Close VLMRtfGroupStack::close()
{
    if (frames.empty()) {
        // Past the outermost group only a skip can still be counted down.
        if (skipCounter == 0)
            return Close::Unmatched;
        --skipCounter;
        return Close::Skipped;
    }
    if (skipCounter != 0 && --skipCounter != 0)
        return Close::Skipped;
    return Close::EndsGroup;
}

GroupFrame VLMRtfGroupStack::pop()
{
    GroupFrame frame = std::move(frames.back());
    frames.pop_back();
    return frame;
}
