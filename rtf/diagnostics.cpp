// The diagnostics interface's defaults, and the reporter that gives the
// parts' warnings their position.
#include "diagnostics.h"
#include "input.h"
#include "reporting.h"

// The callbacks below have empty bodies rather than being pure virtual, so a subclass overrides
// only those it needs.
VLMRtfDiagnostics::~VLMRtfDiagnostics() = default;

void VLMRtfDiagnostics::error(int, const QString &, const VLMRtfErrorPosition &)
{
}

void VLMRtfDiagnostics::openBraceLeft(const VLMRtfErrorPosition &)
{
}

void VLMRtfDiagnostics::warning(WarningKind, const QString &, const VLMRtfErrorPosition &)
{
}

void VLMRtfDiagnostics::undecodedPicture(const QByteArray &, const QString &, const VLMRtfErrorPosition &)
{
}

void VLMRtfDiagnostics::pageLayout(const QPageLayout &)
{
}

// Gives the position of stepStart, not of how far the input has been read since.
VLMRtfErrorPosition VLMRtfReporter::here() const
{
    return input.positionAt(stepStart);
}

VLMRtfErrorPosition VLMRtfReporter::at(qint64 offset) const
{
    return input.positionAt(offset);
}

// Uses sink unchecked, so callers must test it for null first, as beginGroup() does before
// recording a brace.
void VLMRtfReporter::warn(VLMRtfDiagnostics::WarningKind kind, const QString &message) const
{
    sink->warning(kind, message, here());
}

// Sends no warning itself: the caller issues PictureNotDecoded first, to keep the order the
// interface promises.
void VLMRtfReporter::undecodedPicture(const QByteArray &bytes, const QString &format) const
{
    sink->undecodedPicture(bytes, format, here());
}

// For a finding that lies elsewhere than at stepStart; sink must be non-null here too.
void VLMRtfReporter::warnAt(qint64 offset, VLMRtfDiagnostics::WarningKind kind, const QString &message) const
{
    sink->warning(kind, message, at(offset));
}
