#include "support/ChildProcess.h"

#include "support/Warnings.h"

#include <QCoreApplication>

#include <gmock/gmock.h>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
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
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

int runChildTests(int argc, char** argv, int count, const std::function<void(const QList<QByteArray>&)>& take)
{
    ::testing::InitGoogleMock(&argc, argv);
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

} // namespace cantomelle::test
