/*
 * Turns the account model's sign-in into clients for the speech backup. A client is made in steps:
 * the model names the identity, gives a verified session for it, and both go into the client with
 * the transport. A missing model, transport, identity or session gives no client.
 */
#include "app/AccountSpeechBackupLink.h"

#include "account/AccountModel.h"

namespace cantomelle {

namespace {

std::optional<SpeechBackupSession> backupSessionOf(const QPointer<AccountModel>& model, const QUuid& identity)
{
    if (!model)
        return std::nullopt;
    const std::optional<CloudEditingSession> verified = model->verifiedSession(identity);
    if (!verified)
        return std::nullopt;
    return SpeechBackupSession { verified->accessToken, verified->expiresAt };
}

// Wraps the immediate lookup as a task. The arguments are taken by value, so they live in the
// coroutine's own frame.
QCoro::Task<std::optional<SpeechBackupSession>> verifiedFor(QPointer<AccountModel> model, QUuid identity)
{
    co_return backupSessionOf(model, identity);
}

} // namespace

AccountSpeechBackupLink::AccountSpeechBackupLink(
    QPointer<AccountModel> model, std::optional<AccountSpeechBackupTransport> transport)
    : m_model(std::move(model)), m_transport(std::move(transport))
{
}

bool AccountSpeechBackupLink::hasTransport() const
{
    return m_transport && m_model && m_model->configured();
}

bool AccountSpeechBackupLink::signedIn() const
{
    return m_model && m_model->state().kind() == AccountState::Kind::signedIn;
}

QCoro::Task<std::optional<AccountSpeechBackupClient>> AccountSpeechBackupLink::speechBackupClient()
{
    // A weak copy for the coroutine and for the client's callback. The link itself must live until
    // the wait below ends, because the transport is read after it.
    const QPointer<AccountModel> model = m_model;
    if (!model || !m_transport)
        co_return std::nullopt;
    QCoro::Task<std::optional<QUuid>> binding = model->speechBackupIdentity();
    const std::optional<QUuid> identity = co_await binding;
    const std::optional<SpeechBackupSession> session = identity ? backupSessionOf(model, *identity) : std::nullopt;
    if (!session)
        co_return std::nullopt;
    // The callback asks again for the same identity, not for whoever is signed in by then, and
    // gives none once the model is gone.
    co_return AccountSpeechBackupClient(
        *m_transport, *session, [model, id = *identity] { return verifiedFor(model, id); });
}

QCoro::Task<void> AccountSpeechBackupLink::restoreSession()
{
    const QPointer<AccountModel> model = m_model;
    if (!model)
        co_return;
    QCoro::Task<void> restoring = model->restoreSession();
    co_await restoring;
}

} // namespace cantomelle
