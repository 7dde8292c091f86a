// What a read meets on the way, for tools that explain a file rather than
// only accept or reject it.
//
//     class Printer : public VLMRtfDiagnostics {
//         void error(int, const QString &message, const VLMRtfErrorPosition &at) override
//         { qInfo() << at.line << at.column << message; }
//     };
//     Printer printer;
//     VLMTextRtfReader reader(&file);
//     reader.setDiagnostics(&printer);
//     reader.read(&document);
//
// A reader without diagnostics (the default) reports nothing and pays
// nothing for it. The callbacks run on the reading thread, during read(),
// in the order the input meets them; they must not touch the document
// being read. Positions are those of VLMTextRtfReader::errorPosition().
#ifndef VLM_RTFDIAGNOSTICS_H
#define VLM_RTFDIAGNOSTICS_H

#include <rtf/rtfreader_export.h>
#include <rtf/textrtfreader.h>

#include <QByteArray>
#include <QPageLayout>
#include <QString>

class RTFREADER_EXPORT VLMRtfDiagnostics
{
public:
    // What a warning is about. The reader reads on in every case; a warning
    // says that something of the input did not reach the document as written.
    enum WarningKind {
        PictureNotDecoded,        // no decoder, over the pixel budget, or corrupt data
        UnknownControlWord,       // one warning per occurrence, the word in the message
        PlainTextInput,           // the input does not start as RTF and was read as text
        BytesAfterEnd,            // input after the brace that closes the document
        FontSubstituted,          // a font name that matches no installed family
        CodePageUnavailable,      // a code page no converter of this build decodes
        LimitReached,             // a bound of the reader cut something short
        InvalidCharacterRemoved,  // characters dropped by removeInvalidChars
    };

    virtual ~VLMRtfDiagnostics();

    // Every error of the read, the first one included, with the code that
    // errorString() would explain and the message of that code alone (no
    // position text). The first error and errorString() are unaffected.
    // Groups still open at the end are reported as an error here even when
    // an earlier error is the one the read returns.
    virtual void error(int code, const QString &message, const VLMRtfErrorPosition &position);

    // After an error for groups still open at the end: where the innermost
    // of those groups was opened.
    virtual void openBraceLeft(const VLMRtfErrorPosition &position);

    virtual void warning(WarningKind kind, const QString &message, const VLMRtfErrorPosition &position);

    // The bytes of a picture that was not decoded, as the input held them,
    // with the format the picture named (empty for none). The document keeps
    // nothing of such a picture; this is the only place its bytes appear.
    // Called after the PictureNotDecoded warning for the same picture.
    virtual void undecodedPicture(const QByteArray &bytes, const QString &format, const VLMRtfErrorPosition &position);

    // The paper size and margins the input gave (or the defaults), in
    // points, with the named page size they match if any. A flowing document
    // does not keep them. Called once at the end of every read of RTF.
    virtual void pageLayout(const QPageLayout &layout);
};

#endif
