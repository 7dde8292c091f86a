// What a picture's bytes may ask of a decoder beyond its pixels. The pixel
// budget of the pictures bounds what an image holds, not the work of getting
// it: a few bytes can ask a decoder for much more. The structure of PNG and
// JPEG data is walked before it reaches the decoder, and data that asks for
// more than these limits is not decoded.
#ifndef VLM_IMAGELIMITS_H
#define VLM_IMAGELIMITS_H

#include <QByteArray>
#include <QtGlobal>

namespace VLMImageLimits {

// The PNG decoder unpacks every compressed text chunk, up to 8 MB each,
// and keeps the text with the image; images carry a few at most.
constexpr int MaxPngCompressedTexts = 8;

// A progressive JPEG is decoded scan by scan, each scan a pass over every
// pixel. Encoders write about ten scans.
constexpr int MaxJpegScans = 64;
constexpr qint64 MaxJpegScanPixels = qint64(1) << 30;  // scans times pixels

// Whether the bytes may go to a decoder: false for a PNG or JPEG whose
// structure asks for more than the limits, and for a PNG that ends before
// its last chunk, which its decoder cannot read either (and complains about
// where no message handler hears it). Other data is left to the decoders.
bool decodable(const QByteArray &bytes);

} // namespace VLMImageLimits

#endif
