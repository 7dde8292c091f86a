// The colour tables: 8-bit entries and their high-precision twins.
#ifndef VLM_COLOURTABLE_H
#define VLM_COLOURTABLE_H

#include "../readerdefs.h"
#include "../reporting.h"
#include "highprecisioncolor.h"

#include <QColor>
#include <QVector>

class QString;
class QTextDocument;

class VLMRtfColourTable
{
public:
    // The host's diagnostics; empty unless it asked for them.
    VLMRtfWarnings warnings;
    bool fullTableReported = false;
    void reportFullTable();

    VLMRtfColourTable() { colourTable.reserve(255); }

    int handleKeyword(const VLMRtfWord &word, Destination &destination);
    // Entries end at ";" in the text of either table.
    void flushText(const QString &text, Destination destination);
    // Puts the map from 8-bit to exact colours on the document, or removes
    // one left by an earlier read when the tables do not match.
    void publishPalette(QTextDocument *document) const;

    QVector<QColor> colourTable;
    QColor currentColour = Qt::black;
    QVector<VLMHighPrecisionColorType> highPrecisionColourTable;
    VLMHighPrecisionColorType currentHighPrecisionColour;
    int componentIndex = 0;  // the next \c component: 0 red, 1 green, 2 blue, 3 fourth
};

#endif
