#pragma once

#include "runtime/Background.h"
#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>
#include <type_traits>

namespace cantomelle {

// The executor of an actor: blocking work runs on a worker thread, one piece at a time, in
// the order it was asked for, and each caller resumes on the main thread with its own
// result. Main thread only; pieces still queued keep the queue's state alive.
class SerialQueue {
    struct State {
        bool busy = false;
        std::deque<OneShot<>> waiting;
    };

public:
    // The queue held by one caller, for work of several pieces that no other piece may come
    // between. Letting it go hands the queue to the next waiter (which stays marked busy).
    class Turn {
    public:
        explicit Turn(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&&) = delete;
        Turn(const Turn&) = delete;
        ~Turn()
        {
            if (!m_state)
                return;
            if (m_state->waiting.empty()) {
                m_state->busy = false;
                return;
            }
            OneShot<> next = m_state->waiting.front();
            m_state->waiting.pop_front();
            next.complete();
        }

    private:
        std::shared_ptr<State> m_state;
    };

    // Resumes once every turn asked for before has been let go.
    QCoro::Task<Turn> take()
    {
        auto state = m_state;
        if (state->busy) {
            OneShot<> turn;
            state->waiting.push_back(turn);
            co_await turn;
        }
        state->busy = true;
        co_return Turn { state };
    }

    template <class Fn> auto run(Fn work) -> QCoro::Task<std::invoke_result_t<Fn>>
    {
        const Turn turn = co_await take();
        co_return co_await runInBackground(std::move(work));
    }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace cantomelle
