// Telling the two metafile formats apart by their first bytes, since
// pictures often arrive without a format name or with the wrong one.
#ifndef VLM_METAFILEFORMAT_H
#define VLM_METAFILEFORMAT_H

#include <QByteArray>

namespace VLMMetafileFormat {

enum Kind {
    None,
    Wmf,  // Windows metafile, plain or behind a placeable header
    Emf,  // enhanced metafile
};

// How many leading bytes kindOf() looks at.
constexpr int SignatureBytes = 44;

// A placeable header starts with its key D7 CD C6 9A. A plain metafile
// starts with its type (1 in memory, 2 on disk), the header size in words,
// which is always 9, and the version, 0x0100 or 0x0300. An enhanced
// metafile starts with a header record, type 1, whose signature " EMF" lies
// at byte 40.
Kind kindOf(const QByteArray &head);

// "wmf", "emf", or empty for None.
QByteArray name(Kind kind);

// Pixels at 96 dpi for a length in units of which unitsPerInch make an
// inch: at least 1, and bounded so that the product of two stays in range
// (a size that large is refused anyway).
int pixels(double length, double unitsPerInch);

} // namespace VLMMetafileFormat

#endif
