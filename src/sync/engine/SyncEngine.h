#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncEngineCore.h"
#include "sync/engine/SyncPassResult.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

// Runs the sync of one account for one signed-in session: switches scopes on and off and runs
// passes. Everything it knows lives in the state file; it only makes sure that nothing of an
// ended session, a cancelled pass or a scope just switched off still changes that file.
// Main thread only; at most one pass or enrolment runs at a time.
class SyncEngine {
public:
    // Throws wrongAccount when `store` holds another account than the session's.
    SyncEngine(std::shared_ptr<SyncStoreQueue> store, SyncSessionIdentity session, SyncTransport transport,
        std::function<double()> now, std::shared_ptr<SyncSessionFence> sessionFence);
    // Cancels what runs; it ends at its next check.
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    // Cancels what runs and switches `scope` on or off in the state file with a fresh consent
    // identifier, which it gives. Never refused as busy.
    QCoro::Task<QUuid> setScope(bool enabled, SyncScope scope);
    void cancelActive();
    // Switches `scope` on once the server has confirmed it; the scope stays off when it fails.
    QCoro::Task<void> enableScope(SyncScope scope, SyncControlTransport controls, CancelToken caller = {});
    // One pass of `scope`; `caller` cancels it.
    QCoro::Task<SyncPassResult> pass(SyncScope scope, CancelToken caller = {});

private:
    std::shared_ptr<SyncEngineCore> m_core;
};

} // namespace cantomelle
