/*
 * Loads what the user must decide on, a conflict or a writing choice, and then carries out the
 * decision. Loading runs beside the model's operations and leaves m_generation alone, so
 * keepsReview checks after the wait that the model still stands where it stood. Decisions go
 * through runOperation, which sets a new generation; a review still loading at that moment is
 * thereby refused when it arrives.
 */
#include "sync/client/SyncModel.h"

#include "net/AccountError.h"
#include "sync/client/SyncClient.h"

namespace cantomelle {

namespace {

[[noreturn]] void refuseSession()
{
    throw AccountError(AccountError::Kind::invalidSession);
}

} // namespace

// Reviews and decisions do not wait for a running operation: while m_loading is set, they are
// turned down at once.
bool SyncModel::reviewGuard() const
{
    return m_client && m_bindings && !m_loading;
}

// The review carries the identity of the client it was read with, so a decision made on a screen
// left open across a change of client is not applied to the new one.
bool SyncModel::acceptsDecision(const QUuid& clientID, SyncScope scope) const
{
    return reviewGuard() && clientID == m_client->identity() && !m_unconfirmedPauses.contains(scope);
}

// Works on a QPointer because the model may be gone after the wait; self is tested first and
// guards the member reads that follow. For example, a review begun under generation A is refused
// if an operation set generation B meanwhile, even though its own read succeeded.
bool SyncModel::keepsReview(const QPointer<SyncModel>& self, const QUuid& generation, const SyncClient& client,
    std::optional<SyncScope> scope, const CancelToken& token)
{
    return self && self->m_generation == generation && self->holdsClient(client) && !token.isCancelled()
        && !(scope && self->m_unconfirmedPauses.contains(*scope));
}

QCoro::Task<SyncWritingChoiceReview> SyncModel::reviewWritingChoice(CancelToken caller)
{
    if (!reviewGuard())
        refuseSession();
    // The binding reads writing.json under its lock on a worker, so the answer is awaited and
    // checked again like a conflict's.
    QCoro::Task<SyncWritingChoiceReview> loading
        = loadWritingChoice(QPointer(this), m_generation, m_client, m_bindings->reviewWritingChoice, caller);
    co_return co_await std::move(loading);
}

// Takes all it needs as parameters, so nothing is read through the model between the start of the
// step and the check. The step is a copy too: attachBindings may replace m_bindings during the
// wait.
QCoro::Task<SyncWritingChoiceReview> SyncModel::loadWritingChoice(QPointer<SyncModel> self, QUuid generation,
    std::shared_ptr<SyncClient> client, SyncBindings::Step<SyncWritingChoiceReview> step, CancelToken token)
{
    QCoro::Task<SyncWritingChoiceReview> reading = step(client, token);
    SyncWritingChoiceReview review = co_await std::move(reading);
    if (!keepsReview(self, generation, *client, std::nullopt, token))
        refuseSession();
    co_return review;
}

QCoro::Task<SyncConflictReview> SyncModel::reviewConflict(QUuid recordID, CancelToken caller)
{
    if (!reviewGuard())
        refuseSession();
    QCoro::Task<SyncConflictReview> loading
        = loadConflict(QPointer(this), m_generation, m_client, m_bindings->decisions.review, recordID, caller);
    co_return co_await std::move(loading);
}

QCoro::Task<SyncConflictReview> SyncModel::loadConflict(QPointer<SyncModel> self, QUuid generation,
    std::shared_ptr<SyncClient> client, SyncDecisions::Step<SyncConflictReview, QUuid> step, QUuid recordID,
    CancelToken token)
{
    QCoro::Task<SyncConflictReview> reading = step(client, recordID, token);
    SyncConflictReview review = co_await std::move(reading);
    // The scope follows from the record's kind, so an unconfirmed pause of it can be tested only
    // once the review is here.
    if (!keepsReview(self, generation, *client, scopeOf(review.record.kind), token))
        refuseSession();
    co_return review;
}

QCoro::Task<bool> SyncModel::chooseWriting(SyncWritingChoiceReview review, SyncWritingChoice choice)
{
    // A decision that is not accepted gives false without starting an operation, so the failure on
    // show and the generation stay as they are.
    if (!acceptsDecision(review.clientID, SyncScope::library))
        co_return false;
    OperationBody body = [step = m_bindings->chooseWriting, client = m_client, review = std::move(review),
                             choice = std::move(choice)](CancelToken token) { return step(client, review, choice, token); };
    QCoro::Task<bool> running = runOperation(m_client, SyncScope::library, {}, std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<bool> SyncModel::holdWritingChoice(SyncWritingChoiceReview review, SyncWritingPauseChoice choice)
{
    if (!acceptsDecision(review.clientID, SyncScope::library))
        co_return false;
    OperationBody body = [step = m_bindings->pauseWritingChoice, client = m_client, review = std::move(review),
                             choice](CancelToken token) { return step(client, review, choice, token); };
    // runSteps calls this after the body succeeded and only while the operation is current.
    // Erasing the library mark also keeps automaticScope from repeating a pass for it.
    std::function<void()> afterSuccess = [self = QPointer(this)] {
        if (!self)
            return;
        self->m_nativeConflicts[SyncScope::library] = {};
        self->m_needsAnotherPass.erase(SyncScope::library);
    };
    QCoro::Task<bool> running = runOperation(m_client, SyncScope::library, std::move(afterSuccess), std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<bool> SyncModel::resolveConflict(SyncConflictReview review, bool useCloud)
{
    const SyncScope scope = scopeOf(review.record.kind);
    if (!acceptsDecision(review.clientID, scope))
        co_return false;
    // Read out before the review is moved into the body, since afterSuccess needs the ID later.
    const QUuid recordID = review.record.id;
    OperationBody body = [step = useCloud ? m_bindings->decisions.useCloud : m_bindings->decisions.useLocal,
                             client = m_client, review = std::move(review)](CancelToken token) {
        return step(client, review, token);
    };
    std::function<void()> afterSuccess = [self = QPointer(this), scope, recordID] {
        if (!self)
            return;
        const auto found = self->m_nativeConflicts.find(scope);
        if (found != self->m_nativeConflicts.end())
            found->second.erase(recordID);
    };
    QCoro::Task<bool> running = runOperation(m_client, scope, std::move(afterSuccess), std::move(body));
    co_return co_await std::move(running);
}

} // namespace cantomelle
