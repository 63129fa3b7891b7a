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
// denied when it cannot be reached or the client libraries, loaded by the first attempt, do
// not load; asking for access is the same attempt. Every call to the service is asynchronous
// and bounded; destroying the source cancels what is in flight and drops the views, the
// calendars and the registry.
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
    // What the calls share. A call in flight holds it weakly: what answers after the source
    // is gone is dropped.
    struct State {
        QTimeZone timeZone;
        // The calendar library's own zone, found once the library is loaded.
        ICalTimezone* zone = nullptr;
        GObjectPtr<GCancellable> cancellable;
        std::shared_ptr<ESourceRegistry> registry;
        std::map<QString, Calendar> calendars;
        std::shared_ptr<EdsCalendarWatch> watch;
    };

    static QCoro::Task<CalendarAccess> connect(std::weak_ptr<State> state, GObjectPtr<GCancellable> cancellable);
    static QCoro::Task<std::vector<CalendarEntry>> readWindow(std::weak_ptr<State> state, double from, double to);
    static QCoro::Task<CalendarRead> readCalendar(std::shared_ptr<ESource> source, Calendar known, time_t from,
        time_t to, ICalTimezone* zone, EdsUserAddresses identities, GCancellable* cancellable);
    static void keep(State& state, const QString& uid, const Calendar& calendar);

    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
