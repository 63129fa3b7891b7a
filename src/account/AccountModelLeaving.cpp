/*
 * Takes the person out of the account by sign-out, by deletion, or by finishing a deletion that
 * was left open. Deletion has two steps: requestAccountDeletion publishes a confirmation holding
 * the session's ticket, and confirmAccountDeletion spends it if m_accountEpoch is still the one it
 * was made for. Each path ends in startAndWait, and the resulting m_state decides what is
 * reported.
 */
#include "account/AccountModel.h"

namespace cantomelle {

QCoro::Task<void> AccountModel::signOut()
{
    if (m_deleting || isDeletionRecoveryPending() || m_state.kind() == AccountState::Kind::signingOut || !m_session)
        co_return;
    m_signInAgainNeeded = false;
    // A running operation does not block sign-out, as it does deletion; it is cancelled instead.
    m_operation.cancel();
    attemptReset(AccountState::signingOut());
    QCoro::Task<void> signingOut
        = startAndWait([](AccountSession& session) { return session.signOut(); }, { false, true, false });
    co_await signingOut;
}

QCoro::Task<void> AccountModel::requestAccountDeletion()
{
    if (renewalDue()) {
        QCoro::Task<bool> refreshing = refreshAccount(false, true, false);
        if (!co_await refreshing)
            co_return;
    }
    if (m_state.kind() != AccountState::Kind::signedIn || isBusy() || operationRunning() || !m_session)
        co_return;
    const QUuid revision = QUuid::createUuid();
    m_deletionPromptRevision = revision;
    const QUuid epoch = m_accountEpoch;
    AccountSession::DeletionConfirmation ticket;
    try {
        ticket = m_session->prepareDeletion();
    } catch (const AccountError&) {
        co_return;
    }
    if (m_accountEpoch != epoch || m_deletionPromptRevision != revision
        || m_state.kind() != AccountState::Kind::signedIn || isBusy())
        co_return;
    m_deletionConfirmation = DeletionConfirmation { epoch, ticket };
    Q_EMIT changed();
}

void AccountModel::dismissDeletionPrompt()
{
    m_deletionPromptRevision = QUuid::createUuid();
    m_deletionConfirmation.reset();
    Q_EMIT changed();
}

QCoro::Task<void> AccountModel::confirmAccountDeletion(DeletionConfirmation confirmation)
{
    if (confirmation.generation != m_accountEpoch || m_state.kind() != AccountState::Kind::signedIn || isBusy()
        || operationRunning() || !m_session)
        co_return;
    // Read while still signed in; it is needed afterwards to forget the dictionary choice.
    const std::optional<QUuid> account = currentIdentity();
    m_deleting = true;
    // Stays set after this method ends; the next sign-in attempt clears it.
    m_rejectCallbacks = true;
    m_accountDeleted = false;
    m_deletionStillUnconfirmed = false;
    attemptReset();
    QCoro::Task<void> deleting = startAndWait(
        [ticket = confirmation.session](AccountSession& session) { return session.deleteAccount(ticket); },
        { false, true, false });
    co_await deleting;
    // The session reports this failure once the server has deleted the account and only the local
    // clearing went wrong, so it counts as deleted.
    m_accountDeleted = m_state.kind() == AccountState::Kind::signedOut
        || m_state == AccountState::failed(AccountError::Kind::deletedCredentialClearFailed);
    if (m_accountDeleted && account)
        m_dictionaryChoices.write(*account, std::nullopt);
    m_deleting = false;
    Q_EMIT changed();
}

QCoro::Task<void> AccountModel::finishDeletionRecovery()
{
    if (!isDeletionRecoveryPending() || isBusy() || operationRunning() || !m_session)
        co_return;
    // Read before the recovery runs, since success ends in signedOut for both kinds of open
    // deletion.
    const bool unconfirmed = m_state == AccountState::failed(AccountError::Kind::deletionUnconfirmed);
    m_rejectCallbacks = true;
    attemptReset();
    QCoro::Task<void> finishing = startAndWait(
        [](AccountSession& session) { return session.finishDeletionRecovery(); }, { false, true, false });
    co_await finishing;
    if (m_state.kind() != AccountState::Kind::signedOut)
        co_return;
    // Recovery clears local data and does not ask the server again, so a deletion that was
    // unconfirmed before remains unconfirmed.
    m_accountDeleted = !unconfirmed;
    m_deletionStillUnconfirmed = unconfirmed;
    Q_EMIT changed();
}

} // namespace cantomelle
