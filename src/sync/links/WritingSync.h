#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/SyncLocalReview.h"
#include "sync/links/WritingSyncLink.h"

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

// Every writing-style sync operation, each a body run under `withLock`.
namespace WritingSync {

// Marks the calling thread as inside a writing-lock body for its lifetime. A second one on the
// same thread throws WritingPreferenceError(unavailable) at once: waiting would be for its own
// lock. Also asserts in debug builds that the caller is not the GUI thread.
class LockScope {
public:
    LockScope();
    ~LockScope();
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
};

// One locked read-modify-write of the writing preferences: `body` runs on the stored state
// (or the seed), a changed state is written with a new revision, an unchanged one flushed
// when `flushWhenUnchanged`. Blocks, so it runs on workers only, for at most the store's lock
// patience, one read and one write. Answers what the store's transaction answers.
template <class Body>
auto withLock(const WritingPreferenceStore& store, bool flushWhenUnchanged, Body&& body,
              const CancelToken& token = {})
{
    LockScope scope;
    return store.transact(flushWhenUnchanged, std::forward<Body>(body), token);
}

// The state's link; none without `syncMetadata`. Throws WritingPreferenceError(corrupt) for
// bytes that are not a link or a baseline of another record or kind, and the marker's or the
// baseline's own validation failure.
std::optional<WritingSyncLink> loadLink(const WritingPreferenceState& state);
// Sorted keys, compact, standard escaping.
QByteArray encodeLink(const WritingSyncLink& link);
// Throws SyncFailureError(invalidRecord) for a style with no synced counterpart.
SyncValue writingValue(WritingPreferenceStyle style);
// The replica's active records of kind writingPreferences.
std::vector<SyncRecord> activeWritingRecords(const SyncDeviceState& device);

// SHA-256 over the whole stored state, revision and link included.
QString stateFingerprint(const WritingPreferenceState& state);

// The preferences as such, for the sync client of `accountID`.
SyncLocalReview localReview(const WritingPreferenceState& state, const QUuid& accountID);
// Measured against one synced writing record, for its conflict decisions and adoptions.
SyncLocalReview recordReview(const WritingPreferenceState& state, const SyncDeviceState& device,
                             const SyncRecord& record);
// Measured against a cloud privacy deletion of the writing record.
SyncLocalReview privacyReview(const WritingPreferenceState& state, const SyncDeviceState& device,
                              const SyncPrivacyDeletion& deletion);

} // namespace WritingSync

} // namespace cantomelle
