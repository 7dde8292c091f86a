// One file read with diagnostics: what rtfinspect learns of it, and the
// outputs it writes from it.
#ifndef RTFINSPECT_INSPECTION_H
#define RTFINSPECT_INSPECTION_H

#include "../toolsetup.h"

#include <rtf/diagnostics.h>

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <QVector>

#include <memory>

class QTextDocument;


struct Finding
{
    QString rule;     // stable identifier, also the SARIF rule
    QString message;
    VLMRtfErrorPosition position;
    // The line of the input at the position, cut to a window around it, and
    // the column of the position in that excerpt (1-based); errors only.
    QString excerpt;
    int excerptColumn = 0;
    // For a group left open: where its brace stands.
    bool hasOpenBrace = false;
    VLMRtfErrorPosition openBrace;
    int count = 1;    // occurrences folded into this finding
};

struct DocumentCounts
{
    int blocks = 0;
    int characters = 0;
    int tables = 0;
    int lists = 0;
    int images = 0;
    int links = 0;
    int notes = 0;
};

// A picture the reader could not decode, with the bytes it met.
struct UndecodedPicture
{
    QByteArray bytes;
    QString format;
};

struct Options
{
    bool removeInvalidChars = false;
    QString convertTo;    // empty, or plain, html, markdown, odt, pdf, png, json
    QString extractDir;   // empty for no extraction
};

struct FileReport
{
    QString file;          // as named on the command line or found in a folder
    QString outputName;    // relative name for outputs under a folder
    int status = Accepted;
    QVector<Finding> errors;
    QVector<Finding> warnings;
    DocumentCounts counts;
    qint64 bytes = 0;
    double readMs = 0;
    qint64 peakRssKb = -1;
    QStringList written;   // files written for --to and --extract
    QString outputError;   // why an output could not be written
};

struct InspectJob
{
    QString file;
    QString outputName;
    bool standardInput = false;
};

// Reads one input with diagnostics, then converts and extracts as the
// options ask, writing under outputPath (a file) and extractDir.
FileReport inspect(const InspectJob &job, const Options &options, const QString &outputPath,
                   const QString &extractDir, const QByteArray &standardInput);

// The counts of a document read.
DocumentCounts countDocument(const QTextDocument &document);

#endif
