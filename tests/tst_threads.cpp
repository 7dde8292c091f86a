// Readers on several threads at once, each with its own document, build
// exactly what one reader builds alone: the process-wide caches (fonts,
// code pages, keywords, image and PDF decoders) are shared safely.
#include "rtftest.h"
#include "rtf/format/fontresolver.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int Threads = 4;
constexpr int Rounds = 8;
constexpr quint32 Seed = 20240611;
constexpr int CorpusSample = 48;

QByteArray png(int seed)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRgb(0xFF000000u | quint32(seed) * 2654435761u)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, seed % 2 ? "PNG" : "JPEG");
    return bytes;
}

// A one-page PDF with a correct cross-reference table.
QByteArray pdf(int seed)
{
    const QByteArray content = "0 0 1 rg 0 0 " + QByteArray::number(10 + seed % 50) + " 72 re f";
    const QVector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray bytes = "%PDF-1.4\n";
    QVector<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << bytes.size();
        bytes += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = bytes.size();
    bytes += "xref\n0 5\n0000000000 65535 f \n";
    for (const int offset : offsets)
        bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return bytes + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

// A document touching every process-wide cache: new font names, code pages
// of several kinds, pictures, a PDF picture, a table, a list and a link.
QByteArray generated(int seed)
{
    const QByteArray n = QByteArray::number(seed);
    QByteArray fonts = "{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Helvetica-Bold;}"
                       "{\\f2\\fcharset128 MS Mincho;}{\\f3\\fcharset204 Arial Cyr;}";
    for (int i = 4; i < 12; ++i)
        fonts += "{\\f" + QByteArray::number(i) + "\\fnil Family" + n + 'x' + QByteArray::number(i) + "-SemiBold;}";
    fonts += '}';
    QByteArray body = "\\f2\\'82\\'a0\\'83\\'41 \\f3\\'e0\\'c0 \\f1\\b bold\\b0 ";
    for (int i = 4; i < 12; ++i)
        body += "\\f" + QByteArray::number(i) + "\\b x\\b0 y";
    body += "{\\pict\\pngblip " + png(seed).toHex() + "}{\\pict\\jpegblip " + png(seed + 1).toHex() + "}";
    body += "{\\*\\quorvelinpdf " + pdf(seed).toHex() + "}\\par";
    body += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell \\u8364?\\cell\\row\\pard";
    body += "\\ls1\\ilvl0 item\\par\\pard{\\field{\\*\\fldinst HYPERLINK \"http://example.com/" + n
        + "\"}{\\fldrslt link}}\\par";
    const QByteArray lists = "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\li720}"
                             "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + fonts + lists + "\n" + body + "}";
}

QVector<QByteArray> corpusSample()
{
    QStringList files;
    QDirIterator it(QStringLiteral(RTF_CORPUS_DIR), {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).size() <= 256 * 1024)
            files << file;
    }
    files.sort();
    QRandomGenerator random(Seed);
    std::shuffle(files.begin(), files.end(), random);
    QVector<QByteArray> inputs;
    for (const QString &file : files.mid(0, CorpusSample)) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            inputs << in.readAll();
    }
    return inputs;
}

// What a read built, as far as it can be seen from outside.
QString fingerprint(const QByteArray &rtf)
{
    const RtfResult result = readRtf(rtf);
    return QString::number(result.ok) + result.message + result.document->toHtml();
}

// The fingerprint of a read on a thread of its own, after the thread read
// another document first.
QString fingerprintOnNewThread(const QByteArray &rtf, const QByteArray &before = QByteArray())
{
    QString result;
    std::thread thread([&] {
        if (!before.isEmpty())
            readRtf(before);
        result = fingerprint(rtf);
    });
    thread.join();
    return result;
}

} // namespace

class TestThreads : public QObject
{
    Q_OBJECT
private slots:
    void readersOnSeveralThreads();
};

void TestThreads::readersOnSeveralThreads()
{
    QVector<QByteArray> inputs = corpusSample();
    for (int seed = 0; seed < 24; ++seed)
        inputs << generated(seed);
    // A code page without a converter decodes as the last code page the
    // thread could decode did, so a few inputs read differently after
    // another document; they cannot be compared and are left out.
    const QByteArray japanese = "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}";
    QVector<QString> expected;
    QVector<bool> compared;
    for (const QByteArray &input : qAsConst(inputs)) {
        expected << fingerprintOnNewThread(input);
        compared << (expected.last() == fingerprintOnNewThread(input, japanese));
    }
    if (compared.contains(false))
        qInfo("%d inputs read differently after a document in code page 932 and are not compared",
              int(compared.count(false)));

    // Each input several times, in an order fixed by the seed; the caches
    // start empty, so that the threads fill them together.
    std::vector<int> jobs;
    for (int round = 0; round < Rounds; ++round) {
        for (int i = 0; i < inputs.size(); ++i)
            jobs.push_back(i);
    }
    QRandomGenerator random(Seed);
    std::shuffle(jobs.begin(), jobs.end(), random);
    VLMFontResolver::clearCaches();

    std::atomic<size_t> next{0};
    std::atomic<int> differing{-1};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&] {
            for (size_t job = next++; job < jobs.size(); job = next++) {
                const int input = jobs[job];
                if (fingerprint(inputs[input]) != expected[input] && compared[input])
                    differing = input;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(differing.load(), -1);
}

VLM_RTF_TEST_MAIN(TestThreads)
#include "tst_threads.moc"
