#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace cantomelle::test {

// A home of the program's own: HOME with its XDG folders inside, and a runtime folder
// (mode 0700) beside it. Several launches may share one, as one user's launches do.
class AppHome {
public:
    AppHome();

    bool isValid() const;
    QString home() const { return m_home.path(); }
    QString runtimeFolder() const { return m_runtime.path(); }
    QString libraryFile() const;
    QString defaultsFile() const;
    // As a user who put the guided setup off: a first launch's guide would come to the front
    // after the program reports ready.
    void putOffSetup() const;
    QProcessEnvironment environment() const;
    // The sound server its programs use; without one they find none.
    void setSoundServer(const QString& address) { m_soundServer = address; }

private:
    QString m_soundServer;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
};

// The real program, started from the build, on an AppHome. Its standard error is kept, with
// each line marked by its message type, so a test can check that nothing warned. Every wait
// runs the test's event loop, so what the test serves on the bus keeps answering.
class AppProcess {
public:
    explicit AppProcess(const AppHome& home, QStringList arguments = {});
    // Another build of the program.
    AppProcess(const QString& program, const AppHome& home, QStringList arguments);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool start();
    qint64 pid() const { return m_pid; }

    // Waits until a line of standard error contains `fragment`.
    bool waitForLine(const QString& fragment, int timeoutMs);
    // Waits for the one "Launch ready" line.
    bool waitUntilReady(int timeoutMs = 60000) { return waitForLine(QStringLiteral("Launch ready"), timeoutMs); }
    bool waitForExit(int timeoutMs = 30000);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // True once it ended by itself with status 0.
    bool exitedCleanly() const;
    QString exitDescription() const;

    void terminate() { m_process.terminate(); }
    void kill();

    // The lines of standard error so far.
    QStringList lines() const;
    int linesContaining(const QString& fragment) const;
    // Lines that are not the program's own debug or info log lines: warnings, criticals and
    // whatever a library printed.
    QStringList warnings() const;

private:
    void take();

    QProcess m_process;
    qint64 m_pid = 0;
    QByteArray m_error;
};

// The lines as one text, for a failure message.
std::string joined(const QStringList& lines);

} // namespace cantomelle::test
