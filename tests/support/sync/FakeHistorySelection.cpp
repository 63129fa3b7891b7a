/*
 * Stands in for the history review and include calls of a set of sync bindings, working on
 * captures held in memory. The closures that over() builds share one State with the fake, so a
 * test can script and inspect it while calls are under way, and the State lives as long as any
 * closure or running coroutine needs it. A review is recorded, may wait, may fail, and then gets a
 * page cut from what the device state does not know yet. An include changes that same device
 * state, so what it takes in drops out of later pages.
 */
#include "support/sync/FakeHistorySelection.h"

#include "runtime/OneShot.h"
#include "sync/client/SyncClient.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/HistorySelectionInclude.h"

#include <algorithm>

namespace cantomelle::test {

// Held through a shared pointer by the fake, its closures and their coroutines. `made` numbers the
// captures of endless mode, and `waiters` holds one entry for each review that was held back since
// the last release.
struct FakeHistorySelection::State {
    SyncDeviceState deviceState;
    std::vector<CaptureResult> recent;
    std::vector<CaptureResult> archive;
    bool endless = false;
    int made = 0;
    std::vector<QString> calls;
    std::vector<QUuid> committed;
    std::exception_ptr reviewFailure;
    bool holding = false;
    std::vector<OneShot<>> waiters;
};

namespace {

using State = FakeHistorySelection::State;
using Source = HistorySelectionReview::Source;
using Client = std::shared_ptr<SyncClient>;

// A capture counts as known once it is synced, waiting to be sent or enrolled; any one of the
// three keeps it off the pages.
bool knownToSync(const QUuid& id, const SyncDeviceState& state)
{
    return state.replica.records.contains(id) || state.replica.pending.contains(id)
        || state.history.enrolled.contains(id);
}

// Cuts one page from the state as it is now. The offset counts only eligible captures, so it
// shifts as captures are included: of 70, offset 0 gives 64 with more to come and offset 64 gives
// the last 6; once the first 64 are included, those 6 are found at offset 0.
HistorySelectionReview page(State& state, Source source, const SyncClient& client, qint64 offset)
{
    HistorySelectionReview review;
    review.source = source;
    // The page carries the client, account and consent it was made for, and include() later passes
    // it on together with the client's current identity and account.
    review.clientID = client.identity();
    review.accountID = client.accountID();
    review.consentID = state.deviceState.consentID;
    review.offset = offset;
    // Endless mode ignores source, offset and the device state: each call makes a capture with a
    // new id, so including one never exhausts the supply.
    if (state.endless) {
        review.captures.push_back(selectionCapture(++state.made));
        return review;
    }
    std::vector<CaptureResult> eligible;
    for (const CaptureResult& capture : source == Source::recent ? state.recent : state.archive) {
        if (!knownToSync(capture.id, state.deviceState))
            eligible.push_back(capture);
    }
    // An offset at or past the end leaves the loop empty, and hasMore is then false.
    const qint64 end = std::min<qint64>(qint64(eligible.size()), offset + HistorySelectionReview::pageSize);
    for (qint64 index = offset; index < end; ++index)
        review.captures.push_back(eligible[std::size_t(index)]);
    review.hasMore = qint64(eligible.size()) > end;
    return review;
}

// Arguments are taken by value because the coroutine can be suspended after its caller has gone;
// the copies live in its frame.
QCoro::Task<HistorySelectionReview> review(
    std::shared_ptr<State> state, Source source, Client client, qint64 offset, CancelToken token)
{
    // Recorded before any wait or failure, so a held or failing review shows up in calls() too.
    state->calls.push_back(
        (source == Source::recent ? QStringLiteral("reviewHistory:") : QStringLiteral("reviewArchive:"))
        + QString::number(offset));
    if (state->holding) {
        // The copy in the list and the local one stand for the same event: releaseReviews
        // completes the copy, and this coroutine wakes.
        const OneShot<> released;
        state->waiters.push_back(released);
        // Ties the wait to the caller's token as well; the registration has to stay alive until
        // the wait is over.
        const CancelRegistration cancelling = released.cancelOn(token);
        co_await released;
    }
    // Looked at after the wait, so a failure set while the review was held still applies. The page
    // below is likewise built from the state at that moment.
    if (state->reviewFailure)
        std::rethrow_exception(state->reviewFailure);
    co_return page(*state, source, *client, offset);
}

QCoro::Task<void> include(
    std::shared_ptr<State> state, Source source, Client client, HistorySelectionReview review, sync::UuidSet ids)
{
    state->calls.push_back(
        source == Source::recent ? QStringLiteral("includeHistory") : QStringLiteral("includeArchive"));
    // As the client does, before the include step.
    if (review.source != source)
        fail(SyncFailure::invalidAction);
    std::vector<QUuid> stamped;
    // The callback gathers the ids in a local list, which joins `committed` only once
    // includeSelection has returned. If that throws, `committed` stays as it was.
    HistorySync::includeSelection(state->deviceState, review, client->identity(), client->accountID(), ids,
        [&stamped](const SyncDeviceState&, const std::vector<CaptureResult>& selected) {
            for (const CaptureResult& capture : selected)
                stamped.push_back(capture.id);
        });
    state->committed.insert(state->committed.end(), stamped.begin(), stamped.end());
    co_return;
}

} // namespace

// Each call gives a new id, so two captures with the same `n` are still different to sync. Times
// are a minute apart: `n` = 2 is 120 seconds after the base.
CaptureResult selectionCapture(int n, const QString& prefix)
{
    CaptureResult out;
    out.id = QUuid::createUuid();
    out.text = QStringLiteral("%1 %2").arg(prefix).arg(n);
    out.createdAt = 800'000'000.0 + n * 60.0;
    out.cleanupState = QStringLiteral("cleaned");
    return out;
}

FakeHistorySelection::FakeHistorySelection(const QUuid& account) : m_state(std::make_shared<State>())
{
    m_state->deviceState = SyncDeviceState::init(account);
    m_state->deviceState.setScope(true, SyncScope::history);
}

// The closures capture the State and not the fake, so they keep working after the fake itself is
// gone. Bindings other than the four selection ones are copied from `base`.
SyncBindings FakeHistorySelection::over(const SyncBindings& base) const
{
    const std::shared_ptr<State> s = m_state;
    auto reviewing = [s](Source source) {
        return [s, source](Client client, qint64 offset, CancelToken token) {
            return review(s, source, std::move(client), offset, token);
        };
    };
    auto including = [s](Source source) {
        // The cancel token is dropped here: an include runs to its end without suspending.
        return [s, source](Client client, HistorySelectionReview page, sync::UuidSet ids, CancelToken) {
            return include(s, source, std::move(client), std::move(page), std::move(ids));
        };
    };
    return SyncBindings {
        .stageLibrary = base.stageLibrary,
        .applyLibrary = base.applyLibrary,
        .stageHistory = base.stageHistory,
        .applyHistory = base.applyHistory,
        .decisions = base.decisions,
        .reviewHistory = reviewing(Source::recent),
        .reviewArchive = reviewing(Source::archive),
        .includeArchive = including(Source::archive),
        .includeHistory = including(Source::recent),
        .applyPrivacy = base.applyPrivacy,
        .reviewPrivacyLocal = base.reviewPrivacyLocal,
        .resolvePrivacyLocal = base.resolvePrivacyLocal,
        .keptCopies = base.keptCopies,
        .reviewKeptCopy = base.reviewKeptCopy,
        .removeKeptCopy = base.removeKeptCopy,
        .reviewWritingChoice = base.reviewWritingChoice,
        .chooseWriting = base.chooseWriting,
        .heldWritingChoice = base.heldWritingChoice,
        .stagePreferences = base.stagePreferences,
        .applyPreferences = base.applyPreferences,
        .pauseWritingChoice = base.pauseWritingChoice,
    };
}

// Replaces the earlier offer for that source instead of adding to it.
void FakeHistorySelection::offer(Source source, std::vector<CaptureResult> captures)
{
    (source == Source::recent ? m_state->recent : m_state->archive) = std::move(captures);
}

void FakeHistorySelection::offerEndlessly()
{
    m_state->endless = true;
}

SyncDeviceState& FakeHistorySelection::deviceState()
{
    return m_state->deviceState;
}

const SyncDeviceState& FakeHistorySelection::deviceState() const
{
    return m_state->deviceState;
}

const std::vector<QString>& FakeHistorySelection::calls() const
{
    return m_state->calls;
}

// Matches the whole entry, offset included: "reviewHistory:0" does not count a review at offset
// 64.
int FakeHistorySelection::count(const QString& call) const
{
    return int(std::count(m_state->calls.begin(), m_state->calls.end(), call));
}

const std::vector<QUuid>& FakeHistorySelection::committed() const
{
    return m_state->committed;
}

// The error stays in force for later reviews until it is replaced; a null pointer ends it.
void FakeHistorySelection::failReviews(std::exception_ptr error)
{
    m_state->reviewFailure = std::move(error);
}

void FakeHistorySelection::holdReviews()
{
    m_state->holding = true;
}

void FakeHistorySelection::releaseReviews()
{
    m_state->holding = false;
    // The list is moved out before anything is completed, because a resumed review can lead
    // straight to code that holds and adds waiters again, which would disturb the loop. Holding is
    // switched off first, so reviews started by that code pass through.
    std::vector<OneShot<>> waiting = std::move(m_state->waiters);
    m_state->waiters.clear();
    for (const OneShot<>& waiter : waiting)
        waiter.complete();
}

int FakeHistorySelection::waitingReviews() const
{
    return int(m_state->waiters.size());
}

} // namespace cantomelle::test
