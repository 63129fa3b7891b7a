#pragma once

#include "notes/CalendarEvent.h"
#include "platform/CalendarEntry.h"

#include <optional>

namespace cantomelle {

// The meeting a calendar entry lists, or none when the current user declined it. Guests are
// the other people invited (never the user, rooms or resources), the organizer last when
// not invited already.
std::optional<CalendarEvent> makeEvent(const CalendarEntry& entry);

// Two participant addresses name the same person; "mailto:" addresses ignore case.
bool sameParticipantAddress(const QString& a, const QString& b);

} // namespace cantomelle
