// The reports of rtfinspect: GNU-style lines, JSON and SARIF.
#ifndef RTFINSPECT_OUTPUT_H
#define RTFINSPECT_OUTPUT_H

#include "inspection.h"

#include <QJsonObject>

// The message for a path the checker would refuse (statuses 1 to 4).
QString pathProblem(int status);

// Lines "FILE:LINE:COLUMN: error: MESSAGE" with the source line and a caret
// under errors, notes and warnings, in input order.
QString textReport(const FileReport &report);

QJsonObject jsonReport(const FileReport &report, bool stats);

// A SARIF 2.1.0 log of all the reports, as one run.
QJsonObject sarifLog(const QVector<FileReport> &reports);

#endif
