/*
 * Checks how activation and deactivation of accessible frames decide which application is in
 * front. The tests put frames straight into a FrontmostFrame that the AtspiWorkspace shares, then
 * ask the workspace for the front application, so no desktop session is involved. Real process
 * numbers are used where the answer depends on the process being alive.
 */
#include "platform/linux/AtspiWorkspace.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace cantomelle {
namespace {

using Frame = FrontmostFrame::Frame;

// A live process other than this one: the test runner's parent.
const qint64 kOtherPid = qint64(getppid());

TEST(FrontmostFrameTest, ADeactivationEndsOnlyItsOwnFrame)
{
    FrontmostFrame front;
    front.activated(Frame { "editor:/frame/1", 10, QStringLiteral("mousepad") });
    // The next frame's activation came before the previous one's deactivation.
    front.activated(Frame { "browser:/frame/2", 20, QStringLiteral("Firefox") });
    // Matches on the frame's id: the editor's late deactivation finds the browser in front and
    // must leave it there, so pid 20 stays.
    front.deactivated("editor:/frame/1");
    ASSERT_TRUE(front.active());
    EXPECT_EQ(front.active()->pid, 20);
    front.deactivated("browser:/frame/2");
    EXPECT_FALSE(front.active());
}

TEST(AtspiWorkspaceTest, TheFrontIsTheApplicationOfTheActiveFrame)
{
    auto front = std::make_shared<FrontmostFrame>();
    // Stands in for the table of known applications and knows one name; the rest give nullopt,
    // which leads to the fallback below.
    AtspiWorkspace workspace(front, [&](const LinuxApplicationIdentity& identity) -> std::optional<QString> {
        return identity.wmClassName == QLatin1String("gnome-text-editor")
            ? std::optional(QStringLiteral("org.gnome.TextEditor"))
            : std::nullopt;
    });
    EXPECT_FALSE(workspace.frontmostApplication()) << "no frame said it is active yet";

    front->activated(Frame { "editor:/frame", kOtherPid, QStringLiteral("gnome-text-editor") });
    const std::optional<RunningApplication> editor = workspace.frontmostApplication();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->processIdentifier, kOtherPid);
    EXPECT_EQ(editor->bundleIdentifier, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_FALSE(editor->terminated);
    EXPECT_TRUE(editor->launchDate);
    // Looking up by pid must give the same identifier as asking for the front.
    EXPECT_EQ(workspace.runningApplication(kOtherPid)->bundleIdentifier, QStringLiteral("org.gnome.TextEditor"));

    // Unknown to the table: its accessible name stands in.
    front->activated(Frame { "other:/frame", kOtherPid, QStringLiteral("mousepad") });
    // The pid is the same as the editor's, so the identifier has to follow the active frame's name
    // and not be remembered per process.
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, QStringLiteral("mousepad"));

    front->deactivated("other:/frame");
    EXPECT_FALSE(workspace.frontmostApplication());
}

TEST(AtspiWorkspaceTest, ItsOwnFrameInFrontIsThisProcessAndAGoneProcessIsNotRunning)
{
    auto front = std::make_shared<FrontmostFrame>();
    AtspiWorkspace workspace(front);
    front->activated(Frame { "self:/frame", QCoreApplication::applicationPid(), QStringLiteral("cantomelle") });
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, workspace.currentProcessIdentifier());

    // Past the kernel's largest process number: no such process.
    constexpr qint64 kGone = 1 << 23;
    // 1 << 23 is 8388608, while Linux process numbers stop at 4194304. The frame still counts as
    // the front, but marked terminated, whereas the lookup by pid gives nothing.
    front->activated(Frame { "gone:/frame", kGone, QStringLiteral("gone") });
    EXPECT_TRUE(workspace.frontmostApplication()->terminated);
    EXPECT_FALSE(workspace.runningApplication(kGone));
}

} // namespace
} // namespace cantomelle
