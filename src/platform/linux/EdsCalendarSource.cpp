/*
 * Reads the calendars of Evolution Data Server into entries and reports when they change. Access
 * has to be granted first: that step loads the client libraries, finds the time zone and stores
 * the registry, without which reads return nothing and observing does not start. A read starts one
 * coroutine per enabled calendar, collects their answers under one deadline, and keeps each
 * connected client for later reads and for the watch. The coroutines are static and reach the
 * shared state through a weak pointer, which they lock again after a wait.
 */
#include "platform/linux/EdsCalendarSource.h"

#include "platform/linux/EdsCalendarWatch.h"
#include "platform/linux/EdsCalls.h"
#include "platform/linux/EdsDetachedOccurrences.h"
#include "platform/linux/EdsFunctions.h"
#include "platform/linux/GObjectPtr.h"
#include "runtime/AnswerWithin.h"
#include "runtime/Background.h"
#include "runtime/ReferenceDate.h"

#include <cmath>

namespace cantomelle {

// What one calendar's read brings back. A null client marks a calendar that could not be connected
// or did not answer in time.
struct EdsCalendarSource::CalendarRead {
    QString uid;
    Calendar calendar;
    std::vector<CalendarEntry> entries;
};

namespace {

// A zone id the library does not know falls back to UTC, so connect always has a zone to store.
ICalTimezone* icalZone(const QTimeZone& zone)
{
    if (ICalTimezone* builtin = eds().i_cal_timezone_get_builtin_timezone(zone.id().constData()))
        return builtin;
    return eds().i_cal_timezone_get_utc_timezone();
}

// Shifts seconds counted from the reference date to Unix time and clamps them, so the cast stays
// within range. Casting NaN or an infinity to an integer is undefined, so both give 0.
time_t unixTime(double seconds)
{
    const double unix = seconds + ReferenceDate::secondsFrom1970;
    return std::isfinite(unix) ? time_t(std::clamp(unix, 0.0, 253402300799.0)) : 0;
}

std::vector<std::shared_ptr<ESource>> enabledCalendars(ESourceRegistry* registry)
{
    std::vector<std::shared_ptr<ESource>> calendars;
    GList* sources = eds().e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
    // Each source gets a reference of its own, because freeing the list below drops the ones the
    // list holds.
    for (GList* item = sources; item; item = item->next)
        calendars.push_back(shareObject(refObject(eds().cast<ESource>(item->data))));
    g_list_free_full(sources, g_object_unref);
    return calendars;
}

bool clientLibrariesLoad()
{
    return loadEdsFunctions() != nullptr;
}

} // namespace

EdsCalendarSource::EdsCalendarSource(const QTimeZone& zone) : m_state(std::make_shared<State>())
{
    m_state->timeZone = zone;
    m_state->cancellable.reset(g_cancellable_new());
}

EdsCalendarSource::~EdsCalendarSource()
{
    // The watch goes first, so no change is reported while the source is being torn down. Calls in
    // flight hold their own reference to the cancellable and find the state gone when they resume.
    m_state->watch.reset();
    g_cancellable_cancel(m_state->cancellable.get());
}

QCoro::Task<CalendarAccess> EdsCalendarSource::access()
{
    return connect(m_state, refObject(m_state->cancellable.get()));
}

QCoro::Task<CalendarAccess> EdsCalendarSource::requestAccess()
{
    return access();
}

QCoro::Task<std::vector<CalendarEntry>> EdsCalendarSource::entries(double from, double to)
{
    return readWindow(m_state, from, to);
}

QCoro::Task<CalendarAccess> EdsCalendarSource::connect(std::weak_ptr<State> state, GObjectPtr<GCancellable> cancellable)
{
    if (const std::shared_ptr<State> known = state.lock(); known && known->registry)
        co_return CalendarAccess::granted;
    // Without the client libraries there is no service to reach. Loading them reads the disk.
    QCoro::Task<bool> loading = runInBackground(clientLibrariesLoad);
    const bool loaded = co_await loading;
    if (!loaded)
        co_return CalendarAccess::denied;
    // The pointer is locked only for this statement, so the wait for the registry does not keep
    // the state alive. The zone is set before the registry, so a read that finds a registry also
    // has a zone.
    if (const std::shared_ptr<State> known = state.lock(); !known)
        co_return CalendarAccess::denied;
    else if (!known->zone)
        known->zone = icalZone(known->timeZone);
    QCoro::Task<std::shared_ptr<ESourceRegistry>> connecting = connectRegistry(cancellable.get());
    // Past the limit the answer is a null registry. Access is then denied and nothing is stored,
    // so a later call tries again.
    QCoro::Task<std::shared_ptr<ESourceRegistry>> bounded
        = answerWithin(std::move(connecting), answerLimit, std::shared_ptr<ESourceRegistry>());
    std::shared_ptr<ESourceRegistry> registry = co_await bounded;
    const std::shared_ptr<State> shared = state.lock();
    if (!shared)
        co_return CalendarAccess::denied;
    // Two attempts may overlap. The first registry stored stays, as calendars and the watch may
    // already depend on it.
    if (!shared->registry)
        shared->registry = std::move(registry);
    co_return shared->registry ? CalendarAccess::granted : CalendarAccess::denied;
}

QCoro::Task<std::vector<CalendarEntry>> EdsCalendarSource::readWindow(
    std::weak_ptr<State> state, double from, double to)
{
    std::vector<CalendarEntry> entries;
    // One deadline covers the whole read: if the first calendar takes 3 of the 5 seconds, the
    // second has 2 left.
    const Seconds deadline = clock().now() + answerLimit;
    std::vector<QCoro::Task<CalendarRead>> reads;
    {
        // The strong reference ends with this block, before the first wait, so a pending read does
        // not hold the state.
        const std::shared_ptr<State> shared = state.lock();
        if (!shared || !shared->registry)
            co_return entries;
        const EdsUserAddresses identities = mailIdentities(shared->registry.get());
        // Every calendar reads at once; one that stays silent past the deadline is left out.
        for (const std::shared_ptr<ESource>& source : enabledCalendars(shared->registry.get())) {
            const QString uid = QString::fromUtf8(eds().e_source_get_uid(source.get()));
            // A calendar read before passes its client on; a new one passes an empty Calendar,
            // which makes readCalendar connect.
            const auto known = shared->calendars.find(uid);
            reads.push_back(readCalendar(source, known == shared->calendars.end() ? Calendar {} : known->second,
                unixTime(from), unixTime(to), shared->zone, identities, shared->cancellable.get()));
        }
    }
    for (QCoro::Task<CalendarRead>& read : reads) {
        const Seconds left = std::max(deadline - clock().now(), Seconds(0));
        QCoro::Task<CalendarRead> bounded = answerWithin(std::move(read), left, CalendarRead {});
        CalendarRead answer = co_await bounded;
        // If the source was destroyed during the wait, entries already collected are dropped too.
        const std::shared_ptr<State> shared = state.lock();
        if (!shared)
            co_return std::vector<CalendarEntry> {};
        if (!answer.calendar.client)
            continue;
        keep(*shared, answer.uid, answer.calendar);
        std::move(answer.entries.begin(), answer.entries.end(), std::back_inserter(entries));
    }
    co_return entries;
}

QCoro::Task<EdsCalendarSource::CalendarRead> EdsCalendarSource::readCalendar(std::shared_ptr<ESource> source,
    Calendar known, time_t from, time_t to, ICalTimezone* zone, EdsUserAddresses identities, GCancellable* cancellable)
{
    // The cancellable may outlive the source until the service answers.
    GObjectPtr<GCancellable> cancel = refObject(cancellable);
    CalendarRead read { QString::fromUtf8(eds().e_source_get_uid(source.get())), std::move(known), {} };
    // Connecting and asking for the address happen only on a calendar's first read. After a failed
    // connection the client stays null, readWindow does not keep the calendar, and the next read
    // tries again.
    if (!read.calendar.client) {
        QCoro::Task<std::shared_ptr<ECalClient>> connecting = connectCalendar(source.get(), cancel.get());
        read.calendar.client = co_await connecting;
        if (!read.calendar.client)
            co_return read;
        eds().e_cal_client_set_default_timezone(read.calendar.client.get(), zone);
        QCoro::Task<QString> asking = calendarAddress(read.calendar.client, cancel.get());
        read.calendar.address = co_await asking;
    }
    // This calendar's address joins its own copy of the identities, so it does not count as the
    // user's in other calendars.
    EdsUserAddresses user = std::move(identities);
    user.add(read.calendar.address.toUtf8().constData());
    QCoro::Task<std::vector<EdsOccurrence>> reading
        = calendarOccurrences(read.calendar.client, from, to, read.uid, zone, user, cancel.get());
    std::vector<EdsOccurrence> occurrences = co_await reading;
    // Every series is asked at once.
    std::vector<QCoro::Task<std::vector<std::shared_ptr<ICalComponent>>>> asked;
    for (const QString& uid : seriesOf(occurrences))
        asked.push_back(eventComponents(read.calendar.client, uid, cancel.get()));
    std::vector<std::shared_ptr<ICalComponent>> components;
    for (QCoro::Task<std::vector<std::shared_ptr<ICalComponent>>>& series : asked) {
        std::vector<std::shared_ptr<ICalComponent>> ofSeries = co_await series;
        std::move(ofSeries.begin(), ofSeries.end(), std::back_inserter(components));
    }
    // This needs the components of all series, and must run before the entries are moved out of
    // the occurrences below.
    applyDetachedInstances(occurrences, components, read.uid, zone, user);
    read.entries.reserve(occurrences.size());
    for (EdsOccurrence& occurrence : occurrences)
        read.entries.push_back(std::move(occurrence.entry));
    co_return read;
}

// Overlapping reads may each connect a client for the same calendar. try_emplace keeps the first,
// and the watch likewise ignores an id it already has.
void EdsCalendarSource::keep(State& state, const QString& uid, const Calendar& calendar)
{
    state.calendars.try_emplace(uid, calendar);
    if (state.watch)
        state.watch->watch(uid, calendar.client);
}

// Replaces an earlier watch. Without a registry `changed` is dropped, so access must be granted
// before this call. Calendars read later join the watch through keep.
void EdsCalendarSource::startObserving(std::function<void()> changed)
{
    stopObserving();
    if (!m_state->registry)
        return;
    // The watch must be owned by a shared pointer, because it hands weak references to itself to
    // its pending calls.
    m_state->watch = std::make_shared<EdsCalendarWatch>(m_state->registry, std::move(changed));
    m_state->watch->start();
    for (const auto& [uid, calendar] : m_state->calendars)
        m_state->watch->watch(uid, calendar.client);
}

void EdsCalendarSource::stopObserving()
{
    m_state->watch.reset();
}

bool EdsCalendarSource::watchesEveryCalendar() const
{
    // Compares counts only. While a watch exists and no calendar has been read, 0 equals 0 and the
    // answer is true.
    return m_state->watch && m_state->watch->startedViews() == m_state->calendars.size();
}

} // namespace cantomelle
