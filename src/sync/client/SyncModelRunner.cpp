/*
 * Runs one unit of sync work for the model and publishes what came of it. runOperation marks the
 * model as loading under a new generation and waits for runSteps, which runs the body, reads the
 * device state again and publishes it, or records the failure. After each wait isCurrent decides
 * whether the result still counts, and finishOperation clears the loading mark and wakes those
 * waiting in untilNoOperation.
 */
#include "sync/client/SyncModel.h"

#include "sync/client/SyncClient.h"
#include "sync/client/SyncOperationFailure.h"

namespace cantomelle {

// Does not look at m_loading itself: a call made during another operation takes over the
// generation, and the earlier one can then neither publish nor clear the loading mark. Callers
// that must not displace a running operation check or wait first.
QCoro::Task<bool> SyncModel::runOperation(std::shared_ptr<SyncClient> client, std::optional<SyncScope> scope,
    std::function<void()> afterSuccess, OperationBody body, CancelToken caller)
{
    // Shared with runSteps, so the outcome can be read even if the model is gone by then. It stays
    // false after a failure, a cancellation or a takeover.
    auto succeeded = std::make_shared<bool>(false);
    m_generation = QUuid::createUuid();
    m_loading = true;
    m_changing = scope;
    m_failure.reset();
    Q_EMIT changed();
    Operation operation { QPointer(this), m_generation, std::move(client), std::move(afterSuccess), std::move(body),
        succeeded };
    auto steps = [operation = std::move(operation)](CancelToken token) { return runSteps(operation, token); };
    const TaskHandle<void> running = spawn(std::move(steps));
    const CancelToken token = running.token();
    m_task = token;
    // Must stay alive until the wait below is over, or cancelling the caller would no longer reach
    // the spawned task.
    const CancelRegistration forward(caller, [token] { token.cancel(); });
    QCoro::Task<void> ending = running.value();
    co_await std::move(ending);
    co_return *succeeded;
}

bool SyncModel::isCurrent(const Operation& operation, const CancelToken& token)
{
    return operation.model && operation.model->m_generation == operation.generation
        && operation.model->holdsClient(*operation.client) && !token.isCancelled();
}

// Compares identities, not pointers, so another object with the same identity counts as the same
// client.
bool SyncModel::holdsClient(const SyncClient& client) const
{
    return m_client && m_client->identity() == client.identity();
}

QCoro::Task<void> SyncModel::runSteps(Operation operation, CancelToken token)
{
    // Kept for after the handler, because co_await is not allowed inside a catch block.
    std::exception_ptr error;
    try {
        token.throwIfCancelled();
        QCoro::Task<void> working = operation.body(token);
        co_await std::move(working);
        QCoro::Task<SyncDeviceState> reading = operation.client->readState(token);
        SyncDeviceState state = co_await std::move(reading);
        if (isCurrent(operation, token)) {
            // Comes before publishing and after the isCurrent check, so a replaced operation
            // cannot remove conflicts the newer one relies on.
            if (operation.afterSuccess)
                operation.afterSuccess();
            QCoro::Task<bool> publishing = publishIfCurrent(operation, std::move(state), token);
            *operation.succeeded = co_await std::move(publishing);
        }
    } catch (...) {
        error = std::current_exception();
    }
    // A cancelled operation is not current, so a cancellation is not shown as a failure. An error
    // thrown while publishing also arrives here.
    if (error && isCurrent(operation, token)) {
        std::optional<SyncDeviceState> state;
        try {
            QCoro::Task<SyncDeviceState> reading = operation.client->readState(token);
            state.emplace(co_await std::move(reading));
        } catch (...) {
            // The failure is shown over the state published before.
        }
        if (state && isCurrent(operation, token)) {
            try {
                QCoro::Task<bool> publishing = publishIfCurrent(operation, std::move(*state), token);
                co_await std::move(publishing);
            } catch (...) {
                // The operation's own failure is what is shown.
            }
        }
        if (isCurrent(operation, token))
            operation.model->setFailure(syncOperationFailureOf(error));
    }
    // Reached after success, failure and cancellation alike, so the model does not stay in
    // loading.
    finishOperation(operation.model, operation.generation);
}

void SyncModel::finishOperation(const QPointer<SyncModel>& model, const QUuid& generation)
{
    // Tests the generation and not the token: a cancelled operation must still clear its mark,
    // while a replaced one must leave the newer one's alone.
    if (!model || model->m_generation != generation)
        return;
    model->m_loading = false;
    model->m_changing.reset();
    model->m_task.reset();
    // Only after m_loading is false, because the woken waiters test that flag again and would
    // otherwise go back to waiting.
    model->noteNoOperation();
    Q_EMIT model->changed();
}

void SyncModel::setFailure(Failure failure)
{
    m_failure = failure;
    Q_EMIT changed();
}

// The model is used before the first check here, so callers must have found the operation current
// just before the call.
QCoro::Task<bool> SyncModel::publishIfCurrent(const Operation& operation, SyncDeviceState state, CancelToken token)
{
    std::optional<QUuid> held;
    if (operation.model->m_bindings) {
        const SyncBindings::Step<std::optional<QUuid>> asking = operation.model->m_bindings->heldWritingChoice;
        QCoro::Task<std::optional<QUuid>> holding = asking(operation.client, token);
        held = co_await std::move(holding);
    }
    // The held choice is asked of the store: a newer operation or client may have come meanwhile.
    if (!isCurrent(operation, token))
        co_return false;
    operation.model->publishState(state, *operation.client, held);
    co_return true;
}

QCoro::Task<void> SyncModel::syncScopeNow(SyncScope scope, CancelToken caller)
{
    if (!m_client || !m_bindings || m_unconfirmedPauses.contains(scope))
        co_return;
    // The button is off while an operation runs, but its click may come after one began (an
    // accessibility press clicks a moment later): the pass is kept until that operation ends.
    const QPointer<SyncModel> self = this;
    // The client at the time of the click; if one with another identity has come by the end of the
    // wait, the pass is dropped.
    const std::shared_ptr<SyncClient> asked = m_client;
    try {
        QCoro::Task<void> waiting = untilNoOperation(self, caller);
        co_await std::move(waiting);
    } catch (const Cancelled&) {
        co_return;
    }
    if (!self || !self->holdsClient(*asked) || !self->m_bindings || self->m_unconfirmedPauses.contains(scope)
        || caller.isCancelled())
        co_return;
    QCoro::Task<bool> running = self->runOperation(asked, scope, {}, self->passOf(scope), caller);
    co_await std::move(running);
}

// Needs m_bindings to be set. The body gets its own copy, so a pass under way keeps its bindings
// when attachBindings replaces them.
SyncModel::OperationBody SyncModel::passOf(SyncScope scope)
{
    return [automatic = m_automatic, scope, client = m_client, model = QPointer(this), bindings = *m_bindings](
               CancelToken token) { return passBody(automatic, scope, client, model, bindings, token); };
}

// An operation without a scope, so m_changing stays empty while it runs; it does nothing if
// another is already running.
QCoro::Task<void> SyncModel::refreshPrivacy(CancelToken caller)
{
    if (!m_client || m_loading)
        co_return;
    OperationBody body = [client = m_client, model = QPointer(this)](
                             CancelToken token) { return refreshPrivacyState(client, model, token); };
    QCoro::Task<bool> running = runOperation(m_client, std::nullopt, {}, std::move(body), caller);
    co_await std::move(running);
}

} // namespace cantomelle
