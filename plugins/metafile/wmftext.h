// Text of Windows metafiles: the characters a string's bytes stand for in
// its font's character set, and the Qt font for a metafile's font.
#ifndef VLM_WMFTEXT_H
#define VLM_WMFTEXT_H

#include <QFont>
#include <QString>

#include <libwmf/ipa.h>

namespace VLMWmfText {

// The text of bytes in the font's character set: its code page, or for the
// Symbol font the Greek letters and signs its bytes stand for.
QString decoded(const char *bytes, const wmfFont *font);

// The family, weight and styles of a metafile font; the size is the
// caller's.
QFont font(const wmfFont *font);

} // namespace VLMWmfText

#endif
