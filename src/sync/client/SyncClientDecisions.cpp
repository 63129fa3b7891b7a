/*
 * Builds the reviews a person decides on and applies the decision for conflicts, writing styles,
 * finished privacy deletions and kept copies. A review holds the client identity, account and
 * consent it was made under, plus copies of the entries it covers. Applying a decision compares
 * parts of that copy with the current state first, so an outdated one fails before the state is
 * changed. Taking the cloud's side happens in steps: an adoption is recorded in the state, then
 * the local write is made, then the state is told that the local change is done.
 */
#include "sync/client/SyncClient.h"

#include "runtime/JsonCoding.h"
#include "store/PrivacyMarker.h"
#include "sync/engine/EntryMatches.h"
#include "sync/links/PrivacyMarkerFromDeletion.h"
#include "syncrecords/SyncFailure.h"
#include "sync/engine/SyncRecordReview.h"
#include "sync/links/LibraryChecks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace cantomelle {

namespace {

// Code after a call relies on the condition, for example by dereferencing an iterator just tested
// against end(), so fail must not return.
void require(bool condition, SyncFailure failure)
{
    if (!condition)
        fail(failure);
}

// Returns copies, so callers can keep an adoption after the state changes. More than one result is
// possible here; makeWritingChoiceReview is what refuses it.
std::vector<SyncRemoteAdoption> writingAdoptions(const SyncDeviceState& state)
{
    std::vector<SyncRemoteAdoption> found;
    for (const auto& [id, adoption] : state.remoteAdoptions)
        if (adoption.kind == SyncValue::Kind::writingPreferences)
            found.push_back(adoption);
    return found;
}

// Takes writing records whatever their status, with no test for active ones. The review stores
// this set whole, so a later comparison also notices a change to a record that was not offered as
// a choice.
sync::UuidMap<SyncRecord> allWritingRecords(const SyncDeviceState& state)
{
    sync::UuidMap<SyncRecord> found;
    for (const auto& [id, record] : state.replica.records)
        if (record.kind == SyncValue::Kind::writingPreferences)
            found.emplace(id, record);
    return found;
}

// Empty for a missing value and for a value of another kind alike; callers that need a style turn
// both into invalidRecord.
std::optional<SyncValue::WritingStyle> writingStyleOf(const std::optional<SyncValue>& value)
{
    if (!value)
        return std::nullopt;
    if (const auto* preferences = std::get_if<SyncValue::WritingPreferences>(&value->payload()))
        return preferences->style;
    return std::nullopt;
}

// The record a writing choice settles on when the user keeps a style of their own: the
// smallest offered id in its canonical text.
QUuid firstOffered(const sync::UuidMap<SyncRecord>& records)
{
    // On an empty map min_element would return end(), which must not be dereferenced below.
    require(!records.empty(), SyncFailure::missing);
    // Compares the text form instead of relying on the map's own order. Of two ids whose texts
    // start with "0a" and "b1", the first is chosen wherever it stands in the map.
    const auto smallest = std::min_element(records.begin(), records.end(),
        [](const auto& a, const auto& b) { return uuidString(a.first) < uuidString(b.first); });
    return smallest->first;
}

// A value kept over the cloud's must be one the device could have staged itself.
void checkKeptValue(const SyncValue& value)
{
    // A dictation of nothing but spaces trims to an empty text and is refused with invalidRecord.
    if (const auto* dictation = std::get_if<SyncValue::Dictation>(&value.payload())) {
        require(!dictation->text.trimmed().isEmpty(), SyncFailure::invalidRecord);
        return;
    }
    // Emoji values return here because whatever falls through is checked as a library value.
    if (value.kind() == SyncValue::Kind::emoji)
        return;
    LibrarySync::validateLibraryValue(value);
}

} // namespace

SyncConflictReview SyncClient::conflictReview(
    const SyncDeviceState& state, const QUuid& recordID, const SyncLocalReview& local) const
{
    // The state is read and the review built inside the fence's run, whose result is the review
    // itself. The other review makers here follow the same pattern.
    return m_lease->fence()->run(CancelToken(), [&] {
        const auto found = state.replica.records.find(recordID);
        require(found != state.replica.records.end(), SyncFailure::missing);
        const SyncRecord& record = found->second;
        require(state.enabledScopes.contains(scopeOf(record.kind)), SyncFailure::disabled);
        // A record held by a privacy deletion gets no conflict review; checkConflictReview repeats
        // the test in case a deletion starts after the review was made.
        require(!state.privacyDeletions.contains(recordID), SyncFailure::conflictPending);
        // Conflict and adoption stay empty when the state has none. The review keeps that absence
        // too, and it is compared later along with the record.
        std::optional<SyncMutation> conflict;
        if (const auto it = state.replica.conflicts.find(recordID); it != state.replica.conflicts.end())
            conflict = it->second;
        std::optional<SyncRemoteAdoption> adoption;
        if (const auto it = state.remoteAdoptions.find(recordID); it != state.remoteAdoptions.end())
            adoption = it->second;
        // The final false is deviceDownload. Both resolve methods that keep the local side refuse
        // a review where it is true.
        return SyncConflictReview { m_identity, m_accountID, state.consentID, record, conflict, adoption, local,
            false };
    });
}

// Goes from the general to the particular: client and account, then consent and scope, then the
// entries themselves. The failure therefore tells a wrong account or a switched-off scope apart
// from data that has moved on.
void SyncClient::checkConflictReview(const SyncConflictReview& review, const SyncDeviceState& state) const
{
    require(review.clientID == m_identity && review.accountID == m_accountID, SyncFailure::wrongAccount);
    require(review.consentID == state.consentID, SyncFailure::disabled);
    require(state.enabledScopes.contains(scopeOf(review.record.kind)), SyncFailure::disabled);
    const QUuid& id = review.record.id;
    // Record, conflict and adoption must all still match. A new conflict on an unchanged record is
    // enough to make the review outdated.
    require(sync::entryMatches(state.replica.records, id, std::optional(review.record))
            && sync::entryMatches(state.replica.conflicts, id, review.conflict)
            && sync::entryMatches(state.remoteAdoptions, id, review.adoption) && !state.privacyDeletions.contains(id),
        SyncFailure::inconsistentRevision);
}

QCoro::Task<void> SyncClient::resolveConflictUseLocal(
    SyncConflictReview review, SyncLocalReview local, CancelToken caller)
{
    // Keeps the client alive while the coroutine is suspended, since the update below uses its
    // members.
    const auto self = shared_from_this();
    require(!review.deviceDownload, SyncFailure::invalidAction);
    // The checks run inside the update, on the same state that is then changed, so nothing can
    // slip between check and change. The lambda's references stay valid because the parameters
    // live in the coroutine frame until the await ends.
    auto updating = m_store->update(m_lease->fence(), caller, [&](SyncDeviceState& state) {
        checkKeptSide(review, local, state);
        state.applyConflictReview(
            SyncRecordReview { m_accountID, review.record, review.conflict, review.adoption, review.consentID },
            *local.value);
    });
    co_await std::move(updating);
}

QCoro::Task<void> SyncClient::resolveConflictKeepRemoval(
    SyncConflictReview review, SyncLocalReview local, CancelToken caller)
{
    const auto self = shared_from_this();
    require(!review.deviceDownload, SyncFailure::invalidAction);
    // Only library kinds can settle a conflict by removal; for other kinds this fails before the
    // store is touched.
    require(LibrarySync::isLibraryKind(review.record.kind), SyncFailure::invalidAction);
    auto updating = m_store->update(m_lease->fence(), caller, [&](SyncDeviceState& state) {
        // The local value must still be present and valid here, although only the review's entries
        // are passed on to the removal.
        checkKeptSide(review, local, state);
        state.applyConflictRemoval(
            SyncRecordReview { m_accountID, review.record, review.conflict, review.adoption, review.consentID });
    });
    co_await std::move(updating);
}

// Shared by both ways of keeping the device's side. Once it returns, local.value is known to be
// set, which resolveConflictUseLocal needs for its dereference.
void SyncClient::checkKeptSide(
    const SyncConflictReview& review, const SyncLocalReview& local, const SyncDeviceState& state) const
{
    checkConflictReview(review, state);
    require(local == review.local, SyncFailure::inconsistentRevision);
    require(local.value.has_value(), SyncFailure::missing);
    // A writing style kept on the device cannot be settled as a single-record conflict;
    // adoptWritingChoice has its own branch for that case.
    require(
        !(review.record.kind == SyncValue::Kind::writingPreferences && local.keptOnDevice), SyncFailure::invalidAction);
    checkKeptValue(*local.value);
}

// Unlike checkKeptSide, this does not ask for a local value, so a device without a copy can still
// take the cloud's. The returned adoption is what recordLocalChange later expects to find in the
// state.
SyncRemoteAdoption SyncClient::adoptConflictCloud(
    SyncDeviceState& state, const SyncConflictReview& review, const SyncLocalReview& local) const
{
    checkConflictReview(review, state);
    require(local == review.local, SyncFailure::inconsistentRevision);
    return state.recordRemoteAdoption(
        SyncRecordReview { m_accountID, review.record, review.conflict, review.adoption, review.consentID },
        local.fingerprint, review.deviceDownload);
}

void SyncClient::requireLocalChange(const SyncDeviceState& state, const SyncRemoteAdoption& adoption) const
{
    // The kind's own scope: an emoji adoption must complete while library sync is off, or its
    // record would stay frozen.
    require(state.enabledScopes.contains(scopeOf(adoption.kind)), SyncFailure::invalidAction);
    // The stored adoption must equal the given one in full. One that was replaced or already
    // removed can no longer trigger a local write.
    require(sync::entryMatches(state.remoteAdoptions, adoption.recordID, std::optional(adoption)),
        SyncFailure::invalidAction);
}

void SyncClient::recordLocalChange(
    SyncDeviceState& state, const SyncRemoteAdoption& adoption, const LocalWrite& writeLocal) const
{
    // The order matters: the check comes before the local write, and the state is told only after
    // it. If writeLocal throws, the adoption is not recorded as carried out.
    requireLocalChange(state, adoption);
    writeLocal(state, adoption);
    state.recordLocalChange(adoption, state.consentID);
}

SyncWritingChoiceReview SyncClient::makeWritingChoiceReview(
    const SyncDeviceState& state, const SyncLocalReview& local) const
{
    return m_lease->fence()->run(CancelToken(), [&] {
        const std::vector<SyncRemoteAdoption> adoptions = writingAdoptions(state);
        sync::UuidMap<SyncRecord> records = state.replicaRecords();
        // With one record, no choice under way and keptOnDevice false, this fails with
        // conflictPending. The same single record passes when keptOnDevice is true, and two
        // records pass without either condition.
        if (records.size() < 2) {
            // One style or none: only a choice under way or a style kept on this device asks.
            const bool underWay = !adoptions.empty() && adoptions.front().supersededWritingRevisions.has_value();
            require(underWay || local.keptOnDevice, SyncFailure::conflictPending);
        }
        // The review has room for one adoption, so two at once cannot be shown.
        require(adoptions.size() < 2, SyncFailure::conflictPending);
        require(std::none_of(state.privacyDeletions.begin(), state.privacyDeletions.end(),
                    [](const auto& entry) { return entry.second.kind == SyncValue::Kind::writingPreferences; }),
            SyncFailure::conflictPending);
        // A writing change still waiting to be sent could alter the records on offer, so the
        // choice has to wait for it.
        require(std::none_of(state.replica.pending.begin(), state.replica.pending.end(),
                    [](const auto& entry) { return entry.second.kind == SyncValue::Kind::writingPreferences; }),
            SyncFailure::conflictPending);
        // These are kept in the review because a FailedDraft choice names one of them as the
        // source of its style.
        sync::UuidMap<SyncMutation> conflicts;
        for (const auto& [id, mutation] : state.replica.conflicts)
            if (mutation.kind == SyncValue::Kind::writingPreferences)
                conflicts.emplace(id, mutation);
        std::optional<SyncRemoteAdoption> adoption;
        if (!adoptions.empty())
            adoption = adoptions.front();
        // records holds the styles on offer, while allWritingRecords is there for later comparison
        // with the state.
        return SyncWritingChoiceReview { m_identity, m_accountID, state.consentID, std::move(records),
            allWritingRecords(state), std::move(conflicts), std::move(adoption), local };
    });
}

// Has two outcomes. A single cloud style for a device that kept its own becomes a one-record
// adoption; everything else goes to adoptRemoteRecords with all offered records and a chosen id.
SyncRemoteAdoption SyncClient::adoptWritingChoice(SyncDeviceState& state, const SyncWritingChoiceReview& review,
    const SyncWritingChoice& choice, const SyncLocalReview& local) const
{
    require(review.clientID == m_identity && review.accountID == m_accountID, SyncFailure::wrongAccount);
    require(
        review.consentID == state.consentID && state.enabledScopes.contains(SyncScope::library), SyncFailure::disabled);
    require(local == review.local, SyncFailure::inconsistentRevision);
    const auto* cloud = std::get_if<SyncWritingChoice::Cloud>(&choice.choice);
    if (cloud && review.records.size() == 1 && review.local.keptOnDevice && !review.adoption) {
        // The one cloud style comes down to this device: a plain adoption that allows it.
        require(allWritingRecords(state) == review.allWritingRecords, SyncFailure::inconsistentRevision);
        const auto chosen = review.records.find(cloud->recordID);
        require(chosen != review.records.end(), SyncFailure::inconsistentRevision);
        std::optional<SyncMutation> conflict;
        if (const auto it = review.conflicts.find(cloud->recordID); it != review.conflicts.end())
            conflict = it->second;
        // The adoption argument is empty because this branch is taken only when the review has
        // none.
        return state.recordRemoteAdoption(
            SyncRecordReview { m_accountID, chosen->second, conflict, std::nullopt, review.consentID },
            local.fingerprint, true);
    }
    QUuid chosenID;
    std::optional<SyncValue::WritingStyle> style;
    // A cloud choice passes its own id and leaves style empty. The other two choices pass the
    // smallest offered id together with the style to keep.
    if (cloud) {
        chosenID = cloud->recordID;
    } else if (const auto* draft = std::get_if<SyncWritingChoice::FailedDraft>(&choice.choice)) {
        chosenID = firstOffered(review.records);
        const auto found = review.conflicts.find(draft->recordID);
        require(found != review.conflicts.end(), SyncFailure::invalidAction);
        // A conflict that is not a put, such as a delete, has no value to take a style from.
        const SyncValue* put = found->second.putValue();
        require(put != nullptr, SyncFailure::invalidAction);
        style = writingStyleOf(*put);
        require(style.has_value(), SyncFailure::invalidRecord);
    } else {
        chosenID = firstOffered(review.records);
        // A style marked as kept on the device cannot also be the one chosen for the cloud.
        require(!review.local.keptOnDevice, SyncFailure::invalidAction);
        style = writingStyleOf(review.local.value);
        require(style.has_value(), SyncFailure::invalidRecord);
    }
    return state.adoptRemoteRecords(m_accountID, review.records, chosenID, review.conflicts, review.adoption,
        local.fingerprint, review.consentID, style);
}

// Continues a choice that already has an adoption, so a review without one is refused.
SyncRemoteAdoption SyncClient::applyWritingChoice(SyncDeviceState& state, const SyncWritingChoiceReview& review,
    SyncWritingPauseChoice choice, const SyncLocalReview& local) const
{
    require(review.clientID == m_identity && review.accountID == m_accountID, SyncFailure::wrongAccount);
    require(
        review.consentID == state.consentID && state.enabledScopes.contains(SyncScope::library), SyncFailure::disabled);
    require(review.adoption.has_value(), SyncFailure::inconsistentRevision);
    require(local == review.local, SyncFailure::inconsistentRevision);
    // For saved, the style comes from the adoption as first chosen; otherwise it is read from the
    // device's present value. Either source can be empty, hence the check that follows.
    const std::optional<SyncValue::WritingStyle> style
        = choice == SyncWritingPauseChoice::saved ? review.adoption->chosenWritingStyle : writingStyleOf(local.value);
    require(style.has_value(), SyncFailure::invalidRecord);
    return state.applyWritingChoice(
        m_accountID, *review.adoption, review.allWritingRecords, local.fingerprint, *style, review.consentID);
}

SyncPrivacyLocalReview SyncClient::privacyLocalReview(
    const SyncDeviceState& state, const SyncPrivacyDeletion& deletion, const SyncLocalReview& local) const
{
    return m_lease->fence()->run(CancelToken(), [&] {
        // Proves the deletion still stands and is done; the marker itself is not kept.
        privacyMarkerFromDeletion(deletion, state, true);
        // The record must still be in the replica with the deletion's kind, because the review
        // carries a copy of it.
        const auto found = state.replica.records.find(deletion.recordID);
        require(found != state.replica.records.end() && found->second.kind == deletion.kind, SyncFailure::missing);
        return SyncPrivacyLocalReview { m_identity, m_accountID, state.consentID, deletion, found->second, local };
    });
}

KeptCopyReview SyncClient::keptCopyReview(
    const SyncDeviceState& state, const KeptCopy& picked, const KeptCopyLookup& current) const
{
    return m_lease->fence()->run(CancelToken(), [&] {
        // Looks the copy up again instead of using picked, which serves only to compare ids. The
        // review then holds the copy as it is now.
        const std::optional<KeptCopy> found = current(m_accountID);
        require(found.has_value() && found->id() == picked.id(), SyncFailure::missing);
        const PrivacyMarker& marker = found->marker;
        // An unset keptLocalCopy counts as false, so only a marker that says outright that a copy
        // was kept passes.
        require(marker.receipt.accountID == m_accountID && marker.keptLocalCopy.value_or(false), SyncFailure::missing);
        marker.validate(found->recordID, m_accountID);
        return KeptCopyReview { m_identity, m_accountID, state.consentID, *found };
    });
}

void SyncClient::requireCurrentKeptCopyReview(const SyncDeviceState& state, const KeptCopyReview& review,
    const std::function<void(const KeptCopy&, const QUuid& accountID)>& remove) const
{
    // The consent check and the removal share one fence run. If consent has changed since the
    // review, remove is not called.
    m_lease->fence()->run(CancelToken(), [&] {
        require(review.consentID == state.consentID, SyncFailure::inconsistentRevision);
        remove(review.copy, m_accountID);
    });
}

} // namespace cantomelle
