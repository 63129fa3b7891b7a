#pragma once

#include "runtime/CancelToken.h"
#include "runtime/MainThread.h"
#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace cantomelle {

namespace detail {
void reportUnhandledTaskError(std::exception_ptr error);

template <class T>
struct TaskState {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    CancelToken token;
    bool finished = false;
    std::optional<Stored> result;
    std::exception_ptr error;
    std::vector<OneShot<>> waiters;

    void finish()
    {
        finished = true;
        for (auto& waiter : std::exchange(waiters, {}))
            waiter.complete();
    }
};

template <class Fn>
auto spawnedTaskOf()
{
    if constexpr (std::is_invocable_v<Fn, CancelToken>)
        return std::type_identity<std::invoke_result_t<Fn, CancelToken>>{};
    else
        return std::type_identity<std::invoke_result_t<Fn>>{};
}

template <class Fn>
using SpawnedTask = typename decltype(spawnedTaskOf<Fn>())::type;

template <class Task>
struct TaskValue;
template <class T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

template <class T, class Fn>
QCoro::Task<void> runSpawned(std::shared_ptr<TaskState<T>> state, Fn fn)
{
    try {
        if constexpr (std::is_invocable_v<Fn, CancelToken>) {
            if constexpr (std::is_void_v<T>)
                co_await fn(state->token);
            else
                state->result.emplace(co_await fn(state->token));
        } else {
            if constexpr (std::is_void_v<T>)
                co_await fn();
            else
                state->result.emplace(co_await fn());
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finish();
}
} // namespace detail

// Owns one spawned task: cancelling, replacing or destroying the handle cancels the task
// (cooperatively, through its CancelToken). Main thread only.
template <class T = void>
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;
    TaskHandle(TaskHandle&& other) noexcept = default;
    TaskHandle& operator=(TaskHandle&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~TaskHandle() { cancel(); }

    void cancel()
    {
        if (m_state)
            m_state->token.cancel();
    }
    // Cancels the task and forgets it.
    void reset()
    {
        cancel();
        m_state.reset();
    }

    bool isActive() const { return m_state && !m_state->finished; }
    bool isFinished() const { return m_state && m_state->finished; }
    bool isCancelled() const { return m_state && m_state->token.isCancelled(); }
    explicit operator bool() const { return bool(m_state); }
    CancelToken token() const { return m_state ? m_state->token : CancelToken{}; }

    // Waits for the task's end and gives its value, or rethrows what it threw.
    QCoro::Task<T> value() const
    {
        auto state = m_state;
        if (!state)
            throw Cancelled{};
        if (!state->finished) {
            OneShot<> done;
            state->waiters.push_back(done);
            co_await done;
        }
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            // Every waiter gets the value: QCoro moves from a non-local lvalue handed to
            // co_return, so it goes out through a copy of its own.
            T result = *state->result;
            co_return result;
        }
    }

private:
    std::shared_ptr<detail::TaskState<T>> m_state;
};

// Starts `fn` (a coroutine, optionally taking the task's CancelToken) on the next turn of
// the event loop, as a stored task would. The handle owns it.
template <class Fn>
auto spawn(Fn fn) -> TaskHandle<typename detail::TaskValue<detail::SpawnedTask<Fn>>::type>
{
    using T = typename detail::TaskValue<detail::SpawnedTask<Fn>>::type;
    auto state = std::make_shared<detail::TaskState<T>>();
    postToMain([state, fn = std::move(fn)]() mutable { detail::runSpawned<T>(state, std::move(fn)); });
    return TaskHandle<T>(state);
}

// Starts `fn` on the next turn of the event loop and lets it run to its end unowned.
template <class Fn>
void spawnDetached(Fn fn)
{
    using T = typename detail::TaskValue<detail::SpawnedTask<Fn>>::type;
    auto state = std::make_shared<detail::TaskState<T>>();
    postToMain([state, fn = std::move(fn)]() mutable {
        [](std::shared_ptr<detail::TaskState<T>> state, Fn fn) -> QCoro::Task<void> {
            co_await detail::runSpawned<T>(state, std::move(fn));
            if (state->error)
                detail::reportUnhandledTaskError(state->error);
        }(state, std::move(fn));
    });
}

} // namespace cantomelle
