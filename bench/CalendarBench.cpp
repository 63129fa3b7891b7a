// What a refresh of the upcoming meetings costs against the calendar service itself: one read
// of today and tomorrow through the calendar source (every calendar at once, each occurrence
// converted, the series looked up for occurrences changed on their own) against bare
// e_cal_client_generate_instances over the same window, calendar after calendar. Three local
// calendars of 2,000 events each, 100 of them repeating daily. Run it through
// scripts/eds-session, which starts a private calendar service; the target is at most 1.5×.
#include "CoreBenchMain.h"
#include "RunTask.h"
#include "platform/linux/EdsCalendarSource.h"
#include "runtime/ReferenceDate.h"

#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <libecal/libecal.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace cantomelle;

namespace {

// Calendar 0 is the service's own system calendar, and the others are created during set-up. With
// these numbers the two-day window holds about 200 repeating occurrences (100 series on 2 days)
// and about 67 single events (2,880 minutes at one every 43) per calendar, so roughly 800 in all.
constexpr int kCalendars = 3;
constexpr int kEventsPerCalendar = 2000;
// Must not exceed kEventsPerCalendar, since the first kRepeating indexes of the same loop become
// the daily series.
constexpr int kRepeating = 100;

// The trailing Z marks UTC, so the time is converted first. The events then need no time zone
// definition of their own.
std::string icalTime(QDateTime time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString();
}

// Events from 30 days back to 30 days ahead, one every 43 minutes or so; the first 100
// repeat daily from 30 days back.
GSList* eventsFor(int calendar, const QDateTime& today)
{
    GSList* components = nullptr;
    for (int i = 0; i < kEventsPerCalendar; ++i) {
        const bool repeating = i < kRepeating;
        // Series start at 08:00 and then every five minutes, so index 99 starts at 16:15. Single
        // events are shifted ten minutes per calendar, which keeps the calendars from holding
        // identical times.
        const QDateTime start = repeating ? today.addDays(-30).addSecs(8 * 3600 + i * 300)
                                          : today.addDays(-30).addSecs(qint64(i) * 60 * 43 + calendar * 600);
        // The UID joins calendar and index, so no two generated events share one, even across
        // calendars. The line ends are CRLF, as iCalendar requires.
        std::string text = "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(calendar) + "-" + std::to_string(i)
            + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + icalTime(start) + "\r\nDTEND:"
            + icalTime(start.addSecs(1800)) + "\r\nSUMMARY:Meeting " + std::to_string(i)
            + "\r\nLOCATION:https://acme.zoom.us/j/" + std::to_string(i)
            + "\r\nATTENDEE;CN=Ana:mailto:ana@example.org\r\nATTENDEE;CN=Bo:mailto:bo@example.org\r\n"
            + (repeating ? "RRULE:FREQ=DAILY\r\n" : "") + "END:VEVENT\r\n";
        // Prepending avoids walking the list for each event. The order comes out reversed, which
        // doesn't matter here. The caller owns the list and its components.
        components = g_slist_prepend(components, i_cal_component_new_from_string(text.c_str()));
    }
    return components;
}

struct Calendars {
    ESourceRegistry* registry = nullptr;
    std::vector<ECalClient*> clients;
    // Empty once set-up has reached its end. Both benchmarks check it before they touch the
    // clients, because a failed set-up leaves the list short or empty.
    std::string failure;
    time_t from = 0;
    time_t to = 0;

    Calendars()
    {
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) {
            failure = "no calendar service: run this through scripts/eds-session";
            return;
        }
        // startOfDay gives the first valid moment of the day, which is not 00:00 in zones whose
        // clock change skips midnight.
        const QDateTime today = QDate::currentDate().startOfDay(QTimeZone::systemTimeZone());
        from = time_t(today.toSecsSinceEpoch());
        // Two calendar days on, not 48 hours, so the window still ends at a day's start when the
        // clocks change in between.
        to = time_t(today.addDays(2).toSecsSinceEpoch());
        for (int calendar = 0; calendar < kCalendars; ++calendar) {
            ESource* source = nullptr;
            if (calendar == 0) {
                source = e_source_registry_ref_source(registry, "system-calendar");
            } else {
                source = e_source_new(nullptr, nullptr, &error);
                e_source_set_display_name(source, ("Bench " + std::to_string(calendar)).c_str());
                e_source_set_parent(source, "local-stub");
                // The backend name belongs to the source's calendar extension, which is created on
                // first access. It has to be set before the commit, which hands the source's
                // settings to the service.
                e_source_backend_set_backend_name(
                    E_SOURCE_BACKEND(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR)), "local");
                e_source_registry_commit_source_sync(registry, source, nullptr, &error);
            }
            // The -1 means not waiting for the backend to report itself connected.
            EClient* client
                = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
            // Released before the check, so the failure path gives up its reference too.
            g_object_unref(source);
            if (!client) {
                failure = "a calendar could not be opened";
                return;
            }
            clients.push_back(E_CAL_CLIENT(client));
            GSList* components = eventsFor(calendar, today);
            GSList* uids = nullptr;
            e_cal_client_create_objects_sync(clients.back(), components, E_CAL_OPERATION_FLAG_NONE, &uids, nullptr, &error);
            g_slist_free_full(components, g_object_unref);
            g_slist_free_full(uids, g_free);
        }
    }

    double fromSeconds() const { return double(from) - ReferenceDate::secondsFrom1970; }
    double toSeconds() const { return double(to) - ReferenceDate::secondsFrom1970; }
};

// The static is built on the first call, so the calendars are filled once, before any timed loop,
// and both benchmarks read the same events.
Calendars& calendars()
{
    static Calendars made;
    return made;
}

// Seconds of one bare read, for the source's figure as a ratio.
double bareSeconds = 0;

// Mean wall-clock seconds per iteration. Take `since` right before the loop and call this right
// after it, or other work is counted too. Zero iterations give 0 instead of a division by zero.
double secondsPerIteration(std::chrono::steady_clock::time_point since, const benchmark::State& state)
{
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - since;
    return state.iterations() ? spent.count() / double(state.iterations()) : 0;
}

gboolean countInstance(ICalComponent*, ICalTime*, ICalTime*, gpointer data, GCancellable*, GError**)
{
    // `data` is the counter passed by the bare read. Returning TRUE asks for the next occurrence;
    // FALSE would end the walk early.
    ++*static_cast<int*>(data);
    return TRUE;
}

void BM_BareGenerateInstances(benchmark::State& state)
{
    Calendars& made = calendars();
    if (!made.failure.empty()) {
        state.SkipWithError(made.failure.c_str());
        return;
    }
    int instances = 0;
    const auto since = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Reset in each iteration, so the counter shows the occurrences of one read and not the
        // sum over all iterations.
        instances = 0;
        for (ECalClient* client : made.clients)
            e_cal_client_generate_instances_sync(client, made.from, made.to, nullptr, countInstance, &instances);
    }
    bareSeconds = secondsPerIteration(since, state);
    state.counters["occurrences"] = instances;
}
// Registered before the source's benchmark, and so run before it, because that one divides by
// bareSeconds. Real time is used since much of the work happens in the service's process, which
// this process's CPU time leaves out.
BENCHMARK(BM_BareGenerateInstances)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalendarSourceRead(benchmark::State& state)
{
    Calendars& made = calendars();
    if (!made.failure.empty()) {
        state.SkipWithError(made.failure.c_str());
        return;
    }
    EdsCalendarSource source(QTimeZone::systemTimeZone());
    if (bench::run(source.access()) != CalendarAccess::granted) {
        state.SkipWithError("the calendar source cannot reach the service");
        return;
    }
    // One untimed read first, so that work done on the first read alone stays out of the figure.
    bench::run(source.entries(made.fromSeconds(), made.toSeconds()));
    std::size_t entries = 0;
    const auto since = std::chrono::steady_clock::now();
    for (auto _ : state)
        entries = bench::run(source.entries(made.fromSeconds(), made.toSeconds())).size();
    state.counters["occurrences"] = double(entries);
    // When a filter leaves the bare benchmark out, bareSeconds is still 0 and the ratio is
    // omitted.
    if (bareSeconds > 0)
        state.counters["timesBare"] = secondsPerIteration(since, state) / bareSeconds;
}
BENCHMARK(BM_CalendarSourceRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
