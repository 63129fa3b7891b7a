#pragma once

#include "runtime/Background.h"
#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace cantomelle {

// The one thread every accessibility call of a client is made on: the calls block for up to
// their messaging timeout, so the main thread posts them here and awaits the answer. Jobs
// run one at a time in the order they were posted.
class AccessibilityThread {
public:
    // `setUp` runs first on the new thread (where a client opens its connection).
    explicit AccessibilityThread(std::function<void()> setUp = {});
    // Lets the running job finish (told it is abandoned), ends the queued ones unrun and
    // joins the thread.
    ~AccessibilityThread();
    AccessibilityThread(const AccessibilityThread&) = delete;
    AccessibilityThread& operator=(const AccessibilityThread&) = delete;

    // Any thread. `abandoned`, when set, is what currentJobAbandoned() answers during the job.
    void post(std::function<void()> job, std::shared_ptr<const std::atomic<bool>> abandoned = {});
    bool isCurrent() const;
    QThread* thread() { return &m_thread; }

    // On the accessibility thread: true once the caller of the running job stopped waiting
    // for it, so a long walk can end between two calls.
    static bool currentJobAbandoned();

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context;
    std::atomic<bool> m_closing{false};
};

// Runs `work` on the client's accessibility thread and resumes on the main thread with its
// result; nothing when `budget` passes on the clock first or `token` is cancelled. Work
// given up on may still be running: its result is dropped and currentJobAbandoned() tells it.
// Not a coroutine itself, so `work` is moved straight into the posted job.
template <class Client, class Fn>
auto runOnAccessibilityThread(Client& client, Seconds budget, Fn work, CancelToken token = {})
    -> QCoro::Task<std::optional<std::invoke_result_t<Fn>>>
{
    using R = std::invoke_result_t<Fn>;
    static_assert(!std::is_void_v<R>, "the work answers a value");
    OneShot<std::optional<R>> done;
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    std::function<void()> giveUp = [done, abandoned] {
        abandoned->store(true);
        done.complete(std::nullopt);
    };
    detail::beginBackgroundWork();
    client.thread().post(
        [done, work = std::move(work)]() mutable {
            try {
                if (!AccessibilityThread::currentJobAbandoned())
                    done.complete(std::optional<R>(work()));
                else
                    done.complete(std::nullopt);
            } catch (...) {
                done.fail(std::current_exception());
            }
            detail::endBackgroundWork();
        },
        abandoned);
    return detail::awaitWithin<R>(done, clock().now() + budget, std::move(giveUp), std::move(token));
}

} // namespace cantomelle
