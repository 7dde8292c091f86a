// The reader's time on each kind of document beside a floor built in the
// same process: a bare pass that splits the same bytes into tokens, plus the
// same document built directly with one QTextCursor in document order.
//
// The floor copies what the reader made: every block with its block format,
// block character format and runs of text with their character formats
// (images are runs too), every list by QTextCursor::createList and
// QTextList::add as its blocks come, and every table the way the reader must
// build one: each cell's content goes into a QTextDocument of its own, and
// when its row ends the row is added to the QTextTable and each cell's
// document is copied into its cell with QTextCursor::insertFragment; merged
// cells are merged at the end of their last row. Nested tables are built the
// same way inside the cell documents. The image resources are added to the
// document in the floor's time.
//
// usage: bench_kinds [--rounds N] [--sizes MB,MB,...] [KIND ...]
//   --rounds N  reads and floors per kind and size, side by side (default 5);
//               the medians count
//   --sizes     sizes in MB of the generated documents (default 4,8)
//   --write DIR writes each generated document to DIR/KIND-MB.rtf, for the
//               document dumper to compare what two builds read from them
//   KIND        text, tables, lists or mixed (default all)
//
// Built as bench_memory, it counts the heap instead of timing (one read per
// kind and size, no floor): what the finished document holds, and the most
// the reader held beside it while reading.
#include "rtf/textrtfreader.h"
#include "tokenfloor.h"
#ifdef VLM_BENCH_HEAP
#include "heapcount.h"
#endif
#include "../app/toolsetup.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray pngHex(int seed)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRgb(0xFF000000u | (quint32(seed) * 2654435761u >> 8))));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

const QByteArray header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red230\\green230\\blue200;}";

// ---- Documents

// Paragraphs of runs with changing formats, Unicode and code-page escapes.
QByteArray textKind(int bytes)
{
    QByteArray rtf = header + "\n\\pard\\plain ";
    for (int n = 0; rtf.size() < bytes; ++n) {
        for (int r = 0; r < 8; ++r) {
            rtf += r % 2 == 1 ? "\\b " : "\\b0 ";
            rtf += r % 3 == 0 ? "\\i " : "\\i0 ";
            rtf += "\\fs" + number(20 + 2 * (r % 4)) + "\\cf" + number(r % 3) + " Lorem ipsum dolor sit amet "
                + number(n * 8 + r) + " consectetur caf\\'e9 \\u8364?";
        }
        rtf += "\\par\n";
    }
    return rtf + '}';
}

// One row of a table of four formatted cells; some rows merge cells across
// or down, some hold a nested table in their second cell.
QByteArray tableRow(int table, int row)
{
    const bool mergeAcross = row % 7 == 3;
    const bool nested = row % 11 == 5;
    QByteArray rtf = "\\trowd\\trgaph108\\trleft-108";
    // The first column merges down over three rows at a time.
    rtf += row % 3 == 0 ? "\\clvmgf" : "\\clvmrg";
    rtf += "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx2000";
    if (mergeAcross)
        rtf += "\\clcbpat3\\clmgf\\cellx4000\\clmrg\\cellx6000";
    else
        rtf += "\\clcbpat3\\cellx4000\\clvertalc\\cellx6000";
    rtf += "\\clbrdrl\\brdrs\\cellx8000\n\\pard\\intbl\\ql ";
    rtf += row % 3 == 0 ? "{\\b Group " + number(table) + '.' + number(row) + "}\\cell " : QByteArray("\\cell ");
    if (nested) {
        rtf += "\\pard\\intbl\\itap2 inner {\\i one}\\nestcell inner \\u8364? two\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx3000\\cellx5000\\nestrow}{\\nonesttables\\par}"
               "\\pard\\intbl\\itap1 ";
    }
    rtf += "\\qc{\\cf1 Value " + number(row * 17) + "} of {\\i row} " + number(row) + "\\cell ";
    if (!mergeAcross)
        rtf += "\\qr\\f1\\fs18 caf\\'e9 " + number(row) + "\\f0\\fs24\\cell ";
    else
        rtf += "\\cell ";
    rtf += "\\ql Lorem ipsum dolor sit amet, {\\b consectetur} adipiscing\\par second line\\cell\\row\n";
    return rtf;
}

QByteArray tablesKind(int bytes)
{
    QByteArray rtf = header + "\n\\pard\\plain ";
    for (int table = 0; rtf.size() < bytes; ++table) {
        rtf += "\\pard\\plain\\sb120 Table " + number(table) + "\\par\n";
        for (int row = 0; row < 300 && rtf.size() < bytes; ++row)
            rtf += tableRow(table, row);
        rtf += "\\pard\\plain after the table\\par\n";
    }
    return rtf + '}';
}

// A list table of one three-level list and as many overrides as `lists`.
QByteArray listTables(int lists)
{
    QByteArray rtf = "{\\*\\listtable{\\list\\listtemplateid1"
                     "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
                     "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}"
                     "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li2160}"
                     "\\listid1}"
                     "{\\list\\listtemplateid2{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}"
                     "\\fi-360\\li720}\\listid2}}{\\*\\listoverridetable";
    for (int i = 1; i <= lists; ++i)
        rtf += "{\\listoverride\\listid" + number(i % 2 + 1) + "\\listoverridecount0\\ls" + number(i) + '}';
    return rtf + "}\n";
}

// Short lists of three to seven items over up to three levels, each its own
// list, with a paragraph between them.
QByteArray listBody(int list, int n)
{
    QByteArray rtf;
    const int items = 3 + n % 5;
    for (int item = 0; item < items; ++item) {
        const int level = list % 2 ? 0 : (item == 0 ? 0 : (item % 3));
        rtf += "\\pard\\plain\\ls" + number(list) + "\\ilvl" + number(level) + "\\fi-360\\li" + number(720 * (level + 1))
            + " {\\listtext " + number(item + 1) + ".\\tab}Item " + number(item) + " of {\\b list " + number(list)
            + "} with some text \\u8364?\\par\n";
    }
    return rtf;
}

QByteArray listsKind(int bytes)
{
    QByteArray body;
    int lists = 0;
    while (body.size() < bytes) {
        ++lists;
        body += listBody(lists, lists);
        body += "\\pard\\plain Between the lists, {\\i a paragraph} " + number(lists) + "\\par\n";
    }
    return header + "\n" + listTables(lists) + "\\pard\\plain " + body + '}';
}

// Styled headings and body text with paragraph and character formats,
// hyperlinks, footnotes, short lists, small tables and pictures.
QByteArray mixedKind(int bytes)
{
    QByteArray body;
    int lists = 0;
    for (int n = 0; body.size() < bytes; ++n) {
        body += "\\pard\\plain\\s1\\qc\\sb240\\sa120\\b\\fs32 Section " + number(n) + "\\par\n";
        for (int p = 0; p < 4; ++p) {
            body += "\\pard\\plain\\s2\\qj\\fi360\\sl276\\slmult1 Lorem ipsum {\\b dolor} sit {\\i amet}, "
                    "{\\cf1 consectetur} adipiscing elit caf\\'e9 \\u8364?, see "
                    "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/"
                + number(n) + '/' + number(p) + "\"}{\\fldrslt {\\ul\\cf2 the link " + number(p)
                + "}}} and a note{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note " + number(n) + '.'
                + number(p) + " text.} then {\\f1\\fs20 more text} to the end\\par\n";
        }
        ++lists;
        body += listBody(lists, n);
        if (n % 2 == 0) {
            for (int row = 0; row < 4; ++row)
                body += tableRow(n, row);
        }
        if (n % 3 == 0)
            body += "\\pard\\plain\\qc{\\pict\\picw8\\pich8\\picwgoal240\\pichgoal240\\pngblip " + pngHex(n) + "}\\par\n";
    }
    const QByteArray styles = "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\qc\\b\\fs32 Heading;}"
                              "{\\s2\\sbasedon0\\qj\\fi360 Body;}}\n";
    return header + styles + listTables(lists) + "\\pard\\plain " + body + '}';
}

struct Kind
{
    const char *name;
    QByteArray (*generate)(int bytes);
};

const Kind kinds[] = {
    {"text", textKind},
    {"tables", tablesKind},
    {"lists", listsKind},
    {"mixed", mixedKind},
};

// ---- The floor


struct TableContent;

// One block of a frame or cell, or one table between blocks.
struct Item
{
    QTextBlockFormat format;
    QTextCharFormat charFormat;
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    int list = -1;  // index into Content::lists, -1 outside lists
    std::shared_ptr<TableContent> table;  // set for a table instead of a block
};

struct CellContent
{
    int row;
    int column;
    int rowSpan;
    int columnSpan;
    QTextCharFormat format;
    std::vector<Item> items;
};

struct TableContent
{
    QTextTableFormat format;
    int rows;
    int columns;
    std::vector<CellContent> cells;  // by rows, then columns; covered cells left out
};

// What the reader made, taken apart so that the floor builds the same.
struct Content
{
    std::vector<Item> items;
    std::vector<QTextListFormat> lists;
    std::vector<std::pair<QUrl, QVariant>> images;
};

class ContentCollector
{
public:
    explicit ContentCollector(const QTextDocument &document) : document(document) {}

    Content collect()
    {
        collectFrame(document.rootFrame()->begin(), document.rootFrame()->end(), content.items);
        return std::move(content);
    }

private:
    void collectFrame(QTextFrame::iterator it, const QTextFrame::iterator &end, std::vector<Item> &items)
    {
        for (; it != end; ++it) {
            if (QTextTable *table = qobject_cast<QTextTable *>(it.currentFrame())) {
                Item item;
                item.table = collectTable(*table);
                items.push_back(std::move(item));
            } else if (it.currentBlock().isValid()) {
                items.push_back(collectBlock(it.currentBlock()));
            }
        }
    }

    std::shared_ptr<TableContent> collectTable(const QTextTable &table)
    {
        auto result = std::make_shared<TableContent>();
        result->format = table.format();
        result->rows = table.rows();
        result->columns = table.columns();
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                CellContent content{row, column, cell.rowSpan(), cell.columnSpan(), cell.format(), {}};
                collectFrame(cell.begin(), cell.end(), content.items);
                result->cells.push_back(std::move(content));
            }
        }
        return result;
    }

    Item collectBlock(const QTextBlock &block)
    {
        Item item;
        item.format = block.blockFormat();
        // The list a block belongs to is named by an object index of the
        // reader's document; the floor makes its own lists.
        item.format.clearProperty(QTextFormat::ObjectIndex);
        item.charFormat = block.charFormat();
        if (QTextList *list = block.textList()) {
            auto found = listIndex.find(list);
            if (found == listIndex.end()) {
                found = listIndex.emplace(list, int(content.lists.size())).first;
                content.lists.push_back(list->format());
            }
            item.list = found->second;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            item.runs.emplace_back(fragment.text(), format);
            if (format.isImageFormat()) {
                const QUrl name(format.toImageFormat().name());
                if (seenImages.insert(name.toString()).second)
                    content.images.emplace_back(name, document.resource(QTextDocument::ImageResource, name));
            }
        }
        return item;
    }

    const QTextDocument &document;
    Content content;
    std::map<const QTextList *, int> listIndex;
    std::set<QString> seenImages;
};

class FloorBuilder
{
public:
    FloorBuilder(const Content &content, QTextDocument &document) : content(content), document(document) {}

    Q_NEVER_INLINE void build()
    {
        for (const auto &image : content.images)
            document.addResource(QTextDocument::ImageResource, image.first, image.second);
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        std::vector<QTextList *> lists(content.lists.size(), nullptr);
        buildItems(content.items, cursor, lists);
        cursor.endEditBlock();
    }

private:
    // The items go in at the cursor, which stands in an empty block.
    void buildItems(const std::vector<Item> &items, QTextCursor &cursor, std::vector<QTextList *> &lists)
    {
        bool fresh = true;
        for (const Item &item : items) {
            if (item.table) {
                buildTable(*item.table, cursor);
                fresh = true;
                continue;
            }
            if (fresh) {
                cursor.setBlockFormat(item.format);
                cursor.setBlockCharFormat(item.charFormat);
            } else {
                cursor.insertBlock(item.format, item.charFormat);
            }
            fresh = false;
            for (const auto &run : item.runs)
                cursor.insertText(run.first, run.second);
            if (item.list >= 0) {
                QTextList *&list = lists[size_t(item.list)];
                if (list)
                    list->add(cursor.block());
                else
                    list = cursor.createList(content.lists[size_t(item.list)]);
            }
        }
    }

    // Rows are added as they end; each cell is built in a document of its own
    // and copied into its cell then.
    void buildTable(const TableContent &table, QTextCursor &cursor)
    {
        QTextTable *built = nullptr;
        size_t next = 0;
        std::vector<const CellContent *> merges;
        for (int row = 0; row < table.rows; ++row) {
            std::vector<std::pair<const CellContent *, std::unique_ptr<QTextDocument>>> cells;
            for (; next < table.cells.size() && table.cells[next].row == row; ++next) {
                const CellContent &cell = table.cells[next];
                auto cellDocument = std::make_unique<QTextDocument>();
                cellDocument->setUndoRedoEnabled(false);
                QTextCursor cellCursor(cellDocument.get());
                std::vector<QTextList *> cellLists(content.lists.size(), nullptr);
                buildItems(cell.items, cellCursor, cellLists);
                cells.emplace_back(&cell, std::move(cellDocument));
                if (cell.rowSpan > 1 || cell.columnSpan > 1)
                    merges.push_back(&cell);
            }
            if (!built) {
                built = cursor.insertTable(1, table.columns, table.format);
                cursor.movePosition(QTextCursor::End);
            } else {
                built->appendRows(1);
            }
            for (const auto &cell : cells) {
                QTextTableCell target = built->cellAt(cell.first->row, cell.first->column);
                target.setFormat(cell.first->format);
                QTextCursor at = target.firstCursorPosition();
                if (!cell.first->items.empty() && !cell.first->items.front().table)
                    at.setBlockFormat(cell.first->items.front().format);
                at.insertFragment(QTextDocumentFragment(cell.second.get()));
            }
            for (auto it = merges.begin(); it != merges.end();) {
                const CellContent &cell = **it;
                if (cell.row + cell.rowSpan - 1 == row) {
                    built->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
                    it = merges.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (built)
            built->setFormat(table.format);
    }

    const Content &content;
    QTextDocument &document;
};

// ---- Measuring

#ifndef VLM_BENCH_HEAP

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int blocksOf(const QTextDocument &document)
{
    return document.blockCount();
}

// Keeps the bare pass from being dropped as work without an effect.
volatile int tokenSink = 0;

struct KindFigures
{
    double readSeconds;
    double floorSeconds;
};

KindFigures measure(const Kind &kind, int megabytes, int rounds, const QString &writeDir)
{
    const QByteArray rtf = kind.generate(megabytes * 1024 * 1024);
    if (!writeDir.isEmpty()) {
        QFile file(QStringLiteral("%1/%2-%3.rtf").arg(writeDir, QLatin1String(kind.name)).arg(megabytes));
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    }
    const double mb = rtf.size() / (1024.0 * 1024.0);
    std::vector<double> reads;
    std::vector<double> floors;
    std::vector<double> bares;
    long memoryGrowth = 0;
    QString verdict;
    QString sameness;
    for (int round = 0; round < rounds; ++round) {
        const double bare = secondsOf([&] { tokenSink = tokenize(rtf); });

        auto document = std::make_unique<QTextDocument>();
        QBuffer buffer;
        buffer.setData(rtf);
        VLMTextRtfReader reader(&buffer);
        bool ok = false;
        const long before = maxResidentKilobytes();
        reads.push_back(secondsOf([&] { ok = reader.read(document.get()); }));
        if (round == 0) {
            memoryGrowth = maxResidentKilobytes() - before;
            verdict = ok ? QStringLiteral("ok") : reader.errorString();
        }

        const Content content = ContentCollector(*document).collect();
        auto floorDocument = std::make_unique<QTextDocument>();
        floorDocument->setUndoRedoEnabled(false);
        FloorBuilder builder(content, *floorDocument);
        const double built = secondsOf([&] { builder.build(); });
        bares.push_back(bare);
        floors.push_back(bare + built);
        if (round == 0) {
            const bool sameText = document->toRawText() == floorDocument->toRawText();
            sameness = QStringLiteral("same text %1, blocks %2 read / %3 floor")
                           .arg(sameText ? QStringLiteral("yes") : QStringLiteral("NO"))
                           .arg(blocksOf(*document))
                           .arg(blocksOf(*floorDocument));
        }
    }
    const double read = median(reads);
    const double floor = median(floors);
    std::printf("%-7s %5.1f MB  read %7.3f s  floor %7.3f s (tokens %.4f)  read/floor %5.2f  %s; %s; peak RSS +%ld KB\n",
                kind.name, mb, read, floor, median(bares), read / floor, qPrintable(verdict), qPrintable(sameness),
                memoryGrowth);
    std::fflush(stdout);
    return {read, floor};
}

#else
// The heap the document holds once read, and the most the reader held beside
// it: its input window, tables, caches and cell documents, measured with the
// reader itself gone.
void measureMemory(const Kind &kind, int megabytes)
{
    const QByteArray rtf = kind.generate(megabytes * 1024 * 1024);
    auto document = std::make_unique<QTextDocument>();
    QBuffer buffer;
    buffer.setData(rtf);
    const long long before = HeapCount::live();
    HeapCount::resetPeak();
    bool ok = false;
    {
        VLMTextRtfReader reader(&buffer);
        ok = reader.read(document.get());
    }
    const long long held = HeapCount::live() - before;
    const long long own = HeapCount::peak() - before - held;
    const double mb = 1024.0 * 1024.0;
    std::printf("%-7s %5.1f MB  document %7.1f MB  reader's own at most %6.1f MB  %s\n", kind.name,
                rtf.size() / mb, held / mb, own / mb, ok ? "ok" : "failed");
    std::fflush(stdout);
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    // Runs without a display and without Qt's messages ("XDG_RUNTIME_DIR not
    // set" as root), so that only the figures are printed.
    prepareQuietStart();
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication application(argc, argv);

    [[maybe_unused]] int rounds = 5;  // the memory benchmark reads once
    std::vector<int> sizes{4, 8};
    std::vector<QByteArray> wanted;
    QString writeDir;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--rounds" && i + 1 < argc) {
            rounds = qMax(1, QByteArray(argv[++i]).toInt());
        } else if (argument == "--sizes" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray &size : QByteArray(argv[++i]).split(','))
                sizes.push_back(qMax(1, size.toInt()));
        } else if (argument == "--write" && i + 1 < argc) {
            writeDir = QString::fromLocal8Bit(argv[++i]);
            QDir().mkpath(writeDir);
        } else {
            wanted.push_back(argument);
        }
    }

    for (const Kind &kind : kinds) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), QByteArray(kind.name)) == wanted.end())
            continue;
        for (const int size : sizes) {
#ifdef VLM_BENCH_HEAP
            measureMemory(kind, size);
#else
            measure(kind, size, rounds, writeDir);
#endif
        }
    }
    return 0;
}
