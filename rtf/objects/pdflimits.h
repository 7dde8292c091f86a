// What a PDF may ask of the renderer beyond its bytes. A content stream
// that names a form draws the form's own content, which may name other
// forms: a few kilobytes of forms nested ten deep ask for billions of
// drawings, and the renderer only checks for an abort between runs of
// operators in one stream, which nested forms never reach. A compressed
// stream may also unpack to far more than its bytes. Before a PDF is
// rendered, its streams are unpacked and read, and the work its forms add
// is counted.
#ifndef VLM_PDFLIMITS_H
#define VLM_PDFLIMITS_H

#include <QByteArray>
#include <QtGlobal>

namespace VLMPdfLimits {

// Drawing a form costs the renderer about as much as this many operators,
// on top of the operators of the form's content.
constexpr qint64 FormDrawingCost = 16;

// The work, in operators, that forms may add to the operators the PDF's
// streams hold: about a second of drawing.
constexpr qint64 MaxFormWork = qint64(1) << 21;

// The content the PDF's streams may unpack to in all; the renderer reads
// all of it.
constexpr qint64 MaxUnpackedContent = qint64(64) << 20;

// The work of drawing the PDF's heaviest content stream: its operators and
// those of every form it draws, forms counted as often as they are drawn.
// Streams whose content cannot be unpacked count their bytes as operators.
// -1 when the streams unpack to more than MaxUnpackedContent. The count
// stops a little past limit.
qint64 drawingWork(const QByteArray &pdf, qint64 limit, qint64 *heldOperators = nullptr);

// Whether the renderer may be given the PDF.
bool renderable(const QByteArray &pdf);

} // namespace VLMPdfLimits

#endif
