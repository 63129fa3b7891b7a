/*
 * Holds the account state the program shows and drives it through single operations on the
 * session. An entry point draws fresh identifiers, then starts the runner, which calls the session
 * and adopts its outcome only if the generation it captured is still current. Adopting a state
 * clears flags that no longer fit, plans the renewal timer again and emits the change. The timer,
 * activation and the cloud editor's renewer all lead into refreshAccount, which picks between a
 * silent renewal, a visible check and a restore, and then feeds the result to the backoff
 * schedule. Sign-in callbacks wait in one slot until the launch restore has ended.
 */
#include "account/AccountModel.h"

#include "account/SavedConnection.h"
#include "net/BackendConfiguration.h"
#include "runtime/Clock.h"

#include <algorithm>

namespace cantomelle {

namespace {

using Kind = AccountError::Kind;

// Rethrows to recover the type: an AccountError keeps its kind, while anything else becomes the
// fallback.
AccountError::Kind ownKindOr(std::exception_ptr error, Kind fallback)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const AccountError& failed) {
        return failed.kind();
    } catch (...) {
        return fallback;
    }
}

// The error is read only after the kind is known to be failed.
bool failedWith(const AccountState& state, std::initializer_list<Kind> errors)
{
    return state.kind() == AccountState::Kind::failed
        && std::find(errors.begin(), errors.end(), state.error()) != errors.end();
}

} // namespace

AccountModel::AccountModel() : m_state(AccountState::failed(Kind::invalidConfiguration))
{
}

AccountModel::AccountModel(Parts parts)
    : m_session(std::move(parts.session)), m_signInOptions(std::move(parts.signInOptions)),
      m_dictionaryChoices(std::move(parts.dictionaryChoices)), m_googleEndpoints(std::move(parts.googleEndpoints)),
      m_state(AccountState::signedOut())
{
    // The pause memory goes in before automatic mode is switched on, so that mode starts with the
    // remembered pauses in place.
    if (parts.syncPauseMemory)
        m_sync.setPauseMemory(std::move(*parts.syncPauseMemory));
    m_sync.setAutomatic(true);
}

// QPointer guards clear only in the QObject destructor, after this class's members are gone. Both
// handles are therefore dropped here, while the members still exist.
AccountModel::~AccountModel()
{
    m_renewalTimer.reset();
    m_operation.reset();
}

void AccountModel::setShowAccount(bool shown)
{
    m_showAccount = shown;
    Q_EMIT changed();
}

AccountStatus AccountModel::status() const
{
    const AccountStatusFlags flags { m_signInAgainNeeded, m_schedule.failures(), m_deleting, m_deletionStillUnconfirmed,
        m_accountDeleted, m_signInOptions.google, m_unreachable };
    return AccountStatus::of(flags, m_state, clock().date());
}

std::optional<QUuid> AccountModel::currentIdentity() const
{
    if (m_state.kind() != AccountState::Kind::signedIn)
        return std::nullopt;
    return m_state.accountID();
}

bool AccountModel::isBusy() const
{
    return m_deleting || m_state.kind() == AccountState::Kind::working
        || m_state.kind() == AccountState::Kind::signingOut
        || m_cleanupConsent.kind() == CleanupConsentState::Kind::updating;
}

// In these two states the deletion is not settled locally, so refreshes, callbacks and new
// sign-ins are all held off.
bool AccountModel::isDeletionRecoveryPending() const
{
    return failedWith(m_state, { Kind::deletionUnconfirmed, Kind::deletedCredentialClearFailed });
}

bool AccountModel::canStartSignIn() const
{
    // Working on a saved connection (a restore, a connection check) is no way to a sign-in: the
    // page would offer one to a signed-in person for as long as the check takes.
    const bool checkingSaved = m_state.kind() == AccountState::Kind::working && m_savedConnectionMayExist;
    return configured() && m_state.kind() != AccountState::Kind::signedIn && !checkingSaved
        && !isDeletionRecoveryPending() && !m_deleting;
}

bool AccountModel::showsSessionControls() const
{
    if (!configured() || isDeletionRecoveryPending() || m_deleting)
        return false;
    return m_state.kind() == AccountState::Kind::signedIn || m_savedConnectionMayExist
        || m_state.kind() == AccountState::Kind::signingOut;
}

bool AccountModel::renewalDue(std::optional<double> at) const
{
    return RenewalSchedule::isDue(m_state, at.value_or(clock().date()));
}

bool AccountModel::hasLiveSession() const
{
    return RenewalSchedule::isLive(m_state, clock().date());
}

// Generation and consent revision are captured here, so callers must draw new ones before calling.
// Drawing them afterwards would make the runner discard its own result.
void AccountModel::start(Operation operation, Flags flags, std::shared_ptr<TaskHandle<void>> previous)
{
    auto body = [self = QPointer<AccountModel>(this), session = m_session, previous = std::move(previous),
                    operation = std::move(operation), generation = m_generation, revision = m_consentRevision,
                    flags](CancelToken cancel) {
        return runSessionOperation(self, session, previous, operation, generation, revision, flags, std::move(cancel));
    };
    m_operation = spawn(std::move(body));
}

// Waits for the end of the operation only. Its failure is swallowed because the runner has already
// put it into the state; callers read that instead.
QCoro::Task<void> AccountModel::awaitOperation()
{
    if (!m_operation)
        co_return;
    QCoro::Task<void> waiting = m_operation.value();
    try {
        co_await waiting;
    } catch (...) {
    }
}

QCoro::Task<void> AccountModel::startAndWait(Operation operation, Flags flags)
{
    start(std::move(operation), flags);
    QCoro::Task<void> waiting = awaitOperation();
    co_await waiting;
}

// Static with a weak model pointer, since the model may go away at any co_await, while the shared
// pointer keeps the session alive. The previous operation is awaited before anything else, so that
// two chained session calls do not overlap.
QCoro::Task<void> AccountModel::runSessionOperation(QPointer<AccountModel> self,
    std::shared_ptr<AccountSession> session, std::shared_ptr<TaskHandle<void>> previous, Operation operation,
    QUuid generation, QUuid revision, Flags flags, CancelToken cancel)
{
    if (previous && *previous) {
        QCoro::Task<void> waiting = previous->value();
        try {
            co_await waiting;
        } catch (...) {
        }
    }
    if (cancel.isCancelled() || !self)
        co_return;
    std::optional<Kind> failure;
    try {
        QCoro::Task<void> running = operation(*session);
        co_await running;
    } catch (...) {
        // The failure is stored rather than handled here, so that success and failure pass the
        // same staleness check below.
        failure = ownKindOr(std::current_exception(), Kind::unavailable);
    }
    // A newer attempt has replaced the generation by now if this one was superseded; adopting the
    // result would overwrite the newer state.
    if (!self || self->m_generation != generation || cancel.isCancelled())
        co_return;
    if (failure)
        self->runFailed(*failure, revision, flags);
    else
        self->runSucceeded(*session, revision, flags);
    // Adopting the outcome emits changed, and a listener may have started another operation.
    // Clearing the handle without this second check would drop that newer one.
    if (self && self->m_generation == generation)
        self->m_operation = {};
}

// A consent-only run leaves the sync client, e-mail and saved-connection flag alone. Everything is
// stored before setState, because that emits and listeners must find matching values.
void AccountModel::runSucceeded(AccountSession& session, const QUuid& revision, Flags flags)
{
    const AccountState state = session.state();
    const CleanupConsentState consent = session.cleanupConsent();
    if (!flags.consentOnly) {
        std::shared_ptr<SyncClient> client;
        try {
            client = session.syncClient();
        } catch (...) {
            // Without a usable session or configuration the sync model has no client.
        }
        m_sync.useClient(std::move(client));
    }
    const std::optional<QString> email = session.signedInEmail();
    if (!flags.consentOnly) {
        m_signedInEmail = email;
        m_unreachable = session.unreachable();
        updateSavedConnectionFlag(state, flags.savedConnection);
    }
    // A consent change made since the start drew a new revision, and its outcome must not be
    // overwritten by this older one.
    if (m_consentRevision == revision)
        m_cleanupConsent = consent;
    setState(state);
}

void AccountModel::runFailed(AccountError::Kind error, const QUuid& revision, Flags flags)
{
    if (flags.consentOnly) {
        if (m_consentRevision == revision)
            m_cleanupConsent = CleanupConsentState::failed(error);
        Q_EMIT changed();
        return;
    }
    // A quiet failure leaves the signed-in state and the sync client in place. After a failed
    // silent renewal, refreshAccount finds the renewal still due and counts the failure from that.
    if (flags.quiet)
        return;
    m_signedInEmail.reset();
    updateSavedConnectionFlag(AccountState::failed(error), flags.savedConnection);
    setState(AccountState::failed(error));
}

void AccountModel::updateSavedConnectionFlag(const AccountState& state, bool savedConnection)
{
    m_savedConnectionMayExist = savedConnectionMayExistAfter(state, savedConnection, m_savedConnectionMayExist);
}

void AccountModel::drawAttempt()
{
    m_generation = QUuid::createUuid();
    m_accountEpoch = QUuid::createUuid();
    m_deletionPromptRevision = QUuid::createUuid();
    m_deletionConfirmation.reset();
    m_consentRevision = QUuid::createUuid();
}

// The sync client is removed before setState emits, so no listener sees the new attempt together
// with the old account's client.
void AccountModel::attemptReset(AccountState target)
{
    drawAttempt();
    m_cleanupConsent = CleanupConsentState::disabled();
    m_sync.useClient(nullptr);
    m_signedInEmail.reset();
    setState(std::move(target));
}

// Unlike attemptReset this keeps the consent and the e-mail, so a check of an existing sign-in
// does not blank them while it runs.
void AccountModel::reloadReset()
{
    drawAttempt();
    m_sync.useClient(nullptr);
    setState(AccountState::working());
}

// Changes only what marks older results as stale. State, account epoch and an open deletion prompt
// stay, so a background renewal goes unnoticed.
void AccountModel::silentStart()
{
    m_generation = QUuid::createUuid();
    m_consentRevision = QUuid::createUuid();
}

void AccountModel::setState(AccountState state)
{
    m_state = std::move(state);
    stateDidChange();
}

// The timer is planned before the signal, so a listener asking about it sees the plan for the new
// state.
void AccountModel::stateDidChange()
{
    if (m_state.kind() == AccountState::Kind::signedIn)
        m_signInAgainNeeded = false;
    else
        m_unreachable.reset();
    planRenewal();
    Q_EMIT changed();
}

// Replaces any earlier timer. The null identifier stays when nothing is armed, so a timer body
// that is still finishing no longer recognises itself as current.
void AccountModel::planRenewal()
{
    m_renewalTimer.reset();
    m_timerId = QUuid();
    if (!m_clockInstalled)
        return;
    const std::optional<double> delay = m_schedule.delay(m_state, m_savedConnectionMayExist, clock().date());
    if (!delay)
        return;
    const QUuid timer = QUuid::createUuid();
    m_timerId = timer;
    auto body = [self = QPointer<AccountModel>(this), delay = *delay, timer](
                    CancelToken cancel) { return runTimer(self, delay, timer, std::move(cancel)); };
    m_renewalTimer = spawn(std::move(body));
}

// The sleep may be shorter than the delay. An early wake finds nothing due, refreshAccount returns
// without a request, and the unchanged timer identifier then leads to another plan for the
// remaining time.
QCoro::Task<void> AccountModel::runTimer(QPointer<AccountModel> self, double delay, QUuid timer, CancelToken cancel)
{
    try {
        QCoro::Task<void> sleeping = clock().sleepFor(Seconds(RenewalSchedule::sleepFor(delay)), cancel);
        co_await sleeping;
    } catch (const Cancelled&) {
        co_return;
    }
    if (cancel.isCancelled() || !self)
        co_return;
    // Not tied to this timer: re-planning while it runs must not cancel the renewal.
    QCoro::Task<bool> refreshing = self->refreshAccount(true, false, true);
    co_await refreshing;
    // A refresh that found nothing due after a capped sleep plans nothing itself.
    if (self && self->m_timerId == timer)
        self->planRenewal();
}

QCoro::Task<bool> AccountModel::refreshAccount(bool recover, bool userInitiated, bool scheduled)
{
    // Waits first, so that the decisions below rest on the outcome of the running operation and
    // not on a passing working state.
    if (operationRunning()) {
        QCoro::Task<void> waiting = awaitOperation();
        co_await waiting;
    }
    const double now = clock().date();
    if (m_state.kind() == AccountState::Kind::signedIn) {
        // A check that could not reach the server is made again at the next chance.
        if (!renewalDue() && !m_unreachable)
            co_return true;
    } else if (failedWith(m_state, { Kind::invalidSession, Kind::unavailable, Kind::offline })) {
        if (!recover || !m_savedConnectionMayExist)
            co_return false;
        // The saved sign-in was already refused once, so only the person's own request tries it
        // again.
        if (m_state.error() == Kind::invalidSession && m_signInAgainNeeded && !userInitiated)
            co_return false;
        // A restore would reset the attempt under an open Google sign-in, so it is put off by at
        // least 30 seconds and the timer is planned anew.
        if (m_googleRequest || m_googleExchanging) {
            m_schedule.deferAtLeast(now, 30);
            planRenewal();
            co_return false;
        }
    } else {
        co_return false;
    }
    if (!userInitiated && !scheduled && m_schedule.holdsBack(now))
        co_return hasLiveSession();
    // Several callers may have waited for the same operation. The first to resume starts its own,
    // and the others leave here instead of starting a second one.
    if (operationRunning() || m_deleting || isDeletionRecoveryPending() || !m_session)
        co_return hasLiveSession();
    if (m_state.kind() == AccountState::Kind::signedIn && renewalDue()) {
        // Renewal stays silent: the state remains signedIn while it runs, and the quiet flag keeps
        // a failure from replacing it.
        silentStart();
        QCoro::Task<void> renewing = startAndWait(
            [](AccountSession& session) { return session.perform(AccountSession::Operation::refresh(true)); },
            { false, true, true });
        co_await renewing;
    } else if (m_state.kind() == AccountState::Kind::signedIn) {
        QCoro::Task<void> checking = checkAgain();
        co_await checking;
    } else {
        attemptReset();
        QCoro::Task<void> restoring = startAndWait(
            [](AccountSession& session) { return session.perform(AccountSession::Operation::restore()); },
            { false, true, false });
        co_await restoring;
    }
    noteRenewalOutcome();
    co_return hasLiveSession();
}

void AccountModel::countFailure()
{
    m_schedule.noteFailure(clock().date());
    planRenewal();
}

// Signed in and no longer due is success and clears the backoff. Signed in but still due means the
// renewal failed, so it counts like an unreachable server. A lost or refused sign-in stops the
// counting and asks for a new one. The timer is planned again each time because the earlier plan
// used the old failure count.
void AccountModel::noteRenewalOutcome()
{
    const bool signedIn = m_state.kind() == AccountState::Kind::signedIn;
    if (signedIn && !renewalDue()) {
        m_schedule.reset();
        planRenewal();
    } else if (signedIn || failedWith(m_state, { Kind::unavailable, Kind::offline })) {
        countFailure();
    } else if (m_state.kind() == AccountState::Kind::signedOut || failedWith(m_state, { Kind::invalidSession })) {
        m_schedule.reset();
        m_signInAgainNeeded = true;
        planRenewal();
    } else {
        planRenewal();
    }
    Q_EMIT changed();
}

// Without a saved connection there was nothing to bring back, so a first launch neither counts a
// failure nor asks for a new sign-in.
void AccountModel::noteRestoreOutcome()
{
    if (!m_savedConnectionMayExist)
        return;
    if (failedWith(m_state, { Kind::invalidSession }))
        m_signInAgainNeeded = true;
    else if (failedWith(m_state, { Kind::unavailable, Kind::offline }))
        countFailure();
    Q_EMIT changed();
}

QCoro::Task<void> AccountModel::restoreSession()
{
    if (m_restored)
        co_return;
    // Set before the await, so a second call during the restore returns at once instead of
    // starting another.
    m_restored = true;
    if (!operationRunning() && m_session) {
        attemptReset();
        QCoro::Task<void> restoring = startAndWait(
            [](AccountSession& session) { return session.perform(AccountSession::Operation::restore()); },
            { false, true, false });
        co_await restoring;
        noteRestoreOutcome();
    }
    // Set even when no restore could run; otherwise callbacks would stay in the slot for good.
    m_restoreEnded = true;
    // The exchange empties the slot, so a held callback is acted on once.
    if (const std::optional<QString> url = std::exchange(m_heldCallback, std::nullopt))
        actOnCallback(*url);
}

bool AccountModel::handleCallbackURL(const QUrl& url)
{
    if (url.scheme() != BackendConfiguration::urlScheme || url.host() != QLatin1String("auth"))
        return false;
    m_showAccount = true;
    Q_EMIT changed();
    if (!m_session)
        return true;
    const QString text = url.toString(QUrl::FullyEncoded);
    if (m_restoreEnded) {
        actOnCallback(text);
        return true;
    }
    // Before the launch restore has run, a callback could pre-empt a good saved sign-in.
    m_heldCallback = text;
    // If the restore is already under way, it picks up the held callback itself when it ends.
    if (!m_restored) {
        auto body = [self = QPointer<AccountModel>(this)] { return restoreDetached(self); };
        spawnDetached(std::move(body));
    }
    return true;
}

QCoro::Task<void> AccountModel::restoreDetached(QPointer<AccountModel> self)
{
    if (!self)
        co_return;
    QCoro::Task<void> restoring = self->restoreSession();
    co_await restoring;
}

void AccountModel::actOnCallback(const QString& url)
{
    if (m_rejectCallbacks || m_deleting || isDeletionRecoveryPending()
        || m_state.kind() == AccountState::Kind::signingOut || !m_session)
        return;
    // Anyone may open such a URL: it never replaces a live or starting sign-in.
    const AccountState::Kind kind = m_state.kind();
    if (kind != AccountState::Kind::signedOut && kind != AccountState::Kind::awaitingEmail
        && kind != AccountState::Kind::failed)
        return;
    // Taken out before the reset so the new operation can chain behind it. The reset's fresh
    // generation makes the old result void, yet its session call still finishes first.
    auto previous = std::make_shared<TaskHandle<void>>(std::move(m_operation));
    attemptReset();
    start([url](AccountSession& session) { return session.exchangeCallback(url); }, {}, std::move(previous));
}

// Unlike refreshAccount this does not wait: while an operation runs, the request is simply
// dropped.
QCoro::Task<void> AccountModel::checkConnection(bool silently)
{
    if (operationRunning() || !m_session)
        co_return;
    if (silently) {
        // Activation comes with every focus change: renew only when it is due and allowed.
        if (!renewalDue() || m_schedule.holdsBack(clock().date()))
            co_return;
        silentStart();
        QCoro::Task<void> renewing = startAndWait(
            [](AccountSession& session) { return session.perform(AccountSession::Operation::refresh(true)); },
            { false, true, true });
        co_await renewing;
        co_return;
    }
    QCoro::Task<void> checking = checkAgain();
    co_await checking;
}

QCoro::Task<void> AccountModel::checkAgain()
{
    reloadReset();
    QCoro::Task<void> reloading = startAndWait(
        [](AccountSession& session) { return session.perform(AccountSession::Operation::refresh(false)); },
        { false, true, false });
    co_await reloading;
}

void AccountModel::startRenewal()
{
    // Until this is set planRenewal arms nothing, so the state reached earlier gets its first
    // timer here.
    m_clockInstalled = true;
    planRenewal();
}

std::function<QCoro::Task<void>()> AccountModel::renewer()
{
    // Passes recover as false: the editor can have a due session renewed, but cannot trigger a
    // restore out of a failed state.
    return [self = QPointer<AccountModel>(this)] { return refreshDetached(self, false); };
}

QCoro::Task<void> AccountModel::refreshDetached(QPointer<AccountModel> self, bool recover)
{
    if (!self)
        co_return;
    QCoro::Task<bool> refreshing = self->refreshAccount(recover, false, false);
    co_await refreshing;
}

void AccountModel::woke()
{
    becameActive();
}

// Recovery is allowed here, so returning to the program can restore a saved sign-in after an
// offline failure, though an open backoff window still holds it back.
void AccountModel::becameActive()
{
    auto body = [self = QPointer<AccountModel>(this)] { return refreshDetached(self, true); };
    spawnDetached(std::move(body));
}

QCoro::Task<std::optional<QUuid>> AccountModel::speechBackupIdentity()
{
    if (renewalDue()) {
        QCoro::Task<bool> refreshing = refreshAccount(false, false, false);
        co_await refreshing;
    }
    if (m_state.kind() != AccountState::Kind::signedIn || !m_session)
        co_return std::nullopt;
    const std::optional<QUuid> identity = m_session->currentIdentity();
    // The state can say signedIn while the session no longer vouches for that identity, so a
    // verified snapshot is required before handing it out.
    if (!identity || !verifiedSession(*identity))
        co_return std::nullopt;
    co_return identity;
}

// An AccountError means there is no verified session for this identity and becomes none; other
// exceptions pass through to the caller.
std::optional<CloudEditingSession> AccountModel::verifiedSession(const QUuid& identity) const
{
    if (!m_session)
        return std::nullopt;
    try {
        return m_session->verifiedSessionSnapshot(identity);
    } catch (const AccountError&) {
        return std::nullopt;
    }
}

} // namespace cantomelle
