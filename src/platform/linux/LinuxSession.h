#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace cantomelle {

// What kind of desktop session this process runs in, probed once by the composition root.
struct LinuxSession {
    // The desktops whose own shortcut settings the program can point to.
    enum class Desktop { other, gnome, kde, sway, hyprland };

    bool wayland = false;
    // DISPLAY is set: an X server, or Xwayland inside a Wayland session.
    bool hasX11Display = false;
    Desktop desktop = Desktop::other;
    // sway's IPC socket (SWAYSOCK), which tells which window has the focus.
    QString swaySocket;

    // A desktop whose compositor offers wlroots' data control and virtual keyboard.
    bool wlroots() const { return desktop == Desktop::sway || desktop == Desktop::hyprland; }

    static LinuxSession probe(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // Why the X11 layers (hot keys, synthetic keys, the frontmost window) cannot work here.
    // Xwayland is no way in: native Wayland applications never see its grabs or its keys.
    std::optional<QString> x11Unavailable() const;
};

// Which of the desktop's services dictation can use in a session, and why the others are out.
// The X11 ones need an X11 session with a display that answers; the accessibility ones (the
// frontmost application and its focused field, reading it and writing into it) work in any
// session whose accessibility bus is on.
struct LinuxSessionServices {
    bool x11 = false;
    bool accessibility = false;
    std::optional<QString> x11Reason;
    std::optional<QString> accessibilityReason;
    // What a person reads about typing into other applications; nothing when it all works.
    // In a Wayland session it says where typing works, whatever the bus: its row says that.
    std::optional<QString> typing;

    static LinuxSessionServices of(const LinuxSession& session, bool x11Connected, bool accessibilityBus);
};

} // namespace cantomelle
