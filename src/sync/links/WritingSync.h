#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/links/SyncPrivacyLocalResolution.h"
#include "sync/links/KeptCopy.h"
#include "sync/links/LibrarySyncCandidate.h"
#include "sync/links/LibrarySyncOutcome.h"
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

// Replaces the state's `syncMetadata` with the encoded link.
void storeLink(WritingPreferenceState& state, const WritingSyncLink& link);
// The local style of a synced one, by name; none when there is no counterpart.
std::optional<WritingPreferenceStyle> localStyle(SyncValue::WritingStyle style);

// Some entry of a device-state table concerns the writing record.
template <class Map>
bool holdsWriting(const Map& entries)
{
    for (const auto& entry : entries) {
        if (entry.second.kind == SyncValue::Kind::writingPreferences)
            return true;
    }
    return false;
}
// Throws SyncFailureError(inconsistentRevision) unless what was reviewed still holds.
void requireReviewed(bool stillHolds);
// This device's own copy of the style is gone: the default style, no local choice.
void resetToLight(WritingPreferenceState& state);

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

// Makes the preferences follow one recorded adoption of `record` after checking that what was
// reviewed is still what the device and the replica hold (else inconsistentRevision). An
// adoption already applied changes nothing. Only `style`, `hasLocalChoice` and the link change.
void applyAdoption(WritingPreferenceState& state, const SyncDeviceState& device, const SyncRemoteAdoption& adoption,
                   const SyncRecord& record);
// The record whose decision holds this device's style back from library sync, if any.
std::optional<QUuid> heldChoice(const WritingPreferenceState& state, const QUuid& accountID);

// The local style as a library candidate, when it is this device's to send. Throws
// SyncFailureError(disabled) while the library scope is off. Checks the device state first:
// with a writing adoption or deletion waiting, the preferences are not opened.
std::optional<LibrarySyncCandidate> stagePreferences(const WritingPreferenceStore& store, const SyncDeviceState& device);
// The stage body, on the locked state.
std::optional<LibrarySyncCandidate> stageBody(WritingPreferenceState& state, const SyncDeviceState& device);
// Applies the adoption the device state records for its writing record; an adoption already
// applied still makes the stored file durable.
void applyPreferences(const WritingPreferenceStore& store, const SyncDeviceState& device,
                      const SyncRemoteAdoption& adoption);

// Brings the style in line with the replica's writing record after a pull, or reports the
// records the user has to settle.
LibrarySyncOutcome reconcile(WritingPreferenceState& state, const SyncDeviceState& device);

// Applies a cloud privacy deletion of the writing record: without `resolution` only when the
// style is still the one the deletion was made against (else conflictPending), with it as the
// user answered the local copy review.
void applyPrivacyDeletion(WritingPreferenceState& state, const std::optional<SyncPrivacyLocalResolution>& resolution,
                          const SyncDeviceState& device, const SyncPrivacyDeletion& deletion, PrivacyMarker marker);
// The style kept on this device after a cloud deletion, if any.
std::optional<KeptCopy> keptCopy(const WritingPreferenceState& state, const QUuid& accountID);
// Discards the kept copy when it is still the one reviewed (else inconsistentRevision).
void removeKeptCopy(WritingPreferenceState& state, const KeptCopy& copy, const QUuid& accountID);

} // namespace WritingSync

} // namespace cantomelle
