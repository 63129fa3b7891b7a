/*
 * Feeds sequences of accessibility events to the filter and checks which of them ask for a read of
 * the front window. The filter keeps state between events: a read it asks for is pending until it
 * is reported as delivered or dropped, and a delivered one makes repeats from the same application
 * needless. The table plays whole sequences with each read delivered at once, while the last test
 * leaves reads waiting or drops them.
 */
#include "platform/linux/FrameEventFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cantomelle {
namespace {

using Action = FrameEventFilter::Action;

// For the state-changed events detail1 is 1 when the state is gained and 0 when it is lost; the
// window events in these rows carry 0. The key tells the applications apart.
struct Event {
    const char* type;
    int detail1;
    QByteArray key;
};

struct EventCase {
    std::string name;
    std::vector<Event> events;
    // What each event asks for, the reads it asks for told to be in front as they come.
    std::vector<Action> actions;
};

void PrintTo(const EventCase& row, std::ostream* out)
{
    *out << row.name;
}

// A new filter is made for each row, so no row depends on what an earlier one left in front.
class FrameEventFilterTest : public ::testing::TestWithParam<EventCase> { };

TEST_P(FrameEventFilterTest, ReadsOnlyWhatCanChangeTheFront)
{
    FrameEventFilter filter;
    std::vector<Action> actions;
    for (const Event& event : GetParam().events) {
        actions.push_back(filter.take(event.type, event.detail1, event.key));
        // Only these two actions are answered with delivered(). Without that call the read would
        // stay pending, and the next events would be judged against a waiting read and not against
        // an application known to be in front.
        if (actions.back() == Action::readFrame || actions.back() == Action::readFocused)
            filter.delivered(event.key);
    }
    EXPECT_EQ(actions, GetParam().actions);
}

const QByteArray kEditor = ":1.4";
const QByteArray kBrowser = ":1.7";

// In the first row the activation asks for a frame, which is delivered at once, so the three
// events that follow from the same editor ask for nothing. A deactivation asks for its own read
// even when another application has already come to the front, as the fourth row shows, and the
// editor's next activation is read again.
INSTANTIATE_TEST_SUITE_P(Desktops, FrameEventFilterTest,
    ::testing::Values(
        // GTK 3 on Wayland, as measured on mutter.
        EventCase { "one_activation_told_four_times",
            { { "window:activate", 0, kEditor }, { "object:state-changed:focused", 1, kEditor },
                { "object:state-changed:active", 1, kEditor }, { "object:state-changed:focused", 1, kEditor } },
            { Action::readFrame, Action::none, Action::none, Action::none } },
        EventCase { "a_toolkit_that_tells_only_its_focus",
            { { "object:state-changed:focused", 0, kEditor }, { "object:state-changed:focused", 1, kEditor } },
            { Action::none, Action::readFocused } },
        EventCase { "deactivated_and_straight_away_active_again",
            { { "object:state-changed:active", 1, kEditor }, { "object:state-changed:active", 0, kEditor },
                { "object:state-changed:active", 1, kEditor } },
            { Action::readFrame, Action::readDeactivated, Action::readFrame } },
        EventCase { "another_application_in_front_and_back",
            { { "window:activate", 0, kEditor }, { "window:activate", 0, kBrowser },
                { "window:deactivate", 0, kEditor }, { "window:activate", 0, kEditor } },
            { Action::readFrame, Action::readFrame, Action::readDeactivated, Action::readFrame } },
        // The program's own Qt window on sway, after the editor's took the activation.
        EventCase { "a_focus_told_while_another_application_is_in_front",
            { { "window:activate", 0, kBrowser }, { "object:state-changed:focused", 1, kEditor },
                { "window:deactivate", 0, kEditor } },
            { Action::readFrame, Action::none, Action::readDeactivated } },
        EventCase { "an_event_of_no_application", { { "window:activate", 0, QByteArray() } }, { Action::none } }),
    [](const ::testing::TestParamInfo<EventCase>& row) { return row.param.name; });

TEST(FrameEventFilterTest, AReadWaitingIsNotAskedForAgainAndEndsWithItsDeactivation)
{
    FrameEventFilter filter;
    ASSERT_EQ(filter.take("object:state-changed:active", 1, kEditor), Action::readFrame);
    // delivered() has not been called, so the first read is still waiting and covers this second
    // event of the same activation.
    EXPECT_EQ(filter.take("window:activate", 0, kEditor), Action::none) << "its read already waits";
    EXPECT_EQ(filter.pending(), kEditor);
    EXPECT_EQ(filter.take("object:state-changed:active", 0, kEditor), Action::readDeactivated);
    EXPECT_TRUE(filter.pending().isEmpty()) << "the waiting read is no longer wanted";
    // A read that found no frame leaves the next event to be read.
    ASSERT_EQ(filter.take("object:state-changed:active", 1, kEditor), Action::readFrame);
    // Dropping clears the waiting read without putting the editor in front. The same event then
    // asks again, where a read still pending would have given none, as at the start of this test.
    filter.dropped(kEditor);
    EXPECT_EQ(filter.take("object:state-changed:active", 1, kEditor), Action::readFrame);
}

} // namespace
} // namespace cantomelle
