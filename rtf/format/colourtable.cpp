// The colour tables: 8-bit entries and their high-precision twins.
#include "colourtable.h"

#include <QTextDocument>
#include <QVariant>

namespace {

// A colour component written without a value is at full intensity. Values
// outside a byte are clamped here, as QColor would, only without its warning.
int componentValue(bool hasParameter, int parameter)
{
    return hasParameter ? qBound(0, parameter, 255) : 255;
}

const char paletteProperty[] = "RgbToHighDefColorPalette";

// Far more colours than any document uses; entries past it are dropped so that
// a run of semicolons cannot grow the tables without end.
constexpr int MaxColourEntries = 1 << 20;

} // namespace

int VLMRtfColourTable::handleKeyword(const VLMRtfWord &word, Destination &destination)
{
    switch (word.id) {
    case Keyword::Colortbl:
        colourTable.clear();
        colourTable.reserve(255);
        currentColour = QColor();
        destination = Destination::ColourTable;
        return NoError;
    case Keyword::Red:
    case Keyword::Green:
    case Keyword::Blue: {
        const int value = componentValue(word.hasParameter, word.parameter);
        switch (word.effect.key) {
        case 0: currentColour.setRed(value); break;
        case 1: currentColour.setGreen(value); break;
        default: currentColour.setBlue(value); break;
        }
        return NoError;
    }
    case Keyword::Expandedcolortbl:
        highPrecisionColourTable.clear();
        currentHighPrecisionColour = VLMHighPrecisionColorType();
        destination = Destination::ExpandedColourTable;
        return NoError;
    case Keyword::Csgenericrgb:
    case Keyword::Cssrgb:
    case Keyword::Cspthree:
    case Keyword::Csgray:
        currentHighPrecisionColour = VLMHighPrecisionColorType(word.effect.key);
        componentIndex = 0;
        return NoError;
    case Keyword::C: {
        // Components are kept as written, in 1/100000 of full intensity; a
        // grey has one component that stands for all three.
        const int value = word.hasParameter ? word.parameter : 0;
        VLMHighPrecisionColorType &colour = currentHighPrecisionColour;
        switch (componentIndex) {
        case 0:
            colour.red = value;
            if (colour.colourSpace == VLMHighPrecisionColorType::Grey) {
                colour.green = value;
                colour.blue = value;
            }
            break;
        case 1:
            colour.green = value;
            break;
        case 2:
            colour.blue = value;
            break;
        case 3:
            colour.component4 = value;
            break;
        default:
            break;
        }
        // Every index past the fourth component behaves alike, so the count
        // stops there instead of running on with the input.
        if (componentIndex < 4)
            ++componentIndex;
        return NoError;
    }
    default:
        return AssertionError;
    }
}

// Entries end at ";". The tokenizer hands the text over at every ";", so the
// text holds at most one, and text without one only spoils the colour being
// built.
void VLMRtfColourTable::reportFullTable()
{
    if (fullTableReported)
        return;
    fullTableReported = true;
    warnings(VLMRtfDiagnostics::LimitReached,
             QStringLiteral("a colour table keeps %1 entries at most; more are dropped").arg(MaxColourEntries));
}

void VLMRtfColourTable::flushText(const QString &text, Destination destination)
{
    if (text.isEmpty())
        return;
    const bool endsEntry = text.contains(QLatin1Char(';'));
    if (destination == Destination::ExpandedColourTable) {
        if (endsEntry) {
            if (highPrecisionColourTable.size() < MaxColourEntries)
                highPrecisionColourTable.append(currentHighPrecisionColour);
            else if (warnings)
                reportFullTable();
            currentHighPrecisionColour = VLMHighPrecisionColorType();
        }
        return;
    }
    // A bare first entry is the automatic colour, even when components were
    // written for it.
    if (text == QLatin1String(";") && colourTable.isEmpty())
        colourTable.append(QColor());
    else if (endsEntry && colourTable.size() < MaxColourEntries)
        colourTable.append(currentColour);
    else if (endsEntry && warnings)
        reportFullTable();
    currentColour = QColor();
}

// The host recovers the exact colours behind the 8-bit ones through this map;
// it only makes sense when both tables describe the same entries.
void VLMRtfColourTable::publishPalette(QTextDocument *document) const
{
    if (!document)
        return;
    if (highPrecisionColourTable.isEmpty() || highPrecisionColourTable.size() != colourTable.size()) {
        // A palette left from an earlier read of the same document would
        // describe colours this document does not have.
        if (document->property(paletteProperty).isValid())
            document->setProperty(paletteProperty, QVariant());
        return;
    }
    VLMRgbToHighPrecisionMap palette;
    palette.reserve(colourTable.size());
    for (int i = 0; i < colourTable.size(); ++i)
        palette.insert(colourTable.at(i).rgb(), highPrecisionColourTable.at(i));
    registerRgbToHighPrecisionMap();
    document->setProperty(paletteProperty, QVariant::fromValue(palette));
}
