#pragma once

#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

namespace cantomelle::test {

// Runs the main event loop until nothing posted is left to run; never waits for time to pass.
// Work running on a worker thread is let finish, unless the test itself holds it.
void runUntilIdle();

// Runs the event loop until `done` holds or `timeoutMs` passed: for another process, a server
// or the X server on the other side, so this is real time. The bound is generous: a busy
// machine answers late, and only a wait that fails takes it whole.
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// A worker held by the test for this object's life (a write kept running): runUntilIdle
// does not wait for it.
class HeldWorker {
public:
    HeldWorker();
    ~HeldWorker();
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;
};

// Awaits `task` and puts its value into `into`, for tests that move the manual clock until it
// arrives. A named coroutine, so the task and the target outlive the statement that starts it.
template <class T>
QCoro::Task<void> awaitInto(QCoro::Task<T> task, std::optional<T>& into)
{
    into.emplace(co_await task);
}

// A task that already holds `value`, for fakes that answer at once.
template <class T>
QCoro::Task<T> answered(T value)
{
    co_return value;
}

// Runs a nested event loop until `task` ends (for work on real worker threads) and gives
// its value or rethrows what it threw.
template <class T>
T waitFor(QCoro::Task<T>& task)
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    QEventLoop loop;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [](QCoro::Task<T>& t, std::optional<Stored>& r, std::exception_ptr& e, bool& d,
                     QEventLoop& l) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await t;
                r.emplace();
            } else {
                r.emplace(co_await t);
            }
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        l.quit();
    }(task, result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

template <class T>
T waitFor(QCoro::Task<T>&& task)
{
    return test::waitFor(task); // qualified: QCoro has a waitFor of its own
}

} // namespace cantomelle::test
