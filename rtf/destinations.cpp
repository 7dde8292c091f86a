// Braces, the group frame, and the routing of pending text and group ends to
// the part that owns each destination.
#include "textrtfreader_p.h"

namespace {

using P = VLMTextRtfReaderPrivate;

// What a destination does with flushed text and at the end of its group.
// A null hook means nothing: the text is dropped, the group ends quietly.
struct DestinationHooks
{
    void (*flush)(P &reader, QString &text);
    void (*finish)(P &reader);
    bool keepsPendingText;
};

void flushColourTable(P &reader, QString &text)
{
    reader.colours.flushText(text, reader.groups.destination);
}
void flushLevelText(P &reader, QString &text)
{
    reader.lists.flushLevelText(text);
}
void flushLevelMarker(P &reader, QString &text)
{
    reader.lists.flushLevelMarker(text);
}
void flushPdfFileName(P &reader, QString &text)
{
    reader.pictures.pdfFileName += text;
}
void flushPictureFileName(P &reader, QString &text)
{
    reader.pictures.pictureFileName += text;
}
void flushMathMLSource(P &reader, QString &text)
{
    reader.pictures.mathMLSource += text;
}
void flushFieldInstruction(P &reader, QString &text)
{
    reader.fields.flushInstruction(text, reader.groups.depth());
}
void flushStyleSheet(P &reader, QString &text)
{
    reader.styleSheet.flushText(text);
}

// The group restores the destination it was opened in; when that is not
// the font table, the table itself is closing.
void finishFontEntry(P &reader)
{
    const bool tableCloses = !reader.groups.empty() && reader.groups.enclosing().destination != Destination::FontTable;
    reader.fonts.finishEntry(reader.text, reader.characters.charFormat, reader.characters.defaultCharFormat,
                             tableCloses);
}
void finishLevelText(P &reader)
{
    reader.lists.finishLevelText();
}
void finishPicture(P &reader)
{
    VLMRtfPictures::Insertion insertion{reader.text.objectData, reader.characters.charFormat, reader.writer, reader};
    reader.pictures.finishPicture(insertion);
}
void finishPdfPicture(P &reader)
{
    VLMRtfPictures::Insertion insertion{reader.text.objectData, reader.characters.charFormat, reader.writer, reader};
    reader.pictures.finishPdfPicture(insertion);
}
void finishField(P &reader)
{
    reader.fields.finishFieldGroup(reader.groups.depth());
}
void finishFieldInstruction(P &reader)
{
    QTextCharFormat *restored = reader.groups.empty() ? nullptr : &reader.groups.enclosing().charFormat;
    reader.fields.finishInstruction(reader.characters.charFormat, restored, reader.groups.depth());
}
void finishStyleDefinition(P &reader)
{
    reader.styleSheet.finishDefinition(reader.paragraphs.paragraphFormat, reader.characters.charFormat);
}

constexpr DestinationHooks destinationHooks[] = {
    /* BodyText */ {nullptr, nullptr, false},  // body text is inserted by the reader itself
    /* FontTable */ {nullptr, &finishFontEntry, true},
    /* ColourTable */ {&flushColourTable, nullptr, false},
    /* ExpandedColourTable */ {&flushColourTable, nullptr, false},
    /* ListTable */ {nullptr, nullptr, false},
    /* LevelText */ {&flushLevelText, &finishLevelText, false},
    /* LevelMarker */ {&flushLevelMarker, nullptr, false},
    /* ListOverrideTable */ {nullptr, nullptr, false},
    /* ListOverrideGroup */ {nullptr, nullptr, false},
    /* Picture */ {nullptr, &finishPicture, false},
    /* PdfPicture */ {nullptr, &finishPdfPicture, false},
    /* PdfFileName */ {&flushPdfFileName, nullptr, false},
    /* PictureFileName */ {&flushPictureFileName, nullptr, false},
    /* MathMLSource */ {&flushMathMLSource, nullptr, false},
    /* Field */ {nullptr, &finishField, false},
    /* FieldInstruction */ {&flushFieldInstruction, &finishFieldInstruction, false},
    /* FieldResult */ {nullptr, nullptr, false},  // body text too
    /* AnnotationId */ {nullptr, nullptr, false},
    /* AnnotationAuthor */ {nullptr, nullptr, false},
    /* AnnotationReference */ {nullptr, nullptr, false},
    /* StyleSheet */ {&flushStyleSheet, &finishStyleDefinition, false},
};

static_assert(sizeof(destinationHooks) / sizeof(destinationHooks[0]) == size_t(Destination::Count),
              "hooks for every destination");

const DestinationHooks &hooksOf(Destination destination)
{
    return destinationHooks[size_t(destination)];
}

bool isBodyText(Destination destination)
{
    return destination == Destination::BodyText || destination == Destination::FieldResult;
}

} // namespace

int VLMTextRtfReaderPrivate::beginGroup()
{
    if (!groups.open())
        return NoError;
    groups.push(GroupFrame{characters.charFormat, groups.destination, text.unicodeSkipCount, text.fontCodePage,
                           text.dataMode, text.pendingText});
    text.pendingText.clear();
    if (reporter.sink)
        openBraces.push_back(input.positionAt(stepStart));
    return NoError;
}

int VLMTextRtfReaderPrivate::endGroup()
{
    switch (groups.close()) {
    case VLMRtfGroupStack::Close::Unmatched:
        return UnmatchedCloseBrace;
    case VLMRtfGroupStack::Close::Skipped:
        return NoError;
    case VLMRtfGroupStack::Close::EndsGroup:
        break;
    }
    finishDestination();
    // Fields belong to the group their \field was read in, whatever
    // destination that group ends in.
    fields.closeGroup(groups.depth());
    GroupFrame frame = groups.pop();
    if (!openBraces.empty())
        openBraces.pop_back();
    characters.charFormat = std::move(frame.charFormat);
    groups.destination = frame.destination;
    text.unicodeSkipCount = frame.unicodeSkipCount;
    text.fontCodePage = frame.fontCodePage;
    text.dataMode = frame.dataMode;
    text.pendingText = std::move(frame.pendingText);
    return NoError;
}

void VLMTextRtfReaderPrivate::finishDestination()
{
    if (const auto finish = hooksOf(groups.destination).finish)
        finish(*this);
    text.pendingText.clear();
    text.objectData.clear();
}

void VLMTextRtfReaderPrivate::flushText()
{
    if (groups.skipping()) {
        text.pendingText.clear();
        return;
    }
    const Destination destination = groups.destination;
    const DestinationHooks &hooks = hooksOf(destination);
    // Kept text is filtered once, when its destination takes it: filtering
    // all of it again at every control word would take quadratic time.
    if (!hooks.keepsPendingText)
        text.filterInvalidChars();
    if (isBodyText(destination))
        insertBodyText();
    else if (hooks.flush)
        hooks.flush(*this, text.pendingText);
    if (!hooks.keepsPendingText)
        text.pendingText.truncate(0);  // keeps the buffer for the next run, unlike clear()
}
