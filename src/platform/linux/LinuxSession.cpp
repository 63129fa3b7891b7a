#include "platform/linux/LinuxSession.h"

namespace cantomelle {

LinuxSession LinuxSession::probe(const QProcessEnvironment& environment)
{
    LinuxSession session;
    session.wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    session.hasX11Display = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    return session;
}

std::optional<QString> LinuxSession::x11Unavailable() const
{
    if (wayland)
        return QStringLiteral("This is a Wayland session: global shortcuts and typing into other applications need "
                              "an X11 session for now. Use the tray icon to record and copy the result.");
    if (!hasX11Display)
        return QStringLiteral("No X11 display is available: global shortcuts and typing into other applications "
                              "do not work. Use the tray icon to record and copy the result.");
    return std::nullopt;
}

} // namespace cantomelle
