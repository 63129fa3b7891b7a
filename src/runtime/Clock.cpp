/*
 * Serves the installed clock, or a Qt-backed one built on first use, and builds sleeping on
 * scheduleWake: the wake completes a one-shot that the coroutine awaits, while cancelling the
 * token ends that wait early.
 */
#include "runtime/Clock.h"

#include "runtime/OneShot.h"
#include "runtime/QtClock.h"

#include <atomic>

namespace cantomelle {

namespace {
std::atomic<Clock*> g_installed{nullptr};

Clock& systemClock()
{
    static QtClock clock;
    return clock;
}
} // namespace

Clock& Clock::current()
{
    Clock* installed = g_installed.load();
    return installed ? *installed : systemClock();
}

Clock* Clock::install(Clock* clock)
{
    return g_installed.exchange(clock);
}

QCoro::Task<void> Clock::sleepFor(Seconds duration, CancelToken token)
{
    co_await sleepUntil(now() + duration, std::move(token));
}

QCoro::Task<void> Clock::sleepUntil(Seconds deadline, CancelToken token)
{
    token.throwIfCancelled();
    OneShot<> woken;
    const WakeId id = scheduleWake(deadline, [woken] { woken.complete(); });
    {
        auto registration = woken.cancelOn(token);
        try {
            co_await woken;
        } catch (const Cancelled&) {
            // A cancelled wait can leave its wake scheduled, so it is withdrawn before the
            // exception goes on.
            cancelWake(id);
            throw;
        }
    }
}

} // namespace cantomelle
