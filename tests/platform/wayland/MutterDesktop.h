#pragma once

#include "support/EnvironmentChanges.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace cantomelle::test {

// A headless mutter of the test's own, without Xwayland, named as a GNOME session to its
// clients and to the services the session bus starts (the portals). Inside
// scripts/wayland-session, whose buses it shares.
class MutterDesktop {
public:
    MutterDesktop();
    ~MutterDesktop();

    // The program that is not installed, if one is not.
    static std::optional<QString> missing();

    // Starts mutter and points this process (until it goes) and the bus's services at it.
    bool start(int timeoutMs = 30000);
    const QString& failure() const { return m_failure; }
    QProcessEnvironment clientEnvironment() const;
    QString folder() const { return m_folder.path(); }

    // Copies `text` as another client (wl-copy, which serves it from a process of its own).
    bool copy(const QString& text);
    // What a client pasting now gets (wl-paste); nothing when it fails.
    std::optional<QString> pasted();

private:
    QTemporaryDir m_folder;
    QProcess m_mutter;
    QString m_socket;
    QString m_failure;
    EnvironmentChanges m_exported;
};

} // namespace cantomelle::test
