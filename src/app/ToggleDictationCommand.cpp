/*
 * Builds the shell command line, choosing between the bare program name and a path that the shell
 * reads as one word.
 */
#include "app/ToggleDictationCommand.h"

#include <QRegularExpression>

namespace cantomelle {

namespace {

QString shellQuoted(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    // Closes the quote, adds an escaped one and opens it again: /opt/it's becomes '/opt/it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString toggleDictationCommand(const QString& programPath, const QString& onPath)
{
    const QString program
        = !onPath.isEmpty() && onPath == programPath ? QStringLiteral("cantomelle") : shellQuoted(programPath);
    return program + QStringLiteral(" --toggle-dictation");
}

} // namespace cantomelle
