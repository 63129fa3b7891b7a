/*
 * Bridges callback-style completion to coroutines through a mutex-guarded state that copies of a
 * OneShot share. Completing, failing and cancelling all go through finish, where the first caller
 * wins, stores its result and posts the waiting coroutine to the main thread. An awaiter that
 * arrives after that takes the stored result without suspending.
 */
#pragma once

#include "runtime/CancelToken.h"
#include "runtime/MainThread.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <variant>

namespace cantomelle {

// A continuation that is completed exactly once, from any thread, and resumes its one
// awaiter on the main thread. Later completions are ignored and report false.
template <class T = void>
class OneShot {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::mutex mutex;
        bool completed = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        // Null until an awaiter suspends, and again once finish has taken it. There is one slot,
        // so only one coroutine may await.
        std::coroutine_handle<> waiter;
    };

public:
    OneShot() : m_state(std::make_shared<State>()) {}

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool complete(U value) const
    {
        return finish([&](State& s) { s.value.emplace(std::move(value)); });
    }

    template <class U = T>
        requires std::is_void_v<U>
    bool complete() const
    {
        return finish([](State& s) { s.value.emplace(); });
    }

    bool fail(std::exception_ptr error) const
    {
        return finish([&](State& s) { s.error = std::move(error); });
    }

    bool isCompleted() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->completed;
    }

    // Fails with Cancelled when `token` is cancelled first; keep the registration alive while awaiting.
    [[nodiscard]] CancelRegistration cancelOn(const CancelToken& token) const
    {
        // The callback holds a copy, which keeps the shared state alive for as long as the
        // callback exists.
        OneShot self = *this;
        return CancelRegistration(token, [self] { self.fail(std::make_exception_ptr(Cancelled{})); });
    }

    auto operator co_await() const noexcept
    {
        struct Awaiter {
            std::shared_ptr<State> state;

            bool await_ready() const noexcept
            {
                std::lock_guard lock(state->mutex);
                return state->completed;
            }

            bool await_suspend(std::coroutine_handle<> handle) const noexcept
            {
                std::lock_guard lock(state->mutex);
                // Completion may land between await_ready and here, when finish found no waiter to
                // resume. Returning false continues the coroutine at once; suspending would leave
                // it asleep for good.
                if (state->completed)
                    return false;
                state->waiter = handle;
                return true;
            }

            T await_resume() const
            {
                std::lock_guard lock(state->mutex);
                if (state->error)
                    std::rethrow_exception(state->error);
                // The value is moved out of the shared state, so it can be taken only once.
                if constexpr (!std::is_void_v<T>)
                    return std::move(*state->value);
            }
        };
        return Awaiter{m_state};
    }

private:
    template <class Set>
    bool finish(Set&& set) const
    {
        std::coroutine_handle<> waiter;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->completed)
                return false;
            set(*m_state);
            m_state->completed = true;
            waiter = std::exchange(m_state->waiter, {});
        }
        // Posted after the lock is released. With no waiter yet, await_ready or await_suspend will
        // see `completed` instead.
        if (waiter)
            postToMain([waiter] { waiter.resume(); });
        return true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
