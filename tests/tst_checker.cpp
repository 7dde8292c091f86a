// The checker run as a process: exit statuses and the exact bytes it prints.
#include "rtftest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// Starts the program at RTFCHECK_PATH anew for every case and compares its exit code, standard
// output or standard error with fixed expectations. initTestCase first fills one temporary folder
// with fixtures, and the data rows refer to them by name, so a new row needs its file written
// there unless its absence is the point. run varies the arguments and checks the exit codes, quiet
// varies the logging rules and checks standard error, and unreadableFile makes its own fixture
// because its outcome depends on the user's rights. The common fixtures are only read after setup,
// so the cases don't depend on their order.
class TestChecker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void run_data();
    void run();
    void unreadableFile();
    void quiet_data();
    void quiet();

private:
    // Deletes the folder and its contents when the test object is destroyed, so the fixtures last
    // through all cases.
    QTemporaryDir dir;
    QString write(const QString &name, const QByteArray &bytes);
};

// A failure ends the whole run through qFatal, because QVERIFY returns without a value and can't
// be used in a function that returns a QString. A short write counts as a failure too. The file is
// flushed and closed on return, before a checker process opens it.
QString TestChecker::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    return path;
}

void TestChecker::initTestCase()
{
    QVERIFY(dir.isValid());
    write(QStringLiteral("good.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Hello\\par}");
    write(QStringLiteral("plain.txt"), "just text\nmore\n");
    write(QStringLiteral("empty.rtf"), QByteArray());
    write(QStringLiteral("open.rtf"), "{\\rtf1 never closed");
    // The hex escape stops at z, which is no hex digit. A letter from a to f in its place would
    // become part of the escape.
    write(QStringLiteral("control.rtf"), "{\\rtf1 a\x85z}");
    // A PNG where JPEG is announced: the JPEG decoder complains before the
    // picture is recognised as PNG.
    QImage image(4, 4, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    // The space after \jpegblip ends the control word. Without it the leading digits of the hex
    // data would be read as the word's number.
    write(QStringLiteral("mislabelled.rtf"), "{\\rtf1 {\\pict\\jpegblip " + png.toHex() + "}x}");
    // PNG named, two bytes given: the PNG library would complain on stderr.
    write(QStringLiteral("no-png.rtf"), "{\\rtf1 {\\pict\\pngblip 0102}x}");
    // The folder exists but can't be opened as a file, which separates exit code 4 from the 2 of a
    // missing path.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.rtf")));
}

void TestChecker::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");

    // filePath only joins the names and doesn't look at the disk, so it also serves for
    // missing.rtf.
    auto in = [this](const char *name) { return dir.filePath(QLatin1String(name)); };
    QTest::newRow("no argument") << QStringList() << 1 << QByteArray();
    // One argument that is an empty string, unlike the row above, which passes none; both must
    // give 1.
    QTest::newRow("empty path") << QStringList{QString()} << 1 << QByteArray();
    QTest::newRow("missing file") << QStringList{in("missing.rtf")} << 2 << QByteArray();
    QTest::newRow("switch alone is taken as the path") << QStringList{QStringLiteral("--removeinvalidchar")} << 2 << QByteArray();
    // good.rtf exists, yet 2 is expected: the first argument alone decides which file is read.
    QTest::newRow("switch before the path becomes the path")
        << QStringList{QStringLiteral("--removeinvalidchar"), in("good.rtf")} << 2 << QByteArray();
    QTest::newRow("a folder cannot be opened as a file") << QStringList{in("folder.rtf")} << 4 << QByteArray();
    QTest::newRow("valid file") << QStringList{in("good.rtf")} << 0 << QByteArray("Success");
    QTest::newRow("switch after the path") << QStringList{in("good.rtf"), QStringLiteral("--removeinvalidchar")} << 0 << QByteArray("Success");
    QTest::newRow("other arguments are ignored") << QStringList{in("good.rtf"), QStringLiteral("extra")} << 0 << QByteArray("Success");
    QTest::newRow("plain text file") << QStringList{in("plain.txt")} << 0 << QByteArray("Success");
    QTest::newRow("empty file") << QStringList{in("empty.rtf")} << 0 << QByteArray("Success");
    QTest::newRow("control characters are no error") << QStringList{in("control.rtf"), QStringLiteral("--removeinvalidchar")} << 0 << QByteArray("Success");
    // open.rtf holds 19 bytes, 7 for "{\rtf1 " and 12 for "never closed", so the reported position
    // is the end of the input.
    QTest::newRow("rtf error")
        << QStringList{in("open.rtf")} << 5
        << QByteArray("RTF Error: Unmatched '{' in Rich Text file. RTF file position: 19");
}

void TestChecker::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, output);

    QProcess checker;
    // Starts from the inherited environment, so that settings such as library paths survive, and
    // then takes away the display and the platform choice: the checker has to work without either.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    checker.setProcessEnvironment(environment);
    checker.start(QStringLiteral(RTFCHECK_PATH), arguments);
    // Also false when the program couldn't be started, so a wrong RTFCHECK_PATH fails here.
    QVERIFY(checker.waitForFinished(60000));
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(checker.readAllStandardOutput(), output);
    QCOMPARE(checker.exitCode(), status);
}

// Nothing but the verdict: Qt's own messages (XDG_RUNTIME_DIR not set) and
// the decoders' stay off stderr, unless logging rules ask for them.
void TestChecker::quiet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("rules");  // QT_LOGGING_RULES, none when empty
    QTest::addColumn<QByteArray>("expected");  // on stderr, nothing when empty

    QTest::newRow("ordinary file") << "good.rtf" << QString() << QByteArray();
    QTest::newRow("decoder warning") << "mislabelled.rtf" << QString() << QByteArray();
    QTest::newRow("PNG named, no PNG given") << "no-png.rtf" << QString() << QByteArray();
    // The same file as in the decoder row above, where nothing may appear. Together they show that
    // the warning does arise and is held back by default.
    QTest::newRow("rules bring the decoder's warning back")
        << "mislabelled.rtf" << "*.warning=true" << QByteArray("Not a JPEG file");
    // The newline separates two rules in one value. The second one covers messages logged without
    // a category.
    QTest::newRow("rules bring Qt's warning back")
        << "good.rtf" << "qt.*.warning=true\ndefault.warning=true" << QByteArray("XDG_RUNTIME_DIR");
}

void TestChecker::quiet()
{
    QFETCH(QString, file);
    QFETCH(QString, rules);
    QFETCH(QByteArray, expected);
    QProcess checker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Taking the variable away provokes Qt's warning, so the silent rows have something to
    // suppress.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Rules from the developer's own shell would otherwise decide the result.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    checker.setProcessEnvironment(environment);
    checker.start(QStringLiteral(RTFCHECK_PATH), {dir.filePath(file)});
    QVERIFY(checker.waitForFinished(60000));
    QCOMPARE(checker.readAllStandardOutput(), QByteArray("Success"));
    const QByteArray errors = checker.readAllStandardError();
    // Silence is compared exactly, but an expected message is only searched for, as other text may
    // surround it.
    if (expected.isEmpty())
        QCOMPARE(errors, QByteArray());
    else
        QVERIFY2(errors.contains(expected), errors.constData());
}

// Root reads every file, so the case only exists for other users.
void TestChecker::unreadableFile()
{
    const QString path = write(QStringLiteral("locked.rtf"), "{\\rtf1 x}");
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // Asked after the permissions have changed, so the answer reflects the locked state.
    if (QFileInfo(path).isReadable())
        QSKIP("this user can read files without read permission");
    QProcess checker;
    checker.start(QStringLiteral(RTFCHECK_PATH), {path});
    QVERIFY(checker.waitForFinished(60000));
    QCOMPARE(checker.readAllStandardOutput(), QByteArray());
    QCOMPARE(checker.exitCode(), 3);
}

VLM_RTF_TEST_MAIN(TestChecker)
#include "tst_checker.moc"
