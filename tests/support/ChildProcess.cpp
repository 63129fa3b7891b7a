/*
 * Runs other programs for a test, either to their end or in the background, where the test can
 * read their output and kill them. A SpawnedChild goes from start through output and running to a
 * wait status, which is kept once the child is reaped and from which killed and exitCode answer.
 * On the child's side, runChildTests takes the arguments and announce writes the lines that the
 * parent reads through the pipe.
 */
#include "support/ChildProcess.h"

#include "support/Warnings.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cantomelle::test {

int runChildProcess(const QByteArray& program, const QList<QByteArray>& arguments)
{
    std::vector<char*> argv { const_cast<char*>(program.constData()) };
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; leaving then would return status 0, which reads as exit
    // code 0, while the child still runs.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

void announce(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

int runChildTests(int argc, char** argv, int count, const std::function<void(const QList<QByteArray>&)>& take)
{
    ::testing::InitGoogleMock(&argc, argv);
    // The program name, `count` arguments and the folder: with count 2, argc must be 4, argv[1]
    // and argv[2] go to `take` and argv[3] becomes TMPDIR. Checked after InitGoogleMock has taken
    // its own flags out of argc.
    if (argc != count + 2)
        return 2;
    QList<QByteArray> arguments;
    for (int i = 1; i <= count; ++i)
        arguments << QByteArray(argv[i]);
    qputenv("TMPDIR", argv[count + 1]);
    take(arguments);
    QCoreApplication app(argc, argv);
    installWarningHandler();
    return RUN_ALL_TESTS();
}

SpawnedChild::~SpawnedChild()
{
    stop();
}

bool SpawnedChild::start(const QByteArray& program, const QList<QByteArray>& arguments)
{
    // Needs the old pid and status, so it comes before they are reset.
    stop();
    m_pid = 0;
    m_status.reset();
    m_read.clear();
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    m_output = pipe[0];
    ::fcntl(m_output, F_SETFL, O_NONBLOCK);
    std::vector<char*> argv { const_cast<char*>(program.constData()) };
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    const int spawned = ::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    return spawned == 0;
}

const QByteArray& SpawnedChild::output()
{
    char buffer[512];
    ssize_t got = 0;
    // The read end is O_NONBLOCK, so an empty pipe gives -1 and ends the loop, as does 0 at end of
    // file.
    while (m_output >= 0 && (got = ::read(m_output, buffer, sizeof buffer)) > 0)
        m_read.append(buffer, qsizetype(got));
    return m_read;
}

bool SpawnedChild::running()
{
    // Once reaped, the pid may belong to another process, so a stored status ends all waiting and
    // signalling.
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) { }
    if (reaped != m_pid)
        return true;
    m_status = status;
    return false;
}

void SpawnedChild::kill()
{
    if (running())
        ::kill(m_pid, SIGKILL);
}

bool SpawnedChild::killed() const
{
    return m_status && WIFSIGNALED(*m_status) && WTERMSIG(*m_status) == SIGKILL;
}

int SpawnedChild::exitCode() const
{
    return m_status && WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -1;
}

void SpawnedChild::stop()
{
    if (running()) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_status = status;
    }
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
}

} // namespace cantomelle::test
