// Fields: the instruction text of the field being read and the hyperlink it
// names, which becomes the anchor of the field's result text.
#ifndef VLM_FIELDS_H
#define VLM_FIELDS_H

#include <QLatin1String>
#include <QString>

class QTextCharFormat;

class VLMRtfFields
{
public:
    // Instruction text arrives in pieces at every control word and group end.
    void flushInstruction(const QString &text);
    // Every group end inside an instruction looks at all the instruction text
    // so far; a hyperlink found there becomes the anchor of the current
    // format and of the format the group end restores (null at the outermost
    // level), so the field's result text is the anchor.
    void finishInstruction(QTextCharFormat &charFormat, QTextCharFormat *restoredFormat);
    // The field's own group end: the next field starts afresh.
    void finishField();

    static QString normaliseLinkIdentifier(const QString &target, QLatin1String prefix);

    QString fieldInstruction;
    int fieldInstructionLeadingSpace = 0;   // white-space characters at its start
    int fieldInstructionTrailingSpace = 0;  // white-space characters at its end
    int linkTargetEnd = -1;                 // closing quote of linkTarget in it; -1 none found
    QString linkTarget;                     // the hyperlink target found, normalised
    bool linkIsComment = false;             // linkTarget is a comment link
    QString linkCommentId;                  // its identifier, for comment links

private:
    bool findLinkTarget();
};

#endif
