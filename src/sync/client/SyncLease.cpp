#include "sync/client/SyncLease.h"

#include <utility>

namespace cantomelle {

SyncLease::SyncLease(double expiresAt, std::function<double()> now)
    : m_fence(std::make_shared<SyncSessionFence>(expiresAt, std::move(now)))
{
}

SyncLease::~SyncLease()
{
    revoke();
}

void SyncLease::revoke()
{
    m_fence->invalidate();
    m_revoked = true;
    // A cancel may end a request whose result then forgets its key: the map is emptied first.
    const std::map<QUuid, std::function<void()>> taken = std::exchange(m_requests, {});
    for (const auto& [key, cancel] : taken)
        cancel();
}

} // namespace cantomelle
