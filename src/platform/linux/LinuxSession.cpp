/*
 * Turns the process environment into a description of the session, and that into the sentences a
 * person reads about what works there. The probe reads variables only and contacts neither display
 * nor bus. Whether the X server answered and the accessibility bus is on therefore come in as
 * arguments when the services are worked out. An X11 or accessibility reason that is absent means
 * the service can be used.
 */
#include "platform/linux/LinuxSession.h"

namespace cantomelle {

namespace {

// XDG_CURRENT_DESKTOP is a list ("ubuntu:GNOME"); a compositor started by hand may set none,
// and then its own socket variable tells.
LinuxSession::Desktop desktopOf(const QProcessEnvironment& environment)
{
    // The first known name wins: "ubuntu:GNOME" gives "ubuntu", which matches nothing, then
    // "GNOME". An unset variable gives one empty name, which falls through to the socket
    // variables.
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
    // Being set is enough here, even to an empty value. With both variables set, sway wins.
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
    // Either sign is enough, and an empty WAYLAND_DISPLAY counts as unset.
    session.wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    session.hasX11Display = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    session.desktop = desktopOf(environment);
    // Stays empty when sway was recognised by its name alone and SWAYSOCK is not set.
    if (session.desktop == Desktop::sway)
        session.swaySocket = environment.value(QStringLiteral("SWAYSOCK"));
    return session;
}

std::optional<QString> LinuxSession::x11Unavailable() const
{
    // Tested before the display: Xwayland sets DISPLAY too, so a Wayland session would otherwise
    // pass for a working X11 one.
    if (wayland)
        return QStringLiteral("This is a Wayland session: the desktop owns the shortcuts. Bind a key to "
                              "“cantomelle --toggle-dictation” in its keyboard settings.");
    if (!hasX11Display)
        return QStringLiteral("No X11 display is available: global shortcuts and typing into other applications "
                              "do not work. Use the tray icon to record and copy the result.");
    return std::nullopt;
}

LinuxSessionServices LinuxSessionServices::of(const LinuxSession& session, bool x11Connected, bool accessibilityBus)
{
    LinuxSessionServices services;
    services.x11Reason = session.x11Unavailable();
    // The session's own reason comes first. In a Wayland session x11 stays false even when
    // x11Connected is true, because Xwayland answered.
    if (!services.x11Reason && !x11Connected)
        services.x11Reason = QStringLiteral("The X server cannot be reached: global shortcuts and typing into "
                                            "other applications do not work. Use the tray icon to record.");
    services.x11 = !services.x11Reason;
    services.accessibility = accessibilityBus;
    if (!accessibilityBus)
        services.accessibilityReason = QStringLiteral(
            "The desktop’s accessibility is off, so Cantomelle can’t see the focused field or type into it.");
    // From the narrowest case to the widest: sway and Hyprland, then GNOME, then other Wayland
    // desktops such as KDE. Outside Wayland only a missing X11 leaves a text, so a working X11
    // session has none, even with accessibility off.
    if (session.wayland && session.wlroots())
        services.typing = QStringLiteral("In this Wayland session Cantomelle pastes into other apps through the "
                                         "compositor’s clipboard and a virtual keyboard, and puts your clipboard "
                                         "back afterwards. Where that is missing, it types through the desktop’s "
                                         "accessibility into GTK and Qt apps.");
    else if (session.wayland && session.desktop == LinuxSession::Desktop::gnome)
        services.typing = QStringLiteral("In this GNOME session Cantomelle pastes into other apps through GNOME’s "
                                         "remote desktop and puts your clipboard back afterwards. When GNOME asks "
                                         "about Remote desktop, turn on Allow remote interaction and click Share: it "
                                         "asks each time Cantomelle starts. Until then it types through the desktop’s "
                                         "accessibility into GTK and Qt apps.");
    else if (session.wayland)
        services.typing = QStringLiteral("In a Wayland session Cantomelle types through the desktop’s accessibility, "
                                         "into the apps whose fields take it (GTK and Qt apps). Elsewhere the result "
                                         "is offered for copying.");
    else if (!services.x11)
        services.typing = services.x11Reason;
    return services;
}

} // namespace cantomelle
