#pragma once

#include "platform/CalendarEntry.h"
#include "platform/linux/EdsEntry.h"

#include <QString>

#include <libecal/libecal.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace cantomelle {

// The calendar service's asynchronous calls as coroutines. Their replies arrive through the
// GLib main context, which Qt's event loop runs on the main thread. A failure gives nothing;
// a cancelled call gives nothing as soon as the service answers.

// The registry of calendars, mail identities and their settings; none without the service.
QCoro::Task<std::shared_ptr<ESourceRegistry>> connectRegistry(GCancellable* cancellable);

// The events of one calendar.
QCoro::Task<std::shared_ptr<ECalClient>> connectCalendar(ESource* source, GCancellable* cancellable);

// The calendar's own e-mail address (empty when it has none).
QCoro::Task<QString> calendarAddress(std::shared_ptr<ECalClient> client, GCancellable* cancellable);

// One generated occurrence with the event's own UID; `recurring` for an occurrence of a series.
struct EdsOccurrence {
    CalendarEntry entry;
    QString uid;
    bool recurring = false;
};

// The occurrences overlapping [from, to) (seconds since 1970) of one calendar, read as
// `sourceUid` stores them.
QCoro::Task<std::vector<EdsOccurrence>> calendarOccurrences(std::shared_ptr<ECalClient> client, time_t from,
    time_t to, QString sourceUid, ICalTimezone* defaultZone, EdsUserAddresses user, GCancellable* cancellable);

// Every component of the event: the series and the occurrences changed on their own.
QCoro::Task<std::vector<std::shared_ptr<ICalComponent>>> eventComponents(
    std::shared_ptr<ECalClient> client, QString uid, GCancellable* cancellable);

// A view of every event of the calendar, not started.
QCoro::Task<std::shared_ptr<ECalClientView>> calendarView(std::shared_ptr<ECalClient> client, GCancellable* cancellable);

// The addresses of the desktop's mail identities and their aliases.
EdsUserAddresses mailIdentities(ESourceRegistry* registry);

} // namespace cantomelle
