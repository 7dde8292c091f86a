// rtfcheck: reads one RTF file and reports whether the reader accepts it.
#include "rtf/textrtfreader.h"
#include "toolsetup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QtPlugin>

#include <iostream>

// Windows and enhanced metafile pictures, which Qt cannot decode itself.
Q_IMPORT_PLUGIN(VLMMetafilePlugin)

namespace {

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
    // The checker prints its verdict and nothing else.
    prepareQuietStart();
    QApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    return check(arguments.size() >= 2 ? arguments.at(1) : QString());
}
