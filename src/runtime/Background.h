#pragma once

#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <type_traits>

namespace cantomelle {

namespace detail {
void startOnWorker(std::function<void()> work);
// Work of a thread of its own that counts as background work in flight until it ends.
void beginBackgroundWork();
void endBackgroundWork();

// Resumes with `done` (or what it failed with), or with nothing once the wake at `deadline`
// or `token` ran `giveUp`; the wake never outlives the wait.
template <class R>
QCoro::Task<std::optional<R>> awaitWithin(OneShot<std::optional<R>> done, Seconds deadline,
                                          std::function<void()> giveUp, CancelToken token)
{
    const Clock::WakeId wake = clock().scheduleWake(deadline, giveUp);
    const CancelRegistration cancelled(token, giveUp);
    std::optional<R> result;
    try {
        result = co_await done;
    } catch (...) {
        clock().cancelWake(wake);
        throw;
    }
    clock().cancelWake(wake);
    co_return result;
}
} // namespace detail

// Pieces of background work started and not yet ended; lets tests drain the loop with the
// workers, as pendingMainPosts() does for the main thread.
int backgroundWorkInFlight();

// Runs blocking `work` on a worker thread and resumes the caller on the main thread with
// its result (or what it threw).
template <class Fn>
auto runInBackground(Fn work) -> QCoro::Task<std::invoke_result_t<Fn>>
{
    using R = std::invoke_result_t<Fn>;
    OneShot<R> done;
    detail::startOnWorker([done, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                done.complete();
            } else {
                done.complete(work());
            }
        } catch (...) {
            done.fail(std::current_exception());
        }
    });
    co_return co_await done;
}

} // namespace cantomelle
