/*
 * Builds the sync client of one signed-in session, and the reviews and capture origin it derives
 * from a stored state. Construction creates the lease and the store queue, wraps the raw request
 * functions so that each start passes the lease's fence, and hands the wrapped functions, the
 * fence and the queue to the two engines. A request therefore goes from an engine through its
 * wrapper and the fence to the raw function. The review builders pass the same fence and try their
 * change on a copy, so a refusal throws and the caller's state stays as it was.
 */
#include "sync/client/SyncClient.h"

#include "runtime/Clock.h"
#include "sync/engine/SyncEngine.h"
#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncPrivacyEngine.h"
#include "sync/http/SyncHTTPTransport.h"

#include <utility>

namespace cantomelle {

namespace {

// Passed as a function to the lease and both engines, so expiry and engine times are read from the
// same clock.
double currentDate()
{
    return clock().date();
}

SyncSessionIdentity identityOf(const CloudEditingSession& session)
{
    return { session.accountID, session.sessionID, session.expiresAt };
}

// Starts a request under the lease's fence and has the lease track it; a lease that is gone,
// revoked or past its session refuses before anything is sent.
template <class Value, class Start> SyncRequest<Value> fencedStart(const std::weak_ptr<SyncLease>& weak, Start start)
{
    // The lock holds the lease for this call only; once the last owner has released it, the
    // request fails here.
    const std::shared_ptr<SyncLease> lease = weak.lock();
    if (!lease)
        throw SyncEngineFailureError(SyncEngineFailure::sessionUnavailable);
    // The start runs inside the fence, so the check and the send are one step. The fresh token
    // means that no caller's cancellation is consulted here, only the lease.
    return lease->fence()->run(CancelToken(), [&] { return lease->track<Value>(start); });
}

SyncControlTransport fencedControls(const std::weak_ptr<SyncLease>& lease, SyncControlTransport raw)
{
    // Starts out empty, so a request function added to SyncControlTransport stays unset until it
    // is wrapped here too.
    SyncControlTransport fenced;
    // Each closure copies the raw function and holds the lease weakly, so a copy of the controls
    // that outlives the client neither keeps the lease alive nor can still send.
    fenced.startEnable = [lease, start = raw.startEnable](SyncScope scope) {
        return fencedStart<SyncScopeReceipt>(lease, [&] { return start(scope); });
    };
    fenced.startDelete = [lease, start = raw.startDelete](const QUuid& recordID, qint64 baseRevision) {
        return fencedStart<SyncPrivacyReceipt>(lease, [&] { return start(recordID, baseRevision); });
    };
    fenced.startReview = [lease, start = raw.startReview](const QUuid& recordID) {
        return fencedStart<SyncPrivacyReview>(lease, [&] { return start(recordID); });
    };
    fenced.startStorageUsage = [lease, start = raw.startStorageUsage] {
        return fencedStart<SyncStorageUsage>(lease, [&] { return start(); });
    };
    return fenced;
}

SyncTransport fencedTransport(const std::weak_ptr<SyncLease>& lease, SyncTransport raw)
{
    SyncTransport fenced;
    fenced.startMutation = [lease, start = raw.startMutation](const SyncMutation& mutation) {
        return fencedStart<SyncServerReply>(lease, [&] { return start(mutation); });
    };
    fenced.startPull = [lease, start = raw.startPull](SyncScope scope, qint64 after, int pageSize) {
        return fencedStart<SyncServerPage>(lease, [&] { return start(scope, after, pageSize); });
    };
    return fenced;
}

} // namespace

SyncTransports SyncClient::makeTransport(
    const CloudEditingSession& session, const QString& publishableKey, const QUrl& origin, HttpExchange http)
{
    const SyncHTTPSession bound { origin, publishableKey, session.accessToken, identityOf(session) };
    // `http` is copied here because the next line still needs it and moves it.
    SyncTransport transport = SyncHTTPTransport::makeTransport(bound, clock(), http);
    SyncControlTransport controls = SyncHTTPTransport::makeControlTransport(bound, clock(), std::move(http));
    return { std::move(transport), std::move(controls) };
}

std::shared_ptr<SyncClient> SyncClient::make(const SyncConfiguration& configuration, const CloudEditingSession& session)
{
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<SyncClient>(new SyncClient(configuration, session));
}

// Members are initialized in the order the class declares them; the lease and the store queue are
// ready before the body wraps the transports and builds the engines.
SyncClient::SyncClient(const SyncConfiguration& configuration, const CloudEditingSession& session)
    : m_accountID(session.accountID)
    , m_identity(QUuid::createUuid())
    , m_lease(std::make_shared<SyncLease>(session.expiresAt, currentDate))
    , m_store(std::make_shared<SyncStoreQueue>(SyncDiskStore(configuration.root, session.accountID)))
{
    SyncTransports raw = configuration.transport(session);
    // Has to come before the privacy engine, which is given m_controls; built in the other order,
    // the engine would receive unset functions.
    m_controls = fencedControls(m_lease, std::move(raw.controls));
    m_privacy = std::make_unique<SyncPrivacyEngine>(
        m_store, identityOf(session), m_lease->fence(), m_controls, currentDate);
    m_engine = std::make_unique<SyncEngine>(m_store, identityOf(session),
        fencedTransport(m_lease, std::move(raw.transport)), currentDate, m_lease->fence());
}

SyncClient::~SyncClient()
{
    // lease() hands out shared ownership, so the lease can outlive the client; revoking it makes
    // remaining holders fail instead of carrying on.
    m_lease->revoke();
}

void SyncClient::checkFence(const CancelToken& caller) const
{
    // The body is empty because only the fence's own refusal matters, and it arrives as an
    // exception.
    m_lease->fence()->run(caller, [] { });
}

SyncDeletionReview SyncClient::deletionReview(const SyncDeviceState& state, const QUuid& recordID) const
{
    return m_lease->fence()->run(CancelToken(), [&] {
        const auto found = state.replica.records.find(recordID);
        if (found == state.replica.records.end())
            fail(SyncFailure::missing);
        const SyncRecord& record = found->second;
        if (!record.isActive())
            fail(SyncFailure::deleted);
        // A deletion request already stored for the record goes into both the trial and the
        // review, so the review names the request it would replace.
        std::optional<SyncPrivacyDeletion> replacing;
        if (const auto stored = state.privacyDeletions.find(recordID); stored != state.privacyDeletions.end())
            replacing = stored->second;
        // Proves that a request can be made; the trial state is dropped.
        SyncDeviceState trial = state;
        trial.stagePrivacyDeletion(m_accountID, record, state.consentID, replacing);
        // Carries the client, account, consent and record it was made from, so that a later
        // request can be compared with them.
        return SyncDeletionReview { m_identity, m_accountID, state.consentID, record, replacing };
    });
}

SyncRestoreReview SyncClient::restoreReview(const SyncDeviceState& state, const QUuid& recordID) const
{
    return m_lease->fence()->run(CancelToken(), [&] {
        // Unlike deletionReview this does not ask whether the record is active; whether it can be
        // restored is left to stageRestore on the trial copy.
        const auto found = state.replica.records.find(recordID);
        if (found == state.replica.records.end())
            fail(SyncFailure::missing);
        SyncDeviceState trial = state;
        trial.stageRestore(recordID);
        return SyncRestoreReview { m_identity, m_accountID, state.consentID, found->second };
    });
}

std::optional<CaptureSyncOrigin> SyncClient::captureSyncOrigin(const SyncDeviceState& state) const
{
    // The return type is spelled out because the two returns, nullopt and an origin, would
    // otherwise deduce different types.
    return m_lease->fence()->run(CancelToken(), [&]() -> std::optional<CaptureSyncOrigin> {
        // The consent is read from the same state as the scope, so an origin carries the consent
        // under which history was on.
        if (!state.enabledScopes.contains(SyncScope::history))
            return std::nullopt;
        return CaptureSyncOrigin { m_accountID, state.consentID, CaptureSyncOrigin::Source::newDictation };
    });
}

} // namespace cantomelle
