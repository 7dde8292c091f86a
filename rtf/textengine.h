// What the reader needs from the text engine beyond stock Qt: a document-wide
// default character format and the default logical resolution.
#ifndef VLM_TEXTENGINE_H
#define VLM_TEXTENGINE_H

#include <QTextCharFormat>

class QTextDocument;

namespace VLMTextEngine {

// The character format text of the document starts from; empty unless set.
// Stock Qt keeps none, so it travels with the document as a property.
QTextCharFormat defaultCharFormat(const QTextDocument *document);
void setDefaultCharFormat(QTextDocument *document, const QTextCharFormat &format);

// The logical resolution lengths are converted with: 96 when the application
// pins it, else the primary screen's, else 100.
int defaultDpi();

} // namespace VLMTextEngine

#endif
