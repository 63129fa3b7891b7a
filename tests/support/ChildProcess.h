#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace cantomelle::test {

// Starts `program` with `arguments` and waits for it to end; answers its wait status, or -1
// when it could not be started.
int runChildProcess(const QByteArray& program, const QList<QByteArray>& arguments);

// A child left running while the test watches its standard output and may SIGKILL it. Spawned,
// not forked, since the test process has threads; killed and reaped when it goes.
class SpawnedChild {
public:
    SpawnedChild() = default;
    ~SpawnedChild();
    SpawnedChild(const SpawnedChild&) = delete;
    SpawnedChild& operator=(const SpawnedChild&) = delete;

    // False when it could not be started; a child still running is killed first.
    bool start(const QByteArray& program, const QList<QByteArray>& arguments);
    // Everything it wrote to its standard output since it started, read without blocking.
    const QByteArray& output();
    // Reaps it once it has ended.
    bool running();
    void kill();
    bool killed() const;
    // Its exit code, or -1 when it did not exit.
    int exitCode() const;

private:
    void stop();

    pid_t m_pid = 0;
    std::optional<int> m_status;
    int m_output = -1;
    QByteArray m_read;
};

// The main of a child made of tests that a test kills: `take` gets the child's own `count`
// arguments, and the one after them names the folder for its temporary files, since a killed
// child never removes them. Then the tests run on a QCoreApplication; 2 for wrong arguments.
// Writes `line` and a line break to the standard output at once, for the watching test.
void announce(const QByteArray& line);

int runChildTests(int argc, char** argv, int count, const std::function<void(const QList<QByteArray>&)>& take);

} // namespace cantomelle::test
