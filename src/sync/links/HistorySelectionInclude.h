#pragma once

#include "store/CaptureResult.h"
#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/HistorySelectionReview.h"

#include <QUuid>

#include <functional>
#include <vector>

namespace cantomelle::HistorySync {

// Stamps the selected captures in the library store; gets the state as the update loaded it.
using SelectionCommit = std::function<void(const SyncDeviceState& state, const std::vector<CaptureResult>& selected)>;

// The chosen captures of a selection page, in page order, checked against the state they are
// to be staged in, for the client that carries `clientID` and `accountID`. Checks, in this
// order: the page's client and account (wrongAccount); history on under the page's consent
// (disabled); 1 to 64 ids, distinct captures, every id on the page (invalidAction); every
// chosen capture unknown to sync (inconsistentRevision).
std::vector<CaptureResult> checkedSelection(const SyncDeviceState& state, const HistorySelectionReview& review,
    const QUuid& clientID, const QUuid& accountID, const sync::UuidSet& ids);
// Their record values by id, as SyncDeviceState::stageHistorySelection takes them.
sync::UuidMap<SyncValue> selectionValues(const std::vector<CaptureResult>& captures);

// Turns the user's choice `ids` from `review` into staged dictation puts in `state`, for the
// client that carries `clientID` and `accountID`, after `checkedSelection`'s checks. All or
// nothing: on any failure, of a check, the staging or `commit`, `state` stays as it was.
void includeSelection(SyncDeviceState& state, const HistorySelectionReview& review, const QUuid& clientID,
    const QUuid& accountID, const sync::UuidSet& ids, const SelectionCommit& commit);

} // namespace cantomelle::HistorySync
