/*
 * Starts sign-ins by mail link or through Google and takes in the outcome of the web step. On the
 * direct Google route, prepareGoogleSignIn makes a one-use request, and signInWithGoogle trades
 * the returned code for an ID token and signs in with it. The hosted route gets its URL from
 * beginHostedGoogleSignIn, and finishWebSignIn handles a web outcome by passing on the callback or
 * showing the failure. State is checked again after the code exchange, because it may have changed
 * meanwhile.
 */
#include "account/AccountModel.h"

#include "account/RandomToken.h"

namespace cantomelle {

QCoro::Task<void> AccountModel::startSignInAttempt(Operation operation)
{
    // Clears what confirmAccountDeletion and finishDeletionRecovery may have left set, so a new
    // attempt does not carry the old deletion messages.
    m_rejectCallbacks = false;
    m_accountDeleted = false;
    m_deletionStillUnconfirmed = false;
    attemptReset();
    QCoro::Task<void> running = startAndWait(std::move(operation), {});
    co_await running;
}

QCoro::Task<void> AccountModel::sendSignInLink(QString email)
{
    if (operationRunning() || m_deleting || isDeletionRecoveryPending() || !m_session)
        co_return;
    QCoro::Task<void> sending
        = startSignInAttempt([email](AccountSession& session) { return session.sendSignInLink(email); });
    co_await sending;
}

std::optional<GoogleSignInRequest> AccountModel::prepareGoogleSignIn()
{
    if (m_googleExchanging)
        return std::nullopt;
    // An earlier unused request is dropped even if the checks below fail; signInWithGoogle then
    // ignores its outcome.
    m_googleRequest.reset();
    if (!m_signInOptions.google || !m_signInOptions.googleClient || !canStartSignIn() || operationRunning()
        || !m_session)
        return std::nullopt;
    const std::optional<QString> state = randomURLSafeToken(GoogleSignInRequest::stateBytes);
    const std::optional<QString> verifier = randomURLSafeToken(GoogleSignInRequest::verifierBytes);
    const std::optional<QString> nonce = randomURLSafeToken(GoogleSignInRequest::nonceBytes);
    // A missing random token is thrown inside the try, so it ends in the same failed state as a
    // request that cannot be formed.
    try {
        if (!state || !verifier || !nonce)
            throw AccountError(AccountError::Kind::unavailable);
        m_googleRequest
            = GoogleSignInRequest::make(*m_signInOptions.googleClient, *state, *verifier, *nonce, m_googleEndpoints);
    } catch (const AccountError&) {
        setState(AccountState::failed(AccountError::Kind::unavailable));
        return std::nullopt;
    }
    return m_googleRequest;
}

QCoro::Task<void> AccountModel::signInWithGoogle(WebSignInOutcome outcome, GoogleSignInRequest::Fetch fetch)
{
    if (!m_googleRequest || m_googleExchanging)
        co_return;
    // Taken out before any other check, so a request serves one outcome and a second call finds
    // none.
    const GoogleSignInRequest request = *std::exchange(m_googleRequest, std::nullopt);
    if (operationRunning() || m_deleting || isDeletionRecoveryPending() || !m_session)
        co_return;
    if (outcome.kind == WebSignInOutcome::Kind::cancelled)
        co_return;
    if (outcome.kind == WebSignInOutcome::Kind::failed) {
        if (canStartSignIn())
            setState(AccountState::failed(accountErrorKind(outcome.error)));
        co_return;
    }
    // Keeps prepareGoogleSignIn and a second signInWithGoogle out while the exchange is suspended.
    m_googleExchanging = true;
    QString idToken;
    // Held until after the try, so the flag is cleared and the state checked again in the same way
    // for success and failure.
    std::exception_ptr failure;
    try {
        const QString code = request.authorizationCode(outcome.url);
        QCoro::Task<QString> exchanging = request.exchangeCode(code, std::move(fetch));
        idToken = co_await exchanging;
    } catch (...) {
        failure = std::current_exception();
    }
    m_googleExchanging = false;
    const bool mayStart = !operationRunning() && !m_deleting && !isDeletionRecoveryPending() && canStartSignIn();
    if (failure) {
        const AccountError::Kind kind = accountErrorKind(failure);
        // A person who declined at Google changed nothing.
        if (kind != AccountError::Kind::cancelled && mayStart)
            setState(AccountState::failed(kind));
        co_return;
    }
    // A token that arrives after the state has moved on is dropped without an error.
    if (!mayStart)
        co_return;
    QCoro::Task<void> signingIn = startSignInAttempt([idToken, nonce = request.nonce()](AccountSession& session) {
        return session.signInWithGoogleToken(idToken, nonce);
    });
    co_await signingIn;
}

QCoro::Task<std::optional<QUrl>> AccountModel::beginHostedGoogleSignIn()
{
    if (!m_signInOptions.google || !canStartSignIn() || operationRunning() || !m_session)
        co_return std::nullopt;
    // The same flags as in startSignInAttempt, which this route bypasses because forming the URL
    // starts no session operation.
    m_rejectCallbacks = false;
    m_accountDeleted = false;
    m_deletionStillUnconfirmed = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<QUrl> forming = m_session->hostedGoogleURL();
        co_return co_await forming;
    } catch (...) {
        failure = std::current_exception();
    }
    setState(AccountState::failed(accountErrorKind(failure)));
    co_return std::nullopt;
}

void AccountModel::finishWebSignIn(const WebSignInOutcome& outcome)
{
    switch (outcome.kind) {
    case WebSignInOutcome::Kind::callback:
        if (!handleCallbackURL(QUrl(outcome.url)))
            setState(AccountState::failed(AccountError::Kind::unavailable));
        return;
    case WebSignInOutcome::Kind::failed:
        // A late failure must not replace a signed-in state or hide a deletion that is running or
        // still open.
        if (operationRunning() || !configured() || m_state.kind() == AccountState::Kind::signedIn
            || isDeletionRecoveryPending() || m_deleting)
            return;
        setState(AccountState::failed(accountErrorKind(outcome.error)));
        return;
    case WebSignInOutcome::Kind::cancelled:
        return;
    }
}

} // namespace cantomelle
