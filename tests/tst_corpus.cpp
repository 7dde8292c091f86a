// The checker over every file of the shared corpus of real RTF files: no file
// may crash it, hang it or draw a sanitizer report. Files the reader rejects
// are listed with their messages; rejecting a file is not a failure.
#include "rtftest.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

class TestCorpus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void corpus_data();
    void corpus();
    void cleanupTestCase();

private:
    QStringList rejected;
};

namespace {

constexpr int timeoutMs = 60000;

QString corpusDir()
{
    return QStringLiteral(RTF_CORPUS_DIR);
}

} // namespace

void TestCorpus::initTestCase()
{
    if (!QDir(corpusDir()).exists())
        QSKIP("the shared corpus folder is missing");
}

void TestCorpus::corpus_data()
{
    QTest::addColumn<QString>("path");
    const QDir root(corpusDir());
    QStringList paths;
    QDirIterator it(corpusDir(), {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString &path : qAsConst(paths))
        QTest::newRow(qPrintable(root.relativeFilePath(path))) << path;
}

void TestCorpus::corpus()
{
    QFETCH(QString, path);
    QProcess checker;
    checker.start(QStringLiteral(RTFCHECK_PATH), {path});
    QVERIFY2(checker.waitForStarted(), qPrintable(checker.errorString()));
    if (!checker.waitForFinished(timeoutMs)) {
        checker.kill();
        checker.waitForFinished();
        QFAIL("the checker did not finish within its time");
    }
    const QByteArray output = checker.readAllStandardOutput();
    const QByteArray errors = checker.readAllStandardError();
    QVERIFY2(checker.exitStatus() == QProcess::NormalExit, "the checker crashed");
    QVERIFY2(!errors.contains("runtime error:") && !errors.contains("Sanitizer"), errors.constData());
    const int status = checker.exitCode();
    QVERIFY2(status == 0 || status == 5,
             qPrintable(QStringLiteral("exit status %1: %2").arg(status).arg(QString::fromUtf8(output))));
    if (status == 0) {
        QCOMPARE(output, QByteArray("Success"));
        return;
    }
    QVERIFY2(output.startsWith("RTF Error: "), output.constData());
    const QString line = QDir(corpusDir()).relativeFilePath(path) + QStringLiteral(": ") + QString::fromUtf8(output);
    rejected << line;
    qInfo("rejected: %s", qPrintable(line));
}

void TestCorpus::cleanupTestCase()
{
    qInfo("%d corpus files rejected as RTF errors", rejected.size());
    for (const QString &line : qAsConst(rejected))
        qInfo("  %s", qPrintable(line));
}

VLM_RTF_TEST_MAIN(TestCorpus)
#include "tst_corpus.moc"
