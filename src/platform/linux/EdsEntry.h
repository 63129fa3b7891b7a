#pragma once

#include "platform/CalendarEntry.h"

#include <optional>

#include <QSet>
#include <QString>

#include <libecal/libecal.h>

namespace cantomelle {

// The current user's e-mail addresses, lower-cased: the calendar's own address and the
// desktop's mail identities with their aliases.
struct EdsUserAddresses {
    QSet<QString> addresses;

    void add(const char* address);
    // The participant address ("mailto:" and an e-mail address) is one of the user's.
    bool contains(const char* participantUrl) const;
};

// A calendar time as seconds since 2001; a floating time or a date is read in `defaultZone`.
double edsSeconds(const ICalTime* time, ICalTimezone* defaultZone);

// The start of the component's DTSTART, DTEND or RECURRENCE-ID, read in its TZID's zone, in
// UTC, or else in `defaultZone`; none without the property.
std::optional<double> edsPropertySeconds(ICalComponent* component, ICalPropertyKind kind, ICalTimezone* defaultZone);

// One occurrence of an event as the calendar `sourceUid` stores it.
CalendarEntry edsEntry(ICalComponent* component, const ICalTime* start, const ICalTime* end, const QString& sourceUid,
                       ICalTimezone* defaultZone, const EdsUserAddresses& user);

} // namespace cantomelle
