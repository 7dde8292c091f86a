// Reads Rich Text Format into a QTextDocument.
//
//     QFile file(path);
//     file.open(QIODevice::ReadOnly);
//     VLMTextRtfReader reader(&file);
//     QTextDocument document;
//     if (!reader.read(&document)) qWarning() << reader.errorString();
//
// The reader reads only the device it is given; it never owns it, never
// opens files of its own, never touches the network and reads no settings.
// What it writes into the document, beside Qt's own formats:
// - the property keys of rtf/formatproperties.h on character, block, list
//   and image formats (list level tables are VLMTextListLevel values,
//   rtf/textlistlevel.h);
// - image resources (QTextDocument::ImageResource) named by a digest of
//   their pixels, which the image formats name;
// - anchors with the schemes "quorvlnk://" (a place in a document) and
//   "quorvcmt://" (a comment);
// - the dynamic property "RgbToHighDefColorPalette", a
//   VLMRgbToHighPrecisionMap from 8-bit colours to the exact colours of an
//   expanded colour table (rtf/format/highprecisioncolor.h).
// rtf/rtfreaderversion.h gives the version a program was built against.
// rtf/diagnostics.h lets a tool hear every error and warning of a read.
#ifndef VLM_TEXTRTFREADER_H
#define VLM_TEXTRTFREADER_H

#include <rtf/rtfreader_export.h>

#include <QString>
#include <QtGlobal>
#include <memory>

class QIODevice;
class QTextDocument;
class VLMTextRtfReaderPrivate;
class VLMRtfDiagnostics;

// Where in the input the first error of a read was recorded.
// offset is a byte offset into the input (-1 while no error was recorded);
// line and column count from 1, the column in bytes.
struct VLMRtfErrorPosition
{
    qint64 offset = -1;
    int line = 0;
    int column = 0;
};

// Reads Rich Text from a device into a QTextDocument.
//
// What a host provides and can rely on:
// - A QCoreApplication at least. Fonts are resolved against the installed
//   fonts only when the host made a QGuiApplication (or QApplication);
//   without one, the font system cannot be asked and every font keeps the
//   name the document gives it. Everything else reads the same either way.
// - One read at a time per reader, each into its own document. Readers on
//   different threads may read at once. PDF pictures are rendered one at a
//   time in the process, as the PDF library keeps process-wide state; a
//   host rendering PDF itself on other threads at the same time must
//   guard that with the library's own care.
// - Caches that live as long as the process and are shared by all readers:
//   the keyword map, resolved fonts (bounded in size) and, per thread, the
//   last code page used. Fonts installed after the first read stay unknown.
// - Messages of Qt, its image decoders and the PDF library go through
//   Qt's logging (qDebug, qWarning): the host's message handler and logging
//   rules decide what becomes of them. The reader changes no process-wide
//   setting of the host.
// - Time and memory in proportion to the input: documents that would ask
//   Qt or a decoder for far more work than their size are read within
//   bounds (see the limits beside each part), never to a crash or a hang.
class RTFREADER_EXPORT VLMTextRtfReader
{
public:
    // The reader never owns the device.
    explicit VLMTextRtfReader(QIODevice *device);
    virtual ~VLMTextRtfReader();

    VLMTextRtfReader(const VLMTextRtfReader &) = delete;
    VLMTextRtfReader &operator=(const VLMTextRtfReader &) = delete;

    // Clears the document and fills it from the device. Reading never stops
    // early: the document holds everything that could be read, and the result
    // is false when any error was recorded on the way.
    bool read(QTextDocument *document, bool removeInvalidChars = false);

    // The message of the first recorded error, with the device position.
    QString errorString() const;

    // The input position of the first recorded error, for tools that point at it.
    VLMRtfErrorPosition errorPosition() const;

    // Where the reads of this reader report every error and warning they
    // meet (rtf/diagnostics.h); null, the default, reports nothing. The
    // reader does not own the diagnostics, which must outlive every read
    // made while they are set. What read() returns, errorString() and
    // errorPosition() are the same with or without them.
    void setDiagnostics(VLMRtfDiagnostics *diagnostics);

private:
    std::unique_ptr<VLMTextRtfReaderPrivate> d;
};

#endif
