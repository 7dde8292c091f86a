// The bounds one metafile is held to. Metafiles come from documents of
// unknown origin and their parsers have a history of faults, so every count a
// file declares is checked against these before a library sees the bytes.
#ifndef VLM_METAFILELIMITS_H
#define VLM_METAFILELIMITS_H

#include <QtGlobal>

namespace VLMMetafileLimits {

// The largest picture drawn, in pixels (8192 x 8192); a frame asking for
// more is still reported, so that a caller can refuse it, but not drawn.
constexpr qint64 MaxPixels = qint64(1) << 26;
// The longest side of a drawn picture, in pixels (QImage's own bound is
// near it, and a picture 1 pixel high and 64 million wide is no picture).
constexpr int MaxSide = 32767;

// The most bytes of one metafile.
constexpr qint64 MaxBytes = qint64(256) << 20;
// The most records of one metafile.
constexpr int MaxRecords = 200000;
// The most polygon and polyline points of one metafile, all records
// together; each becomes some 20 bytes of an enhanced metafile's drawing
// description.
constexpr qint64 MaxPoints = 1000000;
// The most objects (pens, brushes, fonts, regions) one metafile may hold at
// a time: the Windows metafile library looks for a free slot from the first
// on at every new object.
constexpr int MaxObjects = 1024;
// How deep saved drawing states may nest.
constexpr int MaxSaveDepth = 256;
// The most clipping changes of one metafile: each may split the clipping
// region further, and the libraries combine regions in quadratic time.
constexpr int MaxClipRecords = 4000;
// The most rectangles of one region object, and of all region objects.
constexpr int MaxRegionRectangles = 4000;
constexpr int MaxTotalRegionRectangles = 40000;
// The most characters of text of one metafile.
constexpr qint64 MaxTextCharacters = 1000000;
// The most pixels of one embedded bitmap, and of all of them together.
constexpr qint64 MaxBitmapPixels = qint64(1) << 25;
constexpr qint64 MaxTotalBitmapPixels = qint64(1) << 26;
// How many pixels a run-length or otherwise compressed bitmap may have per
// byte of its data: a delta escape can claim any size in a few bytes.
constexpr qint64 MaxPixelsPerCompressedByte = 256;
// The most memory the metafile library may allocate for one picture.
constexpr qint64 MaxLibraryMemory = qint64(256) << 20;
// The longest time one picture may take to draw, in milliseconds.
constexpr qint64 MaxDrawMilliseconds = 5000;
// The longest drawing description an enhanced metafile may convert to.
constexpr qint64 MaxSvgBytes = qint64(64) << 20;

} // namespace VLMMetafileLimits

#endif
