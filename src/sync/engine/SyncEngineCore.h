#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncScope.h"
#include "sync/engine/SyncSessionFence.h"
#include "sync/engine/SyncSessionIdentity.h"
#include "sync/engine/SyncStoreQueue.h"
#include "sync/engine/SyncTransport.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace cantomelle {

// What the engine keeps besides the state file, shared with its running pass or enrolment so
// that either can end safely after the engine itself is gone. Main thread only.
struct SyncEngineCore {
    // A pass or an enrolment in progress; cancelling its token ends it at its next check.
    struct Running {
        QUuid id;
        CancelToken token;
    };

    std::shared_ptr<SyncStoreQueue> store;
    SyncSessionIdentity session;
    SyncTransport transport;
    // Seconds since 2001-01-01 UTC, for the session's expiry.
    std::function<double()> now;
    std::shared_ptr<SyncSessionFence> fence;
    // Work started under an older generation is refused.
    QUuid generation = QUuid::createUuid();
    // No pass step runs in these: being switched off or being enrolled.
    std::set<SyncScope> blockedScopes;
    std::optional<Running> active;
    std::optional<Running> enrollment;
    // Mutations that were refused for good; no pass of this engine sends them again.
    std::set<QUuid> setAside;

    // Run before and after every await of a pass or enrolment: Cancelled when `token` is,
    // sessionUnavailable when the fence, the generation or the session's expiry refuses.
    void admit(const QUuid& generation, const CancelToken& token) const;
    // `admit`, then disabled when `scope` is blocked.
    void check(const QUuid& generation, const CancelToken& token, SyncScope scope) const;
    // A fresh generation; the running pass and enrolment are cancelled and forgotten.
    void cancelActive();
    bool isBusy() const { return active || enrollment; }
};

// Runs `check` on a request just started; a refused check cancels the request before it throws.
template <class Value, class Check> void checkStarted(const SyncRequest<Value>& request, Check&& check)
{
    try {
        check();
    } catch (...) {
        request.cancel();
        throw;
    }
}

// Clears `slot` when the scope ends, unless it holds another run by then.
class SyncRunSlot {
public:
    SyncRunSlot(std::shared_ptr<SyncEngineCore> core, std::optional<SyncEngineCore::Running> SyncEngineCore::*slot,
        CancelToken token);
    ~SyncRunSlot();
    SyncRunSlot(const SyncRunSlot&) = delete;
    SyncRunSlot& operator=(const SyncRunSlot&) = delete;

private:
    std::shared_ptr<SyncEngineCore> m_core;
    std::optional<SyncEngineCore::Running> SyncEngineCore::*m_slot;
    QUuid m_id = QUuid::createUuid();
};

} // namespace cantomelle
