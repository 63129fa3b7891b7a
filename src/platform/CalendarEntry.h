#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// One participant of a calendar entry as the calendar stores it.
struct CalendarParticipant {
    enum class Kind { person, room, resource, other };

    // Absent when the calendar has no name for them.
    std::optional<QString> name;
    // The participant's address, usually "mailto:" and an e-mail address.
    QString url;
    Kind kind = Kind::person;
    bool isCurrentUser = false;
    bool declined = false;

    bool operator==(const CalendarParticipant&) const = default;
};

// One occurrence of a calendar event, in the calendar's own terms; repeating events come as
// one entry per occurrence. Dates are seconds since 2001-01-01 00:00 UTC.
struct CalendarEntry {
    // Unique across calendars; absent when the event has none.
    std::optional<QString> identifier;
    std::optional<QString> title;
    double start = 0;
    double end = 0;
    bool isAllDay = false;
    bool isCancelled = false;
    std::optional<QString> url;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::vector<CalendarParticipant> attendees;
    std::optional<CalendarParticipant> organizer;

    bool operator==(const CalendarEntry&) const = default;
};

} // namespace cantomelle
