/*
 * Reads pages of captures that could join history sync, and includes the ones picked from them.
 * The recent and archive entry points share one review and one include routine, which differ only
 * in the binding they call. A review comes first and is then handed back with the chosen ids.
 * Backfilling chains these same two calls over recent history until a page comes back empty, and
 * then marks the account so that later calls return at once.
 */
#include "sync/client/SyncModel.h"

#include "net/AccountError.h"
#include "sync/client/SyncClient.h"

namespace cantomelle {

namespace {

// Each page enrols what it included, so the next first page holds the next captures.
constexpr int mostBackfillPages = 400;

using Source = HistorySelectionReview::Source;

} // namespace

QCoro::Task<HistorySelectionReview> SyncModel::reviewRecentSelection(qint64 offset, CancelToken token)
{
    return reviewSelection(Source::recent, offset, std::move(token));
}

QCoro::Task<HistorySelectionReview> SyncModel::reviewArchiveSelection(qint64 offset, CancelToken token)
{
    return reviewSelection(Source::archive, offset, std::move(token));
}

QCoro::Task<bool> SyncModel::includeRecentSelection(HistorySelectionReview review, sync::UuidSet ids)
{
    return includeSelection(Source::recent, std::move(review), std::move(ids));
}

QCoro::Task<bool> SyncModel::includeArchiveSelection(HistorySelectionReview review, sync::UuidSet ids)
{
    return includeSelection(Source::archive, std::move(review), std::move(ids));
}

QCoro::Task<HistorySelectionReview> SyncModel::reviewSelection(Source source, qint64 offset, CancelToken token)
{
    // Refusal is a throw and not an empty page, because backfillHistory takes an empty page as
    // proof that nothing is left to include.
    if (!m_client || !m_bindings || m_loading || m_unconfirmedPauses.contains(SyncScope::history))
        throw AccountError(AccountError::Kind::invalidSession);
    // Taken before the suspension, since the model may be destroyed, paused or given another
    // client while the page is being read.
    const QPointer<SyncModel> self = this;
    const QUuid generation = m_generation;
    const std::shared_ptr<SyncClient> client = m_client;
    const SyncBindings::Step<HistorySelectionReview, qint64> step
        = source == Source::recent ? m_bindings->reviewHistory : m_bindings->reviewArchive;
    QCoro::Task<HistorySelectionReview> reading = step(client, offset, token);
    HistorySelectionReview page = co_await std::move(reading);
    // pauseScope replaces m_generation, so a page read across a pause is dropped even when the
    // client is still the same one.
    if (!self || self->m_generation != generation || !self->holdsClient(*client) || token.isCancelled()
        || self->m_unconfirmedPauses.contains(SyncScope::history))
        throw AccountError(AccountError::Kind::invalidSession);
    co_return page;
}

QCoro::Task<bool> SyncModel::includeSelection(Source source, HistorySelectionReview review, sync::UuidSet ids)
{
    // A review made under another client identity is turned down here, before any operation
    // starts.
    if (!m_client || !m_bindings || m_loading || review.clientID != m_client->identity()
        || m_unconfirmedPauses.contains(SyncScope::history))
        co_return false;
    const std::shared_ptr<SyncClient> client = m_client;
    // The body owns its step, client, review and ids, so it does not reach back into the model
    // when it runs.
    OperationBody body = [step = source == Source::recent ? m_bindings->includeHistory : m_bindings->includeArchive,
                             client, review = std::move(review),
                             ids = std::move(ids)](CancelToken token) { return step(client, review, ids, token); };
    QCoro::Task<bool> running = runOperation(client, SyncScope::history, {}, std::move(body));
    co_return co_await std::move(running);
}

QCoro::Task<void> SyncModel::backfillHistory(CancelToken token)
{
    if (!m_automatic || !m_client || !m_bindings || !m_enabledScopes.contains(SyncScope::history)
        || m_unconfirmedPauses.contains(SyncScope::history))
        co_return;
    const std::shared_ptr<SyncClient> noted = m_client;
    const QUuid account = noted->accountID();
    // Finishing once is enough for an account; the mark is looked up before any page is read.
    if (m_pauseMemory.historyBackfilled(account))
        co_return;
    const QPointer<SyncModel> self = this;
    // The limit ends the loop even if included captures kept coming back. Stopping there leaves
    // the account unmarked, so a later call starts again at offset 0.
    for (int included = 0; included < mostBackfillPages; ++included) {
        if (!self || !self->holdsClient(*noted) || token.isCancelled())
            co_return;
        std::optional<HistorySelectionReview> page;
        try {
            QCoro::Task<HistorySelectionReview> fetching = self->reviewRecentSelection(0, token);
            page.emplace(co_await std::move(fetching));
        } catch (...) {
            // A failed or refused review ends this run without the mark, so the backfill stays
            // open for another call.
            co_return;
        }
        if (!self)
            co_return;
        // The only place that sets the mark: an empty first page means that everything offered has
        // been included.
        if (page->captures.empty()) {
            self->m_pauseMemory.setHistoryBackfilled(account);
            co_return;
        }
        sync::UuidSet ids;
        for (const CaptureResult& capture : page->captures)
            ids.insert(capture.id);
        // The ids cover the whole page. If the include is refused or fails, reading offset 0 again
        // could return the same captures, so the loop stops instead.
        QCoro::Task<bool> including = self->includeRecentSelection(std::move(*page), std::move(ids));
        if (!co_await std::move(including))
            co_return;
    }
}

} // namespace cantomelle
