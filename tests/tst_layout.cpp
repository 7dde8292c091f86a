// The shape of the reader's sources: headers that include each other,
// directly or through others, tie their parts together for good, and a
// document written from more than one place loses the rule that a pending
// block goes in before anything else touches the document.
#include "rtftest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString rtfDir = QStringLiteral(RTF_SOURCE_DIR "/rtf");

QStringList sourcesUnder(const QString &dir, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(dir, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir::cleanPath(it.next()));
    files.sort();
    return files;
}

QString contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The project's own headers a file includes, as clean absolute paths.
QStringList includedHeaders(const QString &path)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList headers;
    const QString dir = QFileInfo(path).absolutePath();
    QRegularExpressionMatchIterator it = include.globalMatch(contentsOf(path));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        for (const QString &base : {dir, QStringLiteral(RTF_SOURCE_DIR)}) {
            const QString candidate = QDir::cleanPath(base + QLatin1Char('/') + name);
            if (QFileInfo::exists(candidate)) {
                headers.append(candidate);
                break;
            }
        }
    }
    return headers;
}

// A path of includes that leads from a header back to itself, or empty.
QStringList findCycle(const QString &header, QHash<QString, int> &state, QStringList &path)
{
    state[header] = 1;
    path.append(header);
    for (const QString &next : includedHeaders(header)) {
        if (state.value(next) == 1)
            return path.mid(path.indexOf(next)) << next;
        if (state.value(next) == 0) {
            const QStringList cycle = findCycle(next, state, path);
            if (!cycle.isEmpty())
                return cycle;
        }
    }
    path.removeLast();
    state[header] = 2;
    return QStringList();
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    void headersFormNoCycle();
    void partsDoNotReachIntoTheReader();
    void onlyTheWriterWritesDocuments();
};

void TestLayout::headersFormNoCycle()
{
    const QStringList headers = sourcesUnder(rtfDir, {QStringLiteral("*.h")});
    QVERIFY(headers.size() > 10);
    QHash<QString, int> state;
    for (const QString &header : headers) {
        if (state.value(header) != 0)
            continue;
        QStringList path;
        const QStringList cycle = findCycle(header, state, path);
        QVERIFY2(cycle.isEmpty(), qPrintable(cycle.join(QStringLiteral(" -> "))));
    }
}

// The parts under format/, table/ and objects/ get what they may use through
// their contexts; the reader's private header is the container's alone.
void TestLayout::partsDoNotReachIntoTheReader()
{
    for (const QString &sub : {QStringLiteral("format"), QStringLiteral("table"), QStringLiteral("objects")}) {
        for (const QString &file : sourcesUnder(rtfDir + QLatin1Char('/') + sub, {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
            for (const QString &header : includedHeaders(file))
                QVERIFY2(!header.endsWith(QLatin1String("/textrtfreader_p.h")), qPrintable(file));
        }
    }
}

void TestLayout::onlyTheWriterWritesDocuments()
{
    static const QRegularExpression insertion(
        QStringLiteral("(?<!writer\\.)(?<!writer->)\\b(insertText|insertBlock|insertImage|insertTable|insertFragment|insertHtml|insertList|"
                       "createList|setBlockFormat|setBlockCharFormat|mergeBlockFormat|addResource)\\s*\\("));
    int writers = 0;
    for (const QString &file : sourcesUnder(rtfDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        const QString text = contentsOf(file);
        if (file.endsWith(QLatin1String("/documentwriter.cpp")) || file.endsWith(QLatin1String("/documentwriter.h"))) {
            writers += text.contains(insertion) ? 1 : 0;
            continue;
        }
        // Copying a cell's pictures between documents, and the list level the
        // text engine keeps on a block, are helpers only the writer calls.
        if (file.endsWith(QLatin1String("/objects/pictures.cpp")) || file.endsWith(QLatin1String("/textlistlevel.cpp")))
            continue;
        const QRegularExpressionMatch found = insertion.match(text);
        QVERIFY2(!found.hasMatch(), qPrintable(file + QLatin1String(": ") + found.captured(0)));
    }
    QCOMPARE(writers, 2);
}

VLM_RTF_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
