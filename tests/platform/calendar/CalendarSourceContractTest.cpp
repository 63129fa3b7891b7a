/*
 * Runs one set of calendar tests against a scripted fake and against a source reading a private
 * Evolution Data Server. A Written pairs iCalendar text with the entries it should read as: the
 * server world writes the text, the fake world takes the entries, and both must give the same
 * result. The World classes also hide how each side signals a change and how long that takes.
 * Tests write first, then make a source, ask for access, and read a fixed window of two days in
 * New York time.
 */
#include "EdsCalendarWorld.h"
#include "platform/linux/EdsCalendarSource.h"
#include "platform/linux/EdsCalendarWatch.h"
#include "runtime/ReferenceDate.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/notes/FakeCalendarSource.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace cantomelle {

// Lives in the namespace of CalendarEntry so that GoogleTest finds it by argument lookup. Times
// are printed in fixed notation, since the default six digits would hide small differences between
// such large numbers.
void PrintTo(const CalendarEntry& e, std::ostream* out)
{
    *out << "{" << e.identifier.value_or("-").toStdString() << " '" << e.title.value_or("-").toStdString() << "' "
         << std::fixed << e.start << ".." << e.end << (e.isAllDay ? " allDay" : "") << (e.isCancelled ? " cancelled" : "")
         << " url=" << e.url.value_or("-").toStdString() << " location=" << e.location.value_or("-").toStdString()
         << " notes=" << e.notes.value_or("-").toStdString();
    for (const CalendarParticipant& p : e.attendees)
        *out << " [" << p.name.value_or("-").toStdString() << " " << p.url.toStdString() << " kind=" << int(p.kind)
             << (p.isCurrentUser ? " me" : "") << (p.declined ? " declined" : "") << "]";
    if (e.organizer)
        *out << " organizer=" << e.organizer->name.value_or("-").toStdString() << " " << e.organizer->url.toStdString()
             << (e.organizer->isCurrentUser ? " me" : "");
    *out << "}";
}

} // namespace cantomelle

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kFirst = EdsCalendarWorld::firstCalendar;
const QString kSecond = EdsCalendarWorld::secondCalendar;

QTimeZone zone()
{
    // A fixed zone keeps the window and the all-day dates independent of the machine's own zone.
    return QTimeZone("America/New_York");
}

double at(int day, int hour, int minute, const QTimeZone& in)
{
    // The month is always June 2026, so callers give only the day and the time.
    return ReferenceDate::fromDateTime(QDateTime(QDate(2026, 6, day), QTime(hour, minute), in));
}

double local(int day, int hour, int minute = 0)
{
    return at(day, hour, minute, zone());
}

double utc(int day, int hour, int minute = 0)
{
    return at(day, hour, minute, QTimeZone::utc());
}

// Today and tomorrow of 10 June 2026 in the zone.
const double kFrom = local(10, 0);
// The end is exclusive: the "Day after" event starts at exactly this moment and must not be read.
const double kTo = local(12, 0);

CalendarParticipant participant(const char* name, const char* url, CalendarParticipant::Kind kind = CalendarParticipant::Kind::person)
{
    // A null name gives a participant without a name, which is not the same as an empty one.
    return { name ? std::optional(QString::fromUtf8(name)) : std::nullopt, QString::fromUtf8(url), kind };
}

CalendarEntry entry(const QString& calendar, const char* uid, const char* title, double start, double end)
{
    CalendarEntry e;
    // Calendar and UID make the identifier, so all occurrences of a recurring event share it and
    // differ only in their times.
    e.identifier = calendar + QLatin1Char('/') + QString::fromUtf8(uid);
    e.title = QString::fromUtf8(title);
    e.start = start;
    e.end = end;
    return e;
}

// Wraps property lines into a VEVENT. iCalendar requires a DTSTAMP and CRLF line ends, so callers
// write plain newlines and they are converted here. `lines` must end with a newline, or END:VEVENT
// would run into the last property.
QString event(const char* lines)
{
    return QStringLiteral("BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\n") + QString::fromUtf8(lines).replace(
               QLatin1String("\n"), QLatin1String("\r\n"))
        + QStringLiteral("END:VEVENT\r\n");
}

// One write into a calendar and the occurrences any source then reads in the window.
struct Written {
    QString calendar;
    // The iCalendar text, used only by the server world.
    QStringList components;
    // Only what falls inside the window, so this may hold fewer entries than the components
    // describe, or none.
    std::vector<CalendarEntry> entries;
};

// Five daily occurrences run from the 9th to the 13th, of which the window holds the 10th and
// 11th. The second component replaces the 11th through its RECURRENCE-ID and cancels it; that day
// must still be read, marked as cancelled, not left out.
Written dailyWithACancelledDay()
{
    CalendarEntry tenth = entry(kFirst, "daily-standup", "Standup", local(10, 9), local(10, 9, 30));
    tenth.attendees = { participant("Ana", "mailto:ana@example.org") };
    CalendarEntry eleventh = entry(kFirst, "daily-standup", "Standup", local(11, 9), local(11, 9, 30));
    eleventh.attendees = tenth.attendees;
    eleventh.isCancelled = true;
    return { kFirst,
        { event("UID:daily-standup\nDTSTART;TZID=America/New_York:20260609T090000\n"
                "DTEND;TZID=America/New_York:20260609T093000\nRRULE:FREQ=DAILY;COUNT=5\nSUMMARY:Standup\n"
                "ATTENDEE;CN=Ana:mailto:ana@example.org\n"),
            event("UID:daily-standup\nRECURRENCE-ID;TZID=America/New_York:20260611T090000\n"
                  "DTSTART;TZID=America/New_York:20260611T090000\nDTEND;TZID=America/New_York:20260611T093000\n"
                  "SUMMARY:Standup\nSTATUS:CANCELLED\nATTENDEE;CN=Ana:mailto:ana@example.org\n") },
        { tenth, eleventh } };
}

Written allDayInTheSecondCalendar()
{
    // DTEND is exclusive for dates too, so 10 to 11 June is one day. Dates carry no zone, which is
    // why the expected times are midnights in the source's zone.
    CalendarEntry offsite = entry(kSecond, "offsite", "Offsite", local(10, 0), local(11, 0));
    offsite.isAllDay = true;
    return { kSecond, { event("UID:offsite\nDTSTART;VALUE=DATE:20260610\nDTEND;VALUE=DATE:20260611\nSUMMARY:Offsite\n") },
        { offsite } };
}

Written utcAndNamedZone()
{
    CalendarEntry inUtc = entry(kSecond, "utc-call", "UTC call", utc(10, 17), utc(10, 17, 30));
    inUtc.url = QStringLiteral("https://zoom.us/j/1");
    // Berlin is two hours ahead of UTC in June, so 19:00 there is 17:00 UTC and both calls start
    // at the same moment.
    CalendarEntry inBerlin = entry(kSecond, "berlin-call", "Berlin call", utc(10, 17), utc(10, 17, 30));
    inBerlin.location = QStringLiteral("meet.google.com/abc-defg-hij");
    inBerlin.notes = QStringLiteral("Agenda");
    return { kSecond,
        { event("UID:utc-call\nDTSTART:20260610T170000Z\nDTEND:20260610T173000Z\nSUMMARY:UTC call\n"
                "URL:https://zoom.us/j/1\n"),
            event("UID:berlin-call\nDTSTART;TZID=Europe/Berlin:20260610T190000\n"
                  "DTEND;TZID=Europe/Berlin:20260610T193000\nSUMMARY:Berlin call\n"
                  "LOCATION:meet.google.com/abc-defg-hij\nDESCRIPTION:Agenda\n") },
        { inUtc, inBerlin } };
}

Written peopleOfAReview()
{
    CalendarEntry review = entry(kFirst, "review", "Review", utc(11, 14), utc(11, 15));
    // This address is not the identity's main one but its alias from SetUp(), so the entry is
    // marked as the current user only if aliases are compared too.
    CalendarParticipant me = participant("Me", "mailto:me.alias@example.org");
    me.isCurrentUser = true;
    me.declined = true;
    // Addresses keep the case they were written in: Olga is in capitals here and in small letters
    // as the organizer. The order is that of the ATTENDEE lines.
    review.attendees = { participant("Olga", "mailto:OLGA@example.org"), me,
        participant("Room 4", "mailto:room4@example.org", CalendarParticipant::Kind::room),
        participant("Projector", "mailto:projector@example.org", CalendarParticipant::Kind::resource),
        participant(nullptr, "mailto:bo@example.org") };
    review.organizer = participant("Olga", "mailto:olga@example.org");
    return { kFirst,
        { event("UID:review\nDTSTART:20260611T140000Z\nDTEND:20260611T150000Z\nSUMMARY:Review\n"
                "ORGANIZER;CN=Olga:mailto:olga@example.org\n"
                "ATTENDEE;CN=Olga;PARTSTAT=ACCEPTED:mailto:OLGA@example.org\n"
                "ATTENDEE;CN=Me;PARTSTAT=DECLINED:mailto:me.alias@example.org\n"
                "ATTENDEE;CN=Room 4;CUTYPE=ROOM:mailto:room4@example.org\n"
                "ATTENDEE;CN=Projector;CUTYPE=RESOURCE:mailto:projector@example.org\n"
                "ATTENDEE:mailto:bo@example.org\n") },
        { review } };
}

Written outsideTheWindow()
{
    // One event lies before the window and one starts right at its end, so nothing is expected
    // from either.
    return { kSecond,
        { event("UID:last-week\nDTSTART:20260603T140000Z\nDTEND:20260603T150000Z\nSUMMARY:Last week\n"),
            event("UID:day-after\nDTSTART;TZID=America/New_York:20260612T000000\n"
                  "DTEND;TZID=America/New_York:20260612T010000\nSUMMARY:Day after\n") },
        {} };
}

// The scripted calendar, filled with what the writes should read as.
class FakeWorld {
public:
    FakeWorld() { m_calendar->access = CalendarAccess::granted; }
    std::string missing() const { return {}; }
    // Needs no identity, because the entries it is given already say who the current user is.
    void addIdentity(const char*, const char*) {}
    std::string write(const Written& written)
    {
        m_calendar->entries.insert(m_calendar->entries.end(), written.entries.begin(), written.entries.end());
        // The notice is given as part of the write, which is why settleNotices() has nothing to
        // wait for here.
        m_calendar->notifyChange();
        return {};
    }
    std::shared_ptr<CalendarSource> makeSource() { return m_calendar->makeSource(); }
    // The source hears changes from now on.
    void settleObserving(CalendarSource&) {}
    // A change notice has arrived and its burst has ended.
    void settleNotices(ManualClock&) {}

private:
    std::shared_ptr<FakeCalendar> m_calendar = std::make_shared<FakeCalendar>();
};

// A private calendar service (scripts/eds-session) written through libecal.
class EdsWorld {
public:
    std::string missing() const { return m_world.missing(); }
    void addIdentity(const char* address, const char* aliases) { m_world.addIdentity(address, aliases); }
    std::string write(const Written& written) { return m_world.write(written.calendar, written.components); }
    std::shared_ptr<CalendarSource> makeSource() { return std::make_shared<EdsCalendarSource>(zone()); }
    void settleObserving(CalendarSource& source)
    {
        // The cast holds because makeSource() above creates only this type.
        auto& eds = static_cast<EdsCalendarSource&>(source);
        // The watches are set up asynchronously, and a write made before they are ready could go
        // unnoticed.
        ASSERT_TRUE(processEventsUntil([&] { return eds.watchesEveryCalendar(); }, 10'000));
    }
    void settleNotices(ManualClock& clock)
    {
        // The service's notice comes from another process, in real time.
        ASSERT_TRUE(processEventsUntil([&] { return clock.sleeperCount() > 0; }, 10'000));
        // A sleeper on the manual clock means that the notice has arrived and the source is
        // waiting out the burst. Advancing by that time ends the wait, and running until idle
        // delivers the one notice to the observer.
        clock.advance(EdsCalendarWatch::burst);
        runUntilIdle();
    }

private:
    EdsCalendarWorld m_world;
};

template <class World>
class CalendarSourceContract : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Checked before the identity is added, since that already needs the service.
        if (!world.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no private calendar service: " + world.missing());
        world.addIdentity("me@example.org", "Me <ME.Alias@example.org>");
    }

    void TearDown() override
    {
        // Null when the test was skipped or let the source go itself. Observing stops first
        // because the callback refers to a local variable of the test, which is gone by now, even
        // when an assertion ended the test early.
        if (source)
            source->stopObserving();
        source.reset();
        // Lets calls still under way end before the base class takes down the clock.
        runUntilIdle();
        ManualClockTest::TearDown();
    }

    // Puts entries into an order both sides share, as a source may return its calendars in another
    // one. The start time separates the two "daily-standup" occurrences, whose identifiers are
    // equal.
    static std::vector<CalendarEntry> sorted(std::vector<CalendarEntry> entries)
    {
        std::sort(entries.begin(), entries.end(), [](const CalendarEntry& a, const CalendarEntry& b) {
            return std::tie(a.identifier, a.start) < std::tie(b.identifier, b.start);
        });
        return entries;
    }

    std::vector<CalendarEntry> read()
    {
        QCoro::Task<std::vector<CalendarEntry>> reading = source->entries(kFrom, kTo);
        return sorted(test::waitFor(reading));
    }

    // Fills `expected` through a reference because ASSERT_EQ works only in a function returning
    // void. Its entries are added to those of earlier writes, so the list stands for everything
    // written so far.
    void writeAll(std::initializer_list<Written> writes, std::vector<CalendarEntry>& expected)
    {
        for (const Written& written : writes) {
            ASSERT_EQ(world.write(written), "");
            expected.insert(expected.end(), written.entries.begin(), written.entries.end());
        }
    }

    World world;
    // Declared after `world`, so a source left over is destroyed before the calendar behind it.
    std::shared_ptr<CalendarSource> source;
};

using Worlds = testing::Types<FakeWorld, EdsWorld>;
class WorldNames {
public:
    // Puts "Fake" or "Eds" into the test names in place of an index.
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, FakeWorld> ? "Fake" : "Eds";
    }
};
TYPED_TEST_SUITE(CalendarSourceContract, Worlds, WorldNames);

TYPED_TEST(CalendarSourceContract, ReadsEveryCalendarsOccurrencesInTheWindow)
{
    std::vector<CalendarEntry> expected;
    // Six entries are expected: two standups, the offsite, two calls and the review. The last
    // write adds none.
    this->writeAll({ dailyWithACancelledDay(), allDayInTheSecondCalendar(), utcAndNamedZone(), peopleOfAReview(),
                       outsideTheWindow() },
        expected);
    this->source = this->world.makeSource();
    QCoro::Task<CalendarAccess> asking = this->source->access();
    EXPECT_EQ(test::waitFor(asking), CalendarAccess::granted);
    EXPECT_EQ(this->read(), this->sorted(expected));
}

TYPED_TEST(CalendarSourceContract, AWriteAfterTheFirstReadGivesOneNoticeAndIsReadNext)
{
    std::vector<CalendarEntry> expected;
    this->writeAll({ allDayInTheSecondCalendar() }, expected);
    this->source = this->world.makeSource();
    QCoro::Task<CalendarAccess> asking = this->source->access();
    ASSERT_EQ(test::waitFor(asking), CalendarAccess::granted);
    // Needs no sorting, as there is only one entry.
    ASSERT_EQ(this->read(), expected);
    int notices = 0;
    this->source->startObserving([&notices] { ++notices; });
    // Must come between startObserving() and the write, so that the change is one the source is
    // already listening for.
    this->world.settleObserving(*this->source);
    this->writeAll({ peopleOfAReview() }, expected);
    this->world.settleNotices(this->clock);
    // Exactly one: the changes of a burst are gathered, not reported one by one.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(this->read(), this->sorted(expected));
    this->source->stopObserving();
    // The write itself must still succeed after observing has stopped, but the count stays at one.
    this->writeAll({ utcAndNamedZone() }, expected);
    EXPECT_EQ(notices, 1);
}

// The calls still under way when the source goes end without it: the calendar's answers are
// dropped.
TYPED_TEST(CalendarSourceContract, CallsUnderWayWhenTheSourceGoesEndWithoutIt)
{
    std::vector<CalendarEntry> expected;
    this->writeAll({ allDayInTheSecondCalendar() }, expected);
    this->source = this->world.makeSource();
    QCoro::Task<CalendarAccess> connecting = this->source->access();
    // Releases the test's only reference while access() is still under way. The answer is not
    // looked at; what counts is that the call ends at all.
    this->source.reset();
    test::waitFor(connecting);

    // Reading needs a source that has been granted access, so the second half starts with a new
    // one. Its read also shows that the call cut short above left the calendar usable.
    this->source = this->world.makeSource();
    QCoro::Task<CalendarAccess> asking = this->source->access();
    ASSERT_EQ(test::waitFor(asking), CalendarAccess::granted);
    ASSERT_EQ(this->read(), expected);
    QCoro::Task<std::vector<CalendarEntry>> reading = this->source->entries(kFrom, kTo);
    // The same as above for entries(), this time on a source that is already connected.
    this->source.reset();
    test::waitFor(reading);
}

} // namespace
