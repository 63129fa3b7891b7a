/*
 * Checks the texts of a meeting row and what starting a note from it hands over. One helper builds
 * events with just the fields these functions need. The tables then vary the time, the guests and
 * the video link, with the clock, zone and locale passed in so that the results do not depend on
 * the machine. The last test catches the callback's arguments to compare the recording mode and
 * the note's details.
 */
#include "notes/ComingUpRowText.h"
#include "notes/StartEventNote.h"

#include "CalendarTimes.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using cantomelle::test::localTime;
using cantomelle::test::testZone;

namespace {

// Lasts half an hour and has no title, so tests that depend on the title set it themselves.
CalendarEvent meeting(double start, int guests = 0, bool video = false)
{
    CalendarEvent e;
    e.start = start;
    e.end = start + 1800;
    e.guestCount = guests;
    e.hasVideoLink = video;
    return e;
}

struct WhenCase {
    const char* name;
    double start;
    double now;
    const char* expected;
    bool cLocale = false;
};

class MeetingWhenTextTest : public testing::TestWithParam<WhenCase> {};

TEST_P(MeetingWhenTextTest, SaysNowTodayOrTomorrowWithTheShortTime)
{
    // The locale is fixed because the short time format follows it: the same kind of time reads
    // "3:30 PM" in one and "16:19" in the other.
    const QLocale locale = GetParam().cLocale ? QLocale::c() : QLocale(QLocale::English, QLocale::UnitedStates);
    const QString text = meetingWhenText(meeting(GetParam().start), GetParam().now, testZone(), locale);
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(GetParam().expected).toStdString());
}

const double kAfternoon = localTime(2026, 6, 10, 14, 0);

// A meeting counts as "Now" from its very start: the first began ten minutes ago and has twenty
// left. Seconds are dropped, not rounded, so 16:19:40 reads 16:19. In the daylight saving case
// 22:00 to 9:00 is only ten elapsed hours, so the day must come from the local calendar date and
// not from a count of hours.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingWhenTextTest,
    testing::Values(WhenCase { "inProgress", kAfternoon - 600, kAfternoon, "Now" },
        WhenCase { "startsExactlyNow", kAfternoon, kAfternoon, "Now" },
        WhenCase { "laterToday", localTime(2026, 6, 10, 15, 30), kAfternoon, "Today 3:30 PM" },
        WhenCase { "tomorrowMorning", localTime(2026, 6, 11, 9, 0), kAfternoon, "Tomorrow 9:00 AM" },
        WhenCase { "cLocaleHasNoSeconds", localTime(2026, 6, 11, 16, 19, 40), kAfternoon, "Tomorrow 16:19", true },
        // The day after clocks go forward is still tomorrow, at its own local time.
        WhenCase { "acrossDaylightSaving", localTime(2026, 3, 8, 9, 0), localTime(2026, 3, 7, 22, 0), "Tomorrow 9:00 AM" }),
    [](const auto& info) { return std::string(info.param.name); });

struct DetailCase {
    const char* name;
    int guests;
    bool video;
    const char* expected;
};

class MeetingDetailTextTest : public testing::TestWithParam<DetailCase> {};

TEST_P(MeetingDetailTextTest, JoinsGuestsAndVideoCall)
{
    EXPECT_EQ(meetingDetailText(meeting(0, GetParam().guests, GetParam().video)), QString::fromUtf8(GetParam().expected));
}

// A part that does not apply is left out, and the dot appears only between two parts. One guest
// takes the singular, and with neither part the text is empty.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingDetailTextTest,
    testing::Values(DetailCase { "oneGuestAndLink", 1, true, "1 guest \u00B7 Video call" },
        DetailCase { "linkAlone", 0, true, "Video call" }, DetailCase { "fiveGuests", 5, false, "5 guests" },
        DetailCase { "neither", 0, false, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeetingStartHelpTest, NamesTheMeetingOrMeeting)
{
    CalendarEvent untitled = meeting(0);
    // A title of spaces is trimmed to nothing, so the help falls back to the same word as the
    // displayed title.
    untitled.title = QStringLiteral("   ");
    EXPECT_EQ(meetingStartHelp(untitled),
        QStringLiteral("Start recording a note for Meeting. The title and guest names are filled in."));
}

struct StartCase {
    const char* name;
    bool video;
    NoteCaptureMode mode;
};

class StartEventNoteTest : public testing::TestWithParam<StartCase> {};

TEST_P(StartEventNoteTest, RecordsBothSidesOnlyWithAVideoLink)
{
    CalendarEvent event = meeting(kAfternoon, 2, GetParam().video);
    event.id = QStringLiteral("cal/uid@1");
    event.title = QStringLiteral("  Design review ");
    event.guests = { QStringLiteral("Ana"), QStringLiteral("Bo") };
    std::optional<std::pair<NoteCaptureMode, NoteEvent>> started;
    startEventNote(event, [&](NoteCaptureMode mode, NoteEvent note) { started.emplace(mode, std::move(note)); });
    // The callback must have run before startEventNote returned, since no event loop is turned
    // here.
    ASSERT_TRUE(started);
    EXPECT_EQ(started->first, GetParam().mode);
    // The note receives the trimmed title, the start time and the guest names in their order.
    EXPECT_EQ(started->second, (NoteEvent { QStringLiteral("Design review"), kAfternoon, event.guests }));
}

// The video link alone decides the mode; both cases have two guests.
INSTANTIATE_TEST_SUITE_P(Cases, StartEventNoteTest,
    testing::Values(StartCase { "videoLink", true, NoteCaptureMode::bothSides },
        StartCase { "noLink", false, NoteCaptureMode::voice }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
