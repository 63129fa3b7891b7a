#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncPrivacyConflictReview.h"
#include "sync/engine/SyncPrivacyDeletion.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncSessionFence.h"
#include "sync/engine/SyncSessionIdentity.h"
#include "sync/engine/SyncStoreQueue.h"

#include <qcoro/qcorotask.h>

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

struct SyncPrivacyEngineCore;

// Deletes synced records from the server for good, for one signed-in session of one account,
// and reviews the deletions the server refused with a conflict. The state file is never held
// while the network is awaited: each request starts inside a short state read and its answer
// is stored by a second access. Main thread only; at most one request runs at a time.
class SyncPrivacyEngine {
public:
    // Throws wrongAccount when `store` holds another account than the session's. `now` gives
    // seconds since 2001-01-01 UTC, for the session's expiry.
    SyncPrivacyEngine(std::shared_ptr<SyncStoreQueue> store, SyncSessionIdentity session,
        std::shared_ptr<SyncSessionFence> fence, SyncControlTransport controls, std::function<double()> now);
    // Cancels the request in flight.
    ~SyncPrivacyEngine();
    SyncPrivacyEngine(const SyncPrivacyEngine&) = delete;
    SyncPrivacyEngine& operator=(const SyncPrivacyEngine&) = delete;

    // Every conflict review this engine makes carries it.
    const QUuid& identity() const;

    // Cancelled when `token` is; sessionUnavailable when the session has expired by the
    // clock or the fence refuses.
    void checkSession(const CancelToken& token = {}) const;

    // Stages a deletion of `record` in the state file and gives it. No network.
    QCoro::Task<SyncPrivacyDeletion> begin(
        SyncRecord record, QUuid consentID, std::optional<SyncPrivacyDeletion> replacing, CancelToken caller = {});
    // Sends `deletion` and stores the server's receipt with it.
    QCoro::Task<void> requestDeletion(SyncPrivacyDeletion deletion, CancelToken caller = {});
    // Asks the server for the current form of a record whose deletion came back as a conflict.
    QCoro::Task<SyncPrivacyConflictReview> conflictReview(SyncPrivacyDeletion deletion, CancelToken caller = {});
    // Stages the deletion again against the reviewed form and gives it. No network.
    QCoro::Task<SyncPrivacyDeletion> resolve(SyncPrivacyConflictReview review, CancelToken caller = {});
    // Sends again up to 8 deletions still without an answer, in the text order of their ids,
    // and gives how many were sent. A deletion refused for good is set aside for the engine's
    // life and the others still go; the first refusal is thrown after them.
    QCoro::Task<int> resumeDeletions(CancelToken caller = {});

private:
    std::shared_ptr<SyncPrivacyEngineCore> m_core;
};

} // namespace cantomelle
