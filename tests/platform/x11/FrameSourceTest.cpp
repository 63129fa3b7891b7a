#include "X11Session.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/AtspiWorkspace.h"

namespace cantomelle::test {
namespace {

// Bounds for events and other processes on a busy machine, never sleeps.
constexpr int kEventBound = 20000;

// The test window is a top-level QWidget that is neither a main window nor a dialog: Qt gives
// its accessible the role of a filler, not a frame's.
TEST(FrameSourceTest, AWindowOfAnyRoleAtItsApplicationsTopIsTheFront)
{
    CANTOMELLE_REQUIRE_X11();
    AtspiAccessibilityClient client;
    AtspiWorkspace workspace(client.frontmostFrame());
    const auto frontIs = [&](qint64 pid) {
        return processEventsUntil(
            [&] {
                const auto front = workspace.frontmostApplication();
                return front && front->processIdentifier == pid;
            },
            kEventBound);
    };

    TextWindowProcess first(textWindowProgram());
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(frontIs(first.pid()));
    TextWindowProcess second(textWindowProgram());
    ASSERT_TRUE(second.start());
    EXPECT_TRUE(frontIs(second.pid())) << "the window that came forward";
}

} // namespace
} // namespace cantomelle::test
