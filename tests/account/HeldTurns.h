#pragma once

#include "runtime/OneShot.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace cantomelle::test {

// The calls a fake holds back: while `holding`, each waits for `release` or its cancellation.
class HeldTurns {
public:
    QCoro::Task<void> pass(CancelToken cancel)
    {
        if (!holding)
            co_return;
        const OneShot<> turn;
        m_held.push_back(turn);
        const CancelRegistration cancelled = turn.cancelOn(cancel);
        co_await turn;
    }

    void release()
    {
        const std::vector<OneShot<>> held = std::exchange(m_held, {});
        for (const OneShot<>& turn : held)
            turn.complete();
    }

    bool holding = false;

private:
    std::vector<OneShot<>> m_held;
};

} // namespace cantomelle::test
