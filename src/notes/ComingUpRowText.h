#pragma once

#include "notes/CalendarEvent.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace cantomelle {

// The time label of a listed meeting: "Now" once it has begun, else "Today" or "Tomorrow" and
// its start as a short time in the zone (for example "Today 3:30 PM").
QString meetingWhenText(const CalendarEvent& event, double now, const QTimeZone& zone, const QLocale& locale = QLocale());

// The detail line: "1 guest" or "N guests", and "Video call", joined by " · ".
QString meetingDetailText(const CalendarEvent& event);

// The help of a row's Start notes button.
QString meetingStartHelp(const CalendarEvent& event);

} // namespace cantomelle
