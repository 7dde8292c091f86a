// How the reader's time and memory grow with each construct of RTF on its
// own. Every construct is generated at N, 2N, 4N and 8N repetitions and read
// into a fresh document; the growth exponent between 2N and 8N tells linear
// work (about 1) from quadratic work (about 2). A construct growing faster
// than N log N is flagged.
//
// usage: bench_scaling [--scale F] [--repeat R] [NAME ...]
//   --scale F   multiplies every construct's N (default 1)
//   --repeat R  reads below a tenth of a second are repeated R times and the
//               fastest counts (default 3)
//   NAME        runs only the constructs whose names contain one of these
//   --list      prints the constructs and what each document holds
#include "rtf/textrtfreader.h"
#include "../app/toolsetup.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTextDocument>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// Names that no earlier read of the process has seen, so that the process's
// font caches answer nothing from an earlier size or round.
int freshNames = 0;

QByteArray document(const QByteArray &body, const QByteArray &tables = QByteArray())
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}" + tables + '\n' + body + "}";
}

// ---- Tables

QByteArray tableRows(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a" + number(i) + "\\cell b\\cell c\\cell\\row\n";
    return document(body + "\\pard after\\par");
}

QByteArray cellsInOneRow(int n)
{
    QByteArray body = "\\trowd";
    for (int i = 1; i <= n; ++i)
        body += "\\cellx" + number(i * 20);
    body += "\\pard\\intbl ";
    for (int i = 0; i < n; ++i)
        body += "c" + number(i) + "\\cell ";
    return document(body + "\\row\\pard after\\par");
}

QByteArray runsInOneCell(int n)
{
    QByteArray body = "\\trowd\\cellx6000\\pard\\intbl ";
    for (int i = 0; i < n; ++i)
        body += (i % 2 ? "\\b " : "\\b0 ") + number(i) + ' ';
    return document(body + "\\cell\\row\\pard after\\par");
}

// Sixteen rows of n cells each.
QByteArray columnsPerRow(int n)
{
    QByteArray row = "\\trowd";
    for (int i = 1; i <= n; ++i)
        row += "\\cellx" + number(i * 20);
    row += "\\pard\\intbl ";
    for (int i = 0; i < n; ++i)
        row += "x\\cell ";
    row += "\\row\n";
    QByteArray body;
    for (int r = 0; r < 16; ++r)
        body += row;
    return document(body + "\\pard after\\par");
}

// Tables of one row each, every one with columns of its own widths.
QByteArray manyTables(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\trowd\\cellx" + number(1000 + i) + "\\cellx" + number(9000 - i) + "\\pard\\intbl a\\cell b\\cell\\row\\pard\\par\n";
    return document(body + "\\pard after\\par");
}

// Every row splits the table at a boundary no row had before.
QByteArray boundaryChanges(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i) {
        body += "\\trowd\\cellx" + number(1000 + i * 7) + "\\cellx9000\\pard\\intbl a\\cell b\\cell\\row\n";
    }
    return document(body + "\\pard after\\par");
}

QByteArray horizontalMerges(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i) {
        body += (i % 2 ? "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000"
                       : "\\trowd\\cellx2000\\clmgf\\cellx4000\\clmrg\\cellx6000");
        body += "\\pard\\intbl a\\cell b\\cell c\\cell\\row\n";
    }
    return document(body + "\\pard after\\par");
}

QByteArray verticalMerges(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i) {
        body += i % 64 == 0 ? "\\trowd\\clvmgf\\cellx2000\\cellx4000" : "\\trowd\\clvmrg\\cellx2000\\cellx4000";
        body += "\\pard\\intbl a\\cell b\\cell\\row\n";
    }
    return document(body + "\\pard after\\par");
}

// Tables nested n deep, each holding the next in its one cell.
// Tables nested n levels deep, each level's content copied into the level
// around it when its row ends. Depth is held to 32 levels and the copying to
// a bound of its own, so sizes start past both: under them a document d
// levels deep does about d * d copies, which the bounds keep constant.
QByteArray tableNesting(int n)
{
    QByteArray body;
    for (int depth = 1; depth <= n; ++depth)
        body += "\\pard\\intbl\\itap" + number(depth) + " level " + number(depth) + ' ';
    for (int depth = n; depth > 1; --depth) {
        body += "\\nestcell{\\*\\nesttableprops\\trowd\\cellx" + number(1000 + depth) + "\\nestrow}{\\nonesttables\\par}"
            + "\\pard\\intbl\\itap" + number(depth - 1) + ' ';
    }
    body += "\\cell\\trowd\\cellx9000\\row\\pard after\\par";
    return document(body);
}

// ---- Groups, fonts, colours, styles

QByteArray groupNesting(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += i % 2 ? "{\\b " : "{\\i ";
    body += "deep";
    body += QByteArray(n, '}');
    return document(body + "\\par");
}

QByteArray manyFonts(int n)
{
    const QByteArray run = number(++freshNames);
    QByteArray fonts = "{\\fonttbl";
    for (int i = 0; i < n; ++i)
        fonts += "{\\f" + number(i) + "\\fswiss Family" + run + 'x' + number(i) + " Sans;}";
    fonts += '}';
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\f" + number(i) + " x";
    return "{\\rtf1\\ansi" + fonts + '\n' + body + "\\par}";
}

// One font whose name grows with n, on n formats of their own.
QByteArray longFontName(int n)
{
    const QByteArray name = QByteArray(n * 64, 'F') + number(++freshNames);
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\f1\\fs" + number(4 + i) + " x";
    return "{\\rtf1\\ansi{\\fonttbl{\\f1\\fswiss " + name + ";}}\n" + body + "\\par}";
}

QByteArray manyColours(int n)
{
    QByteArray table = "{\\colortbl;";
    for (int i = 0; i < n; ++i)
        table += "\\red" + number(i % 256) + "\\green" + number((i / 256) % 256) + "\\blue" + number(i % 7) + ';';
    table += '}';
    QByteArray body;
    for (int i = 1; i <= n; ++i)
        body += "\\cf" + number(i) + " x";
    return document(body + "\\par", table);
}

// Foreground and background colours whose values sum to the same number.
QByteArray colourPairs(int n)
{
    QByteArray table = "{\\colortbl;";
    for (int i = 0; i < 2 * n; ++i)
        table += "\\red0\\green" + number((i / 256) % 256) + "\\blue" + number(i % 256) + ';';
    table += '}';
    QByteArray body;
    for (int i = 1; i <= n; ++i)
        body += "\\cf" + number(i) + "\\cb" + number(2 * n - i) + " x";
    return document(body + "\\par", table);
}

QByteArray manyStyles(int n)
{
    QByteArray sheet = "{\\stylesheet{\\s0 Normal;}";
    for (int i = 1; i <= n; ++i)
        sheet += "{\\s" + number(i) + "\\sbasedon" + number(i - 1) + "\\li" + number(i) + "\\fs" + number(20 + i % 40)
            + " Style " + number(i) + ";}";
    sheet += '}';
    QByteArray body;
    for (int i = 1; i <= n; ++i)
        body += "\\pard\\s" + number(i) + " text\\par\n";
    return document(body, sheet);
}

// ---- Lists

QByteArray listLevel(const QByteArray &text)
{
    return "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00" + text + ";}{\\levelnumbers\\'01;}\\fi-360\\li720}";
}

// n lists of one level each, an override each, a paragraph in each: level
// tables of the same length.
QByteArray manyLists(int n)
{
    QByteArray tables = "{\\*\\listtable";
    for (int i = 1; i <= n; ++i)
        tables += "{\\list\\listtemplateid" + number(i) + listLevel(number(i % 10) + '.') + "\\listid" + number(i) + '}';
    tables += "}{\\*\\listoverridetable";
    for (int i = 1; i <= n; ++i)
        tables += "{\\listoverride\\listid" + number(i) + "\\listoverridecount0\\ls" + number(i) + '}';
    tables += '}';
    QByteArray body;
    for (int i = 1; i <= n; ++i)
        body += "\\pard\\ls" + number(i) + "\\ilvl0 item\\par\n";
    return document(body, tables);
}

// One list of n levels, a paragraph at each of the first 64. (More
// paragraphs in the one list would measure Qt's long list instead.)
QByteArray listLevels(int n)
{
    QByteArray tables = "{\\*\\listtable{\\list\\listtemplateid1";
    for (int i = 0; i < n; ++i)
        tables += listLevel(".");
    tables += "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";
    QByteArray body;
    for (int i = 0; i < 64; ++i)
        body += "\\pard\\ls1\\ilvl" + number(i) + " item\\par\n";
    return document(body, tables);
}

// One list and n overrides of it, a short list for each.
QByteArray listOverrides(int n)
{
    QByteArray tables = "{\\*\\listtable{\\list\\listtemplateid1" + listLevel(".") + "\\listid1}}{\\*\\listoverridetable";
    for (int i = 1; i <= n; ++i)
        tables += "{\\listoverride\\listid1\\listoverridecount0\\ls" + number(i) + '}';
    tables += '}';
    QByteArray body;
    for (int i = 1; i <= n; ++i)
        body += "\\pard\\ls" + number(i) + " one\\par\\pard\\ls" + number(i) + " two\\par\n";
    return document(body, tables);
}

// One level text made of n groups, each adding two characters. The first
// character gives the length of a level text, and U+FFFE keeps it long.
QByteArray levelTextGroups(int n)
{
    QByteArray text = "{\\leveltext\\uc0";
    for (int i = 0; i < n; ++i)
        text += "{\\u-2\\u-2}";
    text += ";}";
    const QByteArray tables = "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0" + text
        + "\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";
    return document("\\pard\\ls1 item\\par", tables);
}

// Known to be quadratic inside Qt (5 and 6 alike): every block added to a QTextList visits
// all its blocks.
QByteArray oneLongList(int n)
{
    const QByteArray tables = "{\\*\\listtable{\\list\\listtemplateid1" + listLevel(".")
        + "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\pard\\ls1 item " + number(i) + "\\par\n";
    return document(body, tables);
}

// ---- Paragraph and character values

QByteArray paragraphValues(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\pard\\li" + number(i) + "\\sb" + number(i % 500) + " p\\par\n";
    return document(body);
}

QByteArray characterValues(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\up" + number(i) + " x";
    return document(body + "\\par");
}

// Tab stops of the same count at new positions.
QByteArray tabStops(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\pard\\tx" + number(100 + i) + "\\tx" + number(20000 - i) + " a\\tab b\\par\n";
    return document(body);
}

// Paragraph properties whose sum of values stays the same.
QByteArray propertySums(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\pard\\ls" + number(i) + "\\outlinelevel" + number(n - i) + " p\\par\n";
    return document(body);
}

// ---- Fields, pictures, notes

QByteArray manyFields(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/" + number(i) + "\"}{\\fldrslt link}} ";
    return document(body + "\\par");
}

// One link target that grows with n up to 4000 characters, on n formats of
// their own.
QByteArray longLinkTarget(int n)
{
    QByteArray body = "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/" + QByteArray(std::min(n * 64, 4000), 'a')
        + "\"}{\\fldrslt ";
    for (int i = 0; i < n; ++i)
        body += "\\fs" + number(4 + i) + " x";
    return document(body + "}}\\par");
}

// An instruction whose n groups each move the closing quote on.
QByteArray nestedFieldGroups(int n)
{
    QByteArray body = "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/";
    for (int i = 0; i < n; ++i)
        body += "{a\"}";
    return document(body + "}{\\fldrslt link}}\\par");
}

QByteArray manyPictures(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(QRgb(0xFF000000u | quint32(i * 2654435761u >> 8))));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        body += "{\\pict\\picw4\\pich4\\pngblip " + png.toHex() + "}\n";
    }
    return document(body + "\\par");
}

QByteArray manyNotes(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} note " + number(i) + "} ";
    return document(body + "\\par");
}

// ---- Text decoding

QByteArray unicodeSkips(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "\\uc" + number(i % 3) + "\\u" + number(0x4E00 + i % 5000) + QByteArray(i % 3, '?') + ' ';
    return document(body + "\\par");
}

QByteArray doubleByteEscapes(int n)
{
    QByteArray body = "\\ansicpg932 ";
    for (int i = 0; i < n; ++i)
        body += "\\'83\\'" + QByteArray::number(0x40 + i % 0x3F, 16);
    return document(body + "\\par");
}

// Binary data, then many small groups that each move the input on.
QByteArray binaryThenGroups(int n)
{
    const int bytes = n * 1024;
    QByteArray body = "{\\*\\vlmblob\\bin" + number(bytes) + ' ' + QByteArray(bytes, 'b') + '}';
    for (int i = 0; i < 2 * n; ++i)
        body += "{x}";
    return document(body + "\\par");
}

struct Construct
{
    const char *name;
    int n;  // the smallest size; 2N, 4N and 8N follow
    QByteArray (*generate)(int);
    const char *note;  // printed beside the result; null for none
};

const char *const qtListNote = "known: inside Qt (5 and 6 alike) every block added to a QTextList visits all its blocks, up to the reader's bound on that work";

const Construct constructs[] = {
    {"table rows", 1000, tableRows, nullptr},
    {"cells in one row", 250, cellsInOneRow, nullptr},
    {"tables", 250, manyTables, nullptr},
    {"runs in one cell", 4000, runsInOneCell, nullptr},
    {"columns per row", 100, columnsPerRow, nullptr},
    {"boundary changes", 2500, boundaryChanges, nullptr},
    {"horizontal merges", 500, horizontalMerges, nullptr},
    {"vertical merges", 500, verticalMerges, nullptr},
    {"table nesting", 256, tableNesting, nullptr},
    {"group nesting", 20000, groupNesting, nullptr},
    {"fonts", 500, manyFonts, nullptr},
    {"long font name", 500, longFontName, nullptr},
    {"colours", 2000, manyColours, nullptr},
    {"colour pairs", 1000, colourPairs, nullptr},
    {"styles", 1000, manyStyles, nullptr},
    {"lists", 300, manyLists, nullptr},
    {"list levels", 500, listLevels, nullptr},
    {"list overrides", 500, listOverrides, nullptr},
    {"level text groups", 10000, levelTextGroups, nullptr},
    {"one long list", 4000, oneLongList, qtListNote},
    {"paragraph values", 2000, paragraphValues, nullptr},
    {"character values", 4000, characterValues, nullptr},
    {"tab stops", 1000, tabStops, nullptr},
    {"property sums", 1000, propertySums, nullptr},
    {"fields", 1000, manyFields, nullptr},
    {"long link target", 500, longLinkTarget, nullptr},
    {"nested field groups", 5000, nestedFieldGroups, nullptr},
    {"pictures", 250, manyPictures, nullptr},
    {"notes", 1000, manyNotes, nullptr},
    {"unicode skips", 20000, unicodeSkips, nullptr},
    {"double-byte escapes", 20000, doubleByteEscapes, nullptr},
    {"binary then groups", 500, binaryThenGroups, nullptr},
};

// ---- Measuring

// Kilobytes from /proc/self/status, or -1.
long statusKilobytes(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// Sets the peak resident set back to the current one; false where the
// kernel does not allow it.
bool resetPeakMemory()
{
    FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

struct Figures
{
    double seconds = 0;
    double peakMegabytes = 0;  // growth of the resident set during the read; negative when unknown
    bool ok = false;
};

Figures readOnce(const QByteArray &rtf)
{
    malloc_trim(0);
    const bool peakKnown = resetPeakMemory();
    const long before = statusKilobytes("VmRSS");
    Figures figures;
    {
        QBuffer buffer;
        buffer.setData(rtf);
        QTextDocument document;
        VLMTextRtfReader reader(&buffer);
        QElapsedTimer timer;
        timer.start();
        figures.ok = reader.read(&document);
        figures.seconds = timer.nsecsElapsed() / 1e9;
    }
    figures.peakMegabytes = peakKnown ? (statusKilobytes("VmHWM") - before) / 1024.0 : -1;
    return figures;
}

// Every round reads a document of its own, generated anew.
Figures measure(QByteArray (*generate)(int), int n, int repeat, qint64 &bytes)
{
    QByteArray rtf = generate(n);
    bytes = rtf.size();
    Figures best = readOnce(rtf);
    for (int i = 1; i < repeat && best.seconds < 0.1; ++i) {
        rtf = generate(n);
        const Figures again = readOnce(rtf);
        best.seconds = std::min(best.seconds, again.seconds);
    }
    return best;
}

double exponent(double small, double large, double ratio)
{
    if (small <= 0 || large <= 0)
        return 0;
    return std::log(large / small) / std::log(ratio);
}

// The growth exponent N log N has from 2N to 8N, plus room for the noise of
// short timings on a busy machine.
double allowedExponent(int n)
{
    const double small = 2.0 * n;
    const double large = 8.0 * n;
    return exponent(small * std::log(small), large * std::log(large), 4.0) + 0.25;
}

bool matches(const Construct &construct, const QStringList &names)
{
    if (names.isEmpty())
        return true;
    for (const QString &name : names) {
        if (QString::fromLatin1(construct.name).contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs without a display and without Qt's messages ("XDG_RUNTIME_DIR not
    // set" as root), so that only the figures are printed.
    prepareQuietStart();
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication application(argc, argv);

    double scale = 1.0;
    int repeat = 3;
    QStringList names;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--scale") && i + 1 < arguments.size()) {
            scale = std::max(0.01, arguments.at(++i).toDouble());
        } else if (argument == QLatin1String("--repeat") && i + 1 < arguments.size()) {
            repeat = std::max(1, arguments.at(++i).toInt());
        } else if (argument == QLatin1String("--list")) {
            for (const Construct &construct : constructs)
                std::printf("%-20s N = %d\n", construct.name, construct.n);
            return 0;
        } else {
            names.append(argument);
        }
    }

    // Fonts, plug-ins and caches of the process are filled before the first
    // measurement.
    readOnce(document("{\\pict\\pngblip 00}x\\par"));

    std::printf("%-20s %7s %9s %9s %9s %9s %6s %9s %6s\n", "construct", "N", "t(N) s", "t(2N) s", "t(4N) s",
                "t(8N) s", "exp", "MB(8N)", "exp");
    bool flagged = false;
    for (const Construct &construct : constructs) {
        if (!matches(construct, names))
            continue;
        const int n = std::max(1, int(construct.n * scale));
        Figures figures[4];
        qint64 bytes = 0;
        for (int step = 0; step < 4; ++step)
            figures[step] = measure(construct.generate, n << step, repeat, bytes);
        const double timeExponent = exponent(figures[1].seconds, figures[3].seconds, 4.0);
        const double memoryExponent = exponent(std::max(figures[1].peakMegabytes, 0.0),
                                               std::max(figures[3].peakMegabytes, 0.0), 4.0);
        // Short runs and small memory are mostly noise: only clear growth counts.
        const bool slow = figures[3].seconds > 0.05 && timeExponent > allowedExponent(n);
        const bool large = figures[3].peakMegabytes > 16.0 && memoryExponent > allowedExponent(n);
        std::printf("%-20s %7d %9.3f %9.3f %9.3f %9.3f %6.2f %9.1f %6.2f  %.1f MB input%s%s%s\n", construct.name, n,
                    figures[0].seconds, figures[1].seconds, figures[2].seconds, figures[3].seconds, timeExponent,
                    figures[3].peakMegabytes, memoryExponent, bytes / (1024.0 * 1024.0),
                    (slow || large) ? (construct.note ? "  (above N log N, " : "  ABOVE N LOG N") : "",
                    (slow || large) && construct.note ? construct.note : "",
                    (slow || large) && construct.note ? ")" : "");
        std::fflush(stdout);
        if ((slow || large) && !construct.note)
            flagged = true;
    }
    return flagged ? 1 : 0;
}
