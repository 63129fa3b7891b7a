#pragma once

#include "platform/AccessibilityTimeoutScale.h"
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

// What one job on the accessibility thread shares with the caller waiting for it.
struct AccessibilityJob {
    AccessibilityJob() : lastAnswer(clock().now()) {}

    // Set once the caller stopped waiting.
    std::atomic<bool> abandoned{false};
    // When the job started or last heard back from an application, on the clock.
    std::atomic<Seconds> lastAnswer;
};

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

    // Any thread. `job` is what currentJobAbandoned() and callAnswered() refer to while it runs.
    void post(std::function<void()> work, std::shared_ptr<AccessibilityJob> job = {});
    bool isCurrent() const;
    QThread* thread() { return &m_thread; }

    // On the accessibility thread: true once the caller of the running job stopped waiting
    // for it, so a long walk can end between two calls.
    static bool currentJobAbandoned();
    // On the accessibility thread: one call of the running job came back, so its caller's
    // wait for the next one starts over.
    static void callAnswered();

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context;
    std::atomic<bool> m_closing{false};
};

namespace detail {

// Calls `giveUp` on the main thread once `budget` passed on the clock since the job last
// heard back, checking again each time that point is reached; stops with its destruction.
class AnswerWatch {
public:
    AnswerWatch(std::shared_ptr<const AccessibilityJob> job, Seconds budget, std::function<void()> giveUp);
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

private:
    void arm();

    std::shared_ptr<const AccessibilityJob> m_job;
    Seconds m_budget;
    std::function<void()> m_giveUp;
    std::optional<Clock::WakeId> m_wake;
};

template <class R>
QCoro::Task<std::optional<R>> awaitJob(OneShot<std::optional<R>> done, std::shared_ptr<const AccessibilityJob> job,
                                       Seconds budget, std::function<void()> giveUp, CancelToken token)
{
    const AnswerWatch watch(std::move(job), budget, giveUp);
    const CancelRegistration cancelled(token, giveUp);
    co_return co_await done;
}

} // namespace detail

// Runs `work` on the client's accessibility thread and resumes on the main thread with its
// result; nothing when `token` is cancelled or when `budget` passes on the clock without an
// answer: the budget is per call, as each call's messaging timeout is, so a job of many calls
// to an application that answers each in time ends, and one that stops answering costs one
// budget. Work given up on may still be running: its result is dropped and
// currentJobAbandoned() tells it. Not a coroutine itself, so `work` is moved straight into
// the posted job.
template <class Client, class Fn>
auto runOnAccessibilityThread(Client& client, Seconds budget, Fn work, CancelToken token = {})
    -> QCoro::Task<std::optional<std::invoke_result_t<Fn>>>
{
    using R = std::invoke_result_t<Fn>;
    static_assert(!std::is_void_v<R>, "the work answers a value");
    OneShot<std::optional<R>> done;
    auto job = std::make_shared<AccessibilityJob>();
    std::function<void()> giveUp = [done, job] {
        job->abandoned.store(true);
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
        job);
    return detail::awaitJob<R>(done, std::move(job), scaledAccessibilityTimeout(budget), std::move(giveUp),
                               std::move(token));
}

} // namespace cantomelle
