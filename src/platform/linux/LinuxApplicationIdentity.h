#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace cantomelle {

// What the desktop tells about an application's window, for finding the identifier the
// built-in tables use for it.
struct LinuxApplicationIdentity {
    qint64 pid = 0;
    // The desktop-file id without ".desktop", from the window's GTK or KDE hints.
    QString desktopFileID;
    // WM_CLASS: instance and class names.
    QString wmClassInstance;
    QString wmClassName;
};

// Maps a Linux application to the tables' identifier; nothing when it knows none.
using ApplicationIdentifierResolver = std::function<std::optional<QString>(const LinuxApplicationIdentity&)>;

// The fallback: the desktop-file id, else the WM_CLASS class, else nothing.
std::optional<QString> fallbackApplicationIdentifier(const LinuxApplicationIdentity& identity);

} // namespace cantomelle
