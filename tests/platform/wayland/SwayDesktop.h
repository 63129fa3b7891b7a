#pragma once

#include "SessionKeyboard.h"
#include "support/EnvironmentChanges.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace cantomelle::test {

// A headless sway of the test's own, with one virtual keyboard kept open for the whole test
// (without an input device the first injected key is lost), and the person's clipboard
// through wl-clipboard. Runs as the user scripts/wayland-session runs the test as.
class SwayDesktop {
public:
    SwayDesktop();
    ~SwayDesktop();

    // The program that is not installed, if one is not.
    static std::optional<QString> missing();

    // Starts sway and points this process at it, as a program of its session, until it goes.
    bool start(int timeoutMs = 30000);
    const QString& failure() const { return m_failure; }
    QProcessEnvironment clientEnvironment() const;
    QString folder() const { return m_folder.path(); }

    // The app id of the window with the keyboard focus, from sway's own socket.
    std::optional<QString> focusedAppId();

    // Copies `text` as another client (wl-copy, which serves it from a process of its own).
    bool copy(const QString& text);
    // What a client pasting now gets (wl-paste); nothing when it fails.
    std::optional<QString> pasted();

private:
    QTemporaryDir m_folder;
    QProcess m_sway;
    SessionKeyboard m_keyboard;
    QString m_socket;
    QString m_failure;
    EnvironmentChanges m_exported;
};

} // namespace cantomelle::test
