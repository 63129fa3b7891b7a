/*
 * Checks how LinuxSession::probe tells the desktop from environment variables alone. Each row
 * builds a Wayland environment with a desktop list, a desktop's own variable or neither left out
 * as the row says, probes it and compares the desktop found. The same run checks that the sway
 * socket path is filled from SWAYSOCK and from nothing else.
 */
#include "platform/linux/LinuxSession.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

struct DesktopCase {
    // An empty string in this or the next field leaves the variable out of the environment
    // altogether, rather than setting it to nothing.
    const char* currentDesktop;
    const char* socketVariable;
    LinuxSession::Desktop desktop;
};

class LinuxSessionDesktop : public testing::TestWithParam<DesktopCase> { };

TEST_P(LinuxSessionDesktop, TheDesktopComesFromItsListOrItsSocket)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    if (*GetParam().currentDesktop)
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(GetParam().currentDesktop));
    if (*GetParam().socketVariable)
        environment.insert(QString::fromLatin1(GetParam().socketVariable), QStringLiteral("x"));
    const LinuxSession session = LinuxSession::probe(environment);
    EXPECT_EQ(session.desktop, GetParam().desktop);
    // Only sway's own socket says which window has the focus.
    EXPECT_EQ(
        session.swaySocket, qstrcmp(GetParam().socketVariable, "SWAYSOCK") == 0 ? QStringLiteral("x") : QString());
}

// The desktop variable is a colon-separated list, so ubuntu:GNOME must still give gnome. The rows
// with an empty list show that a desktop's own variable is enough, and XFCE shows that an unlisted
// name ends as other.
INSTANTIATE_TEST_SUITE_P(Desktops, LinuxSessionDesktop,
    testing::Values(DesktopCase { "ubuntu:GNOME", "", LinuxSession::Desktop::gnome },
        DesktopCase { "KDE", "", LinuxSession::Desktop::kde }, DesktopCase { "sway", "", LinuxSession::Desktop::sway },
        DesktopCase { "", "SWAYSOCK", LinuxSession::Desktop::sway },
        DesktopCase { "Hyprland", "", LinuxSession::Desktop::hyprland },
        DesktopCase { "", "HYPRLAND_INSTANCE_SIGNATURE", LinuxSession::Desktop::hyprland },
        DesktopCase { "XFCE", "", LinuxSession::Desktop::other }));

} // namespace
} // namespace cantomelle
