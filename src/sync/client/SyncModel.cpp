/*
 * Holds what the sync screens show of the current client and swaps it as a whole when the client
 * changes. useClient stops the old work, draws fresh identifiers, empties the published values and
 * starts a read of the device state, from which newDictationOrigin later answers without waiting.
 * publishState rebuilds the shown sets from a device state that a caller read. A storage check
 * runs as a task of its own beside this and reports through setStorageState. Tasks hold the model
 * weakly and compare identifiers after each wait, so an answer for a replaced client is dropped.
 */
#include "sync/client/SyncModel.h"

#include "runtime/Clock.h"
#include "sync/client/SyncClient.h"
#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <algorithm>

namespace cantomelle {

namespace {

// Sorts a stored exception by rethrowing it, so `error` must not be null. Two causes keep a
// meaning of their own: a notAuthorized HTTP failure and a sessionUnavailable engine failure,
// which becomes accountUnavailable. Whatever else arrives, a cancellation included, reads as
// unavailable.
SyncModelFailure storageFailureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const SyncHTTPFailureError& failed) {
        return failed.failure() == SyncHTTPFailure::notAuthorized ? SyncModelFailure::notAuthorized
                                                                  : SyncModelFailure::unavailable;
    } catch (const SyncEngineFailureError& failed) {
        return failed.failure() == SyncEngineFailure::sessionUnavailable ? SyncModelFailure::accountUnavailable
                                                                         : SyncModelFailure::unavailable;
    } catch (...) {
        return SyncModelFailure::unavailable;
    }
}

// The session fence's own test, in memory: not revoked, not cancelled, not expired.
bool leaseHolds(const SyncClient& client, const CancelToken& token = {})
{
    // The empty body does no work; the call is made only for the exception the fence throws when
    // it refuses.
    try {
        client.lease()->fence()->run(token, [] { });
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

SyncModel::SyncModel(QObject* parent) : QObject(parent) { }

SyncModel::~SyncModel()
{
    m_periodic.reset();
    // m_task is a bare token and not a task handle, so dropping it would stop nothing; it has to
    // be cancelled explicitly.
    if (m_task)
        m_task->cancel();
    m_nudgeTask.reset();
    m_automaticTask.reset();
    m_storageTask.reset();
    m_originRead.reset();
    if (m_client)
        m_client->lease()->revoke();
    // A pass the user asked for that waits for the running operation ends with the model.
    noteNoOperation();
}

void SyncModel::useClient(std::shared_ptr<SyncClient> client)
{
    const std::optional<QUuid> current = m_client ? std::optional(m_client->identity()) : std::nullopt;
    const std::optional<QUuid> next = client ? std::optional(client->identity()) : std::nullopt;
    // Two absent clients compare equal as well, so signing out twice does nothing. A different
    // object with the same identity is dropped and the client already held stays in use.
    if (current == next)
        return;
    m_periodic.reset();
    // Must come before the new presentation identifier and client are set. The assignment after it
    // also discards a finished result, which resetStorageCheck alone would leave showing for the
    // next account.
    resetStorageCheck();
    m_storageState = StorageState::unchecked();
    if (m_task)
        m_task->cancel();
    if (m_client)
        m_client->lease()->revoke();
    m_task.reset();
    m_generation = QUuid::createUuid();
    m_presentationID = QUuid::createUuid();
    m_client = std::move(client);
    m_accountID = m_client ? std::optional(m_client->accountID()) : std::nullopt;
    m_enabledScopes.clear();
    m_unconfirmedPauses.clear();
    if (m_accountID) {
        // Coming back to an account brings its pauses back: with history paused under A, a switch
        // to B and then to A finds history in the set again, before any device state has been
        // read.
        const auto remembered = m_pauseRequests.find(*m_accountID);
        if (remembered != m_pauseRequests.end())
            m_unconfirmedPauses = remembered->second;
    }
    clearPublished();
    m_origin.reset();
    m_originRead.reset();
    if (m_client) {
        // The lambda is no coroutine itself; it hands copies to a static one. The running read
        // therefore keeps its own client reference and weak model pointer and does not depend on
        // the closure staying alive.
        auto read = [self = QPointer(this), generation = m_generation, client = m_client](CancelToken token) {
            return readOrigin(self, generation, client, token);
        };
        m_originRead = spawn(std::move(read));
    }
    m_automaticTask.reset();
    m_nudgeTask.reset();
    startPeriodic();
    if (m_client && m_automatic)
        startAutomatic();
    Q_EMIT changed();
}

void SyncModel::clearPublished()
{
    m_loading = false;
    m_changing.reset();
    m_failure.reset();
    m_pendingCount = 0;
    m_conflictIDs.clear();
    m_writingGroupIDs.clear();
    m_heldWritingChoiceID.reset();
    m_nativeConflicts.clear();
    m_needsAnotherPass.clear();
    m_lastPassAt.reset();
    m_privacyRecords.clear();
    m_privacyRequests.clear();
    m_privacyApplied.clear();
    m_privacyLocalFailures.clear();
    m_restoringIDs.clear();
    m_privacyCursor.reset();
    // Loading was set to false above, so whoever waits for the running operation has to be woken
    // here too.
    noteNoOperation();
}

QCoro::Task<void> SyncModel::readOrigin(
    QPointer<SyncModel> self, QUuid generation, std::shared_ptr<SyncClient> client, CancelToken token)
{
    try {
        QCoro::Task<SyncDeviceState> reading = client->readState(token);
        const SyncDeviceState state = co_await std::move(reading);
        // The model may be gone or have moved on during the wait. `self` is tested first because
        // the later tests read its members.
        if (self && !token.isCancelled() && self->m_generation == generation && self->m_client == client)
            self->noteOrigin(state);
    } catch (...) {
        // Without a readable state a new dictation carries no origin.
    }
}

void SyncModel::noteOrigin(const SyncDeviceState& state)
{
    m_origin = OriginFacts { state.accountID(), state.consentID, state.enabledScopes.contains(SyncScope::history) };
}

std::optional<CaptureSyncOrigin> SyncModel::newDictationOrigin() const
{
    // A pause made here counts at once, even while the last state read still shows history
    // enabled.
    if (m_unconfirmedPauses.contains(SyncScope::history) || !m_client || !m_origin || !m_origin->historyEnabled)
        return std::nullopt;
    if (!leaseHolds(*m_client))
        return std::nullopt;
    return CaptureSyncOrigin { m_client->accountID(), m_origin->consentID, CaptureSyncOrigin::Source::newDictation };
}

void SyncModel::publishState(const SyncDeviceState& state, const SyncClient& client)
{
    // Without the library's bindings no writing choice is held on this device.
    publishState(state, client, std::nullopt);
}

void SyncModel::publishState(const SyncDeviceState& state, const SyncClient& client, std::optional<QUuid> held)
{
    m_heldWritingChoiceID = held;
    sync::UuidSet writing;
    for (const auto& [id, record] : state.replica.records)
        if (record.kind == SyncValue::Kind::writingPreferences
            && std::holds_alternative<SyncRecord::Active>(record.state))
            writing.insert(id);
    // A single active writing style leaves nothing to choose between, so one record gives an empty
    // set and two give both identifiers. The adoptions and the held choice are added after this
    // test and therefore show even when they stand alone.
    if (writing.size() < 2)
        writing.clear();
    for (const auto& [id, adoption] : state.remoteAdoptions)
        if (adoption.supersededWritingRevisions)
            writing.insert(adoption.recordID);
    if (held)
        writing.insert(*held);
    m_writingGroupIDs = std::move(writing);
    m_enabledScopes = state.enabledScopes;
    // A pause stays until a state shows its scope off. With library and history paused and a state
    // that enables only library, history is dropped as confirmed and library remains.
    std::erase_if(m_unconfirmedPauses, [&](SyncScope scope) { return !state.enabledScopes.contains(scope); });
    m_pauseRequests[client.accountID()] = m_unconfirmedPauses;
    m_pendingCount = int(state.replica.pending.size());
    m_privacyRecords.clear();
    for (const auto& [id, record] : state.replica.records)
        m_privacyRecords.push_back(record);
    m_privacyRequests.clear();
    for (const auto& [recordID, deletion] : state.privacyDeletions)
        m_privacyRequests.push_back(deletion);
    // Kept by record; shown by the request's own identifier.
    std::sort(m_privacyRequests.begin(), m_privacyRequests.end(),
        [](const SyncPrivacyDeletion& a, const SyncPrivacyDeletion& b) { return sync::UuidOrder()(a.id, b.id); });
    m_restoringIDs.clear();
    for (const auto& [id, mutation] : state.replica.pending)
        if (std::holds_alternative<SyncMutation::Restore>(mutation.action))
            m_restoringIDs.insert(mutation.recordID);
    m_conflictIDs.clear();
    for (const auto& [id, mutation] : state.replica.conflicts)
        m_conflictIDs.insert(id);
    for (const auto& [id, adoption] : state.remoteAdoptions)
        m_conflictIDs.insert(id);
    for (const auto& [scope, found] : m_nativeConflicts)
        m_conflictIDs.insert(found.begin(), found.end());
    // Has to follow the three sources above: a record with a deletion request is shown as that
    // request and not as a conflict, whichever source named it.
    for (const auto& [id, deletion] : state.privacyDeletions)
        m_conflictIDs.erase(id);
    // The state may have been read for a client that is no longer in use; its consent must not end
    // up in the origin of a new dictation.
    if (m_client && m_client->identity() == client.identity())
        noteOrigin(state);
    Q_EMIT changed();
}

void SyncModel::addUnconfirmedPause(SyncScope scope)
{
    if (!m_accountID)
        return;
    m_unconfirmedPauses.insert(scope);
    m_pauseRequests[*m_accountID] = m_unconfirmedPauses;
    m_pauseMemory.setPaused(*m_accountID, m_unconfirmedPauses);
    Q_EMIT changed();
}

void SyncModel::setStorageState(StorageState state)
{
    // An equal state sends no signal, so repeated resets do not make the screens redraw.
    if (m_storageState == state)
        return;
    m_storageState = std::move(state);
    Q_EMIT changed();
}

QCoro::Task<void> SyncModel::checkStorage(CancelToken cancel)
{
    if (m_storageTask)
        co_return;
    if (!m_client) {
        setStorageState(StorageState::failed(Failure::accountUnavailable));
        co_return;
    }
    const QUuid request = QUuid::createUuid();
    m_storageRequestID = request;
    setStorageState(StorageState::checking());
    auto check = [self = QPointer(this), request, presentation = m_presentationID, client = m_client](
                     CancelToken token) { return runStorageCheck(self, request, presentation, client, token); };
    m_storageTask = spawn(std::move(check));
    const CancelToken running = m_storageTask.token();
    const CancelRegistration forward(cancel, [running] { running.cancel(); });
    // Taken into this frame before waiting, because finishStorageCheck empties m_storageTask while
    // the check is ending. No member is touched after the wait, so the model may be destroyed in
    // the meantime.
    QCoro::Task<void> ending = m_storageTask.value();
    try {
        co_await std::move(ending);
    } catch (const Cancelled&) {
        // A check reset before it started ends here as well.
    }
}

QCoro::Task<void> SyncModel::runStorageCheck(QPointer<SyncModel> self, QUuid request, QUuid presentation,
    std::shared_ptr<SyncClient> client, CancelToken token)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<SyncStorageUsage> asking = client->storageUsage(token);
        const SyncStorageUsage usage = co_await std::move(asking);
        if (!token.isCancelled() && self && self->isCurrentCheck(request, presentation, *client)) {
            // The lease can end while the request is under way. The fence then throws, the usage
            // is discarded, and the catch below turns the refusal into a failed state.
            client->lease()->fence()->run(token, [] { });
            self->setStorageState(StorageState::ready(usage, Clock::current().date()));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled check shows no failure; finishStorageCheck takes the state from checking back to
    // unchecked instead.
    if (failure && !token.isCancelled() && self && self->isCurrentCheck(request, presentation, *client))
        self->setStorageState(StorageState::failed(storageFailureOf(failure)));
    if (self)
        self->finishStorageCheck(request);
}

bool SyncModel::isCurrentCheck(const QUuid& request, const QUuid& presentation, const SyncClient& client) const
{
    return m_storageRequestID == request && m_presentationID == presentation && m_client
        && m_client->identity() == client.identity();
}

void SyncModel::finishStorageCheck(const QUuid& request)
{
    // An older check may end after a newer one has started. Its identifier no longer matches, so
    // it cannot clear the newer check's handle or state.
    if (m_storageRequestID != request)
        return;
    m_storageTask = {};
    m_storageRequestID.reset();
    // Still checking means that neither a result nor a failure was accepted; a ready or failed
    // state is left alone.
    if (m_storageState.kind == StorageState::Kind::checking)
        setStorageState(StorageState::unchecked());
}

void SyncModel::resetStorageCheck()
{
    m_storageTask.reset();
    // Without the identifier the stopped check fails isCurrentCheck and finishStorageCheck returns
    // early for it, so the step back to unchecked has to be made here.
    m_storageRequestID.reset();
    if (m_storageState.kind == StorageState::Kind::checking)
        setStorageState(StorageState::unchecked());
}

} // namespace cantomelle
