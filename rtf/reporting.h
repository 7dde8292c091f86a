// The parts' way to the host's diagnostics (diagnostics.h). Each part that
// can warn holds a VLMRtfWarnings, empty unless the host set diagnostics,
// and tests it before building any message: a read without diagnostics pays
// one null test where a warning could arise.
#ifndef VLM_REPORTING_H
#define VLM_REPORTING_H

#include "diagnostics.h"

#include <QString>

class VLMRtfInput;

// Gives warnings the position of the token being handled. Owned by the
// reader; the parts see it only through VLMRtfWarnings.
class VLMRtfReporter
{
public:
    VLMRtfReporter(const VLMRtfInput &input, const qint64 &stepStart)
        : input(input)
        , stepStart(stepStart)
    {
    }

    VLMRtfDiagnostics *sink = nullptr;  // not owned

    VLMRtfErrorPosition here() const;
    VLMRtfErrorPosition at(qint64 offset) const;
    void warn(VLMRtfDiagnostics::WarningKind kind, const QString &message) const;
    void warnAt(qint64 offset, VLMRtfDiagnostics::WarningKind kind, const QString &message) const;
    void undecodedPicture(const QByteArray &bytes, const QString &format) const;

private:
    const VLMRtfInput &input;
    const qint64 &stepStart;
};

class VLMRtfWarnings
{
public:
    const VLMRtfReporter *reporter = nullptr;

    explicit operator bool() const { return reporter != nullptr; }
    void operator()(VLMRtfDiagnostics::WarningKind kind, const QString &message) const
    {
        reporter->warn(kind, message);
    }
    void undecodedPicture(const QByteArray &bytes, const QString &format) const
    {
        reporter->undecodedPicture(bytes, format);
    }
};

#endif
