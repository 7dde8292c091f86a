// The paragraph state and the words that change it or end paragraphs; the
// length conversions shared by the paragraph, list, table and picture code,
// and the pure steps of the line-spacing rule.
#ifndef VLM_PARAGRAPHFORMAT_H
#define VLM_PARAGRAPHFORMAT_H

#include "../readerdefs.h"
#include "../reporting.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

class QVariant;
class VLMRtfDocumentWriter;
class VLMRtfPageSetup;

// RTF lengths are twips (1/20 point); the document stores pixels at the
// default logical resolution, whose factor is read once per process.
double twipsToPixels(int twips);
double pointsToPixels(double points);

// An RTF line spacing and its base, both in points; a base of 0.0 means the
// spacing is an absolute height (negative: exactly, positive: at least).
struct VLMLineSpacing
{
    double spacing;
    double base;
};

// A height for QTextBlockFormat::setLineHeight and its LineHeightTypes value.
struct VLMLineHeight
{
    double height;
    int type;
};

// Brings a multiple spacing onto a base of 12 points, so that single spacing
// is always (12, 12) whatever base the input used.
VLMLineSpacing normaliseLineSpacing(double spacing, double base);

// The line height a normalised spacing stands for.
VLMLineHeight lineHeightFor(double spacing, double base);

class VLMRtfParagraphFormat
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;
    bool tabLimitReported = false;

    // What the paragraph words may read and change beside the paragraph state.
    struct Context
    {
        const QTextCharFormat &charFormat;  // a note mark holds most words back
        const VLMRtfPageSetup &page;        // right indents count from the text width
        VLMRtfDocumentWriter &writer;       // paragraph ends and the default tab width
        VLMRtfBodySteps &body;              // the step before a paragraph ends
    };

    int handleKeyword(const VLMRtfWord &word, Context &context);

    // \pard, and the start of a style definition: the paragraph starts afresh.
    void reset();
    // A row's end: the next paragraph is in the tables around the row's
    // table (outside every table for a row at the top) until its words say
    // otherwise.
    void leaveTable(int depthAround = 0)
    {
        tableDepthApplied = false;
        tableDepth = depthAround;
    }

    QTextBlockFormat paragraphFormat;
    int tabKind = 0;  // QTextOption::TabType of the next \tx
    // The table depth the paragraph's words gave (\intbl, \itap), and
    // whether it has been enforced on the open tables yet.
    int tableDepth = 0;
    bool tableDepthApplied = false;

private:
    void setProperty(const QTextCharFormat &charFormat, int key, const QVariant &value);
    void setLeftIndent(const QTextCharFormat &charFormat, double px);
    void setRightIndent(const Context &context, int twips);
    void applyLineSpacing();
    void appendTabStop(int twips);
};

#endif
