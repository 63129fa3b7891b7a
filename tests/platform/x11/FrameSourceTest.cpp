#include "LateAccessibilityBus.h"
#include "X11Session.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/AtspiWorkspace.h"

namespace cantomelle::test {
namespace {

// Bounds for events and other processes on a busy machine, never sleeps.
constexpr int kEventBound = 20000;

class FrameSourceTest : public ::testing::Test {
protected:
    bool frontIs(qint64 pid)
    {
        return processEventsUntil(
            [&] {
                const auto front = m_workspace.frontmostApplication();
                return front && front->processIdentifier == pid;
            },
            kEventBound);
    }

    AtspiAccessibilityClient m_client;
    AtspiWorkspace m_workspace { m_client.frontmostFrame() };
};

// The test window is a top-level QWidget that is neither a main window nor a dialog: Qt gives
// its accessible the role of a filler, not a frame's.
TEST_F(FrameSourceTest, AWindowOfAnyRoleAtItsApplicationsTopIsTheFront)
{
    CANTOMELLE_REQUIRE_X11();
    TextWindowProcess first(textWindowProgram());
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(frontIs(first.pid()));
    TextWindowProcess second(textWindowProgram());
    ASSERT_TRUE(second.start());
    EXPECT_TRUE(frontIs(second.pid())) << "the window that came forward";
}

// Its bridge tells nothing of an activation that came before it was on the bus.
TEST_F(FrameSourceTest, AnApplicationWhoseAccessibilityRegistersAfterItsWindowActivatedIsTheFront)
{
    CANTOMELLE_REQUIRE_X11();
    TextWindowProcess first(textWindowProgram());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(frontIs(first.pid()));
    LateAccessibilityBus bus;
    ASSERT_TRUE(bus.start());
    TextWindowProcess late(textWindowProgram(), bus.environment());
    ASSERT_TRUE(late.start()) << "its window active, its line edit focused";
    ASSERT_TRUE(bus.offer());
    EXPECT_TRUE(frontIs(late.pid()));
}

} // namespace
} // namespace cantomelle::test
