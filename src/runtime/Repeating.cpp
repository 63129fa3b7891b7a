/*
 * Runs a step repeatedly as a spawned coroutine, sleeping between runs.
 */
#include "runtime/Repeating.h"

namespace cantomelle {

namespace {

// Parameters are taken by value so that the coroutine owns them across each sleep. Cancellation is
// caught here and ends the task normally.
QCoro::Task<void> repeat(Seconds interval, std::function<bool()> step, CancelToken token)
{
    try {
        while (!token.isCancelled() && step())
            co_await clock().sleepFor(interval, token);
    } catch (const Cancelled&) {
    }
}

} // namespace

TaskHandle<> repeatEvery(Seconds interval, std::function<bool()> step)
{
    return spawn([interval, step = std::move(step)](CancelToken token) mutable {
        return repeat(interval, std::move(step), std::move(token));
    });
}

} // namespace cantomelle
