// rtfinspect: reads RTF files with the checker's reader and says everything
// it found on the way, converts what it read, and extracts the objects.
#include "convert.h"
#include "inspection.h"
#include "output.h"

#include <rtf/rtfreaderversion.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Follows the statuses shared with the checker, which the help text gives as 0 to 5.
enum ExitStatus { StrictWarnings = 6 };

// What the command line asked for. main fills it before the reader threads start, and from then on
// it is only read.
struct Settings
{
    Options options;
    QString format = QStringLiteral("text");
    bool strict = false;
    bool stats = false;
    int jobs = 1;
    QString output;
    QString extract;
};

// Writes UTF-8 whatever the locale and does not flush; main flushes after each report.
void writeOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeErr(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// The list depends on the image plugins found at run time, so the application object has to exist
// first; pdf is added by a build switch instead.
QString versionText()
{
    QStringList formats;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        formats << QString::fromLatin1(format);
#ifdef RTFINSPECT_WITH_PDF
    formats << QStringLiteral("pdf");
#endif
    return QStringLiteral("rtfinspect %1\nimage formats: %2\n")
        .arg(QStringLiteral(RTFREADER_VERSION_STRING), formats.join(QLatin1Char(' ')));
}

// The inputs a path stands for: a folder gives its .rtf files (any case),
// found recursively and sorted; their output names keep the path below the
// folder so that files of the same name in different folders stay apart.
void collectJobs(const QString &path, QVector<InspectJob> &jobs)
{
    if (path == QLatin1String("-")) {
        jobs << InspectJob{QStringLiteral("<stdin>"), QStringLiteral("stdin"), true};
        return;
    }
    const QFileInfo info(path);
    if (!info.isDir()) {
        // A path that does not exist is no folder either, so it becomes a job too, and inspect
        // gives it its status.
        jobs << InspectJob{path, info.completeBaseName(), false};
        return;
    }
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
            files << file;
    }
    // The iterator promises no order; sorting makes the order of reports and the choice of output
    // names the same from run to run.
    files.sort();
    const QDir root(path);
    for (const QString &file : qAsConst(files)) {
        QString relative = root.relativeFilePath(file);
        // Drops the ".rtf" that the test above made certain of: in/a/b.rtf found under in gives
        // "a/b".
        relative.chop(4);
        jobs << InspectJob{file, relative, false};
    }
}

// Output names made unique: a second "report" becomes "report-2".
void uniqueOutputNames(QVector<InspectJob> &jobs)
{
    // Names are compared in lower case, because "Report" and "report" are one file on some file
    // systems. Given report and Report, the second becomes Report-2, or Report-3 if that is taken
    // too. An empty name, as from a file called just .rtf, becomes document.
    QSet<QString> taken;
    for (InspectJob &job : jobs) {
        QString name = job.outputName.isEmpty() ? QStringLiteral("document") : job.outputName;
        const QString base = name;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1-%2").arg(base).arg(n);
        taken.insert(name.toLower());
        job.outputName = name;
    }
}

// A bar on standard error, drawn only for more than one input and only on a terminal, so
// redirected output gets no control characters. It is redrawn in place without a line end, so
// clear() has to run before other text is printed, or that text would start on the line of the
// bar.
class Progress
{
public:
    explicit Progress(int total)
        : total(total)
        , shown(total > 1 && isatty(STDERR_FILENO))
    {
    }
    void update(int done)
    {
        if (!shown)
            return;
        constexpr int Width = 30;
        // Rounds down: 1 of 4 fills 30 / 4 = 7 of the 30 cells, and the bar is full only when all
        // inputs are done.
        const int filled = total > 0 ? done * Width / total : Width;
        writeErr(QStringLiteral("\r[%1%2] %3/%4")
                     .arg(QString(filled, QLatin1Char('#')), QString(Width - filled, QLatin1Char('-')))
                     .arg(done)
                     .arg(total));
        std::fflush(stderr);
    }
    void clear()
    {
        if (shown) {
            writeErr(QStringLiteral("\r\033[K"));
            std::fflush(stderr);
        }
    }

private:
    int total;
    bool shown;
};

// wallSeconds spans the whole batch, so the MB/s figure includes conversion, extraction and
// printing, and can rise with parallel readers. Accepted, rejected and not read add up to the
// number of files; files with warnings are counted across these groups.
QString summaryText(const QVector<FileReport> &reports, double wallSeconds)
{
    int accepted = 0, rejected = 0, pathProblems = 0, withWarnings = 0;
    qint64 bytes = 0;
    for (const FileReport &report : reports) {
        if (report.status == Accepted)
            ++accepted;
        else if (report.status == Rejected)
            ++rejected;
        else
            ++pathProblems;
        if (!report.warnings.isEmpty())
            ++withWarnings;
        bytes += report.bytes;
    }
    QString text = QStringLiteral("files: %1, accepted: %2, rejected: %3, with warnings: %4")
                       .arg(reports.size()).arg(accepted).arg(rejected).arg(withWarnings);
    if (pathProblems > 0)
        text += QStringLiteral(", not read: %1").arg(pathProblems);
    text += QLatin1Char('\n');
    QVector<const FileReport *> slowest;
    for (const FileReport &report : reports) {
        // Only inputs that reached the reader have a read time. The list holds pointers into
        // reports, which stays unchanged here, and the stable sort keeps equal times in input
        // order.
        if (report.status == Accepted || report.status == Rejected)
            slowest << &report;
    }
    std::stable_sort(slowest.begin(), slowest.end(),
                     [](const FileReport *a, const FileReport *b) { return a->readMs > b->readMs; });
    slowest.resize(std::min(3, int(slowest.size())));
    if (!slowest.isEmpty()) {
        QStringList items;
        for (const FileReport *report : qAsConst(slowest))
            items << QStringLiteral("%1 (%2 ms)").arg(report->file).arg(report->readMs, 0, 'f', 1);
        text += QStringLiteral("slowest: %1\n").arg(items.join(QStringLiteral(", ")));
    }
    const double megabytes = double(bytes) / 1e6;
    text += QStringLiteral("read: %1 MB in %2 s, %3 MB/s\n")
                .arg(megabytes, 0, 'f', 2)
                .arg(wallSeconds, 0, 'f', 2)
                .arg(wallSeconds > 0 ? megabytes / wallSeconds : 0.0, 0, 'f', 2);
    return text;
}

// One status for the batch, in order of weight: any rejected file or failed output, then the first
// path problem in input order, then warnings if strict. An accepted file whose output failed
// therefore ends as Rejected. No reports, as from a folder without .rtf files, gives Accepted.
int exitStatus(const QVector<FileReport> &reports, bool strict)
{
    int pathStatus = Accepted;
    bool rejected = false;
    bool warnings = false;
    for (const FileReport &report : reports) {
        if (report.status == Rejected || !report.outputError.isEmpty())
            rejected = true;
        else if (report.status != Accepted && pathStatus == Accepted)
            pathStatus = report.status;
        if (!report.warnings.isEmpty())
            warnings = true;
    }
    if (rejected)
        return Rejected;
    if (pathStatus != Accepted)
        return pathStatus;
    if (strict && warnings)
        return StrictWarnings;
    return Accepted;
}

} // namespace

// Checks the command line before any input is read, turns the paths into jobs, then lets threads
// read while this thread prints. The order of steps matters: output names are made unique before
// paths are built from them, standard input is read before the threads share it, and the threads
// are joined before the reports are used as a whole.
int main(int argc, char *argv[])
{
    // As the checker: the findings are the tool's output.
    prepareQuietStart();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rtfinspect"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RTFREADER_VERSION_STRING));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads RTF files as rtfcheck does and reports every error and warning.\n"
        "Exit status: 0 all accepted, 5 any rejected, 1 to 4 as rtfcheck for a path\n"
        "that is missing, unreadable or cannot be opened, 6 with --strict when there\n"
        "were warnings and no errors."));
    parser.addHelpOption();
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Shows the version and the image formats this build decodes."));
    const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("Report as text, json, jsonl or sarif."),
                                          QStringLiteral("format"), QStringLiteral("text"));
    const QCommandLineOption strictOption(QStringLiteral("strict"), QStringLiteral("Exit with 6 when there were warnings and no errors."));
    const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("Convert to plain, html, markdown, odt, pdf, png or json."),
                                      QStringLiteral("format"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Where --to writes: a file, or a folder for several inputs."),
                                          QStringLiteral("out"));
    const QCommandLineOption extractOption(QStringLiteral("extract"),
                                           QStringLiteral("Write pictures, undecoded picture data, PDFs and MathML into dir."),
                                           QStringLiteral("dir"));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"), QStringLiteral("Readers on threads (default: the cores)."),
                                        QStringLiteral("n"));
    const QCommandLineOption statsOption(QStringLiteral("stats"), QStringLiteral("Add read time and peak memory per file."));
    const QCommandLineOption removeOption(QStringLiteral("removeinvalidchar"),
                                          QStringLiteral("Remove characters that are not valid in a document."));
    parser.addOptions({versionOption, formatOption, strictOption, toOption, outputOption, extractOption, jobsOption,
                       statsOption, removeOption});
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("A file, a folder of .rtf files, or - for standard input."),
                                 QStringLiteral("PATH..."));
    // parse() only reports a bad option, where process() would end the program with a status of
    // its own. It also leaves help to the caller, hence the check below.
    if (!parser.parse(QCoreApplication::arguments())) {
        writeErr(QStringLiteral("rtfinspect: %1\n").arg(parser.errorText()));
        return NoPath;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(versionOption)) {
        writeOut(versionText());
        return 0;
    }

    Settings settings;
    settings.format = parser.value(formatOption);
    settings.strict = parser.isSet(strictOption);
    settings.stats = parser.isSet(statsOption);
    settings.options.removeInvalidChars = parser.isSet(removeOption);
    settings.options.convertTo = parser.value(toOption);
    settings.output = parser.value(outputOption);
    settings.extract = parser.value(extractOption);
    settings.jobs = std::max(1, QThread::idealThreadCount());
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        settings.jobs = parser.value(jobsOption).toInt(&ok);
        // Zero has to be refused: no reader would start, and the printing loop would wait forever
        // for the first report.
        if (!ok || settings.jobs < 1) {
            writeErr(QStringLiteral("rtfinspect: --jobs takes a number of at least 1\n"));
            return NoPath;
        }
    }
    if (!QStringList{QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("jsonl"), QStringLiteral("sarif")}
             .contains(settings.format)) {
        writeErr(QStringLiteral("rtfinspect: unknown --format %1 (text, json, jsonl, sarif)\n").arg(settings.format));
        return NoPath;
    }
    if (!settings.options.convertTo.isEmpty()) {
        if (!conversionFormats().contains(settings.options.convertTo)) {
            writeErr(QStringLiteral("rtfinspect: unknown --to %1 (%2)\n")
                         .arg(settings.options.convertTo, conversionFormats().join(QStringLiteral(", "))));
            return NoPath;
        }
        if (settings.output.isEmpty()) {
            writeErr(QStringLiteral("rtfinspect: --to needs -o OUT\n"));
            return NoPath;
        }
    }

    const QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        writeErr(QStringLiteral("rtfinspect: no PATH given (see --help)\n"));
        return NoPath;
    }
    QVector<InspectJob> jobs;
    bool standardInputTaken = false;
    for (const QString &path : paths) {
        if (path == QLatin1String("-")) {
            // Standard input can be read only once, so a repeated - is ignored rather than
            // reported as an empty input.
            if (standardInputTaken)
                continue;
            standardInputTaken = true;
        }
        collectJobs(path, jobs);
    }
    uniqueOutputNames(jobs);
    QByteArray standardInput;
    if (standardInputTaken) {
        // Read in full before the threads start; the jobs then share the bytes and none touches
        // the stream.
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            standardInput = in.readAll();
    }

    // One input converts to OUT itself unless OUT is a folder; several go
    // into the folder OUT under their own names. Extraction likewise.
    const bool severalInputs = jobs.size() > 1;
    // A folder argument that holds a single .rtf file counts as one input, so it converts to OUT
    // itself unless OUT is already a folder.
    const bool outputIsFolder = severalInputs || QFileInfo(settings.output).isDir();
    if (!settings.options.convertTo.isEmpty() && outputIsFolder && !QDir().mkpath(settings.output)) {
        writeErr(QStringLiteral("rtfinspect: cannot create %1\n").arg(settings.output));
        return NoPath;
    }
    // Called on the reader threads. An empty path tells inspect not to convert.
    auto outputPathOf = [&](const InspectJob &job) {
        if (settings.options.convertTo.isEmpty())
            return QString();
        if (!outputIsFolder)
            return settings.output;
        const QString path = settings.output + QLatin1Char('/') + job.outputName + QLatin1Char('.')
            + conversionExtension(settings.options.convertTo);
        // Names found under a folder may hold slashes: a/b as plain text goes to OUT/a/b.txt, and
        // OUT/a has to exist first.
        QDir().mkpath(QFileInfo(path).path());
        return path;
    };
    // No folder is made here, since extractObjects makes its own. An empty result turns extraction
    // off.
    auto extractDirOf = [&](const InspectJob &job) {
        if (settings.extract.isEmpty())
            return QString();
        return severalInputs ? settings.extract + QLatin1Char('/') + job.outputName : settings.extract;
    };

    // The batch: readers on threads take the next file; the reports are
    // printed in the order of the inputs as they become ready.
    QVector<FileReport> reports(jobs.size());
    // Guarded by mutex: an entry turns to 1 once, after the report of the same index is stored.
    std::vector<char> ready(size_t(jobs.size()), 0);
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::atomic<int> next{0};
    QElapsedTimer wall;
    wall.start();
    auto worker = [&]() {
        for (;;) {
            // Each index goes to exactly one thread, so no job is done twice; an index past the
            // end finishes the thread.
            const int index = next.fetch_add(1);
            if (index >= jobs.size())
                return;
            const InspectJob &job = jobs.at(index);
            // Runs outside the lock, or the readers would wait for one another; the lock covers
            // only the storing.
            FileReport report = inspect(job, settings.options, outputPathOf(job), extractDirOf(job), standardInput);
            std::lock_guard<std::mutex> lock(mutex);
            reports[index] = std::move(report);
            ready[size_t(index)] = 1;
            readyChanged.notify_all();
        }
    };
    std::vector<std::thread> threads;
    // More threads than jobs would have nothing to do. With no jobs, one thread starts, finds
    // nothing and ends.
    const int threadCount = std::min(settings.jobs, std::max(1, int(jobs.size())));
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back(worker);

    Progress progress(jobs.size());
    QJsonArray jsonReports;
    int done = 0;
    for (int index = 0; index < jobs.size(); ++index) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits for this index even if later ones are done, which keeps the output in input
            // order. The condition is tested before sleeping, so a report that was ready earlier
            // is not missed.
            readyChanged.wait(lock, [&] { return ready[size_t(index)] != 0; });
            // Counts finished inputs that are not printed yet as well, so the bar can run ahead of
            // the output.
            done = int(std::count(ready.begin(), ready.end(), 1));
        }
        // Read without the lock: the worker stores an entry before marking it ready and does not
        // touch it again.
        const FileReport &report = reports.at(index);
        progress.clear();
        if (settings.format == QLatin1String("text")) {
            QString text = textReport(report);
            if (settings.stats && (report.status == Accepted || report.status == Rejected)) {
                text += QStringLiteral("%1: stats: read %2 ms, %3 bytes, peak memory %4 kB\n")
                            .arg(report.file)
                            .arg(report.readMs, 0, 'f', 2)
                            .arg(report.bytes)
                            .arg(report.peakRssKb);
            }
            writeOut(text);
        } else if (settings.format == QLatin1String("jsonl")) {
            // Compact JSON has no line breaks of its own, so each report takes one line.
            writeOut(QString::fromUtf8(QJsonDocument(jsonReport(report, settings.stats)).toJson(QJsonDocument::Compact))
                     + QLatin1Char('\n'));
        } else if (settings.format == QLatin1String("json")) {
            // Held back until the loop is over, because the reports are printed as one array. For
            // sarif nothing is printed in this loop either.
            jsonReports << jsonReport(report, settings.stats);
        }
        std::fflush(stdout);
        progress.update(done);
    }
    // The workers use locals of main by reference, so they must end before main does; destroying a
    // thread that was not joined would also terminate the program.
    for (std::thread &thread : threads)
        thread.join();
    progress.clear();
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;

    if (settings.format == QLatin1String("json"))
        writeOut(QString::fromUtf8(QJsonDocument(jsonReports).toJson(QJsonDocument::Indented)));
    else if (settings.format == QLatin1String("sarif"))
        writeOut(QString::fromUtf8(QJsonDocument(sarifLog(reports)).toJson(QJsonDocument::Indented)));
    if (severalInputs) {
        // The summary goes with the text report; beside JSON or SARIF, which
        // must stay parseable, only to a terminal.
        if (settings.format == QLatin1String("text"))
            writeOut(summaryText(reports, wallSeconds));
        else if (isatty(STDERR_FILENO))
            writeErr(summaryText(reports, wallSeconds));
    }
    std::fflush(stdout);
    return exitStatus(reports, settings.strict);
}
