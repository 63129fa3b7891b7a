/*
 * Checks which services a session is offered and which explanations come with the missing ones.
 * Each row gives environment variables, which LinuxSession::probe turns into a session, and two
 * facts probing can't supply: whether the X server answered and whether an accessibility bus
 * exists. LinuxSessionServices::of combines the three, and the test compares its flags and
 * sentences with the row.
 */
#include "platform/linux/LinuxSession.h"

#include <gtest/gtest.h>

#include <functional>

namespace cantomelle {
namespace {

// The first five fields after the name's environment are read in order: two inputs, then the
// expected results.
struct SessionCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    bool x11Connected;
    bool accessibilityBus;
    bool x11;
    bool accessibility;
    // Words the typing sentence holds; empty when there is none.
    const char* typing;
};

class LinuxSessionServicesTest : public ::testing::TestWithParam<SessionCase> { };

TEST_P(LinuxSessionServicesTest, OffersWhatTheSessionHasAndSaysWhyNotTheRest)
{
    const SessionCase& c = GetParam();
    QProcessEnvironment environment;
    for (const auto& [name, value] : c.environment)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    const LinuxSessionServices services
        = LinuxSessionServices::of(LinuxSession::probe(environment), c.x11Connected, c.accessibilityBus);
    EXPECT_EQ(services.x11, c.x11);
    // A reason is present exactly when the service is missing, so a service can't be lost without
    // an explanation or be offered together with one.
    EXPECT_EQ(services.x11Reason.has_value(), !c.x11);
    EXPECT_EQ(services.accessibility, c.accessibility);
    EXPECT_EQ(services.accessibilityReason.has_value(), !c.accessibility);
    // Looks at the first character, so an empty string asks for no sentence at all. Otherwise only
    // part of the sentence is compared, and the whole of it is printed on failure.
    if (*c.typing)
        EXPECT_TRUE(services.typing && services.typing->contains(QString::fromUtf8(c.typing)))
            << services.typing.value_or(QString()).toStdString();
    else
        EXPECT_EQ(services.typing, std::nullopt);
}

// X11 is offered only where the server answered and the session isn't Wayland: WaylandWithXwayland
// has a connected server and still gets none. Accessibility follows its bus alone. DISPLAY decides
// between two X11 sentences: set but unanswered gives "cannot be reached", absent gives "No X11
// display". The names become parts of the test names, so they have to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Sessions, LinuxSessionServicesTest,
    ::testing::Values(
        SessionCase { "X11Only", { { "DISPLAY", ":0" }, { "XDG_SESSION_TYPE", "x11" } }, true, true, true, true, "" },
        SessionCase { "X11ServerNotAnswering", { { "DISPLAY", ":0" } }, false, true, false, true, "cannot be reached" },
        // Xwayland's grabs and keys never reach native Wayland applications.
        SessionCase { "WaylandWithXwayland", { { "WAYLAND_DISPLAY", "wayland-1" }, { "DISPLAY", ":0" } }, true, true,
            false, true, "through the desktop’s accessibility" },
        SessionCase { "WaylandWithout", { { "WAYLAND_DISPLAY", "wayland-1" } }, false, true, false, true,
            "through the desktop’s accessibility" },
        SessionCase { "WaylandByItsSessionType", { { "XDG_SESSION_TYPE", "wayland" } }, false, true, false, true,
            "through the desktop’s accessibility" },
        SessionCase { "WaylandOnSway", { { "WAYLAND_DISPLAY", "wayland-1" }, { "XDG_CURRENT_DESKTOP", "sway" } }, false,
            true, false, true, "pastes into other apps" },
        // The person allows GNOME's remote desktop each time the program starts.
        SessionCase { "WaylandOnGnome", { { "WAYLAND_DISPLAY", "wayland-0" }, { "XDG_CURRENT_DESKTOP", "GNOME" } },
            false, true, false, true, "turn on Allow remote interaction and click Share" },
        SessionCase { "NoAccessibilityBus", { { "WAYLAND_DISPLAY", "wayland-1" } }, false, false, false, false,
            "through the desktop’s accessibility" },
        SessionCase { "X11WithoutAccessibilityBus", { { "DISPLAY", ":0" } }, true, false, true, false, "" },
        SessionCase { "NoDisplayAtAll", {}, false, true, false, true, "No X11 display" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle
