// Braces, the group frame and the routing of pending text to destinations.
#include "textrtfreader_p.h"

namespace {

using Hook = void (VLMTextRtfReaderPrivate::*)();

// What a destination does with flushed text and at the end of its group.
// A null hook means nothing: the text is dropped, the group ends quietly.
struct DestinationHooks
{
    Hook flush;
    Hook finish;
    bool keepsPendingText;
};

using P = VLMTextRtfReaderPrivate;

constexpr DestinationHooks destinationHooks[] = {
    /* BodyText */ {&P::insertBodyText, nullptr, false},
    /* FontTable */ {nullptr, &P::finishFontEntry, true},
    /* ColourTable */ {&P::flushColourTableText, nullptr, false},
    /* ExpandedColourTable */ {&P::flushColourTableText, nullptr, false},
    /* ListTable */ {nullptr, nullptr, false},
    /* LevelText */ {&P::flushLevelText, &P::finishLevelText, false},
    /* LevelMarker */ {&P::flushLevelMarker, nullptr, false},
    /* ListOverrideTable */ {nullptr, nullptr, false},
    /* ListOverrideGroup */ {nullptr, nullptr, false},
    /* Picture */ {nullptr, &P::finishPicture, false},
    /* PdfPicture */ {nullptr, &P::finishPdfPicture, false},
    /* PdfFileName */ {&P::flushPdfFileName, nullptr, false},
    /* PictureFileName */ {&P::flushPictureFileName, nullptr, false},
    /* MathMLSource */ {&P::flushMathMLSource, nullptr, false},
    /* Field */ {nullptr, &P::finishField, false},
    /* FieldInstruction */ {&P::flushFieldInstruction, &P::finishFieldInstruction, false},
    /* FieldResult */ {&P::insertBodyText, nullptr, false},
    /* AnnotationId */ {nullptr, nullptr, false},
    /* AnnotationAuthor */ {nullptr, nullptr, false},
    /* AnnotationReference */ {nullptr, nullptr, false},
    /* StyleSheet */ {&P::flushStyleSheetText, &P::finishStyleDefinition, false},
};

static_assert(sizeof(destinationHooks) / sizeof(destinationHooks[0]) == size_t(Destination::Count),
              "hooks for every destination");

const DestinationHooks &hooksOf(Destination destination)
{
    return destinationHooks[size_t(destination)];
}

} // namespace

int VLMTextRtfReaderPrivate::beginGroup()
{
    if (skipCounter != 0) {
        ++skipCounter;
        return NoError;
    }
    groupStack.push_back(GroupFrame{charFormat, destination, unicodeSkipCount, fontCodePage, dataMode, pendingText});
    pendingText.clear();
    return NoError;
}

int VLMTextRtfReaderPrivate::endGroup()
{
    if (groupStack.empty()) {
        // Past the outermost group only a skip can still be counted down.
        if (skipCounter == 0)
            return UnmatchedCloseBrace;
        --skipCounter;
        return NoError;
    }
    if (skipCounter != 0 && --skipCounter != 0)
        return NoError;
    finishDestination();
    GroupFrame &frame = groupStack.back();
    charFormat = std::move(frame.charFormat);
    destination = frame.destination;
    unicodeSkipCount = frame.unicodeSkipCount;
    fontCodePage = frame.fontCodePage;
    dataMode = frame.dataMode;
    pendingText = std::move(frame.pendingText);
    groupStack.pop_back();
    return NoError;
}

void VLMTextRtfReaderPrivate::finishDestination()
{
    if (const Hook finish = hooksOf(destination).finish) {
        applyPendingBlockFormats();
        (this->*finish)();
    }
    pendingText.clear();
    objectData.clear();
}

void VLMTextRtfReaderPrivate::flushText()
{
    if (skipCounter != 0) {
        pendingText.clear();
        return;
    }
    const DestinationHooks &hooks = hooksOf(destination);
    // Kept text is filtered once, when its destination takes it: filtering
    // all of it again at every control word would take quadratic time.
    if (!hooks.keepsPendingText)
        filterInvalidChars();
    if (hooks.flush)
        (this->*hooks.flush)();
    if (!hooks.keepsPendingText)
        pendingText.truncate(0);  // keeps the buffer for the next run, unlike clear()
}
