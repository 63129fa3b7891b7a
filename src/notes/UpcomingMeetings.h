#pragma once

#include "notes/CalendarEvent.h"

#include <QTimeZone>

#include <vector>

namespace cantomelle {

// Today and tomorrow in the zone: from the start of the day of `now` to the start of the day
// after tomorrow (an empty window when the zone cannot place that day). Seconds since 2001.
struct MeetingWindow {
    double start = 0;
    double end = 0;

    static MeetingWindow around(double now, const QTimeZone& zone);
};

inline constexpr std::size_t maxUpcomingMeetings = 5;

// The meetings to list: timed, not cancelled, not over, starting within the window, with a
// video link or other participants; earliest first (equal starts by id), at most five.
std::vector<CalendarEvent> upcoming(std::vector<CalendarEvent> events, double now, const QTimeZone& zone);

} // namespace cantomelle
