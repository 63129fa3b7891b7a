#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncEngineFailure.h"
#include "sync/engine/SyncRequest.h"
#include "sync/engine/SyncSessionFence.h"

#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace cantomelle {

// One session's hold on the server: its fence, and the requests started under it that have
// not finished. Revoking ends it for good: the fence refuses every later step and every
// request still in flight is cancelled. Revocation and every start happen on the GUI thread,
// so the map needs no lock. Held through a shared_ptr by the client and its tracked requests.
class SyncLease : public std::enable_shared_from_this<SyncLease> {
public:
    // `now` gives seconds since 2001-01-01 UTC for the session's expiry.
    SyncLease(double expiresAt, std::function<double()> now);
    // Revokes.
    ~SyncLease();
    SyncLease(const SyncLease&) = delete;
    SyncLease& operator=(const SyncLease&) = delete;

    const std::shared_ptr<SyncSessionFence>& fence() const { return m_fence; }
    bool isRevoked() const { return m_revoked; }
    // Requests started and not yet finished.
    std::size_t trackedRequests() const { return m_requests.size(); }

    // Invalidates the fence, then cancels every tracked request. A second call finds nothing.
    void revoke();

    // Starts a request with `start` (its failure passes through and nothing is tracked) and
    // tracks it until its result has finished. After `revoke` the started request is
    // cancelled at once and sessionUnavailable thrown. The tracked result passes a reply
    // through the fence, so a reply that lands after revocation or expiry is refused.
    template <class Value> SyncRequest<Value> track(const std::function<SyncRequest<Value>()>& start);

private:
    template <class Value>
    static QCoro::Task<Value> finish(SyncRequest<Value> started, std::weak_ptr<SyncLease> lease,
        std::shared_ptr<SyncSessionFence> fence, QUuid key);

    // Ends the tracking of `key`; the request may already be gone.
    void forget(const QUuid& key) { m_requests.erase(key); }

    std::shared_ptr<SyncSessionFence> m_fence;
    bool m_revoked = false;
    std::map<QUuid, std::function<void()>> m_requests;
};

template <class Value> SyncRequest<Value> SyncLease::track(const std::function<SyncRequest<Value>()>& start)
{
    SyncRequest<Value> started = start();
    if (m_revoked) {
        started.cancel();
        throw SyncEngineFailureError(SyncEngineFailure::sessionUnavailable);
    }
    const QUuid key = QUuid::createUuid();
    m_requests.emplace(key, started.cancel);
    std::weak_ptr<SyncLease> weak = weak_from_this();
    std::shared_ptr<SyncSessionFence> fence = m_fence;
    SyncRequest<Value> tracked;
    tracked.cancel = started.cancel;
    tracked.result = [started, weak, fence, key]() -> QCoro::Task<Value> {
        return finish(started, weak, fence, key);
    };
    return tracked;
}

template <class Value>
QCoro::Task<Value> SyncLease::finish(SyncRequest<Value> started, std::weak_ptr<SyncLease> lease,
    std::shared_ptr<SyncSessionFence> fence, QUuid key)
{
    std::optional<Value> value;
    try {
        auto pending = started.result();
        value.emplace(co_await std::move(pending));
    } catch (...) {
        if (const auto held = lease.lock())
            held->forget(key);
        throw;
    }
    if (const auto held = lease.lock())
        held->forget(key);
    fence->run(CancelToken(), [] { });
    co_return std::move(*value);
}

} // namespace cantomelle
