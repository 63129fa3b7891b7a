/*
 * Checks which calendar events count as upcoming and over which local days. The window tests call
 * MeetingWindow::around directly, the filter table hands upcoming one event at a time, and the
 * last tests pass whole lists to check order, limit and the effect of the current time. Times are
 * seconds, built by localTime and read in the test zone.
 */
#include "notes/UpcomingMeetings.h"

#include "CalendarTimes.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using cantomelle::test::localTime;
using cantomelle::test::testZone;

namespace {

// One guest is enough for an event to count as a meeting, so a filter case built on this differs
// from a kept one only in what it changes.
CalendarEvent meeting(const char* id, double start, double end)
{
    CalendarEvent e;
    e.id = QString::fromUtf8(id);
    e.start = start;
    e.end = end;
    e.guestCount = 1;
    return e;
}

std::vector<QString> ids(const std::vector<CalendarEvent>& events)
{
    std::vector<QString> out;
    for (const CalendarEvent& e : events)
        out.push_back(e.id);
    return out;
}

struct WindowCase {
    const char* name;
    double now;
    double start;
    double end;
};

class MeetingWindowTest : public testing::TestWithParam<WindowCase> {};

// The end is the midnight that opens the day after tomorrow: from 10 June 15:30 the window is 10
// June 0:00 to 12 June 0:00, wherever in the day the time falls.
TEST_P(MeetingWindowTest, RunsFromTodayToTheDayAfterTomorrow)
{
    const MeetingWindow window = MeetingWindow::around(GetParam().now, testZone());
    EXPECT_EQ(window.start, GetParam().start);
    EXPECT_EQ(window.end, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeetingWindowTest,
    testing::Values(WindowCase { "plainDay", localTime(2026, 6, 10, 15, 30), localTime(2026, 6, 10, 0), localTime(2026, 6, 12, 0) },
        WindowCase { "midnight", localTime(2026, 6, 10, 0), localTime(2026, 6, 10, 0), localTime(2026, 6, 12, 0) },
        WindowCase { "lastSecond", localTime(2026, 6, 10, 23, 59, 59), localTime(2026, 6, 10, 0), localTime(2026, 6, 12, 0) },
        // Clocks go forward on 8 March: the window is 47 hours, not 48.
        WindowCase { "springForward", localTime(2026, 3, 7, 12), localTime(2026, 3, 7, 0), localTime(2026, 3, 9, 0) },
        WindowCase { "fallBack", localTime(2026, 11, 1, 9), localTime(2026, 11, 1, 0), localTime(2026, 11, 3, 0) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeetingWindowTest, DaylightSavingDaysAreWholeCalendarDays)
{
    const MeetingWindow spring = MeetingWindow::around(localTime(2026, 3, 7, 12), testZone());
    // 7 March has 24 hours and 8 March 23, together 47. In autumn 1 November has 25 and 2 November
    // 24, together 49. Adding a fixed 48 hours would miss midnight both times.
    EXPECT_EQ(spring.end - spring.start, 47 * 3600);
    const MeetingWindow fall = MeetingWindow::around(localTime(2026, 11, 1, 9), testZone());
    EXPECT_EQ(fall.end - fall.start, 49 * 3600);
}

struct KeepCase {
    const char* name;
    CalendarEvent event;
    bool kept;
};

class UpcomingFilterTest : public testing::TestWithParam<KeepCase> {};

const double kNow = localTime(2026, 6, 10, 15, 0);
// The end of the window around kNow, so the cases can sit right on the limit.
const double kWindowEnd = localTime(2026, 6, 12, 0);

// Works on its own copy and returns it, so a change can be written inside a table row.
CalendarEvent with(CalendarEvent e, auto change)
{
    change(e);
    return e;
}

TEST_P(UpcomingFilterTest, KeepsOnlyMeetingsStillToCome)
{
    const std::vector<CalendarEvent> list = upcoming({ GetParam().event }, kNow, testZone());
    EXPECT_EQ(list.size(), GetParam().kept ? 1u : 0u);
}

// Both limits are exclusive: an event ending exactly now is over, and one starting at the window's
// end is too late. The start may lie before the window, as the event begun 24 hours ago shows.
// Without guests, a video link still makes an event count.
INSTANTIATE_TEST_SUITE_P(Cases, UpcomingFilterTest,
    testing::Values(KeepCase { "inProgress", meeting("a", kNow - 3600, kNow + 600), true },
        KeepCase { "endedASecondAgo", meeting("a", kNow - 3600, kNow - 1), false },
        KeepCase { "endsExactlyNow", meeting("a", kNow - 3600, kNow), false },
        KeepCase { "startsAtWindowEnd", meeting("a", kWindowEnd, kWindowEnd + 1800), false },
        KeepCase { "startsAMinuteBefore", meeting("a", kWindowEnd - 60, kWindowEnd + 1800), true },
        KeepCase { "allDay", with(meeting("a", kNow + 60, kNow + 3600), [](auto& e) { e.isAllDay = true; }), false },
        KeepCase { "cancelled", with(meeting("a", kNow + 60, kNow + 3600), [](auto& e) { e.isCancelled = true; }), false },
        KeepCase { "noGuestsNoLink", with(meeting("a", kNow + 60, kNow + 3600), [](auto& e) { e.guestCount = 0; }), false },
        KeepCase { "linkWithoutGuests", with(meeting("a", kNow + 60, kNow + 3600), [](auto& e) {
                      e.guestCount = 0;
                      e.hasVideoLink = true;
                  }), true },
        KeepCase { "yesterdayStillRunning", meeting("a", kNow - 86400, kNow + 60), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpcomingTest, KeepsTheFiveEarliestAndBreaksTiesById)
{
    // Added latest first, so the expected order can only come from sorting. "1", "1a" and "1b" all
    // start at kNow + 600 and are ordered by id; with "0" and "2" that makes five, and "3" to "6"
    // drop out.
    std::vector<CalendarEvent> events;
    for (int i = 6; i >= 0; --i)
        events.push_back(meeting(std::to_string(i).c_str(), kNow + 600 * i, kNow + 600 * i + 1800));
    events.push_back(meeting("1b", kNow + 600, kNow + 2400));
    events.push_back(meeting("1a", kNow + 600, kNow + 2400));
    const std::vector<CalendarEvent> list = upcoming(events, kNow, testZone());
    EXPECT_EQ(ids(list), (std::vector<QString> { "0", "1", "1a", "1b", "2" }));
}

TEST(UpcomingTest, TheWindowFollowsTheDayOfNow)
{
    const double beforeMidnight = localTime(2026, 6, 10, 23, 30);
    const std::vector<CalendarEvent> events { meeting("late", localTime(2026, 6, 11, 23), localTime(2026, 6, 11, 23, 30)),
        meeting("third", localTime(2026, 6, 12, 9), localTime(2026, 6, 12, 10)) };
    EXPECT_EQ(ids(upcoming(events, beforeMidnight, testZone())), (std::vector<QString> { "late" }));
    // An hour later it is 0:30 on 11 June, so the window now ends on 13 June at 0:00 and takes in
    // the meeting of 12 June.
    EXPECT_EQ(ids(upcoming(events, beforeMidnight + 3600, testZone())), (std::vector<QString> { "late", "third" }));
}

} // namespace
