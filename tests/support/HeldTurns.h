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

    // The call held longest goes on; the others stay held.
    void releaseFirst()
    {
        if (m_held.empty())
            return;
        const OneShot<> first = m_held.front();
        m_held.erase(m_held.begin());
        first.complete();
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
