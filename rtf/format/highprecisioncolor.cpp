/*
 * Builds, compares and converts colours held as integer components, and registers their types by
 * name with Qt's meta-type system. Constructing a colour registers its type, whereas the palette
 * map waits for a call to its own function. The derived type adds a colour space, which counts in
 * its validity and equality.
 */
#include "highprecisioncolor.h"

namespace {

// Function-local statics: registered once per process, safe on first use
// from several threads.
void registerHighPrecisionColor()
{
    static const int id = qRegisterMetaType<VLMHighPrecisionColor>("VLMHighPrecisionColor");
    Q_UNUSED(id)
}

void registerHighPrecisionColorType()
{
    static const int id = qRegisterMetaType<VLMHighPrecisionColorType>("VLMHighPrecisionColorType");
    Q_UNUSED(id)
}

} // namespace

VLMHighPrecisionColor::VLMHighPrecisionColor()
{
    registerHighPrecisionColor();
}

VLMHighPrecisionColor::~VLMHighPrecisionColor() = default;

bool VLMHighPrecisionColor::isValid() const
{
    return red != -1 && green != -1 && blue != -1;
}

QString VLMHighPrecisionColor::toString() const
{
    // The check is virtual, so a VLMHighPrecisionColorType without a colour space gives an empty
    // string even with all three components set.
    if (!isValid())
        return QString();
    return QString::number(red) + QLatin1Char(';') + QString::number(green) + QLatin1Char(';')
        + QString::number(blue);
}

QColor VLMHighPrecisionColor::toColor() const
{
    // A component of 50000 becomes 0.5; alpha is always full, whatever component4 holds.
    return QColor::fromRgbF(red / 100000.0, green / 100000.0, blue / 100000.0, 1.0);
}

bool VLMHighPrecisionColor::operator==(const VLMHighPrecisionColor &other) const
{
    return red == other.red && green == other.green && blue == other.blue && component4 == other.component4;
}

VLMHighPrecisionColorType::VLMHighPrecisionColorType(int space)
    : colourSpace(space)
{
    registerHighPrecisionColorType();
}

VLMHighPrecisionColorType::~VLMHighPrecisionColorType() = default;

bool VLMHighPrecisionColorType::isValid() const
{
    return colourSpace != NoColourSpace && red != -1 && green != -1 && blue != -1;
}

bool VLMHighPrecisionColorType::operator==(const VLMHighPrecisionColorType &other) const
{
    // The qualified name selects the base comparison of the components; a plain == here would call
    // this operator again without end.
    return colourSpace == other.colourSpace && VLMHighPrecisionColor::operator==(other);
}

int registerRgbToHighPrecisionMap()
{
    static const int id = qRegisterMetaType<VLMRgbToHighPrecisionMap>("VLMRgbToHighPrecisionMap");
    return id;
}
