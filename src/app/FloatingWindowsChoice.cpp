/*
 * Settles floating windows in two steps: platformRequest proposes a Qt platform, and decide judges
 * by the platform name it is given, since the proposal may not have been followed.
 */
#include "app/FloatingWindowsChoice.h"

namespace cantomelle {

std::optional<QByteArray> FloatingWindowsChoice::platformRequest(
    const LinuxSession& session, const QProcessEnvironment& environment)
{
    if (!session.wayland || !session.hasX11Display || environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        return std::nullopt;
    // Qt tries the names in order, so wayland remains the fallback if xcb cannot load.
    return QByteArrayLiteral("xcb;wayland");
}

FloatingWindowsChoice FloatingWindowsChoice::decide(const LinuxSession& session, const QString& platformName)
{
    if (!session.wayland)
        return {};
    // On xcb inside a Wayland session the windows go through Xwayland, so they can still be shown.
    if (platformName == QLatin1String("xcb"))
        return { FloatingWindows::bypassingManager, std::nullopt };
    const QString cause = session.hasX11Display
        ? QStringLiteral("Cantomelle runs as a Wayland window here, not through Xwayland")
        : QStringLiteral("this Wayland session has no Xwayland");
    return { FloatingWindows::hidden,
        QStringLiteral("The recording capsule and the edge control are hidden: %1, and a floating Wayland window would "
                       "take the keyboard focus from the app you dictate into. The tray icon and the start and stop "
                       "sounds show when Cantomelle is listening.")
            .arg(cause) };
}

} // namespace cantomelle
