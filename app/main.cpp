// rtfcheck: reads one RTF file and reports whether the reader accepts it.
#include "rtf/textrtfreader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextDocument>
#include <QtPlugin>

#include <iostream>

// Windows and enhanced metafile pictures, which Qt cannot decode itself.
Q_IMPORT_PLUGIN(VLMMetafilePlugin)

namespace {

enum ExitStatus {
    Accepted = 0,
    NoPath = 1,
    NoSuchFile = 2,
    NotReadable = 3,
    CannotOpen = 4,
    Rejected = 5,
};

const QString removeInvalidCharSwitch = QStringLiteral("--removeinvalidchar");

int check(const QString &path)
{
    if (path.isEmpty())
        return NoPath;
    if (!QFile::exists(path))
        return NoSuchFile;
    if (!QFileInfo(path).isReadable())
        return NotReadable;
    QFile file(path);
    // No text mode: line ends must reach the reader untranslated.
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;

    VLMTextRtfReader reader(&file);
    QTextDocument document;
    const bool removeInvalidChars = QCoreApplication::arguments().contains(removeInvalidCharSwitch);
    const bool ok = reader.read(&document, removeInvalidChars);
    if (ok)
        std::cout << "Success";
    else
        std::cout << "RTF Error: " << reader.errorString().toUtf8().constData();
    file.close();
    return ok ? Accepted : Rejected;
}

} // namespace

int main(int argc, char *argv[])
{
    // The checker prints its verdict and nothing else: what Qt, its image
    // decoders and the PDF renderer report on the way ("XDG_RUNTIME_DIR not
    // set", "Not a JPEG file") goes through Qt's logging, which is switched
    // off, before the application object says anything. Rules given in
    // QT_LOGGING_RULES come after these and can bring any of it back.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
    // The checker never shows a window: without a configured platform it
    // runs offscreen, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    return check(arguments.size() >= 2 ? arguments.at(1) : QString());
}
