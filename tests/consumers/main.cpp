// A program using the installed reader: reads the RTF file named on the
// command line and prints its text.
#include <rtf/rtfreaderversion.h>
#include <rtf/textrtfreader.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    VLMTextRtfReader reader(&file);
    QTextDocument document;
    const bool ok = reader.read(&document);
    std::printf("%s %s\n", RTFREADER_VERSION_STRING, document.toPlainText().toUtf8().constData());
    return ok ? 0 : 1;
}
