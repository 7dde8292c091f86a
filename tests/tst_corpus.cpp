// The checker over every file of the shared corpus of real RTF files: no file
// may crash it, hang it or draw a sanitizer report. Files the reader rejects
// are listed with their messages; rejecting a file is not a failure.
#include "rtftest.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <deque>
#include <memory>

namespace {

constexpr qint64 timeoutMs = 60000;

struct Outcome
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

QString corpusDir()
{
    return QStringLiteral(RTF_CORPUS_DIR);
}

QStringList corpusFiles()
{
    QStringList paths;
    QDirIterator it(corpusDir(), {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(corpusDir()).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// Runs the checker on every file, a few processes at a time; each process
// gets its own time limit from its start.
QHash<QString, Outcome> runChecker(const QStringList &files)
{
    struct Running
    {
        QString file;
        std::unique_ptr<QProcess> process;
        QElapsedTimer clock;
    };
    const int parallel = std::max(2, QThread::idealThreadCount());
    QHash<QString, Outcome> outcomes;
    std::deque<Running> running;
    int next = 0;
    while (next < files.size() || !running.empty()) {
        while (next < files.size() && int(running.size()) < parallel) {
            Running started{files.at(next++), std::make_unique<QProcess>(), QElapsedTimer()};
            started.process->start(QStringLiteral(RTFCHECK_PATH), {QDir(corpusDir()).filePath(started.file)});
            started.clock.start();
            running.push_back(std::move(started));
        }
        Running &oldest = running.front();
        Outcome &outcome = outcomes[oldest.file];
        QProcess &process = *oldest.process;
        outcome.finished = process.waitForFinished(int(std::max<qint64>(timeoutMs - oldest.clock.elapsed(), 1)));
        if (!outcome.finished) {
            process.kill();
            process.waitForFinished();
        }
        outcome.exitStatus = process.exitStatus();
        outcome.exitCode = process.exitCode();
        outcome.output = process.readAllStandardOutput();
        outcome.errors = process.readAllStandardError();
        running.pop_front();
    }
    return outcomes;
}

QByteArray readCorpusFile(const QString &file)
{
    QFile input(QDir(corpusDir()).filePath(file));
    return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

bool hasTables(const QByteArray &bytes)
{
    static const QRegularExpression tableWord(QStringLiteral("\\\\(?:cell|row|intbl|itap|nestcell|nestrow)(?![a-zA-Z])"));
    return tableWord.match(QString::fromLatin1(bytes)).hasMatch();
}

// The same file with its tables taken apart: the words that open tables
// (\itap0 opens none) become spaces, since text after them goes into a
// cell, apart from the text before (an empty group keeps a control word
// from taking the space as its end), and every cell or row end becomes a
// paragraph end. Each cell's text is then read as a paragraph of the body,
// decoded as in the file.
QByteArray withoutTables(const QByteArray &bytes)
{
    static const QRegularExpression opening(QStringLiteral(
        "\\\\(?:intbl|itap(?!0(?![0-9]))|cellx|trgaph|clmrg|clvmrg|clshdrawnil|clcbpat)(?![a-zA-Z])(?:-?[0-9]+)? ?"));
    static const QRegularExpression ending(QStringLiteral("\\\\(?:cell|nestcell|row|nestrow)(?![a-zA-Z])(?:-?[0-9]+)? ?"));
    QString text = QString::fromLatin1(bytes);
    text.replace(opening, QStringLiteral("{} "));
    text.replace(ending, QStringLiteral("\\par "));
    return text.toLatin1();
}

// Runs of three or more letters or digits.
QSet<QString> wordsOf(const QString &text)
{
    QSet<QString> words;
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && text.at(i).isLetterOrNumber();
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            if (i - start >= 3)
                words.insert(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

} // namespace

class TestCorpus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void corpus_data();
    void corpus();
    void cellTextIsKept_data();
    void cellTextIsKept();
    void cleanupTestCase();

private:
    QHash<QString, Outcome> outcomes;
    QStringList rejected;
};

void TestCorpus::initTestCase()
{
    if (!QDir(corpusDir()).exists())
        QSKIP("the shared corpus folder is missing");
    outcomes = runChecker(corpusFiles());
}

void TestCorpus::corpus_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : corpusFiles())
        QTest::newRow(qPrintable(file)) << file;
}

void TestCorpus::corpus()
{
    QFETCH(QString, file);
    QVERIFY(outcomes.contains(file));
    const Outcome &outcome = outcomes[file];
    QVERIFY2(outcome.finished, "the checker did not finish within its time");
    QVERIFY2(outcome.exitStatus == QProcess::NormalExit, "the checker crashed");
    QVERIFY2(!outcome.errors.contains("runtime error:") && !outcome.errors.contains("Sanitizer"),
             outcome.errors.constData());
    QVERIFY2(outcome.errors.isEmpty(), outcome.errors.constData());  // the checker says nothing else
    QVERIFY2(outcome.exitCode == 0 || outcome.exitCode == 5,
             qPrintable(QStringLiteral("exit status %1: %2").arg(outcome.exitCode).arg(QString::fromUtf8(outcome.output))));
    if (outcome.exitCode == 0) {
        QCOMPARE(outcome.output, QByteArray("Success"));
        return;
    }
    QVERIFY2(outcome.output.startsWith("RTF Error: "), outcome.output.constData());
    const QString line = file + QStringLiteral(": ") + QString::fromUtf8(outcome.output);
    rejected << line;
    qInfo("rejected: %s", qPrintable(line));
}

void TestCorpus::cellTextIsKept_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : corpusFiles()) {
        if (hasTables(readCorpusFile(file)))
            QTest::newRow(qPrintable(file)) << file;
    }
}

// Every word of a file's tables is in the document: read with its tables
// taken apart, the file gives no word that the read with tables lacks.
void TestCorpus::cellTextIsKept()
{
    QFETCH(QString, file);
    const QByteArray bytes = readCorpusFile(file);
    const RtfResult withTables = readRtf(bytes);
    const RtfResult flat = readRtf(withoutTables(bytes));
    QSet<QString> missing = wordsOf(flat.document->toPlainText());
    missing.subtract(wordsOf(withTables.document->toPlainText()));
    QStringList sample = missing.values();
    sample.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 words lost: %2")
                                               .arg(missing.size())
                                               .arg(sample.mid(0, 12).join(QLatin1Char(' ')))));
}

void TestCorpus::cleanupTestCase()
{
    qInfo("%d corpus files rejected as RTF errors", int(rejected.size()));
    for (const QString &line : qAsConst(rejected))
        qInfo("  %s", qPrintable(line));
}

VLM_RTF_TEST_MAIN(TestCorpus)
#include "tst_corpus.moc"
