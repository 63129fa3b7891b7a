/*
 * Takes a table of Linux sessions through both steps of FloatingWindowsChoice: the platform
 * requested of Qt, then what becomes of the capsule's windows on the platform that opened. One
 * test body serves all rows, and a row's name becomes part of its test's name.
 */
#include "app/FloatingWindowsChoice.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// `opened` stands apart from `request` because a request of "xcb;wayland" can end in either
// platform. An empty `reasonPart` means that no reason is expected; it may not be null, since the
// test reads its first character.
struct SessionCase {
    const char* name;
    LinuxSession session;
    // Puts QT_QPA_PLATFORM into the environment, after which no request is expected even where an
    // X display exists.
    bool platformChosen;
    // What the program asks of Qt, and what it does with the platform Qt then opened.
    std::optional<QByteArray> request;
    const char* opened;
    FloatingWindows windows;
    const char* reasonPart;
};

class FloatingWindowsTable : public testing::TestWithParam<SessionCase> { };

TEST_P(FloatingWindowsTable, XwaylandCarriesTheCapsuleElseItIsHiddenWithASentence)
{
    const SessionCase& given = GetParam();
    QProcessEnvironment environment;
    if (given.platformChosen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    EXPECT_EQ(FloatingWindowsChoice::platformRequest(given.session, environment), given.request);
    // Gets no environment: a Wayland platform the person chose is judged like one Qt fell back to,
    // with the same "not through Xwayland" reason.
    const FloatingWindowsChoice choice
        = FloatingWindowsChoice::decide(given.session, QString::fromLatin1(given.opened));
    EXPECT_EQ(choice.windows, given.windows);
    if (*given.reasonPart) {
        ASSERT_TRUE(choice.hiddenReason);
        EXPECT_TRUE(choice.hiddenReason->contains(QLatin1String(given.reasonPart)))
            << choice.hiddenReason->toStdString();
        // Whatever the cause, the sentence must also mention these.
        EXPECT_TRUE(choice.hiddenReason->contains(QLatin1String("The tray icon and the start and stop sounds")));
    } else {
        EXPECT_FALSE(choice.hiddenReason);
    }
}

// gtest takes only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Sessions, FloatingWindowsTable,
    testing::Values(SessionCase { "X11", { .wayland = false, .hasX11Display = true }, false, std::nullopt, "xcb",
                        FloatingWindows::managed, "" },
        SessionCase { "WaylandWithXwayland", { .wayland = true, .hasX11Display = true }, false,
            QByteArrayLiteral("xcb;wayland"), "xcb", FloatingWindows::bypassingManager, "" },
        // The X display named could not be opened: Qt fell back to Wayland.
        SessionCase { "WaylandWithAnUnusableDisplay", { .wayland = true, .hasX11Display = true }, false,
            QByteArrayLiteral("xcb;wayland"), "wayland", FloatingWindows::hidden, "not through Xwayland" },
        SessionCase { "WaylandWithoutXwayland", { .wayland = true, .hasX11Display = false }, false, std::nullopt,
            "wayland", FloatingWindows::hidden, "no Xwayland" },
        SessionCase { "WaylandOnThePlatformThePersonChose", { .wayland = true, .hasX11Display = true }, true,
            std::nullopt, "wayland", FloatingWindows::hidden, "not through Xwayland" }),
    [](const testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace cantomelle
