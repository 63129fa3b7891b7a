#pragma once

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cantomelle::test {

// These tests run inside scripts/x11-session, which starts a display and the buses.
#define CANTOMELLE_REQUIRE_X11()                                                                   \
    do {                                                                                           \
        if (const QByteArray why = qgetenv("CANTOMELLE_X11_UNAVAILABLE"); !why.isEmpty())          \
            GTEST_SKIP() << "no X server could be started here: " << why.constData();              \
        if (qgetenv("DISPLAY").isEmpty())                                                          \
            GTEST_SKIP() << "no X server could be started here: run through scripts/x11-session";  \
    } while (false)

// Runs the event loop until `done` holds or `timeoutMs` passed: the other side is another
// process or the X server, so this is real time.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// The test window of tests/support in its own process.
class TextWindowProcess {
public:
    TextWindowProcess();
    ~TextWindowProcess();

    bool start();
    qint64 pid() const { return m_process.processId(); }
    // Sends a command and waits for the reply line.
    bool command(const QByteArray& command, const QByteArray& reply);

private:
    bool waitForLine(const QByteArray& line, int timeoutMs);

    QProcess m_process;
    QByteArray m_output;
};

} // namespace cantomelle::test
