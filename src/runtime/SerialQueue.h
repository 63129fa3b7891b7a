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
public:
    template <class Fn> auto run(Fn work) -> QCoro::Task<std::invoke_result_t<Fn>>
    {
        auto state = m_state;
        if (state->busy) {
            OneShot<> turn;
            state->waiting.push_back(turn);
            co_await turn;
        }
        state->busy = true;
        const Turn turn { state };
        co_return co_await runInBackground(std::move(work));
    }

private:
    struct State {
        bool busy = false;
        std::deque<OneShot<>> waiting;
    };

    // Hands the queue to the next waiter (which stays marked busy) or frees it.
    struct Turn {
        std::shared_ptr<State> state;
        ~Turn()
        {
            if (state->waiting.empty()) {
                state->busy = false;
                return;
            }
            OneShot<> next = state->waiting.front();
            state->waiting.pop_front();
            next.complete();
        }
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace cantomelle
