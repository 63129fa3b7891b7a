#pragma once

#include "../platform/wayland/SessionKeyboard.h"
#include "support/EnvironmentChanges.h"

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace cantomelle::test {

// A headless Wayland compositor of the test's own, with Xwayland beside it and one virtual
// keyboard kept open (with no input device the first key is lost and no application says it
// has the focus): a SessionKeyboard on sway, a remote desktop session's on mutter, a fake input client's
// on KWin (a virtual KWin, whose global shortcuts service runs on the session bus). Inside
// scripts/wayland-session, whose buses its clients share.
class WaylandDesktop {
public:
    enum class Compositor { sway, mutter, kwin };

    explicit WaylandDesktop(Compositor compositor);
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // The programs it needs are there; otherwise the first one missing.
    std::optional<QString> missing() const;
    // `toggleCommand` is what the compositor's Control+Alt+D runs (sway only).
    bool start(const QString& toggleCommand, int timeoutMs);
    // What its clients need to find it: the Wayland socket and Xwayland's display.
    void exportTo(QProcessEnvironment& environment) const;
    // Sets the same in this process, for the children it starts, until it goes.
    void exportHere();
    // Minimises the Xwayland windows of the process `pid` and waits until none is shown.
    bool minimiseWindowsOf(qint64 pid, int timeoutMs);
    // Control+Alt+D through the virtual keyboard (sway, KWin).
    bool pressControlAltD(int timeoutMs);
    // Keys pressed together through KWin's fake input: evdev codes, released in reverse.
    bool pressKWinKeys(const QList<int>& codes, int timeoutMs);
    // A left click at that point of the screen through KWin's fake input.
    bool clickKWin(QPoint point, int timeoutMs);
    QString failure() const { return m_failure; }

private:
    bool waitForFile(const QString& path, int timeoutMs);
    bool openRemoteDesktop(int timeoutMs);
    bool startKWin(const QString& displayFile, QProcessEnvironment environment, int timeoutMs);
    // Sends a line to KWin's fake input client and waits for its answer.
    bool askKWinKeys(const QString& line, const QByteArray& answer, int timeoutMs);

    Compositor m_compositor;
    QTemporaryDir m_folder;
    QProcess m_compositorProcess;
    // KWin's fake input client.
    QProcess m_keyboard;
    SessionKeyboard m_swayKeyboard;
    QString m_socket;
    QString m_display;
    // sway's IPC socket, which its own clients find in SWAYSOCK.
    QString m_swaySocket;
    QString m_authority;
    QString m_failure;
    // mutter's remote desktop session, whose devices stand in for the virtual keyboard.
    QString m_remoteSession;
    // The process of mutter's command, which tells its display.
    qint64 m_command = 0;
    EnvironmentChanges m_exported;
};

} // namespace cantomelle::test
