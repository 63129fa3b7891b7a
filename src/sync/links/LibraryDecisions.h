#pragma once

#include "store/LibraryData.h"
#include "sync/links/SyncPrivacyLocalResolution.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/SyncLocalReview.h"

#include <QUuid>

#include <optional>

// Decisions about one library record, taken by the user or by the server. Each that changes
// the library works on a copy and replaces `library` only when it succeeds; true when it
// changed something, false when the decision was applied already.
namespace cantomelle::LibrarySync {

// This device's side of the record. Throws what validateLinks throws, SyncFailureError
// invalidRecord (no library kind, or a local item of another kind) or wrongAccount.
SyncLocalReview localReview(const LibraryData& library, const SyncRecord& record, const QUuid& accountID);

// The item that holds the active record's primary text on this device after the device
// removed the record's own item: the person typed it again. None when the item is here, the
// link is another account's, marked, kept off the device or never saw the record active.
std::optional<QUuid> retypedHolder(const LibraryData& library, const SyncRecord& record, const QUuid& accountID);

// The side a conflict or a download of the record shows: its own item, or else the item typed
// again under its primary text (retypedHolder), which taking the synced copy replaces.
SyncLocalReview conflictLocalReview(const LibraryData& library, const SyncRecord& record, const QUuid& accountID);

// Writes the adopted record into the library as the state records it, in place of an item
// typed again (retypedHolder): disabled (library scope off, a dictation), invalidAction (no
// equal adoption, or no such record), inconsistentRevision (the record or this device's side
// moved on since), conflictPending (another item holds the value's primary text); a value that
// may not be synced throws its own check's failure.
bool applyAdoption(LibraryData& library, const SyncDeviceState& state, const SyncRemoteAdoption& adoption);

// Carries out a cloud deletion of the record on this device: without `resolution` only when
// the local item is still the synced value the deletion covers (else conflictPending), with it
// as the user chose. Throws what the marker's making throws, invalidRecord, wrongAccount,
// inconsistentRevision (the reviewed side or record moved on, or keeping nothing) or
// conflictPending (an item without a link).
bool applyPrivacyLocal(LibraryData& library, const SyncDeviceState& state, const SyncPrivacyDeletion& deletion,
    const std::optional<SyncPrivacyLocalResolution>& resolution);

// The item kept on this device after the record's cloud deletion, if any.
std::optional<KeptCopy> keptCopy(const LibraryData& library, const QUuid& recordID, const QUuid& accountID);
// Removes the kept item when it is still the copy listed (else inconsistentRevision).
void removeKeptCopy(LibraryData& library, const KeptCopy& copy, const QUuid& accountID);

} // namespace cantomelle::LibrarySync
