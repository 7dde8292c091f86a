// Length conversions shared by the paragraph, list, table and picture code,
// and the pure steps of the line-spacing rule.
#ifndef VLM_PARAGRAPHFORMAT_H
#define VLM_PARAGRAPHFORMAT_H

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

#endif
