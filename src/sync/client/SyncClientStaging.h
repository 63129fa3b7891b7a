#pragma once

#include "store/CaptureResult.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncCoding.h"
#include "sync/links/HistorySelectionReview.h"
#include "sync/links/LibrarySyncCandidate.h"
#include "sync/links/LibrarySyncOutcome.h"

#include <QUuid>

#include <vector>

// Turns local data of the library into pending mutations of the device state. Each function
// is the body of one state update: it changes `state` in place and a failure abandons the
// whole update. The local data comes in as values the caller built, never as the store.
namespace cantomelle::SyncStaging {

// One call stages at most this many entries; the rest wait for the next update.
constexpr int mostPerUpdate = 64;

// New dictations of `accountID` that finished cleaning up and sync knows nothing of yet, in
// the order given. Disabled without the history scope; invalidRecord for two with one id.
int stageNewDictations(SyncDeviceState& state, const QUuid& accountID, const std::vector<CaptureResult>& dictations);

// The chosen captures of a selection page, in page order, checked against the state they are
// to be staged in: wrongAccount for a page of another client or account; disabled without
// history or under another consent; invalidAction unless 1 to 64 ids, all on the page, whose
// ids differ; inconsistentRevision for a capture sync has come to know meanwhile.
std::vector<CaptureResult> chosenForInclusion(const SyncDeviceState& state, const HistorySelectionReview& review,
    const QUuid& clientID, const QUuid& accountID, const sync::UuidSet& chosen);
// Their record values by id, as SyncDeviceState::stageHistorySelection takes them.
sync::UuidMap<SyncValue> selectionValues(const std::vector<CaptureResult>& captures);

struct LibraryStaging {
    LibrarySyncOutcome outcome;
    // Candidates left out because their value may not be synced.
    int leftOut = 0;
};

// Puts and deletions of the account's library candidates; those whose record an adoption or
// a privacy deletion holds come back as conflicts. Disabled without the library scope;
// invalidRecord for a candidate of another kind or a repeated id.
LibraryStaging stageLibraryCandidates(
    SyncDeviceState& state, const QUuid& accountID, const std::vector<LibrarySyncCandidate>& candidates);

} // namespace cantomelle::SyncStaging
