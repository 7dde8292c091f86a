// Feeds arbitrary bytes through the reader; any crash, leak, hang or
// sanitizer report is a bug in the reader.
#include "rtf/textrtfreader.h"

#include <QApplication>
#include <QBuffer>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static const char warmUp[] = "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\b x\\par}";

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    // The reader needs a GUI application for fonts and images. It lives, still
    // reachable, until the process ends, so its platform objects are no leak.
    static QApplication *application = new QApplication(*argc, *argv);
    Q_UNUSED(application)
    // Font and plug-in caches are filled once here, outside any input, so
    // their process-lifetime memory is not taken for a leak of one input.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(warmUp), sizeof(warmUp) - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), int(size));
    buffer.open(QIODevice::ReadOnly);
    QTextDocument document;
    VLMTextRtfReader reader(&buffer);
    const bool removeInvalidChars = size % 2 == 1;
    if (!reader.read(&document, removeInvalidChars))
        reader.errorString();
    return 0;
}
