#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncEngineFailure.h"

#include <functional>
#include <mutex>
#include <utility>

namespace cantomelle {

// The guard every state-changing step of one session passes through. Once invalidated or
// past its expiry it refuses every body for good; a new session gets a new fence. Shared by
// its holders through a shared_ptr.
class SyncSessionFence {
public:
    // `now` gives seconds since 2001-01-01 UTC; the expiry test reads time only through it.
    SyncSessionFence(double expiresAt, std::function<double()> now);
    SyncSessionFence(const SyncSessionFence&) = delete;
    SyncSessionFence& operator=(const SyncSessionFence&) = delete;

    // Runs `body` under the fence's lock when `token` is not cancelled (else Cancelled) and
    // the fence is valid and unexpired (else sessionUnavailable). The body's errors pass
    // through. A body may run the same fence again on its thread.
    template <class Body> auto run(const CancelToken& token, Body&& body) -> decltype(body())
    {
        const std::lock_guard hold(m_lock);
        admit(token);
        return std::forward<Body>(body)();
    }

    // Final: waits for a running body, and no body starts after it returns.
    void invalidate();

private:
    // Called with the lock held.
    void admit(const CancelToken& token) const;

    std::recursive_mutex m_lock;
    bool m_valid = true;
    const double m_expiresAt;
    const std::function<double()> m_now;
};

} // namespace cantomelle
