/*
 * Holds the groundwork the other writing sync steps share: reading and writing the link kept in
 * the state's syncMetadata, converting styles, and building the reviews that decisions are checked
 * against. A review combines a digest of the whole state with the current style and whether a copy
 * is kept here. Decisions compare it later through requireReviewed, so a state that changed in
 * between refuses them. Decoded links and digests are cached per thread.
 */
#include "sync/links/WritingSync.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/RawValueEnum.h"
#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "syncrecords/SyncFailure.h"
#include "sync/links/SyncDigest.h"

#include <QCoreApplication>
#include <QThread>

namespace cantomelle::WritingSync {

namespace {

// One flag per thread: it catches a nested lock on the same thread and does not keep threads
// apart.
thread_local bool insideLock = false;

// Reviews run on every pass over a state that seldom changed since the last one, so each
// thread keeps its last decoded link and digest with the exact input they came from.
template <class Key, class Value>
struct LastResult {
    std::optional<std::pair<Key, Value>> entry;

    template <class Compute>
    Value get(const Key& key, Compute compute)
    {
        // compute runs before the old entry is replaced, so a failure is not cached and the
        // earlier result survives. The result is returned as a copy, which callers such as
        // removeKeptCopy may change freely.
        if (!entry || !(entry->first == key))
            entry.emplace(key, compute());
        return entry->second;
    }
};

[[noreturn]] void failWriting(WritingPreferenceFailure failure)
{
    throw WritingPreferenceError(failure);
}

bool keptOnDevice(const std::optional<WritingSyncLink>& link)
{
    if (!link)
        return false;
    if (link->privacyMarker && link->privacyMarker->keptLocalCopy == true)
        return true;
    // A held choice counts as kept on the device even without a privacy marker.
    return link->heldWritingChoiceID.has_value();
}

SyncLocalReview reviewOf(const WritingPreferenceState& state, const std::optional<WritingSyncLink>& link)
{
    return { stateFingerprint(state), writingValue(state.style), keptOnDevice(link) };
}

std::optional<WritingSyncLink> loadLinkOfAccount(const WritingPreferenceState& state, const QUuid& accountID)
{
    auto link = loadLink(state);
    if (link && link->accountID != accountID)
        fail(SyncFailure::wrongAccount);
    return link;
}

constexpr auto writingKind = SyncValue::Kind::writingPreferences;

// Malformed JSON and a baseline that is not the linked writing record are both reported as
// corrupt. Other code can therefore rely on a loaded baseline having the link's record identifier.
WritingSyncLink decodeLink(const QByteArray& bytes)
{
    auto document = JsonDocument::parse(bytes);
    if (!document)
        failWriting(WritingPreferenceFailure::corrupt);
    WritingSyncLink link;
    try {
        link = WritingSyncLink::fromJson(document->root());
    } catch (const JsonDecodingError&) {
        failWriting(WritingPreferenceFailure::corrupt);
    }
    if (link.privacyMarker)
        link.privacyMarker->validate(link.recordID, link.accountID);
    if (!link.baseline)
        return link;
    link.baseline->validate();
    if (link.baseline->id != link.recordID || link.baseline->kind != writingKind)
        failWriting(WritingPreferenceFailure::corrupt);
    return link;
}

} // namespace

LockScope::LockScope()
{
    // In builds with assertions, locking on the application object's own thread stops here.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread());
    // Throwing from the constructor means the destructor does not run, so a refused nested scope
    // leaves the outer one's flag set.
    if (insideLock)
        failWriting(WritingPreferenceFailure::unavailable);
    insideLock = true;
}

LockScope::~LockScope()
{
    insideLock = false;
}

std::optional<WritingSyncLink> loadLink(const WritingPreferenceState& state)
{
    if (!state.syncMetadata)
        return std::nullopt;
    thread_local LastResult<QByteArray, WritingSyncLink> last;
    return last.get(*state.syncMetadata, [&] { return decodeLink(*state.syncMetadata); });
}

QByteArray encodeLink(const WritingSyncLink& link)
{
    // Sorted keys give equal links the same bytes, which the cache in loadLink compares.
    return JsonWriter::writeOrThrow(link.toJson(), { .sortedKeys = true });
}

SyncValue writingValue(WritingPreferenceStyle style)
{
    // The two style enums are matched by raw value. A style without a synced counterpart fails
    // here, while localStyle returns none and leaves the failure to its caller.
    auto synced = fromRawValue<SyncValue::WritingStyle>(rawValue(style));
    if (!synced)
        fail(SyncFailure::invalidRecord);
    return SyncValue(SyncValue::WritingPreferences { *synced });
}

std::vector<SyncRecord> activeWritingRecords(const SyncDeviceState& device)
{
    std::vector<SyncRecord> out;
    for (const auto& [id, record] : device.replica.records) {
        if (record.kind == writingKind && record.isActive())
            out.push_back(record);
    }
    return out;
}

void storeLink(WritingPreferenceState& state, const WritingSyncLink& link)
{
    state.syncMetadata = encodeLink(link);
}

std::optional<WritingPreferenceStyle> localStyle(SyncValue::WritingStyle style)
{
    return fromRawValue<WritingPreferenceStyle>(rawValue(style));
}

void requireReviewed(bool stillHolds)
{
    // One failure stands for every case where something moved on after the review.
    if (!stillHolds)
        fail(SyncFailure::inconsistentRevision);
}

void resetToLight(WritingPreferenceState& state)
{
    state.style = WritingPreferenceStyle::light;
    state.hasLocalChoice = false;
}

QString stateFingerprint(const WritingPreferenceState& state)
{
    thread_local LastResult<WritingPreferenceState, QString> last;
    return last.get(state, [&] { return syncDigest(state.toJson()); });
}

SyncLocalReview localReview(const WritingPreferenceState& state, const QUuid& accountID)
{
    auto link = loadLinkOfAccount(state, accountID);
    return reviewOf(state, link);
}

SyncLocalReview recordReview(const WritingPreferenceState& state, const SyncDeviceState& device,
                             const SyncRecord& record)
{
    if (!device.enabledScopes.contains(SyncScope::library) || record.kind != writingKind)
        fail(SyncFailure::disabled);
    auto link = loadLinkOfAccount(state, device.accountID());
    // Entries for the reviewed record itself are allowed. While reviewing A, a pending mutation of
    // B is a conflict, but one of A is not.
    const auto competes = [&](const auto& entries) {
        for (const auto& [id, entry] : entries) {
            if (entry.kind == writingKind && entry.recordID != record.id)
                return true;
        }
        return false;
    };
    // A link to another record blocks the review only while its baseline is active; a link left
    // from a deleted record does not.
    const bool otherLinkedRecord = link && link->recordID != record.id && link->baseline && link->baseline->isActive();
    if (activeWritingRecords(device).size() > 1 || holdsWriting(device.privacyDeletions) || competes(device.remoteAdoptions)
        || competes(device.replica.pending) || competes(device.replica.conflicts) || otherLinkedRecord)
        fail(SyncFailure::conflictPending);
    return reviewOf(state, link);
}

SyncLocalReview privacyReview(const WritingPreferenceState& state, const SyncDeviceState& device,
                              const SyncPrivacyDeletion& deletion)
{
    // Called only for its checks, with the marker discarded. A receipt with notFound is accepted
    // here.
    privacyMarkerFromDeletion(deletion, device, true);
    if (deletion.kind != writingKind)
        fail(SyncFailure::missing);
    // loadLink is used directly so that a missing or different record is reported before a wrong
    // account.
    auto link = loadLink(state);
    if (!link || link->recordID != deletion.recordID)
        fail(SyncFailure::missing);
    if (link->accountID != device.accountID())
        fail(SyncFailure::wrongAccount);
    return reviewOf(state, link);
}

} // namespace cantomelle::WritingSync
