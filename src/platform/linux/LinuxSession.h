#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace cantomelle {

// What kind of desktop session this process runs in, probed once by the composition root.
struct LinuxSession {
    bool wayland = false;
    bool hasX11Display = false;

    static LinuxSession probe(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // Why the X11 layers (hot keys, synthetic keys, the frontmost window) cannot work here.
    std::optional<QString> x11Unavailable() const;
};

} // namespace cantomelle
