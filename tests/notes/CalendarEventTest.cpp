/*
 * Checks the two texts derived from a calendar event: its id, made from an optional identifier and
 * a start time, and the title shown to the user. Both are pure computations, so each is driven by
 * a table of inputs and expected strings.
 */
#include "notes/CalendarEvent.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct IdCase {
    const char* name;
    std::optional<QString> identifier;
    double start;
    const char* expected;
};

class MakeIdTest : public testing::TestWithParam<IdCase> {};

TEST_P(MakeIdTest, JoinsTheIdentifierAndTheWholeSeconds)
{
    const IdCase& c = GetParam();
    EXPECT_EQ(CalendarEvent::makeID(c.identifier, c.start), QString::fromUtf8(c.expected));
}

// The fraction is cut toward zero, not rounded down: -1.75 gives -1 and 0.999 gives 0. A week
// later, 90.5 + 604800 = 604890.5 gives a different id for the same identifier, so repeats of one
// meeting stay apart. NaN needs its own answer, because converting it to an integer is undefined
// in C++.
INSTANTIATE_TEST_SUITE_P(Cases, MakeIdTest,
    testing::Values(IdCase { "fraction", QStringLiteral("ABC"), 90.5, "ABC@90" },
        IdCase { "nextWeek", QStringLiteral("ABC"), 90.5 + 7 * 86400, "ABC@604890" },
        IdCase { "noIdentifier", std::nullopt, 788918400.0, "event@788918400" },
        IdCase { "beforeReference", QStringLiteral("old"), -1.75, "old@-1" },
        IdCase { "sourceAndUid", QStringLiteral("system-calendar/uid-1"), 0.999, "system-calendar/uid-1@0" },
        IdCase { "notFinite", QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN(), "x@0" }),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    QString title;
    QString expected;
};

class DisplayTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(DisplayTitleTest, TrimsAndCutsOrSaysMeeting)
{
    CalendarEvent event;
    event.title = GetParam().title;
    EXPECT_EQ(event.displayTitle(), GetParam().expected);
}

// The limit is 300 visible characters, applied after trimming. One flag takes four UTF-16 units,
// so 300 flags are 1200 units long, and a cut at 300 units would keep just 75 of them.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayTitleTest,
    testing::Values(TitleCase { "plain", QStringLiteral("Standup"), QStringLiteral("Standup") },
        TitleCase { "trimmed", QStringLiteral("\n  Planning \t\n"), QStringLiteral("Planning") },
        TitleCase { "empty", QString(), QStringLiteral("Meeting") },
        TitleCase { "onlySpaces", QStringLiteral("   \n "), QStringLiteral("Meeting") },
        TitleCase { "long", QString(500, u'x'), QString(300, u'x') },
        // Flags are two code points each: the cut never splits one.
        TitleCase { "graphemes", QString::fromUtf8("🇫🇷").repeated(301), QString::fromUtf8("🇫🇷").repeated(300) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
