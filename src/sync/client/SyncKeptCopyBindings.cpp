/*
 * Lists, reviews and removes kept copies from two places: the library store, reached through
 * StoreSyncHandoff, and the writing preferences, read and changed under their lock on a background
 * thread. A listed copy goes to the review step, and the resulting review comes back to the
 * removal step, which checks it against the device state before anything is deleted. The copy's
 * source decides which of the two places is asked. Session checks run through the lease's fence
 * inside a read of the device state.
 */
#include "sync/client/SyncKeptCopyBindings.h"

#include "runtime/Background.h"
#include "sync/client/StoreSyncHandoff.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncHistoryDecisionBindings.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/WritingSync.h"

#include <algorithm>
#include <utility>

namespace cantomelle {

namespace {

// One page holds fewer than this many copies; gathering this many means more follow.
constexpr int gatheredPerPage = 49;

QCoro::Task<std::optional<KeptCopy>> keptWritingCopy(WritingPreferenceStore writing, QUuid accountID, CancelToken token)
{
    // The job owns its store, account id and token because it runs on another thread. The inner
    // callback may capture by reference, since withLock hands back its result before the job
    // returns.
    auto work = [writing = std::move(writing), accountID, token] {
        return WritingSync::withLock(
            writing, false, [&](WritingPreferenceState& local) { return WritingSync::keptCopy(local, accountID); }, token)
            .value;
    };
    auto reading = runInBackground(std::move(work));
    co_return co_await std::move(reading);
}

// Refused unless the session still holds.
QCoro::Task<void> requireSession(const std::shared_ptr<SyncClient>& client, const CancelToken& token)
{
    // The fence is run with an empty step, purely for its check: a revoked or expired session
    // throws and ends the caller's work. Client and token are references, so the caller must keep
    // them alive until this task is awaited.
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    auto checking = client->store()->read([&](const SyncDeviceState&) { fence->run(token, [] { }); });
    co_await std::move(checking);
}

QCoro::Task<KeptCopyPage> keptCopies(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, std::optional<QString> cursor, CancelToken token)
{
    context.requireStore();
    auto checking = requireSession(client, token);
    co_await std::move(checking);
    StoreSyncHandoff handoff(context.store);
    auto paging = handoff.keptCopiesPage(client->accountID(), cursor, gatheredPerPage);
    std::vector<KeptCopy> copies = co_await std::move(paging);
    // Without writing preferences to load, the page consists of the store's copies alone.
    if (std::optional<WritingPreferenceStore> writing = context.loader()) {
        auto reading = keptWritingCopy(std::move(*writing), client->accountID(), token);
        // The handoff pages just the store's copies, so the cursor is applied to the writing copy
        // by hand. Without this test the same copy would turn up again on later pages.
        if (std::optional<KeptCopy> copy = co_await std::move(reading); copy && copy->id() > cursor.value_or(QString()))
            copies.push_back(std::move(*copy));
    }
    // The writing copy was appended at the end, whatever its id. Sorting before the cut makes sure
    // the highest ids are dropped, which a later cursor can still reach.
    std::sort(copies.begin(), copies.end(), [](const KeptCopy& a, const KeptCopy& b) { return a.id() < b.id(); });
    KeptCopyPage page;
    // With 48 copies from the store and the writing copy, 49 were gathered: more follow, and the
    // cut at index 48 leaves 48. With 49 plus the writing copy, two are cut and 48 remain again.
    // With 48 in total nothing is cut and hasMore stays false.
    page.hasMore = int(copies.size()) >= gatheredPerPage;
    if (page.hasMore)
        copies.erase(copies.begin() + (gatheredPerPage - 1), copies.end());
    page.items = std::move(copies);
    co_return page;
}

QCoro::Task<KeptCopyReview> reviewKeptCopy(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, KeptCopy copy, CancelToken token)
{
    // Stays empty when the copy is no longer kept, and is handed to the review in that form.
    std::optional<KeptCopy> current;
    if (copy.source == KeptCopy::Source::writing) {
        auto reading = keptWritingCopy(requireWritingStore(context.loader), client->accountID(), token);
        current = co_await std::move(reading);
    } else {
        // The closure is copied into this frame, so it lives until its task has been awaited.
        const auto lookup = context.history->currentKeptCopy;
        auto reading = lookup(client, copy, token);
        current = co_await std::move(reading);
    }
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    // The lookup above had to finish first, because the callback given to keptCopyReview answers
    // at once and cannot await. It returns the fetched copy whatever id it is asked for.
    auto building = client->store()->read([&](const SyncDeviceState& state) {
        return fence->run(token, [&] {
            return client->keptCopyReview(state, copy, [&](const QUuid&) { return current; });
        });
    });
    co_return co_await std::move(building);
}

QCoro::Task<void> removeKeptCopy(
    SyncBindingContext context, std::shared_ptr<SyncClient> client, KeptCopyReview review, CancelToken token)
{
    // A review belongs to the client and account it was made for; one from another session is
    // refused before any state is read.
    if (review.clientID != client->identity() || review.accountID != client->accountID())
        fail(SyncFailure::wrongAccount);
    // The review is checked against the state first; the removal itself refuses a copy that
    // is no longer the one listed.
    const std::shared_ptr<SyncSessionFence> fence = client->lease()->fence();
    auto checking = client->store()->read([&](const SyncDeviceState& state) {
        fence->run(token, [&] { client->requireCurrentKeptCopyReview(state, review, [](const KeptCopy&, const QUuid&) { }); });
    });
    co_await std::move(checking);
    if (review.copy.source != KeptCopy::Source::writing) {
        context.requireStore();
        StoreSyncHandoff handoff(context.store);
        auto removing = handoff.removeKeptCopy(review.copy, client->accountID());
        co_await std::move(removing);
        co_return;
    }
    // Captured by value, since the removal runs on a background thread. The review's copy goes
    // along so that the removal can compare it with what is stored.
    auto work = [writing = requireWritingStore(context.loader), copy = review.copy, accountID = client->accountID(), token] {
        WritingSync::withLock(
            writing, false, [&](WritingPreferenceState& local) { WritingSync::removeKeptCopy(local, copy, accountID); },
            token);
    };
    auto removing = runInBackground(std::move(work));
    co_await std::move(removing);
    // Posted after the removal has been awaited, so listeners reload the changed preferences; a
    // failed removal posts nothing.
    context.postWritingChanged();
}

} // namespace

SyncKeptCopyBindings makeSyncKeptCopyBindings(SyncBindingContext context)
{
    return SyncKeptCopyBindings {
        .keptCopies =
            [context](std::shared_ptr<SyncClient> client, std::optional<QString> cursor, CancelToken token) {
                return keptCopies(context, std::move(client), std::move(cursor), token);
            },
        .reviewKeptCopy = [context](std::shared_ptr<SyncClient> client, KeptCopy copy,
                              CancelToken token) { return reviewKeptCopy(context, std::move(client), std::move(copy), token); },
        .removeKeptCopy =
            [context](std::shared_ptr<SyncClient> client, KeptCopyReview review, CancelToken token) {
                return removeKeptCopy(context, std::move(client), std::move(review), token);
            },
    };
}

} // namespace cantomelle
