#pragma once

#include "runtime/Clock.h"
#include "runtime/OneShot.h"
#include "runtime/TaskHandle.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace cantomelle {

// The answer of a speech engine check given within a deadline.
template <class T>
struct SpeechEngineAnswer {
    enum class Kind { ready, unavailable, silent };

    Kind kind = Kind::silent;
    std::optional<T> value;

    static SpeechEngineAnswer ready(T value) { return {Kind::ready, std::move(value)}; }
    static SpeechEngineAnswer unavailable() { return {Kind::unavailable, std::nullopt}; }
    static SpeechEngineAnswer silent() { return {Kind::silent, std::nullopt}; }
};

// Runs a synchronous engine check on a thread of its own and answers within a deadline. At
// most one check runs at a time: a check that hangs makes later asks answer `silent` at once
// instead of starting more threads. The thread is joined, never left running past the probe.
template <class T>
class SpeechEngineProbe {
public:
    using Answer = SpeechEngineAnswer<T>;
    using Check = std::function<std::optional<T>()>;

    SpeechEngineProbe() = default;
    ~SpeechEngineProbe() { join(); }
    SpeechEngineProbe(const SpeechEngineProbe&) = delete;
    SpeechEngineProbe& operator=(const SpeechEngineProbe&) = delete;

    // Waits for a check still running, then joins its thread: at quit, so that no check
    // outlives the objects it reports to.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    QCoro::Task<Answer> ask(Seconds within, Check check)
    {
        {
            std::lock_guard lock(m_state->lock);
            if (std::exchange(m_state->waiting, true))
                co_return Answer::silent();
        }
        // First answer wins; the other is dropped.
        OneShot<Answer> once;
        // The previous check has cleared `waiting`, so its thread is ending already.
        join();
        m_thread = std::thread([state = m_state, once, check = std::move(check)] {
            auto value = check();
            // Under the lock, so that a probe seen idle has its answer already posted.
            std::lock_guard lock(state->lock);
            state->waiting = false;
            once.complete(value ? Answer::ready(std::move(*value)) : Answer::unavailable());
        });
        // The deadline ends with the answer, so no sleeper outlives it.
        const TaskHandle<> deadline = spawn([once, within](CancelToken token) -> QCoro::Task<void> {
            co_await clock().sleepFor(within, token);
            once.complete(Answer::silent());
        });
        co_return co_await once;
    }

    // True while a check started by this probe is still running.
    bool isWaiting() const
    {
        std::lock_guard lock(m_state->lock);
        return m_state->waiting;
    }

private:
    // Shared with the check's thread.
    struct State {
        std::mutex lock;
        bool waiting = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
};

} // namespace cantomelle
