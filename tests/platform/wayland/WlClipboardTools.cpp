/*
 * Runs wl-copy and wl-paste as child processes, so that the clipboard is written and read by a
 * client other than this process. Each tool gets ten seconds, and a timeout or a non-zero exit
 * code counts as failure.
 */
#include "WlClipboardTools.h"

#include "support/EventLoop.h"

#include <QProcess>
#include <QStandardPaths>

namespace cantomelle::test {

bool copyWithWlCopy(const QProcessEnvironment& environment, const QString& text)
{
    QProcess copying;
    copying.setProcessEnvironment(environment);
    // wl-copy forks the process that serves the text; its output must not hold the pipe open.
    copying.setStandardOutputFile(QProcess::nullDevice());
    copying.setStandardErrorFile(QProcess::nullDevice());
    copying.start(QStandardPaths::findExecutable(QStringLiteral("wl-copy")), { text });
    return copying.waitForFinished(10000) && copying.exitCode() == 0;
}

std::optional<QString> pasteWithWlPaste(const QProcessEnvironment& environment)
{
    QProcess pasting;
    pasting.setProcessEnvironment(environment);
    // wl-paste otherwise appends a newline to text: a copied "abc" would come back as "abc\n" and
    // fail an exact comparison.
    pasting.start(QStandardPaths::findExecutable(QStringLiteral("wl-paste")), { QStringLiteral("--no-newline") });
    if (!processEventsUntil([&] { return pasting.state() == QProcess::NotRunning; }, 10000) || pasting.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(pasting.readAllStandardOutput());
}

} // namespace cantomelle::test
