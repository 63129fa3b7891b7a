#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "net/HttpExchange.h"
#include "runtime/CancelToken.h"
#include "store/CaptureSyncOrigin.h"
#include "sync/client/SyncConfiguration.h"
#include "sync/client/SyncDeletionReview.h"
#include "sync/client/SyncLease.h"
#include "sync/client/SyncPrivacyLocalReview.h"
#include "sync/client/SyncRestoreReview.h"
#include "sync/client/SyncWritingChoice.h"
#include "sync/client/SyncWritingChoiceReview.h"
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncPassResult.h"
#include "sync/engine/SyncScope.h"
#include "sync/engine/SyncStorageUsage.h"
#include "sync/engine/SyncStoreQueue.h"
#include "sync/links/KeptCopyReview.h"
#include "sync/links/SyncConflictReview.h"
#include "sync/links/SyncLocalReview.h"

#include <qcoro/qcorotask.h>

#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class SyncEngine;
class SyncPrivacyEngine;
struct SyncPrivacyConflictReview;

// The program's handle on sync for one signed-in session of one account: the account's state
// file, the sync and privacy engines built for the session, and the lease whose fence every
// operation checks before it starts and again after an engine returned. Once the lease is
// revoked or the session expired every operation fails with sessionUnavailable for good; a
// new session gets a new client. A GUI-thread object; every state-file step goes through
// `store()`, so the GUI thread never waits on the disk. Each operation keeps the client alive
// until it ends. Releasing the client revokes its lease.
class SyncClient : public std::enable_shared_from_this<SyncClient> {
public:
    // Builds the client of `session`: throws what the disk store, the configuration's
    // transport or the engines refuse, and then nothing is left behind.
    static std::shared_ptr<SyncClient> make(const SyncConfiguration& configuration, const CloudEditingSession& session);
    // The transports of `session` to the backend at `origin`; throws SyncHTTPFailureError when
    // the key, the origin or the token is refused, and then nothing is built.
    static SyncTransports makeTransport(const CloudEditingSession& session, const QString& publishableKey,
        const QUrl& origin, HttpExchange http = HttpExchange());

    ~SyncClient();
    SyncClient(const SyncClient&) = delete;
    SyncClient& operator=(const SyncClient&) = delete;

    const QUuid& accountID() const { return m_accountID; }
    // Drawn at construction; every review the client makes carries it as its `clientID`.
    const QUuid& identity() const { return m_identity; }
    const std::shared_ptr<SyncLease>& lease() const { return m_lease; }
    const std::shared_ptr<SyncStoreQueue>& store() const { return m_store; }
    SyncEngine& engine() const { return *m_engine; }
    SyncPrivacyEngine& privacy() const { return *m_privacy; }
    // The control requests, each started under the fence and tracked by the lease.
    const SyncControlTransport& controls() const { return m_controls; }

    // The account's storage counters; wrongAccount when the server reports another account's.
    QCoro::Task<SyncStorageUsage> storageUsage(CancelToken caller = {});
    // The stored state, or a fresh one for the account (not written) when there is none.
    QCoro::Task<SyncDeviceState> readState(CancelToken caller = {});
    // Makes sure state.json exists, then has the engine enable the scope with the server.
    QCoro::Task<void> enableScope(SyncScope scope, CancelToken caller = {});
    // Switches the scope off; nothing to do without state.json.
    QCoro::Task<void> disableScope(SyncScope scope, CancelToken caller = {});
    QCoro::Task<SyncPassResult> runPass(SyncScope scope, CancelToken caller = {});
    // Stages the review's deletion through the privacy engine and sends it; wrongAccount for
    // a review of another client or account, before anything else.
    QCoro::Task<void> requestDeletion(SyncDeletionReview review, CancelToken caller = {});
    QCoro::Task<SyncPrivacyConflictReview> privacyConflictReview(SyncPrivacyDeletion deletion, CancelToken caller = {});
    // Resolves the review into a new deletion request and sends it.
    QCoro::Task<void> resolvePrivacyConflict(SyncPrivacyConflictReview review, CancelToken caller = {});
    // Sends the stored deletion requests again; gives the count the privacy engine reports.
    QCoro::Task<int> resumePrivacyDeletions(CancelToken caller = {});
    // Stages the restore of the review's record: wrongAccount for another client's or
    // account's review, invalidAction once the consent or the record moved on.
    QCoro::Task<void> restore(SyncRestoreReview review, CancelToken caller = {});

    // Builders run over a state the caller read from `store()`; each runs under the fence and
    // changes nothing stored. Missing for an unknown record, deleted for one not active.
    SyncDeletionReview deletionReview(const SyncDeviceState& state, const QUuid& recordID) const;
    SyncRestoreReview restoreReview(const SyncDeviceState& state, const QUuid& recordID) const;
    // The origin to stamp on a dictation that starts now: none unless history is on.
    std::optional<CaptureSyncOrigin> captureSyncOrigin(const SyncDeviceState& state) const;

    // Reviews of what the user decides, built the same way. `local` is this device's side as
    // the caller computed it over the same state. Each review records what it was made from,
    // and a decision on it is refused once any of that changed.
    SyncConflictReview conflictReview(
        const SyncDeviceState& state, const QUuid& recordID, const SyncLocalReview& local) const;
    SyncWritingChoiceReview makeWritingChoiceReview(const SyncDeviceState& state, const SyncLocalReview& local) const;
    SyncPrivacyLocalReview privacyLocalReview(
        const SyncDeviceState& state, const SyncPrivacyDeletion& deletion, const SyncLocalReview& local) const;
    // The current kept copy for the account, if any.
    using KeptCopyLookup = std::function<std::optional<KeptCopy>(const QUuid& accountID)>;
    KeptCopyReview keptCopyReview(
        const SyncDeviceState& state, const KeptCopy& picked, const KeptCopyLookup& current) const;
    // Runs `remove` with the review's copy while the review's consent is still the state's;
    // the caller has checked the review's client and account.
    void requireCurrentKeptCopyReview(const SyncDeviceState& state, const KeptCopyReview& review,
        const std::function<void(const KeptCopy&, const QUuid& accountID)>& remove) const;

    // Decisions. Apart from resolveConflictUseLocal, which runs its own update, each is the
    // body of one fenced update of `store()` that the caller runs, so a refusal writes nothing.
    // `local` is this device's side computed again at decision time.
    void checkConflictReview(const SyncConflictReview& review, const SyncDeviceState& state) const;
    // Keeps this device's copy: it is staged over the reviewed record.
    QCoro::Task<void> resolveConflictUseLocal(
        SyncConflictReview review, SyncLocalReview local, CancelToken caller = {});
    // Keeps this device's removal of a library record whose primary text an item typed again
    // holds (`local` shows that item): the record's deletion is staged over the reviewed one.
    QCoro::Task<void> resolveConflictKeepRemoval(
        SyncConflictReview review, SyncLocalReview local, CancelToken caller = {});
    // Takes the synced copy; the caller then writes it into the local data and completes the
    // adoption with recordLocalChange.
    SyncRemoteAdoption adoptConflictCloud(
        SyncDeviceState& state, const SyncConflictReview& review, const SyncLocalReview& local) const;
    SyncRemoteAdoption adoptWritingChoice(SyncDeviceState& state, const SyncWritingChoiceReview& review,
        const SyncWritingChoice& choice, const SyncLocalReview& local) const;
    // Keeps a style and pauses library sync.
    SyncRemoteAdoption applyWritingChoice(SyncDeviceState& state, const SyncWritingChoiceReview& review,
        SyncWritingPauseChoice choice, const SyncLocalReview& local) const;
    // Writes the adopted value into the local data with `writeLocal`, and only once that
    // returned completes the adoption in the state.
    using LocalWrite = std::function<void(const SyncDeviceState&, const SyncRemoteAdoption&)>;
    void recordLocalChange(
        SyncDeviceState& state, const SyncRemoteAdoption& adoption, const LocalWrite& writeLocal) const;
    // recordLocalChange's checks alone, for a local write that has to await: invalidAction
    // while the kind's scope is off or the state no longer records the adoption as given.
    void requireLocalChange(const SyncDeviceState& state, const SyncRemoteAdoption& adoption) const;
    // Settles, at most 64 at a time in identifier order, the scope's conflicts this device
    // decides by itself: the body of one fenced update at the start of a pass. A changed item
    // whose two copies differ is not among them: it waits for the person's choice. Gives how
    // many it settled; disabled while the scope is off.
    int applyRemoteDecisions(SyncDeviceState& state, SyncScope scope) const;

private:
    SyncClient(const SyncConfiguration& configuration, const CloudEditingSession& session);

    // Cancelled when `caller` is, sessionUnavailable once the lease or the session ended.
    void checkFence(const CancelToken& caller) const;
    // The review is current and `local` is still the side it showed, with a value this device
    // could have staged itself.
    void checkKeptSide(
        const SyncConflictReview& review, const SyncLocalReview& local, const SyncDeviceState& state) const;

    QUuid m_accountID;
    QUuid m_identity;
    std::shared_ptr<SyncLease> m_lease;
    std::shared_ptr<SyncStoreQueue> m_store;
    std::unique_ptr<SyncEngine> m_engine;
    std::unique_ptr<SyncPrivacyEngine> m_privacy;
    SyncControlTransport m_controls;
};

} // namespace cantomelle
