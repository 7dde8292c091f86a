// The page lengths the page words set, each kept in twips.
#ifndef VLM_PAGELENGTH_H
#define VLM_PAGELENGTH_H

enum class VLMRtfPageLength : int {
    PaperWidth,
    PaperHeight,
    MarginLeft,
    MarginTop,
    MarginRight,
    MarginBottom,
    Count
};

#endif
