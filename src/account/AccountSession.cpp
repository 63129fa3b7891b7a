/*
 * Runs sign-in, renewal, consent, sign-out and deletion as one state machine over the auth
 * adapter, the editor and the consent and deletion services. Sign-in and consent calls check their
 * input and go through perform, which admits one operation at a time. Each operation gets a
 * generation, and a result from an older generation leaves the session's state alone; that is how
 * signOut and deleteAccount overtake running work. Both cancel the active operation and wait for
 * it to end before they touch stored credentials. m_deletionLocked keeps other work out until a
 * deletion is settled.
 */
#include "account/AccountSession.h"

#include "net/AccountError.h"
#include "account/AuthCallback.h"
#include "account/TokenShape.h"
#include "livecleanup/cloud/CloudEditingError.h"
#include "net/BackendConfiguration.h"
#include "runtime/Clock.h"
#include "sync/client/SyncClient.h"

#include <algorithm>

namespace cantomelle {

namespace {

using Kind = AccountError::Kind;
using OperationKind = AccountSession::Operation::Kind;

constexpr qsizetype kEmailLimit = 254;

// Inner spaces count, so "a b@c" is refused, while spaces around an address are trimmed before
// this runs. NUL is tested apart because isSpace does not cover it.
bool breaksAnAddress(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || u == 0 || (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// In both kinds the account is, or may be, gone on the server. They lock the session and leave
// finishDeletionRecovery as the way on.
bool isDeletionLock(Kind kind)
{
    return kind == Kind::deletionUnconfirmed || kind == Kind::deletedCredentialClearFailed;
}

// The case of an AccountError; none for any other failure.
std::optional<Kind> ownKind(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const AccountError& failed) {
        return failed.kind();
    } catch (...) {
        return std::nullopt;
    }
}

bool isCancellation(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Compares account and sign-in only, so a new access token or expiry is no difference. The
// has_value test keeps a session with null ids from equalling no session.
bool sameIdentifiers(const std::optional<CloudEditingSession>& a, const std::optional<CloudEditingSession>& b)
{
    const QUuid noAccount;
    return (a ? a->accountID : noAccount) == (b ? b->accountID : noAccount)
        && (a ? a->sessionID : noAccount) == (b ? b->sessionID : noAccount) && a.has_value() == b.has_value();
}

} // namespace

AccountSession::AccountSession(std::shared_ptr<AccountAuthenticating> auth, std::shared_ptr<AccountEditor> editor,
    Services services, QObject* parent)
    : QObject(parent), m_auth(std::move(auth)), m_editor(std::move(editor)), m_services(std::move(services))
{
}

AccountSession::AccountSession(std::shared_ptr<AccountAuthenticating> auth, std::shared_ptr<AccountEditor> editor)
    : AccountSession(std::move(auth), std::move(editor), Services {})
{
}

// Others may still hold the shared client, so letting go of this reference is not enough; revoking
// the lease ends it for them too.
void AccountSession::dropSyncClient()
{
    if (const std::shared_ptr<SyncClient> dropped = std::exchange(m_currentSync, nullptr))
        dropped->lease()->revoke();
}

void AccountSession::setVerifiedSession(std::optional<CloudEditingSession> session)
{
    // Even a renewal of the same sign-in: the old client holds the old access token.
    dropSyncClient();
    // Must be compared before the move below overwrites the old session. A renewal with the same
    // ids keeps m_sessionIdentity, so identities handed out earlier stay valid. Another sign-in,
    // or none, gets a new one, while replacing none by none changes nothing.
    const bool sameSignIn = sameIdentifiers(m_verifiedSession, session);
    m_verifiedSession = std::move(session);
    if (!sameSignIn)
        m_sessionIdentity = QUuid::createUuid();
}

// Refuses with busy instead of queueing. Failures of the admitted work end up in m_state or
// m_cleanupConsent rather than as exceptions, so callers must read those afterwards.
QCoro::Task<void> AccountSession::perform(Operation operation, CancelToken cancel)
{
    if (m_active || m_signingOut || m_deletionLocked)
        throw AccountError(Kind::busy);
    const QUuid generation = QUuid::createUuid();
    m_generation = generation;
    const bool silent = operation.kind == OperationKind::refresh && operation.renewing;
    // A new epoch voids a deletion ticket taken earlier. A silent renewal keeps the epoch, so a
    // ticket the person is still looking at survives it.
    if (!silent)
        m_authEpoch = QUuid::createUuid();
    // A silent renewal leaves everything as it was while it runs, an unreached server included.
    if (!silent && operation.kind != OperationKind::consent)
        m_unreachable.reset();
    if (operation.kind == OperationKind::consent) {
        m_cleanupConsent = CleanupConsentState::updating();
    } else if (operation.kind != OperationKind::refresh) {
        // A sign-in or restore gives up the current session before it starts, so a failure cannot
        // fall back to the previous account.
        setVerifiedSession(std::nullopt);
        m_consentRevision = QUuid::createUuid();
        m_cleanupConsent = CleanupConsentState::disabled();
        m_state = AccountState::working();
    } else if (!silent) {
        // A connection check keeps the verified session, because reloadFailed may need to put it
        // back. Only the sync client goes now.
        dropSyncClient();
        m_state = AccountState::working();
    }
    // This child token is what signOut and deleteAccount cancel, and `ended` lets them wait until
    // the work has really stopped.
    const CancelToken running = cancel.child();
    const OneShot<> ended;
    m_active = Active { running, ended };
    QCoro::Task<void> task = runOperation(std::move(operation), generation, running);
    co_await task;
    ended.complete();
    // With a newer generation, signOut or deleteAccount is waiting in endActive, which clears
    // m_active itself.
    if (m_generation == generation)
        m_active.reset();
}

// Callers first set a new generation, so the operation being ended can no longer change their
// state. Returning means its coroutine has finished, not merely that it was told to stop.
QCoro::Task<void> AccountSession::endActive()
{
    if (!m_active)
        co_return;
    m_active->cancel.cancel();
    const OneShot<> ended = m_active->ended;
    co_await ended;
    m_active.reset();
}

QCoro::Task<std::optional<CloudEditingSession>> AccountSession::callAdapter(
    const Operation& operation, CancelToken cancel)
{
    switch (operation.kind) {
    case OperationKind::send: {
        QCoro::Task<void> sending = m_auth->sendSignInLink(operation.text, cancel);
        co_await sending;
        co_return std::nullopt;
    }
    case OperationKind::exchange: {
        // exchangeCallback has checked this too; the test here covers an operation however it was
        // built.
        if (!isValidAuthCallbackURL(operation.text, BackendConfiguration::urlScheme))
            throw AccountError(Kind::invalidCallback);
        QCoro::Task<CloudEditingSession> exchanging = m_auth->exchangeCallback(operation.text, cancel);
        co_return co_await exchanging;
    }
    case OperationKind::googleIDToken: {
        QCoro::Task<CloudEditingSession> signing
            = m_auth->signInWithGoogleIDToken(operation.text, operation.nonce, cancel);
        co_return co_await signing;
    }
    // In practice only restore gets here, since runOperation handles refresh and consent before
    // calling this method.
    case OperationKind::restore:
    case OperationKind::refresh:
    case OperationKind::consent:
        break;
    }
    QCoro::Task<std::optional<CloudEditingSession>> restoring = m_auth->currentSession(cancel);
    co_return co_await restoring;
}

QCoro::Task<void> AccountSession::runOperation(Operation operation, QUuid generation, CancelToken cancel)
{
    if (operation.kind == OperationKind::refresh) {
        QCoro::Task<void> reloading = reloadSession(generation, operation.renewing, cancel);
        co_await reloading;
        co_return;
    }
    if (operation.kind == OperationKind::consent) {
        QCoro::Task<void> sending
            = sendConsent(operation.cloud, operation.dictionary, operation.revision, generation, cancel);
        co_await sending;
        co_return;
    }
    // The editor holds no session while a sign-in or restore is under way.
    m_editor->setSession(std::nullopt);
    std::optional<CloudEditingSession> result;
    try {
        cancel.throwIfCancelled();
        QCoro::Task<std::optional<CloudEditingSession>> calling = callAdapter(operation, cancel);
        result = co_await calling;
        // A result that arrives after cancellation is treated like a failure, even if the adapter
        // took no notice of the token.
        cancel.throwIfCancelled();
    } catch (...) {
        operationFailed(std::current_exception(), generation);
        co_return;
    }
    // signOut or deleteAccount took over during the await, and the state is theirs now.
    if (m_generation != generation)
        co_return;
    if (operation.kind == OperationKind::send) {
        m_state = AccountState::awaitingEmail();
        co_return;
    }
    m_editor->setSession(result);
    setVerifiedSession(result);
    // No session here comes from a restore that found none stored: send has returned above, and
    // the other kinds yield a session or throw.
    m_state = result ? AccountState::signedIn(result->accountID, result->expiresAt) : AccountState::signedOut();
    if (!result)
        co_return;
    QCoro::Task<void> resending = resendConsent(operation.kind, generation, cancel);
    co_await resending;
}

// Settles consent right after sign-in, within the same operation. A withdrawal still owed goes
// first and rules out a new grant. A remembered grant is sent again on restore only, so a fresh
// sign-in begins with consent off. m_verifiedSession must be set, as runOperation ensures.
QCoro::Task<void> AccountSession::resendConsent(Operation::Kind kind, QUuid generation, CancelToken cancel)
{
    const CloudEditingSession signedIn = *m_verifiedSession;
    if (m_services.revocations.isPending(signedIn.accountID)) {
        const QUuid revision = QUuid::createUuid();
        m_consentRevision = revision;
        m_cleanupConsent = CleanupConsentState::revocationPending();
        QCoro::Task<void> withdrawing = sendConsent(false, false, revision, generation, cancel);
        co_await withdrawing;
        co_return;
    }
    if (kind != OperationKind::restore)
        co_return;
    const std::optional<ConsentMemory::Entry> remembered = m_services.consentMemory.read();
    if (!remembered)
        co_return;
    // The memory is good for one sign-in. The same account with another sessionID does not match,
    // and the stale entry is erased.
    if (remembered->accountID != signedIn.accountID || remembered->sessionID != signedIn.sessionID) {
        m_services.consentMemory.write(std::nullopt);
        co_return;
    }
    const QUuid revision = QUuid::createUuid();
    m_consentRevision = revision;
    m_cleanupConsent = CleanupConsentState::updating();
    QCoro::Task<void> granting = sendConsent(true, remembered->includesDictionary, revision, generation, cancel);
    co_await granting;
}

// The editor's grant is cleared before the server is asked and given back only once it has agreed
// to a grant, so a failure on the way leaves the editor without consent.
QCoro::Task<void> AccountSession::sendConsent(
    bool cloud, bool dictionary, QUuid revision, QUuid generation, CancelToken cancel)
{
    m_editor->clearGrant();
    // The generation alone is not enough. A withdrawal made while a grant is running is refused by
    // perform as busy and keeps the generation, but it has already set a new revision, which makes
    // the grant's late answer stale here.
    const auto current = [&] { return m_generation == generation && m_consentRevision == revision; };
    try {
        cancel.throwIfCancelled();
        if (!current())
            co_return;
        if (!isLive())
            throw AccountError(Kind::invalidSession);
        if (!m_services.consentTransport)
            throw AccountError(Kind::invalidConfiguration);
        // A copy, because signOut may reset m_verifiedSession while the update is awaited.
        const CloudEditingSession session = *m_verifiedSession;
        QCoro::Task<void> updating = m_services.consentTransport->update(session, cloud, dictionary, cancel);
        co_await updating;
        cancel.throwIfCancelled();
        if (!current())
            co_return;
        if (!cloud) {
            // The pending mark is removed only here, once the server has accepted the withdrawal,
            // or when the account itself is deleted.
            m_cleanupConsent = CleanupConsentState::disabled();
            m_services.consentMemory.write(std::nullopt);
            m_services.revocations.setPending(session.accountID, false);
            co_return;
        }
        m_editor->grantConsent(session.accountID, session.sessionID, dictionary);
        m_cleanupConsent = CleanupConsentState::enabled(dictionary);
        // resendConsent reads this entry on the next restore.
        m_services.consentMemory.write(ConsentMemory::Entry { session.accountID, session.sessionID, dictionary });
    } catch (...) {
        consentFailed(std::current_exception(), cloud, revision, generation, cancel);
    }
}

void AccountSession::consentFailed(
    std::exception_ptr error, bool cloud, const QUuid& revision, const QUuid& generation, const CancelToken& cancel)
{
    m_editor->clearGrant();
    // The grant is cleared even for a stale failure, but the visible consent state belongs to
    // whoever replaced the generation or revision.
    if (m_generation != generation || m_consentRevision != revision)
        return;
    // Cancellation may show in the token or in the exception; either one counts.
    bool cancelled = cancel.isCancelled();
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (...) {
    }
    // A grant that fails is simply reported, but a cancelled one is handled as a withdrawal.
    // Losing the network during a grant gives failed(offline); cancelling the same grant gives
    // revocationPending and a stored debt.
    if (cloud && !cancelled) {
        m_cleanupConsent = CleanupConsentState::failed(ownKind(error).value_or(Kind::unavailable));
        return;
    }
    // The server may have heard it: the withdrawal stays owed, also across launches.
    m_cleanupConsent = CleanupConsentState::revocationPending();
    if (m_verifiedSession)
        m_services.revocations.setPending(m_verifiedSession->accountID, true);
}

void AccountSession::operationFailed(std::exception_ptr error, const QUuid& generation)
{
    m_editor->setSession(std::nullopt);
    if (m_generation != generation)
        return;
    const Kind kind = accountErrorKind(std::move(error));
    // The adapter itself can report an unsettled deletion, for example on restore. The session
    // then locks just as it does when deleteAccount is left open.
    if (isDeletionLock(kind))
        m_deletionLocked = true;
    // Cancelling is not shown as an error. perform has already dropped the old session, so
    // signedOut is the true state.
    m_state = kind == Kind::cancelled ? AccountState::signedOut() : AccountState::failed(kind);
}

QCoro::Task<void> AccountSession::reloadSession(QUuid generation, bool renewing, CancelToken cancel)
{
    std::optional<CloudEditingSession> renewed;
    bool kept = false;
    try {
        cancel.throwIfCancelled();
        QCoro::Task<std::optional<CloudEditingSession>> reading
            = renewing ? m_auth->refreshSession(cancel) : m_auth->currentSession(cancel);
        renewed = co_await reading;
        cancel.throwIfCancelled();
        // Checked before the editor is touched; otherwise a reload overtaken by signOut would hand
        // the editor a session again.
        if (m_generation != generation)
            co_return;
        // False means that consent does not carry over, and it is switched off below. A pending
        // withdrawal is left alone, since it is still owed.
        kept = m_editor->renewSession(renewed);
    } catch (...) {
        reloadFailed(std::current_exception(), generation, renewing);
        co_return;
    }
    m_unreachable.reset();
    setVerifiedSession(renewed);
    if (!kept && m_cleanupConsent.kind() != CleanupConsentState::Kind::revocationPending)
        m_cleanupConsent = CleanupConsentState::disabled();
    m_state = renewed ? AccountState::signedIn(renewed->accountID, renewed->expiresAt) : AccountState::signedOut();
}

// Decides whether a failed reload costs the person the session. Only offline and unavailable can
// spare it; a CloudEditingError, raised when the editor turns the session down, counts as
// invalidSession.
void AccountSession::reloadFailed(std::exception_ptr error, const QUuid& generation, bool renewing)
{
    Kind kind = Kind::unavailable;
    try {
        std::rethrow_exception(error);
    } catch (const CloudEditingError&) {
        kind = Kind::invalidSession;
    } catch (...) {
        kind = accountErrorKind(std::current_exception());
    }
    const bool transient = kind == Kind::offline || kind == Kind::unavailable;
    // With the time at 12:00 and expiry at 12:05, an offline error keeps the session. At 12:05 the
    // same error drops it and ends in failed(offline).
    const bool stillGood
        = m_generation == generation && transient && m_verifiedSession && m_verifiedSession->expiresAt > clock().date();
    // A silent renewal that could not reach the server keeps a session that is still good.
    if (renewing && stillGood)
        return;
    // So does a connection check: the server's silence says nothing against the session, and
    // the person is told that it could not be reached rather than shown a sign-out.
    if (!renewing && stillGood && !isCancellation(error)) {
        m_unreachable = kind;
        // perform set the state to working for a connection check, so signedIn has to be restored.
        // A silent renewal never changed it and can simply return above.
        m_state = AccountState::signedIn(m_verifiedSession->accountID, m_verifiedSession->expiresAt);
        return;
    }
    m_editor->setSession(std::nullopt);
    if (m_generation != generation)
        return;
    setVerifiedSession(std::nullopt);
    // Losing the session does not settle a withdrawal, so that state is kept.
    if (m_cleanupConsent.kind() != CleanupConsentState::Kind::revocationPending)
        m_cleanupConsent = CleanupConsentState::disabled();
    if (isDeletionLock(kind))
        m_deletionLocked = true;
    m_state = AccountState::failed(kind);
}

// The lock stays on after a finished deletion or recovery and is lifted by the next sign-in
// attempt. While the state is still failed it stays, and perform answers busy.
void AccountSession::unlockForSignIn()
{
    if (m_deletionLocked && m_state.kind() == AccountState::Kind::signedOut)
        m_deletionLocked = false;
}

QCoro::Task<void> AccountSession::sendSignInLink(QString email)
{
    const QString trimmed = email.trimmed();
    // The limit counts UTF-8 bytes, not characters: 250 ASCII characters plus three "é" make 253
    // characters but 256 bytes, and are refused.
    const bool valid = trimmed.toUtf8().size() <= kEmailLimit && trimmed.contains(QLatin1Char('@'))
        && std::none_of(trimmed.begin(), trimmed.end(), breaksAnAddress);
    if (!valid)
        throw AccountError(Kind::invalidEmail);
    // Unlocking comes after the check, so a mistyped address leaves the lock as it was.
    unlockForSignIn();
    QCoro::Task<void> performing = perform({ OperationKind::send, false, trimmed, {} });
    co_await performing;
}

QCoro::Task<void> AccountSession::exchangeCallback(QString url)
{
    if (!isValidAuthCallbackURL(url, BackendConfiguration::urlScheme))
        throw AccountError(Kind::invalidCallback);
    // Without unlockForSignIn, a link opened right after a deletion gets busy until a new sign-in
    // has been started.
    QCoro::Task<void> performing = perform({ OperationKind::exchange, false, std::move(url), {} });
    co_await performing;
}

QCoro::Task<void> AccountSession::signInWithGoogleToken(QString idToken, QString nonce)
{
    if (!isValidIDTokenRequest(idToken, nonce))
        throw AccountError(Kind::unavailable);
    unlockForSignIn();
    QCoro::Task<void> performing
        = perform({ OperationKind::googleIDToken, false, std::move(idToken), std::move(nonce) });
    co_await performing;
}

// Starts no operation, so state, generation and the current session stay as they are. Adapter
// failures are turned into AccountError, so callers have one type to handle.
QCoro::Task<QUrl> AccountSession::hostedGoogleURL()
{
    if (m_active || m_signingOut)
        throw AccountError(Kind::busy);
    // A lock in the signedOut state passes, because unlockForSignIn lifts it just below.
    if (m_deletionLocked && m_state.kind() != AccountState::Kind::signedOut)
        throw AccountError(Kind::busy);
    unlockForSignIn();
    try {
        QCoro::Task<QUrl> forming = m_auth->hostedGoogleURL();
        co_return co_await forming;
    } catch (...) {
        throw AccountError(accountErrorKind(std::current_exception()));
    }
}

// Makes a withdrawal hold before any network call. The new revision outdates a grant in flight,
// the editor loses its grant, and the pending mark lets resendConsent deliver the withdrawal after
// a later sign-in.
void AccountSession::withdrawLocally()
{
    m_consentRevision = QUuid::createUuid();
    m_cleanupConsent = CleanupConsentState::revocationPending();
    m_services.consentMemory.write(std::nullopt);
    m_editor->clearGrant();
    if (m_verifiedSession)
        m_services.revocations.setPending(m_verifiedSession->accountID, true);
}

// A withdrawal takes effect locally before perform can refuse it, so busy here means "not sent
// yet", not "still granted". A grant is turned down while a withdrawal is pending, so it cannot
// overtake one.
QCoro::Task<void> AccountSession::setCleanupConsent(bool cloud, bool dictionary)
{
    if (m_deletionLocked)
        throw AccountError(Kind::busy);
    if (cloud) {
        if (m_cleanupConsent.kind() == CleanupConsentState::Kind::revocationPending)
            throw AccountError(Kind::busy);
    } else if (dictionary) {
        throw AccountError(Kind::invalidConfiguration);
    } else {
        withdrawLocally();
    }
    Operation consent { OperationKind::consent };
    consent.cloud = cloud;
    consent.dictionary = dictionary;
    // Read after withdrawLocally has replaced it; an earlier copy would make sendConsent treat its
    // own answer as stale.
    consent.revision = m_consentRevision;
    QCoro::Task<void> performing = perform(std::move(consent));
    co_await performing;
}

// A session that expires exactly now is no longer live.
bool AccountSession::isLive() const
{
    return m_verifiedSession && m_verifiedSession->expiresAt > clock().date();
}

// The identity ties the caller to one sign-in, not to one token: after a renewal the same identity
// gets the renewed session, and after a new sign-in it is refused.
CloudEditingSession AccountSession::verifiedSessionSnapshot(const QUuid& identity, const CancelToken& cancel) const
{
    cancel.throwIfCancelled();
    if (identity != m_sessionIdentity || m_state.kind() != AccountState::Kind::signedIn || m_signingOut
        || m_deletionLocked || !isLive())
        throw AccountError(Kind::invalidSession);
    return *m_verifiedSession;
}

std::shared_ptr<SyncClient> AccountSession::syncClient()
{
    // An active operation also refuses the client, since it may be about to replace the session
    // the client would be built on.
    if (m_state.kind() != AccountState::Kind::signedIn || m_signingOut || m_deletionLocked || m_active || !isLive())
        throw AccountError(Kind::invalidSession);
    if (!m_services.syncConfiguration)
        throw AccountError(Kind::invalidConfiguration);
    // Built on first use and shared until dropSyncClient revokes it. Callers should ask again
    // rather than keep a client across a renewal.
    if (!m_currentSync)
        m_currentSync = SyncClient::make(*m_services.syncConfiguration, *m_verifiedSession);
    return m_currentSync;
}

std::optional<QUuid> AccountSession::currentIdentity() const
{
    if (m_state.kind() != AccountState::Kind::signedIn || m_signingOut || m_deletionLocked || !isLive())
        return std::nullopt;
    return m_sessionIdentity;
}

// Unlike currentIdentity, this ignores expiry, so a session that has run out but was not replaced
// still matches.
bool AccountSession::stillSignedInAs(const QUuid& identity) const
{
    return identity == m_sessionIdentity && m_state.kind() == AccountState::Kind::signedIn && !m_signingOut
        && !m_deletionLocked;
}

std::optional<QString> AccountSession::signedInEmail() const
{
    if (m_state.kind() != AccountState::Kind::signedIn || m_signingOut || m_deletionLocked || !m_verifiedSession)
        return std::nullopt;
    return m_verifiedSession->email;
}

// Changes nothing by itself; it only names the sign-in and epoch that deleteAccount must find
// again.
AccountSession::DeletionConfirmation AccountSession::prepareDeletion() const
{
    if (m_state.kind() != AccountState::Kind::signedIn || m_signingOut || m_deletionLocked || m_active || !isLive())
        throw AccountError(Kind::invalidSession);
    return { m_sessionIdentity, m_authEpoch };
}

// The order matters. The session is locked and forgotten, running work is stopped, the stored
// session is read again, and a marker is written before the server is asked, so that an
// interrupted deletion leaves a trace. Local credentials are cleared only after the server has
// agreed.
QCoro::Task<void> AccountSession::deleteAccount(DeletionConfirmation confirmation, CancelToken cancel)
{
    if (confirmation.identity != m_sessionIdentity || confirmation.generation != m_authEpoch
        || m_state.kind() != AccountState::Kind::signedIn || !isLive())
        throw AccountError(Kind::invalidSession);
    if (m_signingOut || m_deletionLocked || !m_services.deletionTransport)
        throw AccountError(Kind::busy);
    // Set before the first await, so perform, signOut and setCleanupConsent answer busy from here
    // on.
    m_deletionLocked = true;
    m_generation = QUuid::createUuid();
    m_consentRevision = QUuid::createUuid();
    // Copied before the next line drops it; the session read later is compared with this one.
    const CloudEditingSession confirmed = *m_verifiedSession;
    setVerifiedSession(std::nullopt);
    m_cleanupConsent = CleanupConsentState::disabled();
    m_services.consentMemory.write(std::nullopt);
    m_state = AccountState::working();
    if (m_active)
        m_active->cancel.cancel();
    m_editor->setSession(std::nullopt);
    QCoro::Task<void> ending = endActive();
    co_await ending;

    std::optional<CloudEditingSession> fresh;
    try {
        // The token may have been renewed since the person confirmed, so the stored session is
        // read again. It must still be the confirmed sign-in and unexpired.
        QCoro::Task<std::optional<CloudEditingSession>> reading = m_auth->currentSession(cancel);
        fresh = co_await reading;
        if (fresh && isSameSession(confirmed, *fresh) && fresh->expiresAt > clock().date()) {
            QCoro::Task<void> marking = m_auth->writeDeletionMarker(false);
            co_await marking;
        }
    } catch (...) {
        const std::optional<Kind> own = ownKind(std::current_exception());
        if (own && m_state.kind() != AccountState::Kind::working)
            throw;
        // The server has not been asked yet, so the lock can be lifted and the person may go on.
        m_deletionLocked = false;
        m_state = AccountState::failed(own.value_or(Kind::unavailable));
        throw AccountError(own.value_or(Kind::unavailable));
    }
    if (!fresh || !isSameSession(confirmed, *fresh) || !(fresh->expiresAt > clock().date())) {
        m_deletionLocked = false;
        m_state = AccountState::failed(Kind::invalidSession);
        throw AccountError(Kind::invalidSession);
    }

    bool switchedOff = false;
    try {
        QCoro::Task<void> deleting = m_services.deletionTransport->deleteAccount(*fresh, cancel);
        co_await deleting;
    } catch (...) {
        // A failure without a kind of its own counts as deletionUnconfirmed, because the request
        // may have got through. The lock and the marker both stay in place.
        const Kind kind = ownKind(std::current_exception()).value_or(Kind::deletionUnconfirmed);
        if (kind != Kind::deletionUnavailable) {
            m_state = AccountState::failed(kind);
            throw AccountError(kind);
        }
        switchedOff = true;
    }
    if (switchedOff) {
        // The one answer that proves nothing was deleted.
        bool unmarked = true;
        try {
            QCoro::Task<void> unmarking = m_auth->writeDeletionMarker(std::nullopt);
            co_await unmarking;
        } catch (...) {
            unmarked = false;
        }
        // The lock goes only if the marker went. A marker that cannot be removed still speaks of
        // an open deletion, so the result is reported as unconfirmed to match it.
        const Kind kind = unmarked ? Kind::deletionUnavailable : Kind::deletionUnconfirmed;
        if (unmarked)
            m_deletionLocked = false;
        m_state = AccountState::failed(kind);
        throw AccountError(kind);
    }
    // Records that the server agreed. A failed write does not stop the clearing below, since the
    // account is already gone.
    try {
        QCoro::Task<void> marking = m_auth->writeDeletionMarker(true);
        co_await marking;
    } catch (...) {
    }
    m_services.revocations.setPending(confirmed.accountID, false);
    bool cleared = true;
    try {
        // The caller's token is not passed on: once the server has deleted the account, cancelling
        // must not leave its credentials behind.
        QCoro::Task<void> clearing = m_auth->clearLocalSession({});
        co_await clearing;
    } catch (...) {
        cleared = false;
    }
    m_state = cleared ? AccountState::signedOut() : AccountState::failed(Kind::deletedCredentialClearFailed);
    if (!cleared)
        throw AccountError(Kind::deletedCredentialClearFailed);
}

// Works on this device only and never asks the server whether the account is gone. It needs the
// lock together with one of the two open deletion states; anything else is busy.
QCoro::Task<void> AccountSession::finishDeletionRecovery()
{
    const bool recoverable = m_state == AccountState::failed(Kind::deletionUnconfirmed)
        || m_state == AccountState::failed(Kind::deletedCredentialClearFailed);
    if (!m_deletionLocked || m_signingOut || !recoverable)
        throw AccountError(Kind::busy);
    // Put back if clearing fails, so the recovery can be tried again from the same state.
    const AccountState remembered = m_state;
    m_state = AccountState::working();
    try {
        QCoro::Task<void> clearing = m_auth->clearLocalSession({});
        co_await clearing;
    } catch (...) {
        m_state = remembered;
        throw AccountError(remembered.error());
    }
    m_state = AccountState::signedOut();
}

// Everything held in memory is given up before the first await, so whoever looks during the
// sign-out already sees signingOut and no session.
QCoro::Task<void> AccountSession::signOut()
{
    if (m_signingOut || m_deletionLocked)
        throw AccountError(Kind::busy);
    m_signingOut = true;
    setVerifiedSession(std::nullopt);
    m_consentRevision = QUuid::createUuid();
    m_cleanupConsent = CleanupConsentState::disabled();
    // Erased so that a later restore does not grant consent again.
    m_services.consentMemory.write(std::nullopt);
    m_generation = QUuid::createUuid();
    m_state = AccountState::signingOut();
    if (m_active)
        m_active->cancel.cancel();
    m_editor->setSession(std::nullopt);
    // Waits for the cancelled operation before the adapter signs out, so a late exchange cannot
    // finish after the credentials were cleared.
    QCoro::Task<void> ending = endActive();
    co_await ending;
    bool signedOut = true;
    try {
        QCoro::Task<void> signing = m_auth->signOut({});
        co_await signing;
    } catch (...) {
        signedOut = false;
    }
    m_editor->setSession(std::nullopt);
    m_signingOut = false;
    // Any adapter failure is reported as storageUnavailable, whatever its cause. The session in
    // memory is gone either way.
    m_state = signedOut ? AccountState::signedOut() : AccountState::failed(Kind::storageUnavailable);
    if (!signedOut)
        throw AccountError(Kind::storageUnavailable);
}

} // namespace cantomelle
