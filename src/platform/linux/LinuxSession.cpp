#include "platform/linux/LinuxSession.h"

namespace cantomelle {

namespace {

// XDG_CURRENT_DESKTOP is a list ("ubuntu:GNOME"); a compositor started by hand may set none,
// and then its own socket variable tells.
LinuxSession::Desktop desktopOf(const QProcessEnvironment& environment)
{
    const QStringList names = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'));
    for (const QString& name : names) {
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return LinuxSession::Desktop::gnome;
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return LinuxSession::Desktop::kde;
        if (name.compare(QLatin1String("sway"), Qt::CaseInsensitive) == 0)
            return LinuxSession::Desktop::sway;
        if (name.compare(QLatin1String("Hyprland"), Qt::CaseInsensitive) == 0)
            return LinuxSession::Desktop::hyprland;
    }
    if (environment.contains(QStringLiteral("SWAYSOCK")))
        return LinuxSession::Desktop::sway;
    if (environment.contains(QStringLiteral("HYPRLAND_INSTANCE_SIGNATURE")))
        return LinuxSession::Desktop::hyprland;
    return LinuxSession::Desktop::other;
}

} // namespace

LinuxSession LinuxSession::probe(const QProcessEnvironment& environment)
{
    LinuxSession session;
    session.wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    session.hasX11Display = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    session.desktop = desktopOf(environment);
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
