/*
 * Runs a helper program as a child process and talks to it in lines: commands go to its standard
 * input, replies come back on its standard output. Output gathers in m_output, and takeLine drains
 * it, both for the blocking waits and for callers that poll. start has to succeed before command
 * can get an answer.
 */
#include "support/TextWindowProcess.h"

#include <QElapsedTimer>

namespace cantomelle::test {

TextWindowProcess::TextWindowProcess(const QString& program, const QProcessEnvironment& environment)
{
    m_process.setProgram(program);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

TextWindowProcess::~TextWindowProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        // End of input lets a program that reads until then leave by itself; killing is the
        // fallback after two seconds.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

bool TextWindowProcess::start()
{
    m_process.start();
    return m_process.waitForStarted(30000) && waitForLine("ready", 30000);
}

bool TextWindowProcess::command(const QByteArray& command, const QByteArray& reply)
{
    m_process.write(command + '\n');
    return waitForLine(reply, 20000);
}

bool TextWindowProcess::takeLine(const QByteArray& line)
{
    m_output += m_process.readAllStandardOutput();
    // Lines before the match are dropped for good and later ones stay: awaiting "b" in "a\nb\nc\n"
    // leaves "c\n". A line without its newline waits for the rest.
    for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n')) {
        const QByteArray got = m_output.left(end);
        m_output.remove(0, end + 1);
        if (got == line)
            return true;
    }
    return false;
}

bool TextWindowProcess::waitForLine(const QByteArray& line, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (takeLine(line))
            return true;
        // Gives up early only if this 50 ms wait brought nothing and the process has ended.
        if (!m_process.waitForReadyRead(50) && m_process.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

} // namespace cantomelle::test
