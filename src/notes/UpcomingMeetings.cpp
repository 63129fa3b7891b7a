/*
 * Narrows calendar events to a short list of coming meetings. The day window comes first, then
 * filtering, sorting and cutting, in that order, so the cut drops the latest ones.
 */
#include "notes/UpcomingMeetings.h"

#include "runtime/ReferenceDate.h"

#include <algorithm>

namespace cantomelle {

MeetingWindow MeetingWindow::around(double now, const QTimeZone& zone)
{
    const std::optional<QDateTime> moment = ReferenceDate::toDateTime(now);
    if (!moment)
        return { now, now };
    const QDate day = moment->toTimeZone(zone).date();
    const QDateTime start = day.startOfDay(zone);
    if (!start.isValid())
        return { now, now };
    const double startSeconds = ReferenceDate::fromDateTime(start);
    // Asking the zone for the day's start, not adding 48 hours, allows for days of 23 or 25 hours.
    const QDateTime end = day.addDays(2).startOfDay(zone);
    return { startSeconds, end.isValid() ? ReferenceDate::fromDateTime(end) : startSeconds };
}

std::vector<CalendarEvent> upcoming(std::vector<CalendarEvent> events, double now, const QTimeZone& zone)
{
    const MeetingWindow window = MeetingWindow::around(now, zone);
    std::erase_if(events, [&](const CalendarEvent& event) {
        const bool isMeeting = event.hasVideoLink || event.guestCount > 0;
        // The negated comparisons also drop NaN times, which would break the sort's ordering. A
        // meeting begun before today and still running stays.
        return event.isAllDay || event.isCancelled || !(event.end > now) || !(event.start < window.end) || !isMeeting;
    });
    std::sort(events.begin(), events.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.id < b.id;
    });
    if (events.size() > maxUpcomingMeetings)
        events.resize(maxUpcomingMeetings);
    return events;
}

} // namespace cantomelle
