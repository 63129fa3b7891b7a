#pragma once

#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace cantomelle {

// An unbounded stream of values from one producer to one reader, across threads. The producer
// never waits: `yield` only queues. The reader either awaits `next()` on the main thread or
// blocks in `take()` on a worker thread. Copies share one stream.
template <class T>
class AsyncStream {
    struct State {
        std::mutex mutex;
        std::condition_variable available;
        std::deque<T> items;
        bool finished = false;
        bool terminated = false;
        std::exception_ptr error;
        std::optional<OneShot<>> waiter;
        std::function<void()> onTermination;
    };

public:
    AsyncStream() : m_state(std::make_shared<State>()) {}

    // Queues `value`; false when the stream has already ended on either side.
    bool yield(T value) const
    {
        std::optional<OneShot<>> waiter;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->finished || m_state->terminated)
                return false;
            m_state->items.push_back(std::move(value));
            waiter = std::exchange(m_state->waiter, std::nullopt);
        }
        m_state->available.notify_one();
        if (waiter)
            waiter->complete();
        return true;
    }

    // Ends the stream after the queued values; with an error the reader gets it after them.
    void finish(std::exception_ptr error = nullptr) const
    {
        std::optional<OneShot<>> waiter;
        std::function<void()> onTermination;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->finished || m_state->terminated)
                return;
            m_state->finished = true;
            m_state->error = std::move(error);
            waiter = std::exchange(m_state->waiter, std::nullopt);
            onTermination = std::exchange(m_state->onTermination, {});
        }
        m_state->available.notify_all();
        if (waiter)
            waiter->complete();
        if (onTermination)
            onTermination();
    }

    // The reader gives up: queued values are dropped and the producer's later yields fail.
    void terminate() const
    {
        std::optional<OneShot<>> waiter;
        std::function<void()> onTermination;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->terminated)
                return;
            m_state->terminated = true;
            m_state->items.clear();
            waiter = std::exchange(m_state->waiter, std::nullopt);
            if (!m_state->finished)
                onTermination = std::exchange(m_state->onTermination, {});
        }
        m_state->available.notify_all();
        if (waiter)
            waiter->complete();
        if (onTermination)
            onTermination();
    }

    // Runs once, on the thread that ends the stream (finish or terminate).
    void setOnTermination(std::function<void()> callback) const
    {
        std::unique_lock lock(m_state->mutex);
        if (!m_state->finished && !m_state->terminated) {
            m_state->onTermination = std::move(callback);
            return;
        }
        lock.unlock();
        callback();
    }

    bool isEnded() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->finished || m_state->terminated;
    }

    // The next value, or nothing at the end; rethrows the producer's error, or throws Cancelled
    // once `token` is cancelled. Main thread.
    QCoro::Task<std::optional<T>> next(CancelToken token = {}) const
    {
        auto state = m_state;
        for (;;) {
            token.throwIfCancelled();
            OneShot<> woken;
            {
                std::lock_guard lock(state->mutex);
                if (auto value = popLocked(*state))
                    co_return value;
                if (state->terminated || state->finished) {
                    if (state->error && !state->terminated)
                        std::rethrow_exception(state->error);
                    co_return std::nullopt;
                }
                state->waiter = woken;
            }
            auto registration = woken.cancelOn(token);
            co_await woken;
        }
    }

    // The next value, blocking the calling worker thread until one comes or the stream ends.
    std::optional<T> take() const
    {
        std::unique_lock lock(m_state->mutex);
        m_state->available.wait(lock, [&] {
            return !m_state->items.empty() || m_state->finished || m_state->terminated;
        });
        if (auto value = popLocked(*m_state))
            return value;
        if (m_state->error && !m_state->terminated)
            std::rethrow_exception(m_state->error);
        return std::nullopt;
    }

private:
    static std::optional<T> popLocked(State& state)
    {
        if (state.items.empty())
            return std::nullopt;
        std::optional<T> value(std::move(state.items.front()));
        state.items.pop_front();
        return value;
    }

    std::shared_ptr<State> m_state;
};

} // namespace cantomelle
