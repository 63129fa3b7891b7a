/*
 * Checks how NoteGroups sorts notes under date headings such as "Today" or "Previous 7 Days".
 * Stored dates are made from local times in a fixed New York zone, so results do not depend on the
 * machine's zone. One suite checks the heading for a single date, and the last test checks the
 * grouping of a whole list. The zone must be set before local() is called, in every test.
 */
#include "notes/NoteGroups.h"
#include "runtime/ReferenceDate.h"
#include "support/FixedZone.h"
#include "TitledNote.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using test::titledNote;

// A stored date of a local time in the fixed zone.
double local(int year, int month, int day, int hour, int minute = 0)
{
    // A QDateTime made without a zone is read as local time, so the number returned depends on the
    // zone in force at the call.
    return ReferenceDate::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// Local times of the fixed zone, read only once the zone is set.
struct TitleCase {
    const char* name;
    // A year of 0 stands for a note without a usable date; the other numbers are then ignored.
    int year, month, day, hour, minute;
    const char* title;
};

class NoteGroupTitles : public ::testing::TestWithParam<TitleCase> {
protected:
    // A fixture member, so the zone is in place before the test body turns the numbers of a case
    // into a date.
    test::FixedZone zone { "America/New_York" };
};

// "Today" is Tuesday 10 March 2026, two days after the clocks went forward.
TEST_P(NoteGroupTitles, CountCalendarDaysBack)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const TitleCase& c = GetParam();
    // 1e300 is far beyond what a calendar date can hold. Such a note falls under "Today" instead
    // of getting a month heading.
    const double updatedAt = c.year ? local(c.year, c.month, c.day, c.hour, c.minute) : 1e300;
    EXPECT_EQ(NoteGroups::groupTitle(updatedAt, QDate(2026, 3, 10), english), QString::fromUtf8(c.title));
}

// Days are counted by the calendar, not by hours: from 8 March 00:30 to midnight on the 10th is
// only 46.5 hours because of the clock change, yet it is two days back. The limits sit between 6
// and 7 days, and between 29 and 30, after which month and year are used. A future date counts as
// today.
INSTANTIATE_TEST_SUITE_P(Cases, NoteGroupTitles,
    ::testing::Values(TitleCase { "earlyToday", 2026, 3, 10, 0, 5, "Today" },
        TitleCase { "future", 2026, 3, 14, 9, 0, "Today" },
        TitleCase { "lateYesterday", 2026, 3, 9, 23, 59, "Yesterday" },
        TitleCase { "twoDaysBackOverTheClockChange", 2026, 3, 8, 0, 30, "Previous 7 Days" },
        TitleCase { "sixDaysBack", 2026, 3, 4, 12, 0, "Previous 7 Days" },
        TitleCase { "sevenDaysBack", 2026, 3, 3, 12, 0, "Previous 30 Days" },
        TitleCase { "twentyNineDaysBack", 2026, 2, 9, 12, 0, "Previous 30 Days" },
        TitleCase { "thirtyDaysBack", 2026, 2, 8, 12, 0, "February 2026" },
        TitleCase { "lastYear", 2025, 11, 30, 12, 0, "November 2025" },
        TitleCase { "noDate", 0, 0, 0, 0, 0, "Today" }),
    [](const auto& info) { return std::string(info.param.name); });

// The two times are two minutes apart, on either side of midnight, and must still get different
// headings.
TEST(NoteGroups, OnTheDayTheClocksGoForwardMidnightStillStartsToday)
{
    const test::FixedZone zone("America/New_York");
    EXPECT_EQ(NoteGroups::groupTitle(local(2026, 3, 8, 0, 1), QDate(2026, 3, 8)), QStringLiteral("Today"));
    EXPECT_EQ(NoteGroups::groupTitle(local(2026, 3, 7, 23, 59), QDate(2026, 3, 8)), QStringLiteral("Yesterday"));
}

TEST(NoteGroups, GroupNewestFirstWithTiesInLibraryOrder)
{
    const test::FixedZone zone("America/New_York");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Out of date order on purpose, with both "Yesterday" notes at 08:00. The sort must put newer
    // notes first but keep A before B.
    const std::vector<SavedNote> library { titledNote("January", local(2026, 1, 20, 9)),
        titledNote("Yesterday A", local(2026, 3, 9, 8)), titledNote("Today", local(2026, 3, 10, 7)),
        titledNote("Yesterday B", local(2026, 3, 9, 8)), titledNote("Early January", local(2026, 1, 2, 9)) };
    // These pointers refer into library, which has to stay alive and unchanged while the groups
    // are read.
    std::vector<const SavedNote*> notes;
    for (const SavedNote& note : library)
        notes.push_back(&note);

    const std::vector<NoteGroup> groups = NoteGroups::groups(notes, local(2026, 3, 10, 12), english);

    // Reduced to headings and note titles, so the comparison checks the order of groups and of the
    // notes inside them without comparing pointers.
    std::vector<std::pair<QString, QStringList>> shown;
    for (const NoteGroup& group : groups) {
        QStringList titles;
        for (const SavedNote* note : group.notes)
            titles << note->title;
        shown.emplace_back(group.title, titles);
    }
    const std::vector<std::pair<QString, QStringList>> expected {
        { QStringLiteral("Today"), { QStringLiteral("Today") } },
        { QStringLiteral("Yesterday"), { QStringLiteral("Yesterday A"), QStringLiteral("Yesterday B") } },
        { QStringLiteral("January 2026"), { QStringLiteral("January"), QStringLiteral("Early January") } },
    };
    EXPECT_EQ(shown, expected);
}

} // namespace
} // namespace cantomelle
