/*
 * Runs one external program without a shell and reduces its outcome to a yes or no. The child is
 * spawned with its standard streams on /dev/null, watched through a process descriptor until it
 * ends or time runs out, and then reaped. A child that was started is waited for on each path, so
 * none stays behind as a zombie.
 */
#include "updates/ArchiveTool.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace cantomelle {

namespace {

pid_t spawnQuiet(const QString& executable, const QStringList& arguments)
{
    // The argument pointers below borrow these buffers, so the list must be complete before they
    // are taken and must live until the spawn returns.
    std::vector<QByteArray> encoded { QFile::encodeName(executable) };
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& each : encoded)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // The executable must be a path, as posix_spawn does not search PATH. It returns an error
    // number instead of setting errno.
    const int failed = ::posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

// Waits for the child's end or the deadline: a process descriptor becomes readable when it ends.
bool endsWithin(pid_t child, Seconds limit)
{
    // Without a descriptor the child counts as not ended, and the caller kills it at once.
    const int handle = int(::syscall(SYS_pidfd_open, child, 0));
    if (handle < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(limit.count() * 1000));
    bool ended = false;
    while (!ended) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watch { handle, POLLIN, 0 };
        // One wait lasts a minute at most; a timeout or an interrupting signal leaves ended false,
        // and the loop works out the time left again.
        const int ready = ::poll(&watch, 1, int(std::min<qint64>(left.count(), 60'000)));
        if (ready < 0 && errno != EINTR)
            break;
        ended = ready > 0;
    }
    ::close(handle);
    return ended;
}

} // namespace

bool runArchiveTool(const QString& executable, const QStringList& arguments, Seconds limit)
{
    const pid_t child = spawnQuiet(executable, arguments);
    if (child < 0)
        return false;
    const bool ended = endsWithin(child, limit);
    // The child has not been reaped yet, so its number cannot have passed to another process.
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // A child that finishes with status 0 just after the deadline still counts as failed.
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace cantomelle
