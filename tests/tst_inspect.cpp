// rtfinspect run as a process: its reports parsed, its conversions read back
// by other readers, its extraction and its batch summary checked.
#include "objects/picturetest.h"
#include "rtftest.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#ifdef RTFINSPECT_TEST_PDF
#include "rtf/objects/popplerqt.h"
#endif

namespace {

// What one run of the tool left behind. The status stays -1 when the process did not start, ran
// out of time or crashed, so a test that compares it with an expected exit code fails in those
// cases too.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool to its end and collects both output streams separately. The logging rules are
// taken out of the environment because several tests require an empty stderr, and rules inherited
// from the caller could make Qt print there.
Run run(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RTFINSPECT_PATH), arguments);
    if (!process.waitForStarted(30000))
        return Run();
    if (!input.isEmpty())
        process.write(input);
    // Closing the channel gives the child its end of input, once the bytes written above have gone
    // out. Without it a run that reads standard input, named by "-", would wait until the time
    // limit.
    process.closeWriteChannel();
    // While it waits, QProcess keeps reading both pipes into its own buffers, so a child with much
    // output does not block on a full pipe. After a crash the exit code has no meaning, hence the
    // check of the exit status.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return Run();
    return Run{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray pngBytes(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The words of a text, for comparisons that do not depend on how a format
// spells line ends and spaces.
QStringList words(const QString &text)
{
    // Splits at runs of characters that are not letters, digits or underscores and drops empty
    // parts, so the Markdown "**bold** red" and the plain "bold red" both give "bold" and "red".
    // The object character that stands for a picture falls away as a separator too.
    return text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
}

// A PDF of one page of 72 x 72 points, its left half in the colour given
// ("r g b" from 0 to 1), with a correct cross-reference table.
QByteArray halfPagePdf(const QByteArray &colour)
{
    // The colour is pasted in front of the rg operator, then a rectangle 36 wide and 72 high is
    // filled from the lower left corner. With "1 0 0" the left half of the 72 point page is red
    // and the rest stays unpainted. The stream length below is computed from this string, so it
    // follows a change here.
    const QByteArray content = colour + " rg 0 0 36 72 re f";
    const QVector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    return pdfObjects(objects);
}

// Wraps the PDF as hex digits in a destination marked with \*. The line end after the control word
// separates it from the first digit, which would otherwise be read as part of it.
QByteArray pdfPicture(const QByteArray &pdf)
{
    return "{\\*\\quorvelinpdf\r\n" + pdf.toHex() + "}";
}

// A pseudo-terminal whose far end can stand in for a child's stderr, read
// from our end. The terminal is raw, so what the child writes arrives as it
// wrote it (no line feed turned into a carriage return and a line feed).
class PseudoTerminal
{
public:
    // Sets ready only after the last step has succeeded. An early return leaves it false and keeps
    // the descriptors opened so far in the members, where the destructor closes them.
    PseudoTerminal()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // Access has to be granted and the far end unlocked before that end can be opened by name.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        // ptsname returns storage that a later call may overwrite, so the name is copied into a
        // QString straight away.
        const char *name = ptsname(master);
        if (!name)
            return;
        slavePath = QString::fromLocal8Bit(name);
        // Held open until the end so that reading never meets a hung-up
        // terminal while the child's output is still buffered.
        slave = ::open(name, O_RDWR | O_NOCTTY);
        termios settings;
        if (slave < 0 || tcgetattr(slave, &settings) != 0)
            return;
        cfmakeraw(&settings);
        if (tcsetattr(slave, TCSANOW, &settings) != 0)
            return;
        // With O_NONBLOCK a read of an empty terminal returns at once with an error. drain()
        // depends on this to know when it has taken what is there; a blocking read would hang the
        // test.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        ready = isatty(slave) == 1;
    }
    ~PseudoTerminal()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    // A copy would hold the same two descriptors, and both destructors would close them.
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isReady() const { return ready; }
    QString path() const { return slavePath; }
    // Everything written to the terminal so far.
    QByteArray drain()
    {
        QByteArray bytes;
        char chunk[4096];
        for (;;) {
            // Reads in chunks until nothing is left. An interrupted read is repeated; an empty
            // terminal, an end of input or another error ends the loop with the bytes collected so
            // far.
            const ssize_t n = ::read(master, chunk, sizeof chunk);
            if (n > 0)
                bytes.append(chunk, int(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                return bytes;
        }
    }

private:
    int master = -1;
    int slave = -1;
    QString slavePath;
    bool ready = false;
};

} // namespace

// Starts the built rtfinspect as a child process and judges it by its exit status, its two output
// streams and the files it writes. initTestCase first fills a temporary folder with small inputs
// whose byte positions, word counts and picture sizes the later tests rely on, so a change to a
// fixture changes expected numbers elsewhere. Most tests go through run(); those that need a
// working directory or a terminal set up a QProcess themselves. Converted files are read back by
// Qt, unzip or the PDF library and compared with the input's content.
class TestInspect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textReport_data();
    void textReport();
    void exitStatus_data();
    void exitStatus();
    void warnings_data();
    void warnings();
    void jsonShape();
    void sarifShape();
    void version();
    void conversions_data();
    void conversions();
    void odt();
    void pdf();
    void png();
    void modelJson();
    void extract();
    void extractPdf();
    void stats_data();
    void stats();
    void progress_data();
    void progress();
    void corpusBatch();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir dir;
    // Filled by initTestCase and used again by extract(), which embeds the same picture in its own
    // input.
    QByteArray redPng;
};

// Creates the parent folders first, so a name such as "tree/deeper/TWO.RTF" works. A failure ends
// the whole program: the function returns a value, so it cannot use QVERIFY, which returns without
// one, and later tests would make no sense without their fixture.
QString TestInspect::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    return path;
}

void TestInspect::initTestCase()
{
    QVERIFY(dir.isValid());
    // The size matters later: modelJson() expects a pixel width of 6, and png() expects at least 6
    // x 4 = 24 red pixels.
    redPng = pngBytes(Qt::red, 6, 4);
    write(QStringLiteral("good.rtf"), "{\\rtf1\\ansi Hello world\\par Second line\\par}");
    write(QStringLiteral("bad.rtf"), "{\\rtf1\\ansi\n\\b Hello\\b0  x}}\n{\\i left open\n");
    write(QStringLiteral("words.rtf"), "{\\rtf1\\ansi \\foo a\\foo b\\bar c}");
    // One input with each feature the conversions must carry over: a font, bold and coloured text,
    // a link, a table of one row and two columns, a picture and A4 paper. Omega stands in the last
    // paragraph so that tests can tell whether a conversion reached the end.
    write(QStringLiteral("rich.rtf"),
          "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\paperw11906\\paperh16838\n"
          "\\f0 Alpha {\\b bold} {\\cf1 red}\\par\n"
          "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt link}}\\par\n"
          "\\trowd\\cellx2000\\cellx4000 Cell one\\cell Cell two\\cell\\row\n"
          "{\\pict\\pngblip " + redPng.toHex() + "}\\par\n"
          "Omega\\par}");
    write(QStringLiteral("tree/one.rtf"), "{\\rtf1 one}");
    // This file has an extra closing brace, so a run over the folder "tree" gives status 5 only if
    // the tool goes down into subfolders and takes the extension in capitals.
    write(QStringLiteral("tree/deeper/TWO.RTF"), "{\\rtf1 two}}");
    write(QStringLiteral("tree/deeper/notes.txt"), "not taken");
}

// GNU lines: file, line, column, severity; errors with the source line and
// a caret under the column; a note where a group was left open.
void TestInspect::textReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("clean") << "good.rtf" << QStringList();
    QTest::newRow("errors") << "bad.rtf" << QStringList{
        QStringLiteral("bad.rtf:2:16: error: Unmatched '}' in Rich Text file."),
        QStringLiteral("\\b Hello\\b0  x}}"),
        QStringLiteral("               ^"),
        QStringLiteral("bad.rtf:2:16: warning: 16 bytes after the brace that closes the document"),
        QStringLiteral("bad.rtf:4:1: error: Unmatched '{' in Rich Text file."),
        QStringLiteral("bad.rtf:3:1: note: the group opened here is never closed")};
    // Repeated words give one warning at their first place with a count. The first \foo follows
    // the 12 bytes of "{\rtf1\ansi ", hence column 13; \bar starts after the second \foo and its
    // text, at column 25.
    QTest::newRow("unknown words counted") << "words.rtf" << QStringList{
        QStringLiteral("words.rtf:1:13: warning: unknown control word \\foo (2 times)"),
        QStringLiteral("words.rtf:1:25: warning: unknown control word \\bar")};
}

void TestInspect::textReport()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QProcess process;
    // Running inside the fixture folder lets the file be named without a path, and the report
    // repeats the name as it was given. That keeps the expected lines free of the temporary
    // folder's name.
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(RTFINSPECT_PATH), {file});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

// The rows fix the meaning of the statuses: 0 for accepted input, 1 for no path, 2 for a file that
// is missing, 5 for rejected input and 6 for warnings under --strict. One rejected file decides
// for the whole run, and 5 wins over 6 when an input has errors as well as warnings.
void TestInspect::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    auto in = [this](const char *name) { return dir.filePath(QLatin1String(name)); };
    QTest::newRow("accepted") << QStringList{in("good.rtf")} << QByteArray() << 0;
    QTest::newRow("rejected") << QStringList{in("bad.rtf")} << QByteArray() << 5;
    QTest::newRow("rejected among accepted") << QStringList{in("good.rtf"), in("bad.rtf")} << QByteArray() << 5;
    QTest::newRow("no path") << QStringList() << QByteArray() << 1;
    QTest::newRow("missing file") << QStringList{in("missing.rtf")} << QByteArray() << 2;
    QTest::newRow("warnings are no failure") << QStringList{in("words.rtf")} << QByteArray() << 0;
    QTest::newRow("strict: warnings") << QStringList{QStringLiteral("--strict"), in("words.rtf")} << QByteArray() << 6;
    QTest::newRow("strict: errors win") << QStringList{QStringLiteral("--strict"), in("bad.rtf")} << QByteArray() << 5;
    QTest::newRow("strict: clean") << QStringList{QStringLiteral("--strict"), in("good.rtf")} << QByteArray() << 0;
    QTest::newRow("standard input") << QStringList{QStringLiteral("-")} << QByteArray("{\\rtf1 x}}") << 5;
    QTest::newRow("folder") << QStringList{in("tree")} << QByteArray() << 5;
}

void TestInspect::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    const Run result = run(arguments, input);
    QCOMPARE(result.status, status);
}

// Each kind of warning, met in the input that causes it.
void TestInspect::warnings_data()
{
    // Each row has the input, extra options, the identifier of the expected rule and a regular
    // expression for its message. The patterns pick out the part that depends on the input, such
    // as the 4 bytes of "tail" or the 10x20 of the picture.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("not rtf") << QByteArray("plain words\n") << QStringList() << "plain-text-input" << "plain text";
    QTest::newRow("unknown word") << QByteArray("{\\rtf1 \\zork x}") << QStringList() << "unknown-control-word" << "\\\\zork";
    QTest::newRow("bytes after end") << QByteArray("{\\rtf1 x}tail") << QStringList() << "bytes-after-end" << "^4 bytes";
    QTest::newRow("font") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Qzxnotafont;}}\\f0 x}") << QStringList()
                          << "font-substituted" << "\"Qzxnotafont\" is not installed";
    QTest::newRow("code page") << QByteArray("{\\rtf1\\ansi\\ansicpg61234 x}") << QStringList()
                               << "code-page-unavailable" << "code page 61234";
    // The hex escape ends before the z, which is no hex digit, so the input holds the single byte
    // 0x85. The warning is tied to the option in this row, which asks for such characters to be
    // removed.
    QTest::newRow("removed characters") << QByteArray("{\\rtf1 a\x85z}") << QStringList{QStringLiteral("--removeinvalidchar")}
                                        << "invalid-character-removed" << "removed";
    QTest::newRow("corrupt picture") << QByteArray("{\\rtf1 {\\pict\\jpegblip ffd8ffe000104a46494600}x}") << QStringList()
                                     << "picture-not-decoded" << "JPEG.*corrupt";
    QTest::newRow("no decoder") << QByteArray("{\\rtf1 {\\pict\\picw10\\pich20 0102030405060708}x}") << QStringList()
                                << "picture-not-decoded" << "10x20.*no decoder";
    // Seventy tab stops in one paragraph go past the limit of 64 that the message names. The text
    // and the closing brace are added in the row below.
    QByteArray tabs("{\\rtf1 \\pard");
    for (int i = 1; i <= 70; ++i)
        tabs += "\\tx" + QByteArray::number(i * 100);
    QTest::newRow("limit") << (tabs + " x\\par}") << QStringList() << "limit-reached" << "64 tab stops";
}

void TestInspect::warnings()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, options);
    QFETCH(QString, rule);
    QFETCH(QString, pattern);
    // The options of the row come first and "-" last, so the input arrives on standard input and
    // exactly one report is expected.
    const Run result = run(options + QStringList{QStringLiteral("--format=json"), QStringLiteral("-")}, rtf);
    const QJsonArray reports = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(reports.size(), 1);
    const QJsonArray warnings = reports.at(0).toObject().value(QStringLiteral("warnings")).toArray();
    bool found = false;
    // An input may cause other warnings as well, and these are passed over. Each warning of the
    // expected rule must match the pattern and have a line and a column counted from 1; at least
    // one has to be found.
    for (const QJsonValue &warning : warnings) {
        const QJsonObject object = warning.toObject();
        if (object.value(QStringLiteral("rule")).toString() == rule) {
            QVERIFY2(object.value(QStringLiteral("message")).toString().contains(QRegularExpression(pattern)),
                     qPrintable(object.value(QStringLiteral("message")).toString()));
            QVERIFY(object.value(QStringLiteral("line")).toInt() >= 1);
            QVERIFY(object.value(QStringLiteral("column")).toInt() >= 1);
            found = true;
        }
    }
    QVERIFY2(found, result.out.constData());
    // The inputs are odd but accepted, and without --strict warnings leave the status at 0.
    QCOMPARE(result.status, 0);
}

// Checks that each report has its required keys, then the values known from the fixtures, then
// that JSON lines carry the same objects. The reports are taken by position, so they must come in
// the order of the arguments.
void TestInspect::jsonShape()
{
    const QStringList files{dir.filePath(QStringLiteral("bad.rtf")), dir.filePath(QStringLiteral("rich.rtf"))};
    const Run json = run(QStringList{QStringLiteral("--format=json")} + files);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(document.isArray());
    const QJsonArray reports = document.array();
    QCOMPARE(reports.size(), 2);
    for (const QJsonValue &value : reports) {
        const QJsonObject report = value.toObject();
        for (const char *key : {"file", "status", "errors", "warnings", "counts", "readMs"})
            QVERIFY2(report.contains(QLatin1String(key)), key);
        QVERIFY(report.value(QStringLiteral("readMs")).isDouble());
        for (const QString &list : {QStringLiteral("errors"), QStringLiteral("warnings")}) {
            for (const QJsonValue &finding : report.value(list).toArray()) {
                for (const char *key : {"message", "offset", "line", "column"})
                    QVERIFY2(finding.toObject().contains(QLatin1String(key)), key);
            }
        }
        const QJsonObject counts = report.value(QStringLiteral("counts")).toObject();
        for (const char *key : {"blocks", "characters", "tables", "lists", "images", "links", "notes"})
            QVERIFY2(counts.value(QLatin1String(key)).isDouble(), key);
    }
    const QJsonObject bad = reports.at(0).toObject();
    QCOMPARE(bad.value(QStringLiteral("status")).toInt(), 5);
    const QJsonArray errors = bad.value(QStringLiteral("errors")).toArray();
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).toObject().value(QStringLiteral("offset")).toInt(), 27);
    QCOMPARE(errors.at(1).toObject().value(QStringLiteral("openBrace")).toObject().value(QStringLiteral("line")).toInt(), 3);
    const QJsonObject rich = reports.at(1).toObject();
    QCOMPARE(rich.value(QStringLiteral("status")).toInt(), 0);
    const QJsonObject counts = rich.value(QStringLiteral("counts")).toObject();
    QCOMPARE(counts.value(QStringLiteral("tables")).toInt(), 1);
    QCOMPARE(counts.value(QStringLiteral("images")).toInt(), 1);
    QCOMPARE(counts.value(QStringLiteral("links")).toInt(), 1);

    // JSON lines: one object per line, the same objects but their times.
    const Run lines = run(QStringList{QStringLiteral("--format=jsonl")} + files);
    const QList<QByteArray> objects = lines.out.trimmed().split('\n');
    QCOMPARE(objects.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QJsonObject object = QJsonDocument::fromJson(objects.at(i)).object();
        QJsonObject expected = reports.at(i).toObject();
        // The two formats come from separate runs, so the read times differ and are taken out of
        // both objects before the comparison.
        object.remove(QStringLiteral("readMs"));
        expected.remove(QStringLiteral("readMs"));
        QCOMPARE(object, expected);
    }
}

// The fields a SARIF 2.1.0 log requires, and those code scanning reads.
void TestInspect::sarifShape()
{
    const Run result = run({QStringLiteral("--format=sarif"), dir.filePath(QStringLiteral("bad.rtf")),
                            dir.filePath(QStringLiteral("words.rtf")), dir.filePath(QStringLiteral("missing.rtf"))});
    // Three inputs with different outcomes: errors, warnings and a missing file. The rejected file
    // decides the status, although a missing file alone would give 2.
    QCOMPARE(result.status, 5);
    const QJsonObject log = QJsonDocument::fromJson(result.out).object();
    QCOMPARE(log.value(QStringLiteral("version")).toString(), QStringLiteral("2.1.0"));
    QVERIFY(log.value(QStringLiteral("$schema")).toString().contains(QLatin1String("sarif")));
    const QJsonArray runs = log.value(QStringLiteral("runs")).toArray();
    QCOMPARE(runs.size(), 1);
    const QJsonObject driver = runs.at(0).toObject().value(QStringLiteral("tool")).toObject().value(QStringLiteral("driver")).toObject();
    QCOMPARE(driver.value(QStringLiteral("name")).toString(), QStringLiteral("rtfinspect"));
    QVERIFY(!driver.value(QStringLiteral("version")).toString().isEmpty());
    // The identifiers are collected in the order of the driver's rules, because a result refers to
    // its rule twice, by ruleId and by ruleIndex, and both must lead to the same entry.
    QStringList ruleIds;
    for (const QJsonValue &rule : driver.value(QStringLiteral("rules")).toArray())
        ruleIds << rule.toObject().value(QStringLiteral("id")).toString();
    const QJsonArray results = runs.at(0).toObject().value(QStringLiteral("results")).toArray();
    QCOMPARE(results.size(), 6);  // 2 errors and a warning, 2 warnings, a missing file
    int withRegion = 0;
    for (const QJsonValue &value : results) {
        const QJsonObject item = value.toObject();
        const QString ruleId = item.value(QStringLiteral("ruleId")).toString();
        QVERIFY(ruleIds.contains(ruleId));
        QCOMPARE(ruleIds.indexOf(ruleId), item.value(QStringLiteral("ruleIndex")).toInt());
        QVERIFY(QStringList({QStringLiteral("error"), QStringLiteral("warning")}).contains(item.value(QStringLiteral("level")).toString()));
        QVERIFY(!item.value(QStringLiteral("message")).toObject().value(QStringLiteral("text")).toString().isEmpty());
        const QJsonObject physical = item.value(QStringLiteral("locations")).toArray().at(0).toObject()
                                         .value(QStringLiteral("physicalLocation")).toObject();
        QVERIFY(physical.value(QStringLiteral("artifactLocation")).toObject().value(QStringLiteral("uri")).toString().startsWith(QLatin1String("file://")));
        // The region is optional here: a missing file has a location but no position inside it.
        // That is why five of the six results are expected to have one.
        if (physical.contains(QStringLiteral("region"))) {
            const QJsonObject region = physical.value(QStringLiteral("region")).toObject();
            QVERIFY(region.value(QStringLiteral("startLine")).toInt() >= 1);
            QVERIFY(region.value(QStringLiteral("startColumn")).toInt() >= 1);
            QVERIFY(region.value(QStringLiteral("byteOffset")).toInt() >= 0);
            ++withRegion;
        }
    }
    QCOMPARE(withRegion, 5);
}

void TestInspect::version()
{
    const Run result = run({QStringLiteral("--version")});
    QCOMPARE(result.status, 0);
    const QString out = QString::fromUtf8(result.out);
    QVERIFY(out.startsWith(QLatin1String("rtfinspect ")));
    // Takes what follows the marker. If the marker is absent the result is empty and the
    // comparison below fails.
    const QString formats = out.section(QStringLiteral("image formats: "), 1).trimmed();
    QStringList expected;
    // The test asks Qt in its own process and expects the same formats in the same order, so the
    // tool and the test must find the same image plugins. The PDF entry comes last and depends on
    // how the test was built.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        expected << QString::fromLatin1(format);
#ifdef RTFINSPECT_TEST_PDF
    expected << QStringLiteral("pdf");
#endif
    QCOMPARE(formats.split(QLatin1Char(' ')), expected);
}

// Text formats read back by Qt give the text the reader read.
void TestInspect::conversions_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("plain") << "plain";
    QTest::newRow("html") << "html";
    QTest::newRow("markdown") << "markdown";
}

// Converts rich.rtf to a file, loads that file into a fresh QTextDocument with the matching Qt
// importer, and compares its words with those of the document the reader makes from the same input
// in this process.
void TestInspect::conversions()
{
    QFETCH(QString, format);
    const QString input = dir.filePath(QStringLiteral("rich.rtf"));
    const QString output = dir.filePath(QStringLiteral("rich-out.") + format);
    const Run result = run({QStringLiteral("--to=") + format, QStringLiteral("-o"), output, input});
    QCOMPARE(result.status, 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QTextDocument readBack;
    if (format == QLatin1String("html"))
        readBack.setHtml(text);
    else if (format == QLatin1String("markdown"))
        readBack.setMarkdown(text);
    else
        readBack.setPlainText(text);

    QFile rtf(input);
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    const RtfResult original = readRtf(rtf.readAll());
    QVERIFY(original.ok);
    const QStringList expected = words(original.document->toPlainText());
    // Guards the comparison below: if the reader had stopped early, two equally short lists of
    // words could agree.
    QVERIFY(expected.contains(QStringLiteral("Omega")));
    QCOMPARE(words(readBack.toPlainText()), expected);
}

// The ODF package passes unzip's test and its content holds the text.
void TestInspect::odt()
{
    const QString output = dir.filePath(QStringLiteral("rich.odt"));
    QCOMPARE(run({QStringLiteral("--to=odt"), QStringLiteral("-o"), output, dir.filePath(QStringLiteral("rich.rtf"))}).status, 0);
    QProcess unzip;
    // The -t option makes unzip check each member of the package. The process object is used again
    // afterwards to print content.xml to standard output, which is possible because the first run
    // has finished.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), output});
    if (!unzip.waitForStarted())
        QSKIP("unzip is not installed");
    QVERIFY(unzip.waitForFinished());
    QCOMPARE(unzip.exitCode(), 0);
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), output, QStringLiteral("content.xml")});
    QVERIFY(unzip.waitForFinished());
    QXmlStreamReader xml(unzip.readAllStandardOutput());
    QString text;
    int tables = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // A space after each piece of text keeps words of neighbouring elements apart. A word that
        // is split between elements would be torn by it, so the check below looks for single
        // words.
        if (xml.isCharacters())
            text += xml.text().toString() + QLatin1Char(' ');
        // The name is compared without its prefix, so the namespace is checked as well; an element
        // called "table" in another namespace is not counted.
        if (xml.isStartElement() && xml.name() == QLatin1String("table") && xml.namespaceUri().contains(QLatin1String("table")))
            ++tables;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const char *word : {"Alpha", "bold", "red", "link", "Cell", "two", "Omega"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
    QCOMPARE(tables, 1);
}

void TestInspect::pdf()
{
#ifdef RTFINSPECT_TEST_PDF
    const QString output = dir.filePath(QStringLiteral("rich.pdf"));
    QCOMPARE(run({QStringLiteral("--to=pdf"), QStringLiteral("-o"), output, dir.filePath(QStringLiteral("rich.rtf"))}).status, 0);
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(output));
    QVERIFY(document);
    QVERIFY(!document->isLocked());
    QVERIFY(document->numPages() >= 1);
    std::unique_ptr<Poppler::Page> page(document->page(0));
    QVERIFY(page);
    // The page is the input's A4 paper.
    QCOMPARE(page->pageSizeF().toSize(), QSize(595, 842));
    const QString text = page->text(QRectF());
    for (const char *word : {"Alpha", "bold", "red", "link", "Cell", "Omega"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
#else
    QSKIP("built without the PDF library");
#endif
}

// Pages painted into PNG: A4 at 96 dpi, not blank, the red picture on it.
void TestInspect::png()
{
    const QString output = dir.filePath(QStringLiteral("pages/rich.png"));
    QDir().mkpath(dir.filePath(QStringLiteral("pages")));
    const Run result = run({QStringLiteral("--to=png"), QStringLiteral("-o"), output, dir.filePath(QStringLiteral("rich.rtf"))});
    QCOMPARE(result.status, 0);
    // The page number goes in front of the extension: the output was named rich.png, and the first
    // page is read from rich-1.png.
    QImage page(dir.filePath(QStringLiteral("pages/rich-1.png")));
    QVERIFY(!page.isNull());
    // The page of 595 by 842 points gives 595 x 96 / 72 = 793.3 and 842 x 96 / 72 = 1122.7 pixels,
    // so 793 by 1123 once rounded.
    QCOMPARE(page.size(), QSize(793, 1123));
    int dark = 0;
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor colour = page.pixelColor(x, y);
            if (colour.lightness() < 128)
                ++dark;
            // The limits leave room for smoothed edges. The red word in the text may add to this
            // count, so the check below asks for at least the 24 pixels of the picture and not for
            // an exact number.
            if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                ++red;
        }
    }
    QVERIFY(dark > 100);
    QVERIFY(red >= 24);
}

void TestInspect::modelJson()
{
    const QString output = dir.filePath(QStringLiteral("rich.json"));
    QCOMPARE(run({QStringLiteral("--to=json"), QStringLiteral("-o"), output, dir.filePath(QStringLiteral("rich.rtf"))}).status, 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    const QJsonObject model = QJsonDocument::fromJson(first).object();
    QCOMPARE(model.value(QStringLiteral("page")).toObject().value(QStringLiteral("size")).toString(), QStringLiteral("A4"));
    const QJsonArray items = model.value(QStringLiteral("items")).toArray();
    // The input has five top-level parts: the first paragraph, the link, the table, the picture
    // and the last paragraph.
    QVERIFY(items.size() >= 5);
    QString text;
    bool bold = false, link = false, table = false, image = false;
    // Walks the items in depth: a table leads into the items of its cells, and other items are
    // read as blocks with fragments. It is a std::function because the lambda has to call itself
    // by name. A comparison that fails inside returns from the lambda alone, but the test is still
    // marked as failed.
    std::function<void(const QJsonArray &)> walk = [&](const QJsonArray &list) {
        for (const QJsonValue &value : list) {
            const QJsonObject item = value.toObject();
            if (item.contains(QStringLiteral("table"))) {
                table = true;
                const QJsonObject t = item.value(QStringLiteral("table")).toObject();
                QCOMPARE(t.value(QStringLiteral("columns")).toInt(), 2);
                for (const QJsonValue &cell : t.value(QStringLiteral("cells")).toArray()) {
                    QCOMPARE(cell.toObject().value(QStringLiteral("columnSpan")).toInt(), 1);
                    walk(cell.toObject().value(QStringLiteral("items")).toArray());
                }
                // A table item has been dealt with through its cells, so the code for blocks is
                // passed over.
                continue;
            }
            const QJsonObject block = item.value(QStringLiteral("block")).toObject();
            text += block.value(QStringLiteral("text")).toString() + QLatin1Char('\n');
            for (const QJsonValue &fragmentValue : block.value(QStringLiteral("fragments")).toArray()) {
                const QJsonObject fragment = fragmentValue.toObject();
                const QJsonObject format = fragment.value(QStringLiteral("format")).toObject();
                // The fragment's text must be exactly "bold", so this holds only if the formatted
                // run is kept apart from the plain text around it. The check of "Alpha bold red"
                // further down looks at the text of the whole block instead.
                if (fragment.value(QStringLiteral("text")).toString() == QLatin1String("bold"))
                    bold = format.value(QStringLiteral("FontWeight")).toInt() == VLMQtCompat::toQtWeight(75);
                if (fragment.value(QStringLiteral("anchor")).toObject().value(QStringLiteral("href")).toString() == QLatin1String("http://example.org/"))
                    link = true;
                if (fragment.contains(QStringLiteral("image"))) {
                    const QJsonObject picture = fragment.value(QStringLiteral("image")).toObject();
                    image = picture.value(QStringLiteral("pixelWidth")).toInt() == 6
                        && picture.value(QStringLiteral("format")).toString().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
                }
            }
        }
    };
    walk(items);
    QVERIFY(text.contains(QLatin1String("Alpha bold red")));
    QVERIFY(bold);
    QVERIFY(link);
    QVERIFY(table);
    QVERIFY(image);
    // Stable: a second conversion is the same byte for byte.
    QCOMPARE(run({QStringLiteral("--to=json"), QStringLiteral("-o"), output, dir.filePath(QStringLiteral("rich.rtf"))}).status, 0);
    // The second run overwrote the same output, so the file is opened anew and compared with the
    // bytes kept from the first run.
    QFile again(output);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), first);
}

// Pictures as PNG, the bytes of those not decoded, embedded PDFs, MathML.
void TestInspect::extract()
{
    const QByteArray undecoded = QByteArray::fromHex("0102030405060708");
    // Three pictures: a PNG, a metafile whose eight bytes cannot be decoded, and the first PNG
    // again with an equation attached. They should give one image, one raw file and one MathML
    // file.
    const QByteArray rtf = "{\\rtf1 {\\pict\\pngblip " + redPng.toHex() + "}"
                           "{\\pict\\wmetafile8 " + undecoded.toHex() + "}"
                           "{\\pict{\\*\\mathmlequation <math><mi>x</mi></math>}\\pngblip " + redPng.toHex() + "}x}";
    // The folder is not created here, so the tool has to make it.
    const QString target = dir.filePath(QStringLiteral("extracted"));
    const Run result = run({QStringLiteral("--extract=") + target, QStringLiteral("-")}, rtf);
    QCOMPARE(result.status, 0);
    QDir out(target);
    QStringList names = out.entryList(QDir::Files, QDir::Name);
    QVERIFY2(names.contains(QStringLiteral("image-1.png")), qPrintable(names.join(QLatin1Char(' '))));
    const QImage image(out.filePath(QStringLiteral("image-1.png")));
    QCOMPARE(image.size(), QSize(6, 4));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    QFile raw(out.filePath(QStringLiteral("undecoded-1.wmf")));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw file must hold the decoded bytes, not the hex digits of the input. Its extension
    // follows from the \wmetafile word.
    QCOMPARE(raw.readAll(), undecoded);
    QVERIFY(!names.contains(QStringLiteral("image-2.png")));  // the same picture twice
    QFile mathML(out.filePath(QStringLiteral("mathml-1.mml")));
    QVERIFY(mathML.open(QIODevice::ReadOnly));
    QCOMPARE(mathML.readAll(), QByteArray("<math><mi>x</mi></math>"));
}

// Embedded PDFs: their bytes as the input held them, each once, beside the
// picture of their first page that the reader rendered.
void TestInspect::extractPdf()
{
#ifdef RTFINSPECT_TEST_PDF
    const QByteArray red = halfPagePdf("1 0 0");
    const QByteArray blue = halfPagePdf("0 0 1");
    // The red PDF stands at the first and the third place. Two PDFs and two images are expected,
    // numbered by first appearance: red is 1 and blue is 2.
    const QByteArray rtf = "{\\rtf1 a" + pdfPicture(red) + " b" + pdfPicture(blue) + " c" + pdfPicture(red) + "}";
    const QString target = dir.filePath(QStringLiteral("extracted-pdf"));
    const Run result = run({QStringLiteral("--format=json"), QStringLiteral("--extract=") + target, QStringLiteral("-")}, rtf);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QByteArray());
    const QStringList expected{QStringLiteral("image-1.png"), QStringLiteral("image-2.png"), QStringLiteral("pdf-1.pdf"),
                               QStringLiteral("pdf-2.pdf")};
    const QDir out(target);
    QCOMPARE(out.entryList(QDir::Files, QDir::Name), expected);
    // The report lists the same files.
    const QJsonArray reports = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(reports.size(), 1);
    QStringList written;
    for (const QJsonValue &path : reports.at(0).toObject().value(QStringLiteral("written")).toArray()) {
        QCOMPARE(QFileInfo(path.toString()).absolutePath(), out.absolutePath());
        written << QFileInfo(path.toString()).fileName();
    }
    // The expected names are in alphabetical order, as is the folder listing, so the reported
    // paths are sorted too and the order of writing does not matter.
    written.sort();
    QCOMPARE(written, expected);

    const struct
    {
        QByteArray pdf;
        QColor colour;
    } pictures[] = {{red, QColor(Qt::red)}, {blue, QColor(Qt::blue)}};
    for (int i = 0; i < 2; ++i) {
        const QString number = QString::number(i + 1);
        QFile file(out.filePath(QStringLiteral("pdf-%1.pdf").arg(number)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(bytes, pictures[i].pdf);
        // 72 points rendered at 144 dpi; the left half coloured, the right
        // half the white paper.
        QImageReader reader(out.filePath(QStringLiteral("image-%1.png").arg(number)));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage page = reader.read();
        QVERIFY2(!page.isNull(), qPrintable(reader.errorString()));
        // At 144 dpi 72 points become 72 x 144 / 72 = 144 pixels, and the coloured half ends at x
        // = 72. The sample points keep a distance of at least eight pixels from that edge, where
        // smoothing could mix the colours.
        QCOMPARE(page.size(), QSize(144, 144));
        for (const QPoint &at : {QPoint(2, 2), QPoint(60, 72), QPoint(10, 140)})
            QCOMPARE(page.pixelColor(at).rgb(), pictures[i].colour.rgb());
        for (const QPoint &at : {QPoint(80, 2), QPoint(120, 72), QPoint(141, 141)})
            QCOMPARE(page.pixelColor(at).rgb(), QColor(Qt::white).rgb());
    }
#else
    QSKIP("built without the PDF library");
#endif
}

// Read time and peak memory per file with --stats, in each report format
// that carries them: numbers in sane ranges, for every file read. Without
// --stats the text report has no such line and JSON no memory, while JSON
// always gives the read time.
void TestInspect::stats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("stats");
    for (const char *format : {"text", "json", "jsonl"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, stats").arg(QLatin1String(format)))) << QString::fromLatin1(format) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, no stats").arg(QLatin1String(format)))) << QString::fromLatin1(format) << false;
    }
}

// Brings the text and the two JSON formats into one list of figures and then checks that list in
// one place. One of the two files is rejected, so the status is 5 in each row. Two jobs are used,
// yet the figures must come in the order of the arguments.
void TestInspect::stats()
{
    QFETCH(QString, format);
    QFETCH(bool, stats);
    constexpr double MaxPeakKb = 64.0 * 1024 * 1024;  // 64 GB
    constexpr double MaxReadMs = 300000;
    const QStringList files{dir.filePath(QStringLiteral("rich.rtf")), dir.filePath(QStringLiteral("bad.rtf"))};
    QStringList arguments{QStringLiteral("--format=") + format, QStringLiteral("--jobs=2")};
    if (stats)
        arguments << QStringLiteral("--stats");
    const Run result = run(arguments + files);
    QCOMPARE(result.status, 5);
    QCOMPARE(result.err, QByteArray());

    // A value of -1 means that a number was not found, which the range checks below turn into a
    // failure. hasPeak tells whether a memory figure is to be checked at all.
    struct Figures
    {
        QString file;
        double bytes = -1;
        double readMs = -1;
        double peakKb = -1;
        bool hasPeak = false;
    };
    QVector<Figures> figures;
    if (format == QLatin1String("text")) {
        const QRegularExpression line(QStringLiteral("^(.+): stats: read ([0-9]+\\.[0-9]{2}) ms, ([0-9]+) bytes, "
                                                     "peak memory ([0-9]+) kB$"));
        for (const QString &text : QString::fromUtf8(result.out).split(QLatin1Char('\n'))) {
            // Lines are first picked by a short marker and then matched as a whole, so a stats
            // line with a changed layout fails instead of being passed over.
            if (!text.contains(QLatin1String(": stats: ")))
                continue;
            const QRegularExpressionMatch match = line.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            // The struct has the size before the time, while the line gives the time first; hence
            // the captures in the order 1, 3, 2, 4.
            figures << Figures{match.captured(1), match.captured(3).toDouble(), match.captured(2).toDouble(),
                               match.captured(4).toDouble(), true};
        }
        if (!stats)
            QCOMPARE(figures.size(), 0);
    } else {
        QJsonArray reports;
        if (format == QLatin1String("json")) {
            reports = QJsonDocument::fromJson(result.out).array();
        } else {
            for (const QByteArray &object : result.out.trimmed().split('\n'))
                reports << QJsonDocument::fromJson(object).object();
        }
        for (const QJsonValue &value : qAsConst(reports)) {
            const QJsonObject report = value.toObject();
            QVERIFY(report.value(QStringLiteral("readMs")).isDouble());
            // The key has to be present with --stats and absent without it, not merely zero or
            // null.
            QCOMPARE(report.contains(QStringLiteral("peakRssKb")), stats);
            figures << Figures{report.value(QStringLiteral("file")).toString(), report.value(QStringLiteral("bytes")).toDouble(),
                               report.value(QStringLiteral("readMs")).toDouble(),
                               report.value(QStringLiteral("peakRssKb")).toDouble(-1), stats};
        }
    }
    // Without --stats the text report gives no figures, which was checked above, so there is
    // nothing left to compare.
    if (format == QLatin1String("text") && !stats)
        return;
    QCOMPARE(figures.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const Figures &f = figures.at(i);
        QCOMPARE(f.file, files.at(i));
        // The reported size is compared with the file on disk, which ties each figure to its own
        // file.
        QCOMPARE(f.bytes, double(QFileInfo(files.at(i)).size()));
        QVERIFY2(f.readMs >= 0 && f.readMs < MaxReadMs, qPrintable(QString::number(f.readMs)));
        if (f.hasPeak) {
            // A process with Qt's GUI library loaded holds well over a megabyte.
            QVERIFY2(f.peakKb > 1024 && f.peakKb < MaxPeakKb, qPrintable(QString::number(f.peakKb)));
        }
    }
}

// The progress bar is drawn on stderr only when that is a terminal and
// there is more than one file; it is erased before anything else is
// written, and the summary and the reports are the same as without it.
void TestInspect::progress_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("terminal");
    QTest::newRow("text to a pipe") << "text" << 3 << false;
    QTest::newRow("json to a pipe") << "json" << 3 << false;
    QTest::newRow("text to a terminal") << "text" << 3 << true;
    QTest::newRow("json to a terminal") << "json" << 3 << true;
    QTest::newRow("one file to a terminal") << "text" << 1 << true;
}

// Runs the tool with stderr on a pipe or on a pseudo-terminal, strips the bar from the front of
// stderr, and checks that the rest, the summary and the reports are what a run without a bar
// gives.
void TestInspect::progress()
{
    QFETCH(QString, format);
    QFETCH(int, files);
    QFETCH(bool, terminal);
    // The first input alone is accepted, while the three together contain the rejected bad.rtf.
    // That is why the expected status further down depends on the number of files.
    const QStringList inputs = QStringList{dir.filePath(QStringLiteral("good.rtf")), dir.filePath(QStringLiteral("bad.rtf")),
                                           dir.filePath(QStringLiteral("words.rtf"))}
                                   .mid(0, files);
    const QStringList arguments = QStringList{QStringLiteral("--format=") + format, QStringLiteral("--jobs=2")} + inputs;
    Run result;
    if (!terminal) {
        result = run(arguments);
    } else {
        PseudoTerminal pty;
        if (!pty.isReady())
            QSKIP("no pseudo-terminal can be had here");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        process.setProcessEnvironment(environment);
        // The child's stderr alone goes to the terminal. Its stdout remains a pipe, so the reports
        // can still be read apart from the bar.
        process.setStandardErrorFile(pty.path());
        process.start(QStringLiteral(RTFINSPECT_PATH), arguments);
        QVERIFY(process.waitForStarted(30000));
        process.closeWriteChannel();
        // Read the terminal as the tool writes, so that it never waits on a
        // full terminal buffer.
        QElapsedTimer timer;
        timer.start();
        // Each round waits up to 50 ms for the end and then empties the terminal. If the time
        // limit is reached the process is still running, and the comparison after the loop fails.
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 300000) {
            process.waitForFinished(50);
            result.err += pty.drain();
        }
        QCOMPARE(process.state(), QProcess::NotRunning);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Takes what the child wrote between the last round and its exit. The test's own
        // descriptor has kept the terminal open, so this output can still be read.
        result.err += pty.drain();
        result.status = process.exitCode();
        result.out = process.readAllStandardOutput();
    }
    QCOMPARE(result.status, files > 1 ? 5 : 0);

    // Take the bar's drawings and erasures off the front of stderr.
    const QRegularExpression bar(QStringLiteral("^\\r\\[(#*)(-*)\\] ([0-9]+)/([0-9]+)"));
    const QString erase = QStringLiteral("\r\033[K");
    QString err = QString::fromUtf8(result.err);
    QVector<int> counts;
    bool erasedLast = false;
    // Each pass removes either one erasure or one drawing from the front; the first text that is
    // neither ends the loop. Anything the tool wrote before erasing the bar would therefore remain
    // in err and fail the checks below.
    for (;;) {
        if (err.startsWith(erase)) {
            err.remove(0, erase.size());
            erasedLast = true;
            continue;
        }
        const QRegularExpressionMatch match = bar.match(err);
        if (!match.hasMatch())
            break;
        const int done = match.captured(3).toInt();
        QCOMPARE(match.captured(4).toInt(), files);
        QCOMPARE(match.capturedLength(1) + match.capturedLength(2), 30);
        // The bar has 30 places and the division drops fractions. With three files it shows 10, 20
        // and 30 marks after one, two and three files.
        QCOMPARE(match.capturedLength(1), done * 30 / files);
        counts << done;
        err.remove(0, match.capturedLength(0));
        erasedLast = false;
    }
    const bool barShown = terminal && files > 1;
    if (barShown) {
        QVERIFY(!counts.isEmpty());
        // The files are read by two jobs, but the number of finished files must not go back from
        // one drawing to the next. The last drawing shows the full number, and an erasure has to
        // follow it.
        QVERIFY(std::is_sorted(counts.cbegin(), counts.cend()));
        QVERIFY(counts.first() >= 1);
        QCOMPARE(counts.last(), files);
        QVERIFY(erasedLast);
    } else {
        QCOMPARE(counts, QVector<int>());
    }

    // The summary: after the text report, or for JSON alone on a terminal's
    // stderr, where it cannot spoil the JSON on stdout.
    const QString summary = QStringLiteral("files: 3, accepted: 2, rejected: 1, with warnings: 2\n");
    const QRegularExpression summaryLines(QStringLiteral("^files: [^\n]+\nslowest: [^\n]+ \\([0-9.]+ ms\\)\n"
                                                         "read: [0-9.]+ MB in [0-9.]+ s, [0-9.]+ MB/s\n$"));
    const QString out = QString::fromUtf8(result.out);
    if (format == QLatin1String("text")) {
        QCOMPARE(err, QString());
        if (files > 1) {
            // If there is no summary, indexOf gives -1 and mid returns the whole text, so the next
            // check fails and prints the complete output.
            const QString tail = out.mid(out.indexOf(QLatin1String("files: ")));
            QVERIFY2(tail.startsWith(summary), qPrintable(out));
            QVERIFY2(summaryLines.match(tail).hasMatch(), qPrintable(tail));
        } else {
            QVERIFY(!out.contains(QLatin1String("files: ")));
        }
    } else {
        QJsonParseError error;
        const QJsonDocument reports = QJsonDocument::fromJson(result.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(reports.array().size(), files);
        if (barShown) {
            QVERIFY2(err.startsWith(summary), qPrintable(err));
            QVERIFY2(summaryLines.match(err).hasMatch(), qPrintable(err));
        } else {
            QCOMPARE(err, QString());
        }
    }
}

// The whole corpus in one process on two threads: the summary agrees with
// the per-file reports and the files in the folder.
void TestInspect::corpusBatch()
{
    const QString corpus = QStringLiteral(RTF_CORPUS_DIR);
    if (!QDir(corpus).exists())
        QSKIP("no corpus");
    int files = 0;
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The files are counted independently of the tool and with the extension in either case,
        // so a file the tool leaves out shows up as a difference in the number of reports.
        if (it.next().endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
            ++files;
    }
    const Run lines = run({QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--format=jsonl"), corpus});
    int accepted = 0, rejected = 0, withWarnings = 0;
    const QList<QByteArray> objects = lines.out.trimmed().split('\n');
    QCOMPARE(objects.size(), files);
    QStringList rejectedFiles;
    for (const QByteArray &line : objects) {
        const QJsonObject report = QJsonDocument::fromJson(line).object();
        const int status = report.value(QStringLiteral("status")).toInt();
        accepted += status == 0;
        if (status == 5) {
            ++rejected;
            rejectedFiles << report.value(QStringLiteral("file")).toString();
            QVERIFY(!report.value(QStringLiteral("errors")).toArray().isEmpty());
        }
        withWarnings += !report.value(QStringLiteral("warnings")).toArray().isEmpty();
    }
    // A status other than 0 or 5 is counted in neither number, so a single file that could not be
    // read makes this sum fall short.
    QCOMPARE(accepted + rejected, files);
    QCOMPARE(lines.status, rejected > 0 ? 5 : 0);

    // The second run gives the text report, whose summary must repeat the numbers counted from the
    // JSON lines of the first run.
    const Run text = run({QStringLiteral("--jobs"), QStringLiteral("2"), corpus});
    QCOMPARE(text.err, QByteArray());
    QVERIFY(!text.out.contains('\0'));
    const QString out = QString::fromUtf8(text.out);
    QVERIFY2(out.contains(QStringLiteral("files: %1, accepted: %2, rejected: %3, with warnings: %4\n")
                              .arg(files).arg(accepted).arg(rejected).arg(withWarnings)),
             qPrintable(out.right(600)));
    const QRegularExpressionMatch speed = QRegularExpression(QStringLiteral("\nread: ([0-9.]+) MB in ([0-9.]+) s, ([0-9.]+) MB/s\n$")).match(out);
    QVERIFY(speed.hasMatch());
    // The corpus has to hold more than 1 MB, and the line of the slowest files below has to name
    // three of them, so a folder cut down too far fails here.
    QVERIFY(speed.captured(1).toDouble() > 1.0);
    QVERIFY(speed.captured(3).toDouble() > 0.0);
    QVERIFY(out.contains(QRegularExpression(QStringLiteral("\nslowest: [^\n]+ \\([0-9.]+ ms\\), [^\n]+ \\([0-9.]+ ms\\), [^\n]+ \\([0-9.]+ ms\\)\n"))));

    // The verdicts are the checker's.
    for (const QString &file : rejectedFiles.mid(0, 3)) {
        QProcess checker;
        checker.start(QStringLiteral(RTFCHECK_PATH), {file});
        QVERIFY(checker.waitForFinished(60000));
        QCOMPARE(checker.exitCode(), 5);
    }
}

VLM_RTF_TEST_MAIN(TestInspect)
#include "tst_inspect.moc"
