// Fields: the instruction text of each open field and the hyperlink it
// names, which becomes the anchor of the field's result text.
#ifndef VLM_FIELDS_H
#define VLM_FIELDS_H

#include "../readerdefs.h"
#include "../reporting.h"

#include <QLatin1String>
#include <QString>

#include <vector>

class QTextCharFormat;

class VLMRtfFields
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;
    bool fieldLimitReported = false;

    // What \field may change, and where it stands: the depth of its group
    // (1 for the outermost group).
    struct Context
    {
        Destination &destination;
        int groupDepth;
    };

    // Fields nest: a field in another's result (a page reference in a
    // link's text) has an instruction of its own, and the outer field's
    // instruction is untouched by it. Deeper fields than this are read
    // without instructions.
    static constexpr int MaxOpenFields = 32;

    // \field opens a field in the current group.
    int handleKeyword(const VLMRtfWord &word, Context &context);
    // Instruction text arrives in pieces at every control word and group
    // end, and belongs to the innermost open field.
    void flushInstruction(const QString &text, int groupDepth);
    // Every group end inside an instruction looks at all the instruction text
    // of its field so far; a hyperlink found there becomes the anchor of the
    // current format and of the format the group end restores (null at the
    // outermost level), so the field's result text is the anchor.
    void finishInstruction(QTextCharFormat &charFormat, QTextCharFormat *restoredFormat, int groupDepth);
    // A group read as the field group ends: its field's instruction is done.
    void finishFieldGroup(int groupDepth);
    // Any group ends: the fields opened in it end with it.
    void closeGroup(int groupDepth);

    static QString normaliseLinkIdentifier(const QString &target, QLatin1String prefix);

    // The instruction of the innermost open field (or the instruction text
    // met outside any field).
    const QString &fieldInstruction() const { return openFields.back().text; }

private:
    struct Instruction
    {
        int groupDepth = 0;       // of the field's group; 0 for text outside fields
        QString text;
        int leadingSpace = 0;     // white-space characters at its start
        int trailingSpace = 0;    // white-space characters at its end
        int linkTargetEnd = -1;   // closing quote of linkTarget in it; -1 none found
        QString linkTarget;       // the hyperlink target found, normalised
        bool linkIsComment = false;
        QString linkCommentId;    // its identifier, for comment links

        void append(const QString &pendingText);
        bool findLinkTarget();
    };

    Instruction *instructionAt(int groupDepth);

    // The open fields, innermost last, above an entry for instruction text
    // outside any field; never empty.
    std::vector<Instruction> openFields{Instruction()};
    // The group of the outermost field opened beyond MaxOpenFields; 0 none.
    int unrecordedDepth = 0;
};

#endif
