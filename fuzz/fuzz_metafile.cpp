// Feeds arbitrary bytes through the metafile image plug-in: as they come,
// and as the records of a Windows metafile and of an enhanced metafile
// behind headers made here, so that mutations reach the records without
// having to find a header first. Any crash, leak, hang or sanitizer report
// is a bug in the plug-in, or a record it lets through to a library.
#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// Reads as the RTF reader does, first asking the size; a large picture is
// drawn small, which keeps every run short without leaving out any record.
void read(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > 256 * 256)
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    reader.read();
}

QByteArray wmfHeader()
{
    // A placeable box of 100 x 100 units at 96 per inch, then a plain
    // header whose counts the plug-in corrects.
    return QByteArray::fromHex("d7cdc69a000000000000640064006000000000000000"
                               "010009000003000000000000000000000000");
}

QByteArray emfHeader()
{
    QByteArray header(88, '\0');
    char *h = header.data();
    qToLittleEndian<quint32>(1, h);
    qToLittleEndian<quint32>(88, h + 4);
    qToLittleEndian<qint32>(100, h + 16);
    qToLittleEndian<qint32>(100, h + 20);
    qToLittleEndian<qint32>(2540, h + 32);
    qToLittleEndian<qint32>(2540, h + 36);
    memcpy(h + 40, " EMF", 4);
    qToLittleEndian<quint32>(0x10000, h + 44);
    qToLittleEndian<quint16>(64, h + 56);
    qToLittleEndian<qint32>(960, h + 72);
    qToLittleEndian<qint32>(960, h + 76);
    qToLittleEndian<qint32>(254, h + 80);
    qToLittleEndian<qint32>(254, h + 84);
    return header;
}

// A 20-pixel Arial font and the text "x" in it.
QByteArray warmUp()
{
    return wmfHeader()
        + QByteArray::fromHex("0f000000fb02ecff00000000000090010000000000000000417269616c00"
                              "0700000021050100780032000a00");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    // Text needs a GUI application for its fonts. It lives, still
    // reachable, until the process ends, so its platform objects are no leak.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application)
    // Font and plug-in caches are filled once here, outside any input.
    read(warmUp(), "wmf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    read(bytes, "wmf");
    read(bytes, "emf");
    read(wmfHeader() + bytes, "wmf");
    read(emfHeader() + bytes, "emf");
    return 0;
}
