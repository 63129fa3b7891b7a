/*
 * Finds a text editor and has it open a document by running two command-line tools. The blocking
 * lookup in openNow lists the installed desktop entries, asks for the default handler of plain
 * text, and tries the resulting candidates in turn until one launches. The coroutine runs that
 * same lookup on a worker. Commands go through a replaceable function, with runProgram as the
 * default.
 */
#include "platform/linux/DesktopTextEditorOpener.h"

#include "platform/linux/TextEditorChoice.h"
#include "runtime/Background.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace cantomelle {

DesktopTextEditorOpener::DesktopTextEditorOpener(RunCommand run, QStringList applicationFolders)
    : m_run(std::move(run)), m_folders(std::move(applicationFolders))
{
}

QCoro::Task<TextEditorOpening> DesktopTextEditorOpener::open(QString path)
{
    // The worker gets copies and builds its own opener from them, so it never touches this object,
    // which may be gone by then.
    auto work = [run = m_run, folders = m_folders, path = std::move(path)] {
        return DesktopTextEditorOpener(run, folders).openNow(path);
    };
    QCoro::Task<TextEditorOpening> opening = runInBackground(std::move(work));
    co_return co_await std::move(opening);
}

TextEditorOpening DesktopTextEditorOpener::openNow(const QString& path) const
{
    const std::vector<DesktopEntry> installed = DesktopEntry::installed(m_folders);
    std::optional<DesktopEntry> plainTextDefault;
    const CommandResult asked = m_run({ QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain") }, true });
    // A failed query is no error: the default stays empty and the candidates come from the
    // installed entries alone.
    if (asked.finished && asked.exitCode == 0) {
        // The answer may list several ids; the first is the default.
        const QString id = QString::fromUtf8(asked.output).split(QLatin1Char(';')).value(0).trimmed();
        const auto found = std::find_if(
            installed.begin(), installed.end(), [&id](const DesktopEntry& entry) { return entry.id == id; });
        if (found != installed.end())
            plainTextDefault = *found;
    }
    const std::vector<DesktopEntry> candidates = textEditorCandidates(plainTextDefault, installed);
    if (candidates.empty())
        return { TextEditorOpening::Outcome::noEditor, {} };
    for (const DesktopEntry& editor : candidates) {
        const CommandResult launched
            = m_run({ QStringLiteral("gio"), { QStringLiteral("launch"), editor.path, path } });
        if (launched.finished && launched.exitCode == 0)
            return { TextEditorOpening::Outcome::opened, editor.name };
    }
    // The list is not empty here, so the first choice can be named in the failure.
    return { TextEditorOpening::Outcome::failed, candidates.front().name };
}

DesktopTextEditorOpener::CommandResult DesktopTextEditorOpener::runProgram(const Command& command)
{
    QProcess child;
    child.setProgram(command.program);
    child.setArguments(command.arguments);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    if (!command.readsOutput)
        child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(int(commandBound.count())))
        return {};
    if (!child.waitForFinished(int(commandBound.count()))) {
        // The wait after the kill lets the child be reaped before its QProcess is destroyed.
        child.kill();
        child.waitForFinished(int(commandBound.count()));
        return {};
    }
    // After a crash the exit code has no meaning, so the result counts as not finished.
    if (child.exitStatus() != QProcess::NormalExit)
        return {};
    return { true, child.exitCode(), child.readAllStandardOutput() };
}

QStringList DesktopTextEditorOpener::standardFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

} // namespace cantomelle
