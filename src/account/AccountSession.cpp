#include "account/AccountSession.h"

#include "account/AccountError.h"
#include "account/AuthCallback.h"
#include "account/TokenShape.h"
#include "livecleanup/cloud/CloudEditingError.h"
#include "net/BackendConfiguration.h"
#include "runtime/Clock.h"

#include <algorithm>

namespace cantomelle {

namespace {

using Kind = AccountError::Kind;
using OperationKind = AccountSession::Operation::Kind;

constexpr qsizetype kEmailLimit = 254;

bool breaksAnAddress(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || u == 0 || (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isDeletionLock(Kind kind)
{
    return kind == Kind::deletionUnconfirmed || kind == Kind::deletedCredentialClearFailed;
}

bool sameIdentifiers(const std::optional<CloudEditingSession>& a, const std::optional<CloudEditingSession>& b)
{
    const QUuid noAccount;
    return (a ? a->accountID : noAccount) == (b ? b->accountID : noAccount)
        && (a ? a->sessionID : noAccount) == (b ? b->sessionID : noAccount) && a.has_value() == b.has_value();
}

} // namespace

AccountSession::AccountSession(
    std::shared_ptr<AccountAuthenticating> auth, std::shared_ptr<AccountEditor> editor, QObject* parent)
    : QObject(parent), m_auth(std::move(auth)), m_editor(std::move(editor))
{
}

void AccountSession::setVerifiedSession(std::optional<CloudEditingSession> session)
{
    const bool sameSignIn = sameIdentifiers(m_verifiedSession, session);
    m_verifiedSession = std::move(session);
    if (!sameSignIn)
        m_sessionIdentity = QUuid::createUuid();
}

QCoro::Task<void> AccountSession::perform(Operation operation, CancelToken cancel)
{
    if (m_active || m_deletionLocked)
        throw AccountError(Kind::busy);
    const QUuid generation = QUuid::createUuid();
    m_generation = generation;
    const bool silent = operation.kind == OperationKind::refresh && operation.renewing;
    if (!silent)
        m_authEpoch = QUuid::createUuid();
    if (operation.kind != OperationKind::refresh) {
        setVerifiedSession(std::nullopt);
        m_consentRevision = QUuid::createUuid();
        m_cleanupConsent = CleanupConsentState::disabled();
        m_state = AccountState::working();
    } else if (!silent) {
        m_state = AccountState::working();
    }
    const CancelToken running = cancel.child();
    m_active = running;
    QCoro::Task<void> task = runOperation(std::move(operation), generation, running);
    co_await task;
    if (m_generation == generation)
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
    case OperationKind::restore:
    case OperationKind::refresh:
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
    m_editor->setSession(std::nullopt);
    std::optional<CloudEditingSession> result;
    try {
        cancel.throwIfCancelled();
        QCoro::Task<std::optional<CloudEditingSession>> calling = callAdapter(operation, cancel);
        result = co_await calling;
        cancel.throwIfCancelled();
    } catch (...) {
        operationFailed(std::current_exception(), generation);
        co_return;
    }
    if (m_generation != generation)
        co_return;
    if (operation.kind == OperationKind::send) {
        m_state = AccountState::awaitingEmail();
        co_return;
    }
    m_editor->setSession(result);
    setVerifiedSession(result);
    m_state = result ? AccountState::signedIn(result->accountID, result->expiresAt) : AccountState::signedOut();
}

void AccountSession::operationFailed(std::exception_ptr error, const QUuid& generation)
{
    m_editor->setSession(std::nullopt);
    if (m_generation != generation)
        return;
    const Kind kind = accountErrorKind(std::move(error));
    if (isDeletionLock(kind))
        m_deletionLocked = true;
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
        if (m_generation != generation)
            co_return;
        kept = m_editor->renewSession(renewed);
    } catch (...) {
        reloadFailed(std::current_exception(), generation, renewing);
        co_return;
    }
    setVerifiedSession(renewed);
    if (!kept && m_cleanupConsent.kind() != CleanupConsentState::Kind::revocationPending)
        m_cleanupConsent = CleanupConsentState::disabled();
    m_state = renewed ? AccountState::signedIn(renewed->accountID, renewed->expiresAt) : AccountState::signedOut();
}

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
    // A silent renewal that could not reach the server keeps a session that is still good.
    if (renewing && m_generation == generation && transient && m_verifiedSession
        && m_verifiedSession->expiresAt > clock().date())
        return;
    m_editor->setSession(std::nullopt);
    if (m_generation != generation)
        return;
    setVerifiedSession(std::nullopt);
    if (m_cleanupConsent.kind() != CleanupConsentState::Kind::revocationPending)
        m_cleanupConsent = CleanupConsentState::disabled();
    if (isDeletionLock(kind))
        m_deletionLocked = true;
    m_state = AccountState::failed(kind);
}

void AccountSession::unlockForSignIn()
{
    if (m_deletionLocked && m_state.kind() == AccountState::Kind::signedOut)
        m_deletionLocked = false;
}

QCoro::Task<void> AccountSession::sendSignInLink(QString email)
{
    const QString trimmed = email.trimmed();
    const bool valid = trimmed.toUtf8().size() <= kEmailLimit && trimmed.contains(QLatin1Char('@'))
        && std::none_of(trimmed.begin(), trimmed.end(), breaksAnAddress);
    if (!valid)
        throw AccountError(Kind::invalidEmail);
    unlockForSignIn();
    QCoro::Task<void> performing = perform({ OperationKind::send, false, trimmed, {} });
    co_await performing;
}

QCoro::Task<void> AccountSession::exchangeCallback(QString url)
{
    if (!isValidAuthCallbackURL(url, BackendConfiguration::urlScheme))
        throw AccountError(Kind::invalidCallback);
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

QCoro::Task<QUrl> AccountSession::hostedGoogleURL()
{
    if (m_active)
        throw AccountError(Kind::busy);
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

} // namespace cantomelle
