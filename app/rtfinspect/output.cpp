/*
 * Turns the findings about inspected files into three forms: plain text with excerpts and carets,
 * a JSON object for one file, and a single SARIF log for several. Each form starts from a
 * FileReport and first checks whether its status says that the file could not be read at all; text
 * and SARIF then report that problem alone, while JSON adds it to the errors and still writes the
 * remaining fields. The helpers for positions, URIs and rule texts keep the details alike between
 * the forms. Nothing is printed or saved here: the functions return their result and leave output
 * to the caller.
 */
#include "output.h"

#include <rtf/rtfreaderversion.h>

#include <QDir>
#include <QJsonArray>
#include <QUrl>

#include <algorithm>

namespace {

QString place(const QString &file, const VLMRtfErrorPosition &at)
{
    return QStringLiteral("%1:%2:%3").arg(file).arg(at.line).arg(at.column);
}

// The caret under the column of an excerpt; tabs stay tabs so that it lines
// up however the terminal sets them.
QString caretLine(const QString &excerpt, int column)
{
    // Columns count from 1. For "a<tab>bc" and column 3 the loop emits a space and a tab, which
    // puts the caret under the b. Column 1 or less gives a bare caret, and a column beyond the
    // excerpt leaves the caret right after its last character.
    QString line;
    for (int i = 0; i < column - 1 && i < excerpt.size(); ++i)
        line += excerpt.at(i) == QLatin1Char('\t') ? QLatin1Char('\t') : QLatin1Char(' ');
    return line + QLatin1Char('^');
}

// The same three keys serve a finding itself and its opening brace, so a consumer can read both in
// one way.
QJsonObject positionObject(const VLMRtfErrorPosition &at)
{
    return QJsonObject{{QStringLiteral("offset"), double(at.offset)},
                       {QStringLiteral("line"), at.line},
                       {QStringLiteral("column"), at.column}};
}

// The position's keys lie at the top level of the finding, next to rule and message. "count" is
// written from 2 upwards, so a missing count stands for a finding that was not repeated, and
// "openBrace" appears only when the position of that brace is known.
QJsonObject findingObject(const Finding &finding)
{
    QJsonObject object = positionObject(finding.position);
    object.insert(QStringLiteral("rule"), finding.rule);
    object.insert(QStringLiteral("message"), finding.message);
    if (finding.count > 1)
        object.insert(QStringLiteral("count"), finding.count);
    if (finding.hasOpenBrace)
        object.insert(QStringLiteral("openBrace"), positionObject(finding.openBrace));
    return object;
}

// A rule without an entry is described by its own id, so a new rule still yields a usable SARIF
// description before a text is added here. The table is built on the first call.
QString ruleDescription(const QString &rule)
{
    static const QHash<QString, QString> descriptions{
        {QStringLiteral("unmatched-open-brace"), QStringLiteral("A group is never closed.")},
        {QStringLiteral("unmatched-close-brace"), QStringLiteral("A closing brace matches no open group.")},
        {QStringLiteral("invalid-sdata-character"), QStringLiteral("Invalid character in #SDATA.")},
        {QStringLiteral("invalid-table"), QStringLiteral("Invalid table.")},
        {QStringLiteral("assertion-error"), QStringLiteral("Internal inconsistency of the reader.")},
        {QStringLiteral("unexpected-end-of-file"), QStringLiteral("The input ends inside a control word.")},
        {QStringLiteral("invalid-control-word"), QStringLiteral("A control word is too long or cut off.")},
        {QStringLiteral("invalid-parameter"), QStringLiteral("A control word's parameter is invalid.")},
        {QStringLiteral("cannot-open-device"), QStringLiteral("The input cannot be opened.")},
        {QStringLiteral("path-problem"), QStringLiteral("The file is missing, unreadable or cannot be opened.")},
        {QStringLiteral("picture-not-decoded"), QStringLiteral("A picture could not be decoded.")},
        {QStringLiteral("unknown-control-word"), QStringLiteral("A control word the reader does not know.")},
        {QStringLiteral("plain-text-input"), QStringLiteral("The input is not RTF and was read as plain text.")},
        {QStringLiteral("bytes-after-end"), QStringLiteral("Input after the brace that closes the document.")},
        {QStringLiteral("font-substituted"), QStringLiteral("A font is not installed and another one is used.")},
        {QStringLiteral("code-page-unavailable"), QStringLiteral("A code page this build cannot decode.")},
        {QStringLiteral("limit-reached"), QStringLiteral("A bound of the reader cut something short.")},
        {QStringLiteral("invalid-character-removed"), QStringLiteral("Invalid characters were removed.")},
    };
    return descriptions.value(rule, rule);
}

// An absolute path becomes a file URL, a relative one stays a relative reference: "my docs/a.rtf"
// gives "my%20docs/a.rtf". Native separators are turned into slashes before encoding, and slashes
// are exempt from it, so the path keeps its structure.
QString artifactUri(const QString &file)
{
    if (QDir::isAbsolutePath(file))
        return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    return QString::fromLatin1(QUrl::toPercentEncoding(QDir::fromNativeSeparators(file), "/"));
}

} // namespace

// Any status outside the four path problems gives an empty string. The callers here test the range
// first, so a new status inside that range also needs a case, or its message would be empty.
QString pathProblem(int status)
{
    switch (status) {
    case NoPath:
        return QStringLiteral("no file named");
    case NoSuchFile:
        return QStringLiteral("no such file");
    case NotReadable:
        return QStringLiteral("file not readable");
    case CannotOpen:
        return QStringLiteral("file cannot be opened");
    default:
        return QString();
    }
}

QString textReport(const FileReport &report)
{
    QString out;
    // A test by range: it relies on NoPath being the lowest and CannotOpen the highest of the path
    // statuses, with no other status between them. jsonReport() and sarifLog() use the same test,
    // so the three change together.
    if (report.status >= NoPath && report.status <= CannotOpen)
        return QStringLiteral("%1: error: %2\n").arg(report.file, pathProblem(report.status));
    // One finding with its finished text, which may run over several lines. Excerpt, caret and
    // note therefore move with their error when sorted.
    struct Line
    {
        qint64 offset;
        QString text;
    };
    std::vector<Line> lines;
    for (const Finding &error : report.errors) {
        // Both strings go in with one arg() call, so a "%2" that is part of the file name or the
        // message is not taken for a placeholder.
        QString text = QStringLiteral("%1: error: %2\n").arg(place(report.file, error.position), error.message);
        if (!error.excerpt.isEmpty())
            text += error.excerpt + QLatin1Char('\n') + caretLine(error.excerpt, error.excerptColumn) + QLatin1Char('\n');
        // The note shows the brace's own position but stays directly below its error instead of
        // being sorted by that position.
        if (error.hasOpenBrace) {
            text += QStringLiteral("%1: note: the group opened here is never closed\n")
                        .arg(place(report.file, error.openBrace));
        }
        lines.push_back({error.position.offset, text});
    }
    for (const Finding &warning : report.warnings) {
        lines.push_back({warning.position.offset,
                         QStringLiteral("%1: warning: %2\n").arg(place(report.file, warning.position), warning.message)});
    }
    // Merges errors and warnings into the order of the input. Stability matters at equal offsets,
    // where errors come first because they were added first: a warning at 12, an error at 40 and a
    // warning at 40 are printed in just that order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.offset < b.offset; });
    for (const Line &line : lines)
        out += line.text;
    // A failure to write output has no position in the input, so it names the file alone and
    // follows the sorted findings.
    if (!report.outputError.isEmpty())
        out += QStringLiteral("%1: error: %2\n").arg(report.file, report.outputError);
    return out;
}

// Unlike the text form, this keeps errors and warnings in separate arrays and in the order of the
// report, without sorting by offset.
QJsonObject jsonReport(const FileReport &report, bool stats)
{
    QJsonArray errors;
    QJsonArray warnings;
    if (report.status >= NoPath && report.status <= CannotOpen) {
        // Has the same keys as other findings, with an offset of -1 and line and column 0 to say
        // that there is no place in the file. There is no early return, so the counts and the
        // other fields are still written.
        errors << QJsonObject{{QStringLiteral("rule"), QStringLiteral("path-problem")},
                              {QStringLiteral("message"), pathProblem(report.status)},
                              {QStringLiteral("offset"), -1},
                              {QStringLiteral("line"), 0},
                              {QStringLiteral("column"), 0}};
    }
    for (const Finding &error : report.errors)
        errors << findingObject(error);
    for (const Finding &warning : report.warnings)
        warnings << findingObject(warning);
    const DocumentCounts &c = report.counts;
    QJsonObject object{{QStringLiteral("file"), report.file},
                       {QStringLiteral("status"), report.status},
                       {QStringLiteral("errors"), errors},
                       {QStringLiteral("warnings"), warnings},
                       {QStringLiteral("counts"), QJsonObject{{QStringLiteral("blocks"), c.blocks},
                                                              {QStringLiteral("characters"), c.characters},
                                                              {QStringLiteral("tables"), c.tables},
                                                              {QStringLiteral("lists"), c.lists},
                                                              {QStringLiteral("images"), c.images},
                                                              {QStringLiteral("links"), c.links},
                                                              {QStringLiteral("notes"), c.notes}}},
                       {QStringLiteral("bytes"), double(report.bytes)},
                       {QStringLiteral("readMs"), report.readMs}};
    // From here on the keys are optional: each is left out when there is nothing to tell, so a
    // consumer has to test for its presence. The peak memory is written on request, even if it is
    // 0.
    if (!report.written.isEmpty())
        object.insert(QStringLiteral("written"), QJsonArray::fromStringList(report.written));
    if (!report.outputError.isEmpty())
        object.insert(QStringLiteral("outputError"), report.outputError);
    if (stats)
        object.insert(QStringLiteral("peakRssKb"), double(report.peakRssKb));
    return object;
}

// Puts the findings of all reports into one run. Rules are collected while results are made, so
// the rule objects and the driver can only be built after the loop over the reports.
QJsonObject sarifLog(const QVector<FileReport> &reports)
{
    QStringList rules;
    QJsonArray results;
    // Returns the position of a rule in the list and appends it on first use. Results for
    // invalid-table, font-substituted and invalid-table again get 0, 1 and 0.
    auto ruleIndex = [&rules](const QString &rule) {
        int index = rules.indexOf(rule);
        if (index < 0) {
            index = rules.size();
            rules << rule;
        }
        return index;
    };
    auto location = [](const QString &file, const VLMRtfErrorPosition *at) {
        QJsonObject physical{{QStringLiteral("artifactLocation"), QJsonObject{{QStringLiteral("uri"), artifactUri(file)}}}};
        if (at && at->line >= 1 && at->column >= 1 && at->offset >= 0) {
            physical.insert(QStringLiteral("region"), QJsonObject{{QStringLiteral("startLine"), at->line},
                                                                  {QStringLiteral("startColumn"), at->column},
                                                                  {QStringLiteral("byteOffset"), double(at->offset)}});
        }
        return QJsonObject{{QStringLiteral("physicalLocation"), physical}};
    };
    auto result = [&](const QString &rule, const QString &level, const QString &message, const QString &file,
                      const VLMRtfErrorPosition *at) {
        return QJsonObject{{QStringLiteral("ruleId"), rule},
                           {QStringLiteral("ruleIndex"), ruleIndex(rule)},
                           {QStringLiteral("level"), level},
                           {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), message}}},
                           {QStringLiteral("locations"), QJsonArray{location(file, at)}}};
    };
    for (const FileReport &report : reports) {
        // No position exists for a file that was not read, hence the null pointer. The rest of its
        // report is skipped.
        if (report.status >= NoPath && report.status <= CannotOpen) {
            results << result(QStringLiteral("path-problem"), QStringLiteral("error"), pathProblem(report.status),
                              report.file, nullptr);
            continue;
        }
        for (const Finding &error : report.errors) {
            QJsonObject item = result(error.rule, QStringLiteral("error"), error.message, report.file, &error.position);
            // The error points to where the problem was noticed, and the related location leads
            // back to the brace that opened the group.
            if (error.hasOpenBrace) {
                QJsonObject related = location(report.file, &error.openBrace);
                related.insert(QStringLiteral("message"),
                               QJsonObject{{QStringLiteral("text"), QStringLiteral("the group opened here is never closed")}});
                item.insert(QStringLiteral("relatedLocations"), QJsonArray{related});
            }
            results << item;
        }
        for (const Finding &warning : report.warnings)
            results << result(warning.rule, QStringLiteral("warning"), warning.message, report.file, &warning.position);
    }
    QJsonArray ruleObjects;
    // The order must stay that of the list, because each result's ruleIndex is an index into this
    // array. Sorting or filtering here would make results point to the wrong rule.
    for (const QString &rule : qAsConst(rules)) {
        ruleObjects << QJsonObject{{QStringLiteral("id"), rule},
                                   {QStringLiteral("shortDescription"), QJsonObject{{QStringLiteral("text"), ruleDescription(rule)}}}};
    }
    // QStringLiteral needs a literal, so the version macro has to expand to a quoted string.
    const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("rtfinspect")},
                             {QStringLiteral("version"), QStringLiteral(RTFREADER_VERSION_STRING)},
                             {QStringLiteral("rules"), ruleObjects}};
    const QJsonObject run{{QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
                          {QStringLiteral("results"), results}};
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("2.1.0")},
                       {QStringLiteral("$schema"), QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json")},
                       {QStringLiteral("runs"), QJsonArray{run}}};
}
