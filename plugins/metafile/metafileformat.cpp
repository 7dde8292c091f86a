/*
 * Tests the leading bytes against three signatures in turn, the placeable key, the plain header
 * and the enhanced header, and turns lengths into whole pixels; nothing is kept between calls.
 */
#include "metafileformat.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace VLMMetafileFormat {

namespace {

quint16 word(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

Kind kindOf(const QByteArray &head)
{
    if (head.startsWith(QByteArray::fromRawData("\xD7\xCD\xC6\x9A", 4)))
        return Wmf;
    if (head.size() >= 6) {
        const quint16 type = word(head, 0);
        const quint16 version = word(head, 4);
        if ((type == 1 || type == 2) && word(head, 2) == 9 && (version == 0x0100 || version == 0x0300))
            return Wmf;
    }
    if (head.size() >= SignatureBytes && qFromLittleEndian<quint32>(head.constData()) == 1
        && head.mid(40, 4) == " EMF")
        return Emf;
    return None;
}

QByteArray name(Kind kind)
{
    switch (kind) {
    case Wmf:
        return QByteArrayLiteral("wmf");
    case Emf:
        return QByteArrayLiteral("emf");
    case None:
        break;
    }
    return QByteArray();
}

int pixels(double length, double unitsPerInch)
{
    const double value = std::abs(length) * 96.0 / unitsPerInch;
    // The negated comparison also catches NaN, as from 0 / 0, and keeps lround() below the bound.
    // A length of 720 at 1440 units per inch gives 48; a length of 0 gives 1.
    if (!(value < double(1 << 24)))
        return 1 << 24;
    return std::max(1, int(std::lround(value)));
}

} // namespace VLMMetafileFormat
