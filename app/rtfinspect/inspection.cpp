/*
 * Reads one input with the RTF reader and gathers what happened into a FileReport. inspect loads
 * the bytes, lets a Collector listen while the reader fills a QTextDocument, then counts, converts
 * and extracts from that document. The raw input stays in memory past the read because error
 * excerpts are cut from it afterwards. A problem with the path ends the work early with its
 * status, while a failed output leaves the status alone and goes to outputError.
 */
#include "inspection.h"
#include "convert.h"

#include <rtf/formatproperties.h>
#include <rtf/textrtfreader.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// Maps the reader's error codes to the rule names that findings carry, so a changed name changes
// the reports. Codes 1 and 3 share one rule, and a code not listed still gets a name: 42 becomes
// "error-42".
QString errorRule(int code)
{
    switch (code) {
    case 1:
    case 3:
        return QStringLiteral("unmatched-open-brace");
    case 2:
        return QStringLiteral("unmatched-close-brace");
    case 4:
        return QStringLiteral("invalid-sdata-character");
    case 5:
        return QStringLiteral("invalid-table");
    case 6:
        return QStringLiteral("assertion-error");
    case 7:
        return QStringLiteral("unexpected-end-of-file");
    case 8:
        return QStringLiteral("invalid-control-word");
    case 9:
        return QStringLiteral("invalid-parameter");
    case 10:
        return QStringLiteral("cannot-open-device");
    default:
        return QStringLiteral("error-%1").arg(code);
    }
}

// There is no default case, so a compiler that checks enum switches can point at a new kind
// without a rule; until it has one, it is reported as "warning".
QString warningRule(VLMRtfDiagnostics::WarningKind kind)
{
    switch (kind) {
    case VLMRtfDiagnostics::PictureNotDecoded:
        return QStringLiteral("picture-not-decoded");
    case VLMRtfDiagnostics::UnknownControlWord:
        return QStringLiteral("unknown-control-word");
    case VLMRtfDiagnostics::PlainTextInput:
        return QStringLiteral("plain-text-input");
    case VLMRtfDiagnostics::BytesAfterEnd:
        return QStringLiteral("bytes-after-end");
    case VLMRtfDiagnostics::FontSubstituted:
        return QStringLiteral("font-substituted");
    case VLMRtfDiagnostics::CodePageUnavailable:
        return QStringLiteral("code-page-unavailable");
    case VLMRtfDiagnostics::LimitReached:
        return QStringLiteral("limit-reached");
    case VLMRtfDiagnostics::InvalidCharacterRemoved:
        return QStringLiteral("invalid-character-removed");
    }
    return QStringLiteral("warning");
}

// The input line that holds an offset, cut to a window of the line around
// it: RTF lines of picture data run to megabytes. Bytes that would not
// print as one column each are shown as '?', so the caret lines up.
void cutExcerpt(const QByteArray &input, const VLMRtfErrorPosition &at, Finding &finding)
{
    constexpr int Before = 60;
    constexpr int After = 60;
    // A position that does not fit the input leaves the finding without an excerpt. An offset
    // equal to the size is allowed, for errors met at the very end.
    if (at.offset < 0 || at.column < 1 || at.offset > input.size())
        return;
    // Columns count from 1. For offset 100 in column 81 the line starts at 20 and the window at
    // 40, and the caret lands in column 3 + 60 + 1 = 64, the 3 being the leading dots.
    const qint64 lineStart = at.offset - (at.column - 1);
    if (lineStart < 0)
        return;
    qint64 lineEnd = input.indexOf('\n', int(lineStart));
    if (lineEnd < 0)
        lineEnd = input.size();
    const qint64 from = std::max(lineStart, at.offset - Before);
    const qint64 to = std::min(lineEnd, at.offset + After);
    QString excerpt;
    if (from > lineStart)
        excerpt += QStringLiteral("...");
    const int caret = excerpt.size() + int(at.offset - from) + 1;
    for (qint64 i = from; i < to; ++i) {
        const uchar c = uchar(input.at(int(i)));
        excerpt += (c == '\t' || (c >= 0x20 && c < 0x7F)) ? QChar(QLatin1Char(char(c))) : QChar(QLatin1Char('?'));
    }
    if (to < lineEnd)
        excerpt += QStringLiteral("...");
    finding.excerpt = excerpt;
    finding.excerptColumn = caret;
}

// Hears the read: errors as they come, warnings folded by rule and message
// (an unknown word met a thousand times is one finding with its count).
class Collector : public VLMRtfDiagnostics
{
public:
    explicit Collector(bool keepUndecoded)
        : keepUndecoded(keepUndecoded)
    {
    }

    QVector<Finding> errors;
    QVector<Finding> warnings;
    QVector<UndecodedPicture> undecoded;
    QPageLayout page;

    void error(int code, const QString &message, const VLMRtfErrorPosition &position) override
    {
        Finding finding;
        finding.rule = errorRule(code);
        finding.message = message;
        finding.position = position;
        errors << finding;
    }
    // Belongs to the error reported just before it, so it has to arrive after that error; with no
    // error yet it is dropped.
    void openBraceLeft(const VLMRtfErrorPosition &position) override
    {
        if (errors.isEmpty())
            return;
        errors.last().hasOpenBrace = true;
        errors.last().openBrace = position;
    }
    void warning(WarningKind kind, const QString &message, const VLMRtfErrorPosition &position) override
    {
        const QString rule = warningRule(kind);
        // Rule names hold no newline, so the first newline in the key ends the rule and two
        // different pairs cannot share a key.
        const QString key = rule + QLatin1Char('\n') + message;
        const auto seen = warningIndex.constFind(key);
        if (seen != warningIndex.cend()) {
            ++warnings[*seen].count;
            return;
        }
        Finding finding;
        finding.rule = rule;
        finding.message = message;
        finding.position = position;
        // The size before the append is the index the new finding gets. Its position stays that of
        // the first occurrence.
        warningIndex.insert(key, warnings.size());
        warnings << finding;
    }
    // The bytes are kept only when extraction was asked for; otherwise picture data would pile up
    // unused.
    void undecodedPicture(const QByteArray &bytes, const QString &format, const VLMRtfErrorPosition &) override
    {
        if (keepUndecoded)
            undecoded << UndecodedPicture{bytes, format};
    }
    // The last layout reported wins. If none comes, page stays invalid, and PDF and PNG output
    // fall back to A4.
    void pageLayout(const QPageLayout &layout) override { page = layout; }

    // Call once, after the read and with the same bytes the reader saw: counts are final only
    // then, and a second call would append them to the messages again.
    void finish(const QByteArray &input)
    {
        for (Finding &finding : errors)
            cutExcerpt(input, finding.position, finding);
        for (Finding &finding : warnings) {
            if (finding.count > 1)
                finding.message += QStringLiteral(" (%1 times)").arg(finding.count);
        }
    }

private:
    bool keepUndecoded;
    QHash<QString, int> warningIndex;
};

// Takes the peak from the Linux process status, where "VmHWM: 1234 kB" gives 1234. The figure is
// for the whole process, so with several reader threads it covers them together, not one file. -1
// means that it could not be found.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Recurses into child frames, tables being frames as well, and adds to the same counts and the
// same set of lists at every depth.
void countFrame(const QTextFrame *frame, DocumentCounts &counts, QSet<const QTextList *> &lists,
                QSet<QString> &links)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (qobject_cast<const QTextTable *>(child))
                ++counts.tables;
            countFrame(child, counts, lists, links);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        ++counts.blocks;
        // length() includes the block separator: "abc" has length 4 and counts as 3.
        counts.characters += block.length() - 1;
        if (const QTextList *list = block.textList())
            lists.insert(list);
        bool inNote = false;
        QString lastHref;
        for (QTextBlock::iterator fragmentIt = block.begin(); !fragmentIt.atEnd(); ++fragmentIt) {
            const QTextFragment fragment = fragmentIt.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Pictures of equal format side by side merge into one fragment with one character
            // each, so its length gives their number.
            if (format.isImageFormat())
                counts.images += fragment.length();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            // A link is a run of fragments with one target; a format change
            // inside it does not make another link.
            if (!href.isEmpty() && href != lastHref)
                ++counts.links;
            lastHref = href;
            // Like a link, a note is a run of marked fragments. The flag starts afresh with each
            // block, so a run that goes on into the next block counts again.
            const bool note = VLMTextFormat::hasNoteMark(format);
            if (note && !inNote)
                ++counts.notes;
            inNote = note;
        }
    }
}

} // namespace

DocumentCounts countDocument(const QTextDocument &document)
{
    DocumentCounts counts;
    QSet<const QTextList *> lists;
    QSet<QString> links;
    countFrame(document.rootFrame(), counts, lists, links);
    counts.lists = lists.size();
    return counts;
}

FileReport inspect(const InspectJob &job, const Options &options, const QString &outputPath,
                   const QString &extractDir, const QByteArray &standardInput)
{
    FileReport report;
    report.file = job.file;
    report.outputName = job.outputName;

    QByteArray input;
    if (job.standardInput) {
        input = standardInput;
    } else {
        // The checker's steps and statuses, in its order.
        if (job.file.isEmpty()) {
            report.status = NoPath;
            return report;
        }
        if (!QFile::exists(job.file)) {
            report.status = NoSuchFile;
            return report;
        }
        if (!QFileInfo(job.file).isReadable()) {
            report.status = NotReadable;
            return report;
        }
        QFile file(job.file);
        if (!file.open(QIODevice::ReadOnly)) {
            report.status = CannotOpen;
            return report;
        }
        // The whole input is held, so that errors can show their line.
        input = file.readAll();
    }
    report.bytes = input.size();

    // The buffer reads input in place, so input must not change until the read is over.
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    Collector collector(!extractDir.isEmpty());
    QTextDocument document;
    VLMTextRtfReader reader(&buffer);
    reader.setDiagnostics(&collector);
    QElapsedTimer timer;
    timer.start();
    const bool ok = reader.read(&document, options.removeInvalidChars);
    report.readMs = double(timer.nsecsElapsed()) / 1e6;
    // A rejected input goes on from here: whatever the document holds is still counted, converted
    // and extracted.
    report.status = ok ? Accepted : Rejected;
    collector.finish(input);
    report.errors = collector.errors;
    report.warnings = collector.warnings;
    report.counts = countDocument(document);

    QString failure;
    if (!options.convertTo.isEmpty() && !outputPath.isEmpty()) {
        if (!convertDocument(document, collector.page, options.convertTo, outputPath, report.written, failure))
            report.outputError = failure;
    }
    if (!extractDir.isEmpty()) {
        // The extraction call comes first in the condition, so it runs even when the conversion
        // failed; the reason given by the conversion is then kept.
        if (!extractObjects(document, collector.undecoded, extractDir, report.written, failure) && report.outputError.isEmpty())
            report.outputError = failure;
    }
    report.peakRssKb = peakResidentKb();
    return report;
}
