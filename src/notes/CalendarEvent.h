#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

// One meeting as the upcoming-meetings list shows it. Dates are seconds since 2001-01-01 UTC.
struct CalendarEvent {
    // Distinct for distinct occurrences of a repeating event.
    QString id;
    // As stored; views show displayTitle().
    QString title;
    double start = 0;
    double end = 0;
    bool isAllDay = false;
    // The other participants' cleaned names, at most 30.
    std::vector<QString> guests;
    // The other participants, named or not.
    int guestCount = 0;
    bool hasVideoLink = false;
    bool isCancelled = false;

    // The title trimmed, cut to 300 user-perceived characters; "Meeting" when nothing is left.
    QString displayTitle() const;

    // The identifier ("event" when none), "@", and the start's whole seconds since 2001.
    static QString makeID(const std::optional<QString>& identifier, double start);

    bool operator==(const CalendarEvent&) const = default;
};

} // namespace cantomelle
