/*
 * Converts a raw calendar entry into the meeting the list shows, or drops it when the user
 * declined. The people are gathered first, and both the guest names and the guest count come from
 * that one selection, so the count can exceed the names.
 */
#include "notes/MakeEvent.h"

#include "notes/VideoLink.h"
#include "store/NoteText.h"

#include <algorithm>

namespace cantomelle {

namespace {

constexpr std::size_t maxGuestNames = 30;

bool isMailto(const QString& url)
{
    return url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// The pointers refer into `entry` and hold only as long as it does.
std::vector<const CalendarParticipant*> peopleOf(const CalendarEntry& entry)
{
    std::vector<const CalendarParticipant*> people;
    for (const CalendarParticipant& attendee : entry.attendees) {
        if (!attendee.isCurrentUser && attendee.kind != CalendarParticipant::Kind::room
            && attendee.kind != CalendarParticipant::Kind::resource)
            people.push_back(&attendee);
    }
    const std::optional<CalendarParticipant>& organizer = entry.organizer;
    // An entry with no attendees gets no organizer either, so an appointment of one's own counts 0
    // guests. With only the user and a room invited, `people` is empty but the attendees are not,
    // and another person as organizer makes 1 guest.
    if (organizer && !organizer->isCurrentUser && !entry.attendees.empty()
        && std::none_of(people.begin(), people.end(), [&](const CalendarParticipant* person) {
               return sameParticipantAddress(person->url, organizer->url);
           }))
        people.push_back(&*organizer);
    return people;
}

std::vector<QString> guestNames(const std::vector<const CalendarParticipant*>& people)
{
    std::vector<QString> names;
    for (const CalendarParticipant* person : people) {
        // The limit counts kept names, not people looked at: of 40 people with 12 unnamed, the
        // other 28 can all be listed, while guestCount stays 40.
        if (names.size() == maxGuestNames)
            break;
        if (!person->name)
            continue;
        const QString name = oneLinePreview(*person->name);
        // A name holding "@" is taken for an address and left out, though the person still counts.
        if (!name.isEmpty() && !name.contains(QLatin1Char('@')))
            names.push_back(name);
    }
    return names;
}

} // namespace

bool sameParticipantAddress(const QString& a, const QString& b)
{
    // Both must be "mailto:" for case to be ignored; other addresses have to match exactly.
    if (isMailto(a) && isMailto(b))
        return a.compare(b, Qt::CaseInsensitive) == 0;
    return a == b;
}

std::optional<CalendarEvent> makeEvent(const CalendarEntry& entry)
{
    // Only the user's own refusal drops the meeting; another attendee's leaves it listed, with
    // that person still among the guests.
    if (std::any_of(entry.attendees.begin(), entry.attendees.end(),
            [](const CalendarParticipant& attendee) { return attendee.isCurrentUser && attendee.declined; }))
        return std::nullopt;
    const std::vector<const CalendarParticipant*> people = peopleOf(entry);
    CalendarEvent event;
    event.id = CalendarEvent::makeID(entry.identifier, entry.start);
    event.title = entry.title.value_or(QString());
    event.start = entry.start;
    event.end = entry.end;
    event.isAllDay = entry.isAllDay;
    event.guests = guestNames(people);
    event.guestCount = static_cast<int>(people.size());
    event.hasVideoLink = containsVideoLink({ entry.url, entry.location, entry.notes });
    event.isCancelled = entry.isCancelled;
    return event;
}

} // namespace cantomelle
