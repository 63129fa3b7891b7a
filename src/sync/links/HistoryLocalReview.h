#pragma once

#include "store/LibraryData.h"
#include "syncrecords/SyncRecord.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/SyncLocalReview.h"

#include <QUuid>

#include <optional>

// This device's side of one dictation record: the review a decision is checked against, and
// the copies kept only here after a deletion in the account.
namespace cantomelle::HistorySync {

// The first capture with the identifier, or none.
const CaptureResult* firstCapture(const LibraryData& library, const QUuid& id);

// What this device holds for the record. Throws the link checks' failures, invalidRecord for
// a record that is not a dictation, wrongAccount for a link or capture of another account,
// conflictPending when the archive holds the capture too or its cleanup is pending.
SyncLocalReview reviewCapture(
    const LibraryData& library, const SyncRecord& record, const QUuid& accountID, bool archived);
// None unless the capture is the account's and its link's marker says it was kept here.
// Throws the link checks' or the marker's failure, conflictPending while cleanup is pending.
std::optional<KeptCopy> keptCopy(
    const LibraryData& library, const QUuid& recordID, const QUuid& accountID, KeptCopy::Source source);
// Takes the kept capture off this device when it is still exactly the copy listed, else
// throws inconsistentRevision; the library is unchanged on every failure.
void removeKeptCopy(LibraryData& library, const KeptCopy& copy, const QUuid& accountID);

} // namespace cantomelle::HistorySync
