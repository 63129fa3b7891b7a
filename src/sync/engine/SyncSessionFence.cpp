/*
 * Decides whether a session's body may still run; cancellation is tested first, so a cancelled
 * token on an expired session reports the cancellation.
 */
#include "sync/engine/SyncSessionFence.h"

namespace cantomelle {

SyncSessionFence::SyncSessionFence(double expiresAt, std::function<double()> now)
    : m_expiresAt(expiresAt), m_now(std::move(now))
{
}

void SyncSessionFence::invalidate()
{
    // The lock is recursive, so a body may invalidate its own fence.
    const std::lock_guard hold(m_lock);
    m_valid = false;
}

void SyncSessionFence::admit(const CancelToken& token) const
{
    token.throwIfCancelled();
    // Expiry equal to now counts as expired.
    if (!m_valid || !(m_expiresAt > m_now()))
        throw SyncEngineFailureError(SyncEngineFailure::sessionUnavailable);
}

} // namespace cantomelle
