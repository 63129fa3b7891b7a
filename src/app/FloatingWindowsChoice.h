#pragma once

#include "recordingpanel/FloatingPanelWindow.h"
#include "platform/linux/LinuxSession.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace cantomelle {

// Where the capsule and the edge launcher can float without taking the focus. Qt gives a
// process one window system, so in a Wayland session the whole program goes to Xwayland when
// there is one: measured on sway, KWin and mutter, a Wayland window of the capsule's kind took
// the keyboard focus, and an Xwayland one that bypasses the window manager kept its place and
// left the focus alone.
struct FloatingWindowsChoice {
    FloatingWindows windows = FloatingWindows::managed;
    // Why neither is shown, for the settings.
    std::optional<QString> hiddenReason;
    bool operator==(const FloatingWindowsChoice&) const = default;

    // Before the application object exists: the value for QT_QPA_PLATFORM, when Qt's own
    // choice must change. The list falls back to Wayland when the X display cannot be opened;
    // a platform the person chose is kept.
    static std::optional<QByteArray> platformRequest(
        const LinuxSession& session, const QProcessEnvironment& environment);
    // Once it exists, from the platform Qt opened.
    static FloatingWindowsChoice decide(const LinuxSession& session, const QString& platformName);
};

} // namespace cantomelle
