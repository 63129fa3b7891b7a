#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

namespace cantomelle::test {

// The test window (TextWindow.cpp) in its own process.
class TextWindowProcess {
public:
    explicit TextWindowProcess(
        const QString& program, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    ~TextWindowProcess();
    TextWindowProcess(const TextWindowProcess&) = delete;
    TextWindowProcess& operator=(const TextWindowProcess&) = delete;

    // Starts it and waits until its line edit has the focus.
    bool start();
    qint64 pid() const { return m_process.processId(); }
    // Sends a command and waits for the reply line.
    bool command(const QByteArray& command, const QByteArray& reply);
    // True once `line` has come, without waiting: for a test that keeps its loop turning.
    bool takeLine(const QByteArray& line);

private:
    bool waitForLine(const QByteArray& line, int timeoutMs);

    QProcess m_process;
    QByteArray m_output;
};

} // namespace cantomelle::test
