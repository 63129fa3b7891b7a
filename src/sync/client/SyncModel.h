#pragma once

#include "runtime/ApplicationActivity.h"
#include "runtime/CancelToken.h"
#include "runtime/Clock.h"
#include "runtime/OneShot.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureSyncOrigin.h"
#include "sync/client/SyncBindings.h"
#include "sync/client/SyncDeletionReview.h"
#include "sync/client/SyncModelFailure.h"
#include "sync/client/SyncPauseMemory.h"
#include "sync/client/SyncRestoreReview.h"
#include "sync/client/SyncStorageState.h"
#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncPrivacyConflictReview.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

class NotificationCenter;
class SyncClient;

// The program's one sync model: the client of the signed-in session and what the sync screens
// show of it. A switch of client starts a new presentation and generation and empties what the
// old client published; results are accepted only while their request, presentation and client
// are still current. Emits `changed` after every change of what it publishes. GUI thread.
class SyncModel final : public QObject {
    Q_OBJECT

public:
    using StorageState = SyncStorageState;
    using Failure = SyncModelFailure;
    // A scope's turning on as the user was asked to confirm it: under which client and
    // generation. Taken from `client()->identity()` and `generation()` when asking.
    struct Confirmation {
        QUuid identity;
        QUuid generation;
        SyncScope scope = SyncScope::library;
        bool operator==(const Confirmation&) const = default;
    };

    explicit SyncModel(QObject* parent = nullptr);
    // Revokes the current client's lease.
    ~SyncModel() override;

    // Switches to `client`'s session, or to none; the client already in use changes nothing.
    void useClient(std::shared_ptr<SyncClient> client);
    // The origin of a dictation that starts now, from the last device state read for the current
    // client; none without one, while history is paused here, or once the session no longer holds.
    std::optional<CaptureSyncOrigin> newDictationOrigin() const;
    // What a device state read for `client` shows.
    void publishState(const SyncDeviceState& state, const SyncClient& client);
    // The account storage check; returns when it has ended, at once while one runs. Cancelling
    // `cancel` cancels the check.
    QCoro::Task<void> checkStorage(CancelToken cancel = {});
    // Stops a running check: `checking` returns to `unchecked`, a result stays.
    void resetStorageCheck();
    // A pause the user asked for on this device, until a device state shows the scope off.
    void addUnconfirmedPause(SyncScope scope);

    void setPauseMemory(SyncPauseMemory memory) { m_pauseMemory = std::move(memory); }
    // Start-up reconciliation, nudges, activation passes and repeats run only while this is on.
    void setAutomatic(bool automatic) { m_automatic = automatic; }

    // Keeps the closures to the library store and starts what they allow.
    void attachBindings(SyncBindings bindings);
    // Follows `activity`, and local changes posted on `notifications`; only the first call
    // counts. Both outlive the model.
    void installObservers(NotificationCenter& notifications, ApplicationActivity activity);
    void setForeground(bool active);
    // Replaces the pending nudge by an automatic pass after `delay`.
    void schedulePass(Seconds delay);
    // Restarts the 30-second pass loop.
    void startPeriodic();
    // Turns on the scopes the user never paused, offers existing history once, then runs an
    // automatic pass.
    QCoro::Task<void> automaticStart(CancelToken token = {});
    // One pass of every enabled scope, each repeated while it has more work.
    QCoro::Task<void> automaticPass(CancelToken token = {});

    // The work of one operation; it captures what it needs.
    using OperationBody = std::function<QCoro::Task<void>(CancelToken)>;
    // Runs `body` as the model's one current operation and publishes the device state read
    // after it, or the failure it ended with. True when all of it succeeded while current.
    // Checks no precondition; a caller checks its own.
    QCoro::Task<bool> runOperation(std::shared_ptr<SyncClient> client, std::optional<SyncScope> scope,
        std::function<void()> afterSuccess, OperationBody body, CancelToken caller = {});
    // A pass of `scope` the user asked for, once the running operation, if any, has ended;
    // nothing without client or bindings, while the scope is paused here, or when the client
    // changed or `caller` was cancelled meanwhile.
    QCoro::Task<void> syncScopeNow(SyncScope scope, CancelToken caller = {});
    // Pauses `scope` here at once, remembered for the account, replacing any running operation;
    // then, with a client, turns it off on the server.
    QCoro::Task<void> pauseScope(SyncScope scope);
    // Turns the scope on when nothing changed since `confirmation` was taken; a stale generation
    // shows reviewChanged, anything else refuses silently. True when the scope was turned on.
    QCoro::Task<bool> applyConfirmation(Confirmation confirmation);
    // Applies completed server-side deletions locally, as its own operation.
    QCoro::Task<void> refreshPrivacy(CancelToken caller = {});

    // Reviews of a conflict and of the writing-style choice, and their decisions. A review
    // throws invalidSession without client or bindings, while an operation runs, and when its
    // answer comes after another operation, client or a pause of its scope; a decision refused
    // up front returns false and changes nothing.
    QCoro::Task<SyncWritingChoiceReview> reviewWritingChoice(CancelToken caller = {});
    QCoro::Task<bool> chooseWriting(SyncWritingChoiceReview review, SyncWritingChoice choice);
    // Keeps a style on this device and pauses library sync.
    QCoro::Task<bool> holdWritingChoice(SyncWritingChoiceReview review, SyncWritingPauseChoice choice);
    QCoro::Task<SyncConflictReview> reviewConflict(QUuid recordID, CancelToken caller = {});
    // The synced side (copy or deletion) when `useCloud`, else this device's copy.
    QCoro::Task<bool> resolveConflict(SyncConflictReview review, bool useCloud);
    // Privacy deletions, restores and kept copies. A read throws invalidSession when refused
    // (no client, no bindings where needed, an operation running) or when its result belongs
    // to an earlier generation or client; a change answers false without effect when refused.
    QCoro::Task<SyncDeletionReview> reviewDeletion(QUuid recordID, CancelToken caller = {});
    QCoro::Task<SyncRestoreReview> reviewRestore(QUuid recordID, CancelToken caller = {});
    QCoro::Task<SyncPrivacyConflictReview> privacyConflictReview(SyncPrivacyDeletion deletion, CancelToken caller = {});
    QCoro::Task<SyncPrivacyLocalReview> reviewPrivacyLocal(SyncPrivacyDeletion deletion, CancelToken caller = {});
    QCoro::Task<KeptCopyPage> keptCopiesPage(std::optional<QString> cursor, CancelToken caller = {});
    QCoro::Task<KeptCopyReview> reviewKeptCopy(KeptCopy copy, CancelToken caller = {});
    QCoro::Task<bool> confirmDeletion(SyncDeletionReview review);
    QCoro::Task<void> retryPrivacyRequests();
    // The client checks the review's fence; the model adds no identity test.
    QCoro::Task<bool> resolvePrivacyConflict(SyncPrivacyConflictReview review);
    QCoro::Task<bool> resolvePrivacyLocal(SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice);
    QCoro::Task<bool> removeKeptCopy(KeptCopyReview review);
    QCoro::Task<bool> confirmRestore(SyncRestoreReview review);

    const std::shared_ptr<SyncClient>& client() const { return m_client; }
    bool hasClient() const { return m_client != nullptr; }
    const std::set<SyncScope>& unconfirmedPauses() const { return m_unconfirmedPauses; }
    const QUuid& presentationID() const { return m_presentationID; }
    const QUuid& generation() const { return m_generation; }
    const std::set<SyncScope>& enabledScopes() const { return m_enabledScopes; }
    const std::optional<QUuid>& accountID() const { return m_accountID; }
    const StorageState& storageState() const { return m_storageState; }
    bool storageCheckRunning() const { return bool(m_storageTask); }
    int pendingCount() const { return m_pendingCount; }
    const sync::UuidSet& conflictIDs() const { return m_conflictIDs; }
    // Sorted by identifier text.
    const std::vector<SyncRecord>& privacyRecords() const { return m_privacyRecords; }
    const std::vector<SyncPrivacyDeletion>& privacyRequests() const { return m_privacyRequests; }
    const sync::UuidSet& writingGroupIDs() const { return m_writingGroupIDs; }
    const std::optional<QUuid>& heldWritingChoiceID() const { return m_heldWritingChoiceID; }
    const sync::UuidSet& restoringIDs() const { return m_restoringIDs; }
    bool automatic() const { return m_automatic; }
    bool foreground() const { return m_foreground; }
    bool hasBindings() const { return m_bindings.has_value(); }
    bool loading() const { return m_loading; }
    const std::optional<SyncScope>& changing() const { return m_changing; }
    const std::optional<Failure>& failure() const { return m_failure; }
    const std::set<SyncScope>& needsAnotherPass() const { return m_needsAnotherPass; }
    const std::optional<double>& lastPassAt() const { return m_lastPassAt; }
    const sync::UuidSet& privacyApplied() const { return m_privacyApplied; }
    const sync::UuidSet& privacyLocalFailures() const { return m_privacyLocalFailures; }
    const std::optional<QString>& privacyCursor() const { return m_privacyCursor; }

    // History selection: pages of existing dictations the user may add to history sync, the
    // choice made on one, and the backfill of the recent history once per account.
    // A page from `offset`; invalidSession without client or bindings, while an operation runs
    // or history is paused here, and for a page that went stale while it was built.
    QCoro::Task<HistorySelectionReview> reviewRecentSelection(qint64 offset, CancelToken token = {});
    QCoro::Task<HistorySelectionReview> reviewArchiveSelection(qint64 offset, CancelToken token = {});
    // Queues the captures `ids` of `review` as one operation; false, with nothing published,
    // for a page of another client or while refused, else the operation's outcome.
    QCoro::Task<bool> includeRecentSelection(HistorySelectionReview review, sync::UuidSet ids);
    QCoro::Task<bool> includeArchiveSelection(HistorySelectionReview review, sync::UuidSet ids);
    // Queues the eligible recent history, a first page at a time, at most 400 pages; notes the
    // account done once a first page comes back empty. Ends quietly on any refusal.
    QCoro::Task<void> backfillHistory(CancelToken token = {});

Q_SIGNALS:
    void changed();

private:
    // What a new dictation's origin needs of a device state.
    struct OriginFacts {
        QUuid accountID;
        QUuid consentID;
        bool historyEnabled = false;
    };

    static QCoro::Task<void> runStorageCheck(QPointer<SyncModel> self, QUuid request, QUuid presentation,
        std::shared_ptr<SyncClient> client, CancelToken token);
    static QCoro::Task<void> readOrigin(
        QPointer<SyncModel> self, QUuid generation, std::shared_ptr<SyncClient> client, CancelToken token);
    // What one operation carries through its steps.
    struct Operation {
        QPointer<SyncModel> model;
        QUuid generation;
        std::shared_ptr<SyncClient> client;
        std::function<void()> afterSuccess;
        OperationBody body;
        std::shared_ptr<bool> succeeded;
    };
    // The outcome of one binding call as the pass counts it.
    struct StepOutcome {
        int changed = 0;
        sync::UuidSet conflicts;
    };

    static QCoro::Task<void> runSteps(Operation operation, CancelToken token);
    static bool isCurrent(const Operation& operation, const CancelToken& token);
    static void finishOperation(const QPointer<SyncModel>& model, const QUuid& generation);
    // The held writing choice asked of the bindings, then what `state` shows while the
    // operation is still current; false when it no longer is. `operation` is current on entry.
    static QCoro::Task<bool> publishIfCurrent(const Operation& operation, SyncDeviceState state, CancelToken token);
    void publishState(const SyncDeviceState& state, const SyncClient& client, std::optional<QUuid> held);
    void setFailure(Failure failure);

    static QCoro::Task<void> passBody(bool automatic, SyncScope scope, std::shared_ptr<SyncClient> client,
        QPointer<SyncModel> model, SyncBindings bindings, CancelToken token);
    static QCoro::Task<StepOutcome> stage(
        SyncScope scope, const SyncBindings& bindings, std::shared_ptr<SyncClient> client, CancelToken token);
    static QCoro::Task<StepOutcome> applyRemote(
        SyncScope scope, const SyncBindings& bindings, std::shared_ptr<SyncClient> client, CancelToken token);
    static QCoro::Task<bool> chooseNewestWriting(
        std::shared_ptr<SyncClient> client, SyncBindings bindings, CancelToken token);
    static QCoro::Task<void> refreshPrivacyState(
        std::shared_ptr<SyncClient> client, QPointer<SyncModel> model, CancelToken token);
    // Throws invalidSession once `model` is gone or holds another client; Cancelled once `token` is.
    static void requireSameClient(const QPointer<SyncModel>& model, const SyncClient& client, const CancelToken& token);
    bool holdsClient(const SyncClient& client) const;
    OperationBody passOf(SyncScope scope);
    // Runs one scope's passes of an automatic pass; false when the whole pass is to end.
    QCoro::Task<bool> automaticScope(SyncScope scope, const std::shared_ptr<SyncClient>& noted, CancelToken token);
    QCoro::Task<void> runPeriodic(CancelToken token);
    // An automatic pass after `delay`, when the model is still there; with `afterOperation`,
    // once no operation runs either.
    static QCoro::Task<void> passAfter(QPointer<SyncModel> self, Seconds delay, bool afterOperation, CancelToken token);
    // Returns once `loading` is false or the model is gone.
    static QCoro::Task<void> untilNoOperation(QPointer<SyncModel> self, CancelToken token);
    // Wakes what waits for `loading` to turn false; called wherever it does.
    void noteNoOperation();
    using Step = QCoro::Task<void> (SyncModel::*)(CancelToken);
    // Runs `step` of the model, when there still is one, for a task that holds it weakly.
    static QCoro::Task<void> whilePresent(QPointer<SyncModel> self, Step step, CancelToken token);
    void startAutomatic();

    // The reviews' and decisions' common checks.
    bool reviewGuard() const;
    bool acceptsDecision(const QUuid& clientID, SyncScope scope) const;
    // Whether a review read under `generation` and `client` may still be shown.
    static bool keepsReview(const QPointer<SyncModel>& self, const QUuid& generation, const SyncClient& client,
        std::optional<SyncScope> scope, const CancelToken& token);
    static QCoro::Task<SyncWritingChoiceReview> loadWritingChoice(QPointer<SyncModel> self, QUuid generation,
        std::shared_ptr<SyncClient> client, SyncBindings::Step<SyncWritingChoiceReview> step, CancelToken token);
    static QCoro::Task<SyncConflictReview> loadConflict(QPointer<SyncModel> self, QUuid generation,
        std::shared_ptr<SyncClient> client, SyncDecisions::Step<SyncConflictReview, QUuid> step, QUuid recordID,
        CancelToken token);
    QCoro::Task<HistorySelectionReview> reviewSelection(
        HistorySelectionReview::Source source, qint64 offset, CancelToken token);
    QCoro::Task<bool> includeSelection(
        HistorySelectionReview::Source source, HistorySelectionReview review, sync::UuidSet ids);
    // Privacy reads: the guard, and the stale test after the suspension.
    void requirePrivacyRead(bool needsBindings) const;
    static void requireFreshRead(const QPointer<SyncModel>& model, const QUuid& generation,
        const SyncClient& client, const CancelToken& caller);
    // `main`, then, once it succeeded and while the model is still there, the privacy refresh.
    static OperationBody thenRefresh(OperationBody main, std::shared_ptr<SyncClient> client, QPointer<SyncModel> model);
    static QCoro::Task<void> runThenRefresh(
        OperationBody main, std::shared_ptr<SyncClient> client, QPointer<SyncModel> model, CancelToken token);

    bool isCurrentCheck(const QUuid& request, const QUuid& presentation, const SyncClient& client) const;
    void finishStorageCheck(const QUuid& request);
    void setStorageState(StorageState state);
    void clearPublished();
    void noteOrigin(const SyncDeviceState& state);

    bool m_automatic = false;
    SyncPauseMemory m_pauseMemory = SyncPauseMemory::memoryOnly();
    TaskHandle<void> m_nudgeTask;
    // What waits for the running operation to end.
    std::vector<OneShot<>> m_operationEnded;
    TaskHandle<void> m_automaticTask;
    std::set<SyncScope> m_unconfirmedPauses;
    QUuid m_presentationID = QUuid::createUuid();
    std::set<SyncScope> m_enabledScopes;
    std::optional<QUuid> m_accountID;
    StorageState m_storageState;
    TaskHandle<void> m_storageTask;
    std::optional<QUuid> m_storageRequestID;
    int m_pendingCount = 0;
    sync::UuidSet m_conflictIDs;
    std::vector<SyncRecord> m_privacyRecords;
    std::vector<SyncPrivacyDeletion> m_privacyRequests;
    sync::UuidSet m_writingGroupIDs;
    std::optional<QUuid> m_heldWritingChoiceID;
    sync::UuidSet m_restoringIDs;
    bool m_loading = false;
    std::optional<SyncScope> m_changing;
    std::optional<Failure> m_failure;
    std::set<SyncScope> m_needsAnotherPass;
    std::optional<double> m_lastPassAt;
    sync::UuidSet m_privacyApplied;
    sync::UuidSet m_privacyLocalFailures;
    // The last deletion request the privacy refresh handled, so the next one goes on after it.
    std::optional<QString> m_privacyCursor;
    // Per scope, the conflicts its last pass found.
    std::map<SyncScope, sync::UuidSet> m_nativeConflicts;
    std::optional<SyncBindings> m_bindings;
    bool m_foreground = false;
    TaskHandle<void> m_periodic;
    std::vector<QMetaObject::Connection> m_observers;
    // Per account, the pauses not yet confirmed; outlives client switches.
    std::map<QUuid, std::set<SyncScope>> m_pauseRequests;
    std::shared_ptr<SyncClient> m_client;
    QUuid m_generation = QUuid::createUuid();
    // Cancels the running operation; a newer operation replaces it without cancelling it.
    std::optional<CancelToken> m_task;
    // The last device state read for the current client, as far as a new dictation needs it.
    std::optional<OriginFacts> m_origin;
    TaskHandle<void> m_originRead;
};

} // namespace cantomelle
