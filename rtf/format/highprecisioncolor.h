// Colours of the expanded colour table, kept with a precision of 1/100000 per
// component next to the 8-bit QColor that the document uses.
#ifndef VLM_HIGHPRECISIONCOLOR_H
#define VLM_HIGHPRECISIONCOLOR_H

#include <rtf/rtfreader_export.h>

#include <QColor>
#include <QHash>
#include <QMetaType>
#include <QString>

// A colour whose components count in units of 1/100000 of full intensity
// (100000 is full). -1 marks a component that was never given.
class RTFREADER_EXPORT VLMHighPrecisionColor
{
    Q_GADGET
    Q_PROPERTY(int red MEMBER red)
    Q_PROPERTY(int green MEMBER green)
    Q_PROPERTY(int blue MEMBER blue)
    Q_PROPERTY(int component4 MEMBER component4)

public:
    VLMHighPrecisionColor();
    VLMHighPrecisionColor(const VLMHighPrecisionColor &) = default;
    VLMHighPrecisionColor &operator=(const VLMHighPrecisionColor &) = default;
    virtual ~VLMHighPrecisionColor();

    // Red, green and blue are all given.
    virtual bool isValid() const;
    // "red;green;blue" in decimal while valid, otherwise empty.
    virtual QString toString() const;
    // The components as fractions of full intensity; values outside 0 to
    // 100000 are passed on as they are.
    virtual QColor toColor() const;

    bool operator==(const VLMHighPrecisionColor &other) const;
    bool operator!=(const VLMHighPrecisionColor &other) const { return !(*this == other); }

    int red = -1;
    int green = -1;
    int blue = -1;
    int component4 = -1;  // kept as read; no operation uses it
};

// A high-precision colour with the colour space it was given in:
// 0 none, 1 generic RGB, 2 sRGB, 3 P3, 4 grey.
class RTFREADER_EXPORT VLMHighPrecisionColorType : public VLMHighPrecisionColor
{
    Q_GADGET
    Q_PROPERTY(int colourSpace MEMBER colourSpace)

public:
    enum ColourSpace : int { NoColourSpace = 0, GenericRgb = 1, StandardRgb = 2, DisplayP3 = 3, Grey = 4 };

    explicit VLMHighPrecisionColorType(int colourSpace = NoColourSpace);
    VLMHighPrecisionColorType(const VLMHighPrecisionColorType &) = default;
    VLMHighPrecisionColorType &operator=(const VLMHighPrecisionColorType &) = default;
    ~VLMHighPrecisionColorType() override;

    // A colour without a colour space is never valid.
    bool isValid() const override;

    bool operator==(const VLMHighPrecisionColorType &other) const;
    bool operator!=(const VLMHighPrecisionColorType &other) const { return !(*this == other); }

    int colourSpace = NoColourSpace;
};

// The palette a document carries: each colour-table entry's RGB value (always
// opaque) to the high-precision colour the expanded table gives for it.
typedef QHash<QRgb, VLMHighPrecisionColorType> VLMRgbToHighPrecisionMap;

Q_DECLARE_METATYPE(VLMHighPrecisionColor)
Q_DECLARE_METATYPE(VLMHighPrecisionColorType)
Q_DECLARE_METATYPE(VLMRgbToHighPrecisionMap)

// The meta type of the palette, registered under its name on first use.
RTFREADER_EXPORT int registerRgbToHighPrecisionMap();

#endif
