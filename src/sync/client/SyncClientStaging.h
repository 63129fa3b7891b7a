#pragma once

#include "store/CaptureResult.h"
#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncCoding.h"
#include "sync/links/HistoryPending.h"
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

// Deletions of the account's synced dictations removed here, in the order given; only records
// the replica holds active as dictations with no change of their own waiting, none held by
// an adoption or a privacy deletion. Disabled without the history scope.
int stageHistoryRemoval(
    SyncDeviceState& state, const QUuid& accountID, const std::vector<HistorySync::EverywhereDeletion>& removals);

// Edited texts of the account's synced dictations, each sent against the revision its link
// was last in step with: skipped when the record moved on, under the same rules as a
// removal, or when its value may not be synced. Disabled without the history scope.
int stageHistoryEdit(
    SyncDeviceState& state, const QUuid& accountID, const std::vector<HistorySync::PendingUpload>& edits);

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
