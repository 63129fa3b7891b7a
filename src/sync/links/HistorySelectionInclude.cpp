/*
 * Turns a choice made on a selection page into staged changes of the device state. The page may be
 * older than the state, so the choice is first checked against the state as it is now, then staged
 * in a copy. The library commit runs next, and the caller's state is replaced last.
 */
#include "sync/links/HistorySelectionInclude.h"

#include "syncrecords/SyncFailure.h"
#include "sync/links/HistoryDigests.h"

namespace cantomelle::HistorySync {

namespace {

void require(bool condition, SyncFailure failure)
{
    if (!condition)
        fail(failure);
}

// Nothing of sync may know the capture yet: no record, no change, no conflict, no adoption,
// no enrollment.
bool unknownToSync(const QUuid& id, const SyncDeviceState& state)
{
    return !state.replica.records.contains(id) && !state.replica.pending.contains(id)
        && !state.replica.conflicts.contains(id) && !state.remoteAdoptions.contains(id)
        && !state.history.enrolled.contains(id);
}

} // namespace

std::vector<CaptureResult> checkedSelection(const SyncDeviceState& state, const HistorySelectionReview& review,
    const QUuid& clientID, const QUuid& accountID, const sync::UuidSet& ids)
{
    require(review.clientID == clientID && review.accountID == accountID, SyncFailure::wrongAccount);
    // Comparing consents refuses a page built under a different one, even while history sync is
    // on.
    require(
        state.enabledScopes.contains(SyncScope::history) && state.consentID == review.consentID, SyncFailure::disabled);
    require(!ids.empty() && qint64(ids.size()) <= HistorySelectionReview::pageSize, SyncFailure::invalidAction);
    // One set serves both checks: a failed insert reveals a repeated capture, and the finished set
    // tells whether each chosen id is on the page.
    sync::UuidSet onPage;
    for (const CaptureResult& capture : review.captures)
        require(onPage.insert(capture.id).second, SyncFailure::invalidAction);
    for (const QUuid& id : ids)
        require(onPage.contains(id), SyncFailure::invalidAction);

    std::vector<CaptureResult> selected;
    // Walking the page instead of `ids` gives page order, and exactly one capture per id since
    // both lists are known to be distinct by now.
    for (const CaptureResult& capture : review.captures) {
        if (!ids.contains(capture.id))
            continue;
        require(unknownToSync(capture.id, state), SyncFailure::inconsistentRevision);
        selected.push_back(capture);
    }
    return selected;
}

sync::UuidMap<SyncValue> selectionValues(const std::vector<CaptureResult>& captures)
{
    sync::UuidMap<SyncValue> values;
    for (const CaptureResult& capture : captures)
        values.emplace(capture.id, dictationValue(capture));
    return values;
}

void includeSelection(SyncDeviceState& state, const HistorySelectionReview& review, const QUuid& clientID,
    const QUuid& accountID, const sync::UuidSet& ids, const SelectionCommit& commit)
{
    const std::vector<CaptureResult> selected = checkedSelection(state, review, clientID, accountID, ids);
    SyncDeviceState staged = state;
    staged.stageHistorySelection(selectionValues(selected));
    // Staging comes first so that its failure stops the call before the library is stamped.
    // `commit` still sees the unstaged state, and if it throws, the staged copy is dropped.
    commit(state, selected);
    state = std::move(staged);
}

} // namespace cantomelle::HistorySync
