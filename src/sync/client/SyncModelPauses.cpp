#include "sync/client/SyncModel.h"

#include "sync/client/SyncClient.h"

namespace cantomelle {

QCoro::Task<void> SyncModel::pauseScope(SyncScope scope)
{
    // The only action that interrupts: the pause holds here at once, whatever was running.
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    m_generation = QUuid::createUuid();
    m_unconfirmedPauses.insert(scope);
    if (m_accountID) {
        m_pauseRequests[*m_accountID].insert(scope);
        std::set<SyncScope> paused = m_pauseMemory.paused(*m_accountID);
        paused.insert(scope);
        m_pauseMemory.setPaused(*m_accountID, paused);
    }
    m_enabledScopes.erase(scope);
    Q_EMIT changed();
    if (!m_client)
        co_return;
    OperationBody body = [client = m_client, scope](CancelToken token) { return client->disableScope(scope, token); };
    QCoro::Task<bool> running = runOperation(m_client, scope, {}, std::move(body));
    co_await std::move(running);
}

QCoro::Task<bool> SyncModel::applyConfirmation(Confirmation confirmation)
{
    if (!m_client || m_client->identity() != confirmation.identity || m_loading)
        co_return false;
    if (m_generation != confirmation.generation) {
        setFailure(Failure::reviewChanged);
        co_return false;
    }
    const QUuid account = m_client->accountID();
    std::set<SyncScope> paused = m_pauseMemory.paused(account);
    paused.erase(confirmation.scope);
    m_pauseMemory.setPaused(account, paused);
    m_enabledScopes.erase(confirmation.scope);
    const SyncScope scope = confirmation.scope;
    OperationBody body = [client = m_client, scope](CancelToken token) { return client->enableScope(scope, token); };
    const QPointer<SyncModel> self = this;
    QCoro::Task<bool> running = runOperation(m_client, scope, {}, std::move(body));
    const bool turnedOn = co_await std::move(running);
    // The user's Turn on is the yes for the history already on this device: queue it now, not
    // at the next launch's automatic start.
    if (turnedOn && scope == SyncScope::history && self) {
        QCoro::Task<void> backfilling = self->backfillHistory();
        co_await std::move(backfilling);
    }
    co_return turnedOn;
}

} // namespace cantomelle
