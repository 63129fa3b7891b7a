#pragma once

#include "platform/CalendarSource.h"
#include "platform/linux/EdsEntry.h"
#include "platform/linux/GObjectPtr.h"
#include "runtime/Clock.h"

#include <QString>
#include <QTimeZone>

#include <libecal/libecal.h>

#include <map>
#include <memory>

namespace cantomelle {

class EdsCalendarWatch;

// The desktop's calendars through Evolution Data Server. Linux asks no per-application
// permission: access is granted once the calendar registry answers on the session bus and
// denied when it cannot be reached; asking for access is the same attempt. Every call to the
// service is asynchronous and bounded; destroying the source cancels what is in flight and
// drops the views, the calendars and the registry.
class EdsCalendarSource final : public CalendarSource {
public:
    // How long the registry, and each calendar in one read, may take to answer.
    static constexpr Seconds answerLimit { 5.0 };

    // `zone` is the zone of floating times and all-day dates.
    explicit EdsCalendarSource(const QTimeZone& zone);
    ~EdsCalendarSource() override;

    QCoro::Task<CalendarAccess> access() override;
    QCoro::Task<CalendarAccess> requestAccess() override;
    QCoro::Task<std::vector<CalendarEntry>> entries(double from, double to) override;
    void startObserving(std::function<void()> changed) override;
    void stopObserving() override;
    // Every calendar read so far has its change notices coming.
    bool watchesEveryCalendar() const;

private:
    struct Calendar {
        std::shared_ptr<ECalClient> client;
        QString address;
    };
    struct CalendarRead;

    static QCoro::Task<CalendarRead> readCalendar(std::shared_ptr<ESource> source, Calendar known, time_t from,
        time_t to, ICalTimezone* zone, EdsUserAddresses identities, GCancellable* cancellable);
    void keep(const QString& uid, const Calendar& calendar);

    ICalTimezone* m_zone;
    GObjectPtr<GCancellable> m_cancellable;
    std::shared_ptr<ESourceRegistry> m_registry;
    std::map<QString, Calendar> m_calendars;
    std::shared_ptr<EdsCalendarWatch> m_watch;
};

} // namespace cantomelle
