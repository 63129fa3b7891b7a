#include "sync/client/SyncClient.h"

#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncEngine.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncPrivacyEngine.h"

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace cantomelle {

namespace {

bool isMissing(const SyncDiskFailureError& error)
{
    return error.failure().kind == SyncDiskFailure::Kind::missing;
}

// Loads the stored state to prove it is there: false when there is no state.json.
QCoro::Task<bool> loads(std::shared_ptr<SyncStoreQueue> store)
{
    try {
        auto loading = store->load();
        co_await std::move(loading);
    } catch (const SyncDiskFailureError& error) {
        if (!isMissing(error))
            throw;
        co_return false;
    }
    co_return true;
}

// Checks the fence, starts an engine's work with `start` and awaits it, then checks the fence
// again: once the lease has ended, its failure is the operation's result whether the work
// finished or failed on the way.
template <class T, class Start>
QCoro::Task<T> fencedAround(std::shared_ptr<SyncSessionFence> fence, CancelToken caller, Start start)
{
    fence->run(caller, [] { });
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr failed;
    try {
        auto work = start();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            value.emplace(true);
        } else {
            value.emplace(co_await std::move(work));
        }
    } catch (...) {
        failed = std::current_exception();
    }
    fence->run(caller, [] { });
    if (failed)
        std::rethrow_exception(failed);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*value);
}

} // namespace

QCoro::Task<SyncStorageUsage> SyncClient::storageUsage(CancelToken caller)
{
    const auto self = shared_from_this();
    auto waiting = fencedAround<SyncStorageUsage>(
        m_lease->fence(), caller, [&] { return awaitResult(m_controls.startStorageUsage(), caller); });
    SyncStorageUsage usage = co_await std::move(waiting);
    if (usage.accountID != m_accountID)
        fail(SyncFailure::wrongAccount);
    co_return usage;
}

QCoro::Task<SyncDeviceState> SyncClient::readState(CancelToken caller)
{
    const auto self = shared_from_this();
    checkFence(caller);
    std::optional<SyncDeviceState> stored;
    try {
        // Copied on the worker, so that a large state costs the GUI thread nothing but a move.
        auto loading = m_store->load();
        stored.emplace(co_await std::move(loading));
    } catch (const SyncDiskFailureError& error) {
        if (!isMissing(error))
            throw;
    }
    // Nothing stored yet: a fresh state, which is not written.
    if (!stored)
        stored.emplace(SyncDeviceState::init(m_accountID));
    checkFence(caller);
    co_return std::move(*stored);
}

QCoro::Task<void> SyncClient::enableScope(SyncScope scope, CancelToken caller)
{
    const auto self = shared_from_this();
    checkFence(caller);
    // The engine updates state.json, so it must exist first; the state itself is not used.
    auto loading = loads(m_store);
    if (!co_await std::move(loading)) {
        bool created = true;
        try {
            auto creating = m_store->create(m_lease->fence(), caller);
            co_await std::move(creating);
        } catch (const SyncDiskFailureError& error) {
            // Another writer made it in between.
            if (error.failure().kind != SyncDiskFailure::Kind::alreadyExists)
                throw;
            created = false;
        }
        if (!created) {
            auto again = m_store->load();
            co_await std::move(again);
        }
    }
    auto enabling = fencedAround<void>(
        m_lease->fence(), caller, [&] { return m_engine->enableScope(scope, m_controls, caller); });
    co_await std::move(enabling);
}

QCoro::Task<void> SyncClient::disableScope(SyncScope scope, CancelToken caller)
{
    const auto self = shared_from_this();
    checkFence(caller);
    // Without a stored state nothing is switched on.
    auto loading = loads(m_store);
    if (!co_await std::move(loading))
        co_return;
    auto switching = fencedAround<QUuid>(m_lease->fence(), caller, [&] { return m_engine->setScope(false, scope); });
    co_await std::move(switching);
}

QCoro::Task<SyncPassResult> SyncClient::runPass(SyncScope scope, CancelToken caller)
{
    const auto self = shared_from_this();
    auto passing = fencedAround<SyncPassResult>(m_lease->fence(), caller, [&] { return m_engine->pass(scope, caller); });
    co_return co_await std::move(passing);
}

QCoro::Task<void> SyncClient::requestDeletion(SyncDeletionReview review, CancelToken caller)
{
    const auto self = shared_from_this();
    if (review.clientID != m_identity || review.accountID != m_accountID)
        fail(SyncFailure::wrongAccount);
    checkFence(caller);
    // The engine checks the review's consent and record against the state as it stages.
    auto beginning = m_privacy->begin(review.record, review.consentID, review.replacing, caller);
    const SyncPrivacyDeletion deletion = co_await std::move(beginning);
    auto sending
        = fencedAround<void>(m_lease->fence(), caller, [&] { return m_privacy->requestDeletion(deletion, caller); });
    co_await std::move(sending);
}

QCoro::Task<SyncPrivacyConflictReview> SyncClient::privacyConflictReview(SyncPrivacyDeletion deletion, CancelToken caller)
{
    const auto self = shared_from_this();
    auto reviewing = fencedAround<SyncPrivacyConflictReview>(
        m_lease->fence(), caller, [&] { return m_privacy->conflictReview(deletion, caller); });
    co_return co_await std::move(reviewing);
}

QCoro::Task<void> SyncClient::resolvePrivacyConflict(SyncPrivacyConflictReview review, CancelToken caller)
{
    const auto self = shared_from_this();
    checkFence(caller);
    // The privacy engine checks the review against itself and the state.
    auto resolving = m_privacy->resolve(std::move(review), caller);
    const SyncPrivacyDeletion deletion = co_await std::move(resolving);
    auto sending
        = fencedAround<void>(m_lease->fence(), caller, [&] { return m_privacy->requestDeletion(deletion, caller); });
    co_await std::move(sending);
}

QCoro::Task<int> SyncClient::resumePrivacyDeletions(CancelToken caller)
{
    const auto self = shared_from_this();
    auto resuming = fencedAround<int>(m_lease->fence(), caller, [&] { return m_privacy->resumeDeletions(caller); });
    co_return co_await std::move(resuming);
}

QCoro::Task<void> SyncClient::restore(SyncRestoreReview review, CancelToken caller)
{
    const auto self = shared_from_this();
    if (review.clientID != m_identity || review.accountID != m_accountID)
        fail(SyncFailure::wrongAccount);
    auto updating = m_store->update(m_lease->fence(), caller, [&review](SyncDeviceState& state) {
        // The record must still be the one the user saw, under the same consent.
        const auto found = state.replica.records.find(review.record.id);
        if (state.consentID != review.consentID || found == state.replica.records.end()
            || !(found->second == review.record))
            fail(SyncFailure::invalidAction);
        state.stageRestore(review.record.id);
    });
    co_await std::move(updating);
}

} // namespace cantomelle
