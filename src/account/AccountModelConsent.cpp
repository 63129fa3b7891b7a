/*
 * Turns the person's choice about cloud cleanup into a consent call on the session. Granting
 * stores the dictionary choice, renews the session when that is due, and goes through
 * startAndWait. Withdrawing can also run beside another operation; then the session is called
 * directly and its outcome is copied back only if nothing newer has taken over.
 */
#include "account/AccountModel.h"

namespace cantomelle {

QCoro::Task<void> AccountModel::startConsentChange(Operation operation)
{
    drawAttempt();
    m_cleanupConsent = CleanupConsentState::updating();
    Q_EMIT changed();
    QCoro::Task<void> running = startAndWait(std::move(operation), { true, true, false });
    co_await running;
}

QCoro::Task<void> AccountModel::setCleanupConsent(bool enabled, bool includesDictionary)
{
    if (!m_session || m_deleting || isDeletionRecoveryPending() || m_state.kind() == AccountState::Kind::signingOut)
        co_return;
    if (enabled) {
        // Written before any renewal or grant, so the choice is kept even when those fail.
        if (const std::optional<QUuid> account = currentIdentity())
            m_dictionaryChoices.write(*account, includesDictionary);
        if (renewalDue()) {
            QCoro::Task<bool> refreshing = refreshAccount(false, true, false);
            if (!co_await refreshing) {
                m_cleanupConsent = CleanupConsentState::failed(m_state.kind() == AccountState::Kind::failed
                        ? m_state.error()
                        : AccountError::Kind::invalidSession);
                Q_EMIT changed();
                co_return;
            }
        }
        // Checked after the renewal, because another operation may have begun during the await.
        if (operationRunning() || m_cleanupConsent.kind() == CleanupConsentState::Kind::revocationPending)
            co_return;
        QCoro::Task<void> granting = startConsentChange([includesDictionary](AccountSession& session) {
            return session.setCleanupConsent(true, includesDictionary);
        });
        co_await granting;
        co_return;
    }
    // The session would refuse dictionary consent without cloud consent as invalidConfiguration.
    if (includesDictionary)
        co_return;
    if (!operationRunning()) {
        QCoro::Task<void> withdrawing
            = startConsentChange([](AccountSession& session) { return session.setCleanupConsent(false, false); });
        co_await withdrawing;
        co_return;
    }
    // Beside the running operation: the withdrawal holds on this device at once.
    const QUuid generation = m_generation;
    const QUuid revision = QUuid::createUuid();
    m_consentRevision = revision;
    m_cleanupConsent = CleanupConsentState::revocationPending();
    Q_EMIT changed();
    const std::shared_ptr<AccountSession> session = m_session;
    // If the session is busy, setCleanupConsent throws, but by then it has already withdrawn
    // locally, so the state read back below is still revocationPending.
    try {
        QCoro::Task<void> withdrawing = session->setCleanupConsent(false, false);
        co_await withdrawing;
    } catch (const AccountError&) {
    }
    // A later withdrawal replaces the revision, and this older result is then dropped.
    if (m_generation == generation && m_consentRevision == revision) {
        m_cleanupConsent = session->cleanupConsent();
        Q_EMIT changed();
    }
}

QCoro::Task<void> AccountModel::cleanupConsentAction()
{
    const std::optional<QUuid> account = currentIdentity();
    // With no stored choice, or no account, the dictionary is included.
    const bool includesDictionary = account ? m_dictionaryChoices.read(*account).value_or(true) : true;
    QCoro::Task<void> setting = setCleanupConsent(true, includesDictionary);
    co_await setting;
}

} // namespace cantomelle
