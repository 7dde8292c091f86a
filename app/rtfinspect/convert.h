// What rtfinspect writes from a document: conversions with Qt's own writers
// and the objects the document holds.
#ifndef RTFINSPECT_CONVERT_H
#define RTFINSPECT_CONVERT_H

#include "inspection.h"

#include <QJsonObject>
#include <QPageLayout>
#include <QStringList>

class QTextDocument;

// The formats --to accepts, and the file extension of each.
QStringList conversionFormats();
QString conversionExtension(const QString &format);

// Writes the document in the format to path; png writes one image per page,
// path with "-1", "-2", ... before its extension. Every file written is
// added to written; false with a reason when something could not be written.
bool convertDocument(QTextDocument &document, const QPageLayout &page, const QString &format, const QString &path,
                     QStringList &written, QString &failure);

// Every picture as PNG, the bytes of pictures not decoded, the embedded
// PDFs and the MathML sources, into dir.
bool extractObjects(const QTextDocument &document, const QVector<UndecodedPicture> &undecoded, const QString &dir,
                    QStringList &written, QString &failure);

// The document model as a tree whose keys and order depend on the document
// alone, so that two reads can be compared with diff.
QJsonObject documentModel(const QTextDocument &document, const QPageLayout &page);

#endif
