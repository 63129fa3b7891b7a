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
    bool hasX11Display = false;
    Desktop desktop = Desktop::other;

    static LinuxSession probe(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // Why the X11 layers (hot keys, synthetic keys, the frontmost window) cannot work here.
    std::optional<QString> x11Unavailable() const;
};

} // namespace cantomelle
