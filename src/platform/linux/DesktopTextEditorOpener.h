#pragma once

#include "platform/TextEditorOpener.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <functional>

namespace cantomelle {

// Opens a text document with the desktop's default text editor, asked of `xdg-mime`, or else
// with an installed editor found through its desktop file, launched by `gio launch` with that
// desktop file. Every program runs from an argument list, never through a shell; the lookup
// and the launches run on a worker.
class DesktopTextEditorOpener final : public TextEditorOpener {
public:
    struct Command {
        QString program;
        QStringList arguments;
        // Otherwise its output goes nowhere: a launched editor keeps no pipe of ours.
        bool readsOutput = false;
        bool operator==(const Command&) const = default;
    };
    struct CommandResult {
        // False when the program could not start or ran past its bound (it is then killed).
        bool finished = false;
        int exitCode = -1;
        QByteArray output;
    };
    // Blocking: runs the command and waits for it.
    using RunCommand = std::function<CommandResult(const Command& command)>;

    static constexpr std::chrono::milliseconds commandBound { 5000 };

    explicit DesktopTextEditorOpener(RunCommand run = runProgram, QStringList applicationFolders = standardFolders());

    QCoro::Task<TextEditorOpening> open(QString path) override;
    // The same, blocking, on the calling thread.
    TextEditorOpening openNow(const QString& path) const;

    static CommandResult runProgram(const Command& command);
    // The applications folders of the XDG data folders, the user's first.
    static QStringList standardFolders();

private:
    RunCommand m_run;
    QStringList m_folders;
};

} // namespace cantomelle
