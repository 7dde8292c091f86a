// rtfview: shows an RTF file, opens files dropped on it and pastes RTF.
#include "viewer.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    // The reader resolves fonts against the installed ones, which needs a
    // QGuiApplication at least; a window needs a QApplication anyway.
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rtfview"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Shows Rich Text Format files and pastes RTF from the clipboard."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QCoreApplication::translate("main", "The RTF file to show."),
                                 QStringLiteral("[file]"));
    parser.process(application);

    VLMRtfViewer viewer;
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        viewer.openFile(files.constFirst());
    viewer.show();
    return application.exec();
}
