/*
 * Checks how makeEvent turns a CalendarEntry into a CalendarEvent, or into nothing, and how
 * sameParticipantAddress compares addresses. The small builders below make participants and
 * entries in memory, so no calendar is needed. A parameterized suite covers the guest list, where
 * the names shown and the count of people follow different rules. Plain tests cover declined
 * meetings, the copied fields with the video link, and address comparison.
 */
#include "notes/MakeEvent.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

using Kind = CalendarParticipant::Kind;

// A null name gives a participant with no name at all, which is a different input from an empty or
// blank name.
CalendarParticipant person(const char* name, const char* url, Kind kind = Kind::person)
{
    return { name ? std::optional(QString::fromUtf8(name)) : std::nullopt, QString::fromUtf8(url), kind };
}

// The current user is marked by the isCurrentUser flag, which the guest cases rely on to leave
// "Me" out of both names and count.
CalendarParticipant me(bool declined = false)
{
    CalendarParticipant user = person("Me", "mailto:me@example.com");
    user.isCurrentUser = true;
    user.declined = declined;
    return user;
}

CalendarEntry entry(std::vector<CalendarParticipant> attendees, std::optional<CalendarParticipant> organizer = {})
{
    CalendarEntry e;
    e.identifier = QStringLiteral("cal/uid");
    e.title = QStringLiteral("Sync");
    // The half second shows what happens to a fraction: the event keeps 1000.5 as its start, while
    // its id carries 1000.
    e.start = 1000.5;
    e.end = 4600;
    e.attendees = std::move(attendees);
    e.organizer = std::move(organizer);
    return e;
}

std::vector<QString> names(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* n : list)
        out.push_back(QString::fromUtf8(n));
    return out;
}

// guests and guestCount are given separately because a person without a usable name is still
// counted.
struct GuestCase {
    const char* name;
    CalendarEntry entry;
    std::vector<QString> guests;
    int guestCount;
};

class MakeEventGuestsTest : public testing::TestWithParam<GuestCase> {};

TEST_P(MakeEventGuestsTest, NamesTheOtherPeople)
{
    const std::optional<CalendarEvent> event = makeEvent(GetParam().entry);
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(event);
    EXPECT_EQ(event->guests, GetParam().guests);
    EXPECT_EQ(event->guestCount, GetParam().guestCount);
}

// Ten more than the 30 names a guest list holds, so that the names are cut while the count stays
// 40.
CalendarEntry fortyNamed()
{
    std::vector<CalendarParticipant> attendees;
    for (int i = 0; i < 40; ++i)
        attendees.push_back({ QStringLiteral("Guest %1").arg(i), QStringLiteral("mailto:g%1@x.org").arg(i) });
    return entry(std::move(attendees));
}

std::vector<QString> firstThirtyGuests()
{
    std::vector<QString> out;
    for (int i = 0; i < 30; ++i)
        out.push_back(QStringLiteral("Guest %1").arg(i));
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeEventGuestsTest,
    testing::Values(GuestCase { "userRoomsAndResourcesLeftOut",
                        entry({ me(), person("Ana", "mailto:ana@x.org"), person("Room 1", "mailto:r1@x.org", Kind::room),
                            person("Projector", "mailto:p@x.org", Kind::resource) }),
                        names({ "Ana" }), 1 },
        GuestCase { "emailAsNameCountsUnnamed",
            entry({ person("bo@x.org", "mailto:bo@x.org"), person(nullptr, "mailto:cy@x.org"), person("Di", "mailto:di@x.org") }),
            names({ "Di" }), 3 },
        GuestCase { "lineBreakBecomesOneLine", entry({ person("  Ann\nMarie \r\n", "mailto:a@x.org") }),
            names({ "Ann Marie" }), 1 },
        GuestCase { "nameCutToSixty", entry({ person(std::string(70, 'n').c_str(), "mailto:n@x.org") }),
            { QString(60, u'n') }, 1 },
        GuestCase { "blankNameSkipped", entry({ person(" \n ", "mailto:b@x.org") }), {}, 1 },
        GuestCase { "fortyGiveThirtyNames", fortyNamed(), firstThirtyGuests(), 40 },
        GuestCase { "organizerAppendedLast", entry({ person("Ana", "mailto:ana@x.org") }, person("Org", "mailto:org@x.org")),
            names({ "Ana", "Org" }), 2 },
        GuestCase { "organizerAlsoAttendeeOnce",
            entry({ person("Org", "mailto:ORG@x.org"), person("Ana", "mailto:ana@x.org") }, person("Org", "mailto:org@x.org")),
            names({ "Org", "Ana" }), 2 },
        GuestCase { "organizerWithoutAttendees", entry({}, person("Org", "mailto:org@x.org")), {}, 0 },
        GuestCase { "userAsOrganizer", entry({ person("Ana", "mailto:ana@x.org") }, me()), names({ "Ana" }), 1 },
        GuestCase { "onlyTheUser", entry({ me() }, person("Org", "mailto:org@x.org")), names({ "Org" }), 1 }),
    [](const auto& info) { return std::string(info.param.name); });

// Only the user's own refusal drops the meeting. Another person who declined still counts as a
// guest, hence the count of 1.
TEST(MakeEventTest, AMeetingTheUserDeclinedIsNeverListed)
{
    EXPECT_FALSE(makeEvent(entry({ me(true), person("Ana", "mailto:ana@x.org") })));
    CalendarParticipant otherDeclined = person("Ana", "mailto:ana@x.org");
    otherDeclined.declined = true;
    const std::optional<CalendarEvent> kept = makeEvent(entry({ me(), otherDeclined }));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->guestCount, 1);
}

TEST(MakeEventTest, CopiesTheEntryAndLooksForALinkInUrlLocationAndNotes)
{
    CalendarEntry e = entry({});
    e.title.reset();
    e.isAllDay = true;
    e.isCancelled = true;
    e.notes = QStringLiteral("Join at https://acme.zoom.us/j/1");
    const std::optional<CalendarEvent> event = makeEvent(e);
    ASSERT_TRUE(event);
    // The id joins the identifier and the start in whole seconds, so two entries with one
    // identifier but different start seconds get different ids.
    EXPECT_EQ(event->id, QStringLiteral("cal/uid@1000"));
    // A missing title stays empty in the event; the word "Meeting" comes from displayTitle()
    // alone.
    EXPECT_EQ(event->title, QString());
    EXPECT_EQ(event->displayTitle(), QStringLiteral("Meeting"));
    EXPECT_EQ(event->start, 1000.5);
    EXPECT_EQ(event->end, 4600);
    EXPECT_TRUE(event->isAllDay);
    EXPECT_TRUE(event->isCancelled);
    EXPECT_TRUE(event->hasVideoLink);
    // With the notes gone and a location that holds no link, nothing is left to set the flag.
    e.notes.reset();
    e.location = QStringLiteral("Room 2");
    EXPECT_FALSE(makeEvent(e)->hasVideoLink);
}

// The scheme and the address of a mailto are both compared without regard to case. Other schemes
// must match exactly, so AB and ab are two participants.
TEST(MakeEventTest, MailtoAddressesIgnoreCaseOthersDoNot)
{
    EXPECT_TRUE(sameParticipantAddress(QStringLiteral("mailto:Ann@X.org"), QStringLiteral("MAILTO:ann@x.org")));
    EXPECT_FALSE(sameParticipantAddress(QStringLiteral("urn:uuid:AB"), QStringLiteral("urn:uuid:ab")));
    EXPECT_TRUE(sameParticipantAddress(QStringLiteral("urn:uuid:ab"), QStringLiteral("urn:uuid:ab")));
}

} // namespace
