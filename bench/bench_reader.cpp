// Throughput of the reader on a generated text-heavy document, beside the
// two costs it cannot beat: splitting the bytes into tokens, and building the
// same text with the same formats directly with QTextCursor.
//
// usage: bench_reader [megabytes] [list items] [table rows]
//   megabytes   size of the text-heavy document (default 4; half that size
//               runs too, to show how the time grows)
//   list items  items of the one-list document (default 20000; 0 skips it;
//               a quarter and a half of it run too)
//   table rows  rows of the one-table document (default 40000; 0 skips it;
//               a quarter and a half of it run too)
#include "rtf/textrtfreader.h"
#include "tokenfloor.h"
#include "../app/toolsetup.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Run
{
    QString text;
    bool bold;
    bool italic;
    int halfPoints;
    int colour;
};

// One paragraph of runs with changing formats, Unicode and code-page escapes.
void appendParagraph(int n, QByteArray &rtf, std::vector<std::vector<Run>> &paragraphs)
{
    std::vector<Run> runs;
    for (int r = 0; r < 8; ++r) {
        Run run{QStringLiteral("Lorem ipsum dolor sit amet %1 consectetur ").arg(n * 8 + r), r % 2 == 1, r % 3 == 0,
                20 + 2 * (r % 4), r % 3};
        rtf += run.bold ? "\\b " : "\\b0 ";
        rtf += run.italic ? "\\i " : "\\i0 ";
        rtf += "\\fs" + QByteArray::number(run.halfPoints) + "\\cf" + QByteArray::number(run.colour) + ' ';
        rtf += run.text.toLatin1();
        rtf += "caf\\'e9 \\u8364?";
        run.text += QStringLiteral(u"caf\u00E9 \u20AC");
        runs.push_back(run);
    }
    rtf += "\\par\n";
    paragraphs.push_back(runs);
}

QByteArray generate(int megabytes, std::vector<std::vector<Run>> &paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                     "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n\\pard\\plain ";
    for (int n = 0; rtf.size() < megabytes * 1024 * 1024; ++n)
        appendParagraph(n, rtf, paragraphs);
    rtf += '}';
    return rtf;
}


// The blocks of a document with their formats and the runs of text in them.
struct BlockContent
{
    QTextBlockFormat format;
    QTextCharFormat charFormat;
    std::vector<std::pair<QString, QTextCharFormat>> runs;
};

// What the reader made, taken apart so that the direct construction builds
// exactly the same text with exactly the same formats.
std::vector<BlockContent> contentOf(const QTextDocument &document)
{
    std::vector<BlockContent> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        BlockContent content{block.blockFormat(), block.charFormat(), {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            content.runs.emplace_back(fragment.text(), fragment.charFormat());
        }
        blocks.push_back(std::move(content));
    }
    return blocks;
}

// Kept out of line, so that a profile shows the direct construction apart.
Q_NEVER_INLINE void buildDirectly(const std::vector<BlockContent> &blocks, QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const BlockContent &block : blocks) {
        if (first) {
            cursor.setBlockFormat(block.format);
            cursor.setBlockCharFormat(block.charFormat);
        } else {
            cursor.insertBlock(block.format, block.charFormat);
        }
        first = false;
        for (const auto &run : block.runs)
            cursor.insertText(run.first, run.second);
    }
    cursor.endEditBlock();
}

long maxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

template<typename F>
double secondsOf(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// One timed read of the bytes into the document.
struct ReadFigures
{
    double seconds;
    long memoryGrowthKb;  // growth of the peak resident set during the read
    bool ok;
    QString error;
};

ReadFigures timedRead(const QByteArray &rtf, QTextDocument &document)
{
    QBuffer buffer;
    buffer.setData(rtf);
    VLMTextRtfReader reader(&buffer);
    bool ok = false;
    const long before = maxResidentKilobytes();
    const double seconds = secondsOf([&] { ok = reader.read(&document); });
    return {seconds, maxResidentKilobytes() - before, ok, reader.errorString()};
}

double measure(int megabytes)
{
    std::vector<std::vector<Run>> paragraphs;
    const QByteArray rtf = generate(megabytes, paragraphs);
    const double mb = rtf.size() / (1024.0 * 1024.0);

    // Each figure is the best of a few rounds, so that one-time costs (fonts,
    // format caches) and a busy machine weigh as little as possible.
    constexpr int rounds = 3;
    int tokens = 0;
    double bare = 1e9;
    double construct = 1e9;
    double read = 1e9;
    long memoryGrowth = 0;
    bool ok = false;
    QString errorMessage;
    std::unique_ptr<QTextDocument> direct;
    std::unique_ptr<QTextDocument> document;
    for (int round = 0; round < rounds; ++round) {
        bare = std::min(bare, secondsOf([&] { tokens = tokenize(rtf); }));
        document = std::make_unique<QTextDocument>();
        const ReadFigures figures = timedRead(rtf, *document);
        read = std::min(read, figures.seconds);
        if (round == 0)
            memoryGrowth = figures.memoryGrowthKb;
        ok = figures.ok;
        errorMessage = figures.error;

        const std::vector<BlockContent> blocks = contentOf(*document);
        direct = std::make_unique<QTextDocument>();
        construct = std::min(construct, secondsOf([&] { buildDirectly(blocks, *direct); }));
    }

    std::printf("input %.1f MB, %zu paragraphs, %d tokens, read %s\n", mb, paragraphs.size(), tokens,
                ok ? "ok" : qPrintable(errorMessage));
    std::printf("  bare token pass      %8.3f s  (%7.1f MB/s)\n", bare, mb / bare);
    std::printf("  direct QTextCursor   %8.3f s  (%7.1f MB/s)\n", construct, mb / construct);
    std::printf("  read                 %8.3f s  (%7.1f MB/s)\n", read, mb / read);
    std::printf("  read / (bare + direct) = %.2f  (target at most 1.5)\n", read / (bare + construct));
    const QString readText = document->toRawText();
    const QString directText = direct->toRawText();
    int firstDifference = 0;
    while (firstDifference < readText.size() && firstDifference < directText.size()
           && readText.at(firstDifference) == directText.at(firstDifference))
        ++firstDifference;
    if (readText == directText)
        std::printf("  same text: yes");
    else
        std::printf("  same text: NO, from character %d: \"%s\" read, \"%s\" built", firstDifference,
                    qPrintable(readText.mid(firstDifference, 20)), qPrintable(directText.mid(firstDifference, 20)));
    std::printf("; peak resident set grew by %ld KB during the first read\n", memoryGrowth);
    return read / mb;
}

// One list of many items: the cost of attaching items to a QTextList.
QByteArray generateList(int items)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23"
                     "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}\\listid7}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\n";
    for (int i = 0; i < items; ++i)
        rtf += "\\pard\\ls1\\ilvl0 {\\listtext\\'95\\tab}Item " + QByteArray::number(i) + "\\par\n";
    rtf += '}';
    return rtf;
}

// One table of many rows of three cells.
QByteArray generateTable(int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi\n";
    for (int i = 0; i < rows; ++i) {
        rtf += "\\trowd\\trgaph108\\clbrdrt\\brdrs\\cellx2000\\cellx4000\\cellx6000\n\\pard\\intbl Row "
            + QByteArray::number(i) + "\\cell \\b bold\\b0\\cell \\u8364?\\cell\\row\n";
    }
    rtf += "\\pard after\\par}";
    return rtf;
}

// Reads one generated document and prints its time and memory.
void measureOne(const char *what, int count, const QByteArray &rtf)
{
    QTextDocument document;
    const ReadFigures figures = timedRead(rtf, document);
    std::printf("%-14s %7d: input %6.2f MB, read %8.3f s, %8.2f us each, peak resident set +%ld KB (%s)\n", what,
                count, rtf.size() / (1024.0 * 1024.0), figures.seconds, figures.seconds * 1e6 / count,
                figures.memoryGrowthKb, figures.ok ? "ok" : qPrintable(figures.error));
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs without a display and without Qt's messages ("XDG_RUNTIME_DIR not
    // set" as root), so that only the figures are printed.
    prepareQuietStart();
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication application(argc, argv);
    const int megabytes = argc > 1 ? qMax(2, QByteArray(argv[1]).toInt()) : 4;

    const double smallPerMb = measure(megabytes / 2);
    const double largePerMb = measure(megabytes);
    std::printf("seconds per MB: %.3f at %d MB, %.3f at %d MB (linear growth keeps these close)\n", smallPerMb,
                megabytes / 2, largePerMb, megabytes);

    const int listItems = argc > 2 ? qMax(0, QByteArray(argv[2]).toInt()) : 20000;
    if (listItems > 0) {
        for (const int items : {listItems / 4, listItems / 2, listItems})
            measureOne("list items", items, generateList(items));
    }
    const int tableRows = argc > 3 ? qMax(0, QByteArray(argv[3]).toInt()) : 40000;
    if (tableRows > 0) {
        for (const int rows : {tableRows / 4, tableRows / 2, tableRows})
            measureOne("table rows", rows, generateTable(rows));
    }
    return 0;
}
