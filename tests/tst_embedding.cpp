// The reader in a host that made only a QCoreApplication, as a server or a
// command-line tool does: no font system can be asked, so fonts keep the
// names as written, and everything else reads as usual.
#include "rtf/qtcompat.h"
#include "rtf/textrtfreader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Encodes a 3 by 2 picture in memory. QBuffer writes straight into the byte array, which can
// therefore be returned as it is.
QByteArray png()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A one-page PDF with a correct cross-reference table.
QByteArray pdf()
{
    const QByteArray content = "0 0 1 rg 0 0 36 72 re f";
    const QVector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray bytes = "%PDF-1.4\n";
    QVector<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte: the first one is 9, the length of the header line.
        offsets << bytes.size();
        bytes += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = bytes.size();
    // Five entries are the free entry 0 and the four objects; this count and /Size in the trailer
    // must grow with the list of objects. Each entry has to be 20 bytes, ten digits and ten more
    // characters, because a PDF reader finds an entry by its position.
    bytes += "xref\n0 5\n0000000000 65535 f \n";
    for (const int offset : offsets)
        bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return bytes + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

// The document is held by pointer since a QTextDocument cannot be copied, and it is there even
// when ok is false.
struct Read
{
    bool ok = false;
    std::unique_ptr<QTextDocument> document{new QTextDocument};
};

Read read(const QByteArray &rtf)
{
    Read result;
    QBuffer buffer;
    buffer.setData(rtf);
    VLMTextRtfReader reader(&buffer);
    result.ok = reader.read(result.document.get());
    return result;
}

QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // A cursor reports the format of the character before it, hence the 1: text found at 0 is
    // looked up at position 1. Text that is not found gives position 0 and the format there, so
    // the callers compare the document's text first.
    cursor.setPosition(document.toRawText().indexOf(text) + 1);
    return cursor.charFormat();
}

} // namespace

// Reads through the public VLMTextRtfReader and inspects the resulting QTextDocument with cursors
// and block iterators. QTEST_GUILESS_MAIN at the end creates a plain QCoreApplication, and both
// tests depend on that condition; with another main macro they would no longer test a host without
// fonts.
class TestEmbedding : public QObject
{
    Q_OBJECT
private slots:
    void fontsKeepTheirNames_data();
    void fontsKeepTheirNames();
    void everythingElseReads();
};

void TestEmbedding::fontsKeepTheirNames_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("family");

    QTest::newRow("installed family") << QByteArray("\\fswiss Liberation Sans") << "Liberation Sans";
    QTest::newRow("missing family") << QByteArray("\\froman Nonesuch Serif") << "Nonesuch Serif";
    QTest::newRow("PostScript name") << QByteArray("\\fswiss Helvetica-Bold") << "Helvetica-Bold";
    QTest::newRow("renamed elsewhere") << QByteArray("\\fmodern Courier") << "Courier";
}

void TestEmbedding::fontsKeepTheirNames()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, family);
    const Read result = read("{\\rtf1\\ansi{\\fonttbl{\\f0" + entry + ";}}\\f0 plain \\b bold\\b0\\par}");
    QVERIFY(result.ok);
    QCOMPARE(result.document->toPlainText(), QStringLiteral("plain bold\n"));
    QCOMPARE(VLMQtCompat::fontFamily(formatOf(*result.document, QStringLiteral("plain"))), family);
    const QTextCharFormat bold = formatOf(*result.document, QStringLiteral("bold"));
    QCOMPARE(VLMQtCompat::fontFamily(bold), family);
    QCOMPARE(bold.fontWeight(), int(QFont::Bold));
}

void TestEmbedding::everythingElseReads()
{
    // One document with a sample of each feature. The byte e0 is read in code page 1251 as U+0430,
    // and after \f0 with character set 128 the pair 82 a0 is one Shift-JIS character, U+3042.
    // Colour 1 is red because the lone semicolon takes entry 0.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}"
                           "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\li720}\\listid1}}"
                           "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n"
                           "\\'e0 \\f0\\'82\\'a0 \\cf1 red\\cf0\\par"
                           "\\pard\\ls1 item\\par\\pard"
                           "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard"
                           "{\\pict\\pngblip " + png().toHex() + "}{\\*\\quorvelinpdf " + pdf().toHex() + "}"
                           "{\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt link}}\\par}";
    const Read result = read(rtf);
    QVERIFY(result.ok);
    const QString text = result.document->toRawText();
    QVERIFY2(text.startsWith(QStringLiteral(u"\u0430 \u3042 red")), qPrintable(text));
    QCOMPARE(formatOf(*result.document, QStringLiteral("red")).foreground().color(), QColor(Qt::red));

    int lists = 0;
    int tables = 0;
    int images = 0;
    bool link = false;
    // Lists and tables are counted by block, so the one table with its two cells adds 2. Images
    // are counted by fragment, so the PNG and the embedded PDF add one each.
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        lists += block.textList() ? 1 : 0;
        tables += QTextCursor(block).currentTable() ? 1 : 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            images += format.isImageFormat() ? 1 : 0;
            link = link || format.anchorHref() == QLatin1String("http://example.com");
        }
    }
    QCOMPARE(lists, 1);
    QCOMPARE(tables, 2);
    QCOMPARE(images, 2);
    QVERIFY(link);
}

QTEST_GUILESS_MAIN(TestEmbedding)
#include "tst_embedding.moc"
