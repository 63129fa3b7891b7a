/*
 * Lets a caller review and then confirm deletions, restores, privacy conflicts and the removal of
 * kept copies. Review methods read the current state and throw invalidSession when their answer
 * would be stale. The caller hands the review back to a confirming method, which returns false if
 * it may not start and otherwise does the work through runOperation. Work on privacy deletions is
 * followed by a privacy refresh, so that its results reach local data in the same operation.
 */
#include "sync/client/SyncModel.h"

#include "net/AccountError.h"
#include "sync/client/SyncClient.h"
#include "sync/engine/SyncScope.h"

namespace cantomelle {

namespace {

[[noreturn]] void refuse()
{
    throw AccountError(AccountError::Kind::invalidSession);
}

// A named coroutine copies its parameters into its own frame. The lambdas that call these helpers
// are plain functions returning a task; if they were coroutines, their captures would stay in the
// closure and could be gone after a suspension.
QCoro::Task<void> sendDeletion(
    std::shared_ptr<SyncClient> client, SyncDeletionReview review, CancelToken token)
{
    QCoro::Task<void> requesting = client->requestDeletion(std::move(review), token);
    co_await std::move(requesting);
}

// Drops the resumed count, because an operation body yields no value.
QCoro::Task<void> resumeDeletions(std::shared_ptr<SyncClient> client, CancelToken token)
{
    QCoro::Task<int> resuming = client->resumePrivacyDeletions(token);
    co_await std::move(resuming);
}

QCoro::Task<void> resolveConflictReview(
    std::shared_ptr<SyncClient> client, SyncPrivacyConflictReview review, CancelToken token)
{
    QCoro::Task<void> resolving = client->resolvePrivacyConflict(std::move(review), token);
    co_await std::move(resolving);
}

// Holds its own copy of the bindings, so the step stays usable while the task is suspended.
QCoro::Task<void> resolveLocal(std::shared_ptr<SyncClient> client, SyncBindings bindings,
    SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice, CancelToken token)
{
    const SyncBindings::Step<void, SyncPrivacyLocalReview, SyncPrivacyLocalChoice> resolve
        = bindings.resolvePrivacyLocal;
    QCoro::Task<void> resolving = resolve(client, std::move(review), choice, token);
    co_await std::move(resolving);
}

QCoro::Task<void> removeKept(
    std::shared_ptr<SyncClient> client, SyncBindings bindings, KeptCopyReview review, CancelToken token)
{
    const SyncBindings::Step<void, KeptCopyReview> remove = bindings.removeKeptCopy;
    QCoro::Task<void> removing = remove(client, std::move(review), token);
    co_await std::move(removing);
}

QCoro::Task<void> restoreReviewed(std::shared_ptr<SyncClient> client, SyncRestoreReview review, CancelToken token)
{
    QCoro::Task<void> restoring = client->restore(std::move(review), token);
    co_await std::move(restoring);
}

} // namespace

// The gate before a read starts. needsBindings is true for reads that go through m_bindings and
// false for those the client answers itself.
void SyncModel::requirePrivacyRead(bool needsBindings) const
{
    if (!m_client || (needsBindings && !m_bindings) || m_loading)
        refuse();
}

// The gate after a read. The generation check catches a pause that happened during the read while
// the client stayed the same. Once it returns, the model pointer is known to be set.
void SyncModel::requireFreshRead(
    const QPointer<SyncModel>& model, const QUuid& generation, const SyncClient& client, const CancelToken& caller)
{
    if (caller.isCancelled() || !model || model->m_generation != generation || !model->holdsClient(client))
        refuse();
}

// Wraps a body so that a privacy refresh follows it. The model is held weakly, so a waiting
// operation does not rely on it still existing.
SyncModel::OperationBody SyncModel::thenRefresh(
    OperationBody main, std::shared_ptr<SyncClient> client, QPointer<SyncModel> model)
{
    return [main = std::move(main), client = std::move(client), model](
               CancelToken token) { return runThenRefresh(main, client, model, token); };
}

// An error from main leaves before the refresh, which therefore runs only after main has
// succeeded. The parameter keeps main and its captures alive while its task is suspended.
QCoro::Task<void> SyncModel::runThenRefresh(
    OperationBody main, std::shared_ptr<SyncClient> client, QPointer<SyncModel> model, CancelToken token)
{
    QCoro::Task<void> working = main(token);
    co_await std::move(working);
    if (!model)
        co_return;
    QCoro::Task<void> refreshing = refreshPrivacyState(std::move(client), std::move(model), token);
    co_await std::move(refreshing);
}

QCoro::Task<SyncDeletionReview> SyncModel::reviewDeletion(QUuid recordID, CancelToken caller)
{
    requirePrivacyRead(false);
    const QPointer<SyncModel> self(this);
    const QUuid generation = m_generation;
    const std::shared_ptr<SyncClient> client = m_client;
    // The review is built inside the store read, from a single state. Capturing client by
    // reference works because the read is awaited in this same frame.
    auto reading = client->store()->read(
        [&client, recordID](const SyncDeviceState& state) { return client->deletionReview(state, recordID); });
    SyncDeletionReview review = co_await std::move(reading);
    requireFreshRead(self, generation, *client, caller);
    co_return review;
}

QCoro::Task<SyncRestoreReview> SyncModel::reviewRestore(QUuid recordID, CancelToken caller)
{
    requirePrivacyRead(false);
    const QPointer<SyncModel> self(this);
    const QUuid generation = m_generation;
    const std::shared_ptr<SyncClient> client = m_client;
    auto reading = client->store()->read(
        [&client, recordID](const SyncDeviceState& state) { return client->restoreReview(state, recordID); });
    SyncRestoreReview review = co_await std::move(reading);
    requireFreshRead(self, generation, *client, caller);
    // The record's scope is known only once the review is read, so the check for a pause still
    // awaiting confirmation comes last.
    if (self->m_unconfirmedPauses.contains(scopeOf(review.record.kind)))
        refuse();
    co_return review;
}

QCoro::Task<SyncPrivacyConflictReview> SyncModel::privacyConflictReview(SyncPrivacyDeletion deletion, CancelToken caller)
{
    requirePrivacyRead(false);
    const QPointer<SyncModel> self(this);
    const QUuid generation = m_generation;
    const std::shared_ptr<SyncClient> client = m_client;
    QCoro::Task<SyncPrivacyConflictReview> reviewing = client->privacyConflictReview(std::move(deletion), caller);
    SyncPrivacyConflictReview review = co_await std::move(reviewing);
    requireFreshRead(self, generation, *client, caller);
    co_return review;
}

QCoro::Task<SyncPrivacyLocalReview> SyncModel::reviewPrivacyLocal(SyncPrivacyDeletion deletion, CancelToken caller)
{
    requirePrivacyRead(true);
    const QPointer<SyncModel> self(this);
    const QUuid generation = m_generation;
    const std::shared_ptr<SyncClient> client = m_client;
    // The step is copied out of m_bindings before the suspension, since the model may drop its
    // bindings while the review is read.
    const SyncBindings::Step<SyncPrivacyLocalReview, SyncPrivacyDeletion> review = m_bindings->reviewPrivacyLocal;
    QCoro::Task<SyncPrivacyLocalReview> reviewing = review(client, std::move(deletion), caller);
    SyncPrivacyLocalReview reviewed = co_await std::move(reviewing);
    requireFreshRead(self, generation, *client, caller);
    co_return reviewed;
}

QCoro::Task<KeptCopyPage> SyncModel::keptCopiesPage(std::optional<QString> cursor, CancelToken caller)
{
    requirePrivacyRead(true);
    const SyncBindings::Step<KeptCopyPage, std::optional<QString>> page = m_bindings->keptCopies;
    QCoro::Task<KeptCopyPage> reading = page(m_client, std::move(cursor), caller);
    // The binding answers without suspending: only a cancelled caller makes the page stale.
    KeptCopyPage answer = co_await std::move(reading);
    if (caller.isCancelled())
        refuse();
    co_return answer;
}

// As with keptCopiesPage, no member is read after the await; the caller's token alone decides
// whether the answer is still wanted.
QCoro::Task<KeptCopyReview> SyncModel::reviewKeptCopy(KeptCopy copy, CancelToken caller)
{
    requirePrivacyRead(true);
    const SyncBindings::Step<KeptCopyReview, KeptCopy> review = m_bindings->reviewKeptCopy;
    QCoro::Task<KeptCopyReview> reading = review(m_client, std::move(copy), caller);
    KeptCopyReview answer = co_await std::move(reading);
    if (caller.isCancelled())
        refuse();
    co_return answer;
}

QCoro::Task<bool> SyncModel::confirmDeletion(SyncDeletionReview review)
{
    // Sending the deletion does not use the bindings, but the refresh after it does: without them
    // refreshPrivacyState returns before applying anything.
    if (!m_client || !m_bindings || m_loading || review.clientID != m_client->identity())
        co_return false;
    // The lambda is not mutable, so each call passes on a copy of the review and keeps its own.
    OperationBody main = [client = m_client, review = std::move(review)](CancelToken token) {
        return sendDeletion(client, review, token);
    };
    QCoro::Task<bool> running
        = runOperation(m_client, std::nullopt, {}, thenRefresh(std::move(main), m_client, this));
    co_return co_await std::move(running);
}

QCoro::Task<void> SyncModel::retryPrivacyRequests()
{
    // Bindings are not required here. Without them the pending requests are still resumed and only
    // the local refresh is skipped.
    if (!m_client || m_loading)
        co_return;
    OperationBody main = [client = m_client](CancelToken token) { return resumeDeletions(client, token); };
    QCoro::Task<bool> running
        = runOperation(m_client, std::nullopt, {}, thenRefresh(std::move(main), m_client, this));
    co_await std::move(running);
}

QCoro::Task<bool> SyncModel::resolvePrivacyConflict(SyncPrivacyConflictReview review)
{
    if (!m_client || !m_bindings || m_loading)
        co_return false;
    OperationBody main = [client = m_client, review = std::move(review)](CancelToken token) {
        return resolveConflictReview(client, review, token);
    };
    // The refresh belongs to the same operation, so the awaited result covers both the resolution
    // and the local follow-up.
    QCoro::Task<bool> running
        = runOperation(m_client, std::nullopt, {}, thenRefresh(std::move(main), m_client, this));
    co_return co_await std::move(running);
}

QCoro::Task<bool> SyncModel::resolvePrivacyLocal(SyncPrivacyLocalReview review, SyncPrivacyLocalChoice choice)
{
    if (!m_client || !m_bindings || m_loading || review.clientID != m_client->identity())
        co_return false;
    // The bindings are copied into the body, so replacing or clearing m_bindings does not affect
    // an operation that has already been set up.
    OperationBody main = [client = m_client, bindings = *m_bindings, review = std::move(review), choice](CancelToken token) {
        return resolveLocal(client, bindings, review, choice, token);
    };
    QCoro::Task<bool> running
        = runOperation(m_client, std::nullopt, {}, thenRefresh(std::move(main), m_client, this));
    co_return co_await std::move(running);
}

QCoro::Task<bool> SyncModel::removeKeptCopy(KeptCopyReview review)
{
    if (!m_client || !m_bindings || m_loading || review.clientID != m_client->identity())
        co_return false;
    OperationBody body = [client = m_client, bindings = *m_bindings, review = std::move(review)](
                             CancelToken token) { return removeKept(client, bindings, review, token); };
    // The body is passed on without thenRefresh, so removing a kept copy does not trigger a
    // privacy refresh.
    QCoro::Task<bool> running = runOperation(m_client, std::nullopt, {}, std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<bool> SyncModel::confirmRestore(SyncRestoreReview review)
{
    // Read before the review is moved into the body, because the scope is needed both for the
    // pause check and for runOperation.
    const SyncScope scope = scopeOf(review.record.kind);
    // A pause of this scope that is still unconfirmed blocks the restore, even if the review was
    // made before the pause.
    if (!m_client || m_loading || review.clientID != m_client->identity() || m_unconfirmedPauses.contains(scope))
        co_return false;
    OperationBody body = [client = m_client, review = std::move(review)](
                             CancelToken token) { return restoreReviewed(client, review, token); };
    QCoro::Task<bool> running = runOperation(m_client, scope, {}, std::move(body));
    co_return co_await std::move(running);
}

} // namespace cantomelle
