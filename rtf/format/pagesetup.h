// Page, section, header and footer words. The document is a flow, not pages:
// only the paper size and the margins are kept, because right indents and
// table column widths are measured against the text width.
#ifndef VLM_PAGESETUP_H
#define VLM_PAGESETUP_H

#include "../readerdefs.h"
#include "pagelength.h"

#include <array>

class VLMRtfPageSetup
{
public:
    int handleKeyword(const VLMRtfWord &word);
    // Every read starts from the default geometry.
    void reset() { lengths = defaultLengths; }

    int length(VLMRtfPageLength which) const { return lengths[size_t(which)]; }
    int paperWidth() const { return length(VLMRtfPageLength::PaperWidth); }
    int paperHeight() const { return length(VLMRtfPageLength::PaperHeight); }
    int marginLeft() const { return length(VLMRtfPageLength::MarginLeft); }
    int marginTop() const { return length(VLMRtfPageLength::MarginTop); }
    int marginRight() const { return length(VLMRtfPageLength::MarginRight); }
    int marginBottom() const { return length(VLMRtfPageLength::MarginBottom); }

    // Paper width less both margins, in twips.
    qint64 textWidth() const;

private:
    using Lengths = std::array<int, size_t(VLMRtfPageLength::Count)>;
    // US Letter with margins of an inch and a quarter left and right, an
    // inch at top and bottom, in twips.
    static constexpr Lengths defaultLengths{12240, 15840, 1800, 1440, 1800, 1440};
    Lengths lengths = defaultLengths;
};

#endif
