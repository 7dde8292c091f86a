// What the command-line tools share: the checker's exit statuses, and a
// start that shows no window and says nothing of its own.
#ifndef RTFTOOLS_TOOLSETUP_H
#define RTFTOOLS_TOOLSETUP_H

#include <QLoggingCategory>
#include <QtGlobal>

// The checker's statuses, for a whole run or for one file.
enum CheckStatus {
    Accepted = 0,
    NoPath = 1,
    NoSuchFile = 2,
    NotReadable = 3,
    CannotOpen = 4,
    Rejected = 5,
};

// Called before the application object exists. What Qt, its image decoders
// and the PDF renderer report on the way ("XDG_RUNTIME_DIR not set", "Not a
// JPEG file") goes through Qt's logging, which is switched off before the
// application object says anything; rules given in QT_LOGGING_RULES come
// after these and can bring any of it back. Without a configured platform
// the tool runs offscreen, so it needs no display.
inline void prepareQuietStart()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

#endif
