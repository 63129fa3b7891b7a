#pragma once

#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace cantomelle {

using Seconds = std::chrono::duration<double>;

// The one source of time. The application installs the Qt-backed clock; tests install a
// manual clock and advance it, so nothing ever waits in real time.
class Clock {
public:
    using WakeId = quint64;

    virtual ~Clock() = default;

    // Monotonic time that keeps counting through suspend; may be read on any thread.
    virtual Seconds now() const = 0;
    // Wall time: seconds since 2001-01-01 00:00:00 UTC.
    virtual double date() const = 0;

    // Calls `wake` on the main thread once `now()` has reached `deadline`.
    virtual WakeId scheduleWake(Seconds deadline, std::function<void()> wake) = 0;
    virtual void cancelWake(WakeId id) = 0;

    // Suspends for `duration`; throws Cancelled as soon as `token` is cancelled.
    QCoro::Task<void> sleepFor(Seconds duration, CancelToken token = {});
    QCoro::Task<void> sleepUntil(Seconds deadline, CancelToken token = {});

    static Clock& current();
    // Returns the clock that was installed before; nullptr restores the system clock.
    static Clock* install(Clock* clock);
};

inline Clock& clock()
{
    return Clock::current();
}

} // namespace cantomelle
