#pragma once

#include "sync/engine/HistoryEnrollment.h"
#include "sync/engine/SyncPrivacyDeletion.h"
#include "sync/engine/SyncPrivacyReview.h"
#include "sync/engine/SyncRecordReview.h"
#include "sync/engine/SyncRemoteAdoption.h"
#include "sync/engine/SyncReplica.h"

#include <QUuid>

#include <optional>
#include <set>
#include <vector>

namespace cantomelle {

// Everything one device remembers about the sync of one account. Every transition either
// completes or throws (a SyncFailureError, or the value check's own failure when it stages a
// put) and leaves the state as it was.
struct SyncDeviceState {
    static constexpr std::size_t mostOutstandingPrivacyDeletions = 64;

    SyncReplica replica;
    HistoryEnrollment history;
    std::set<SyncScope> enabledScopes;
    // Replaced whenever a scope is switched on or off.
    QUuid consentID;
    sync::UuidMap<SyncRemoteAdoption> remoteAdoptions;
    sync::UuidMap<SyncPrivacyDeletion> privacyDeletions;

    static SyncDeviceState init(const QUuid& accountID);

    const QUuid& accountID() const { return replica.accountID; }

    // Runs before every write of the state; linear in its size. The replica's own failure
    // passes through, every other broken rule is corruptSnapshot.
    void validate() const;
    // The same less the replica's records, for a caller that checks each of them with
    // SyncReplica::validateRecord as it walks them.
    void validateAllButRecords() const;

    // Guards shared by the transitions. An absent consent id skips its test.
    void requireScopeEnabled(SyncScope scope, const std::optional<QUuid>& consentID) const;
    void requireNoWritingChoice(SyncValue::Kind kind) const;
    void requireRecordUnblocked(const QUuid& recordID) const;

    void setScope(bool enabled, SyncScope scope);

    SyncMutation stageLibraryPut(const QUuid& recordID, const SyncValue& value);
    SyncMutation stageNewDictation(const QUuid& recordID, const SyncValue& value);
    SyncMutation stageDictationEdit(const QUuid& recordID, const SyncValue& value, qint64 expectedRevision);
    // All or none.
    void stageHistorySelection(const sync::UuidMap<SyncValue>& selection);
    SyncMutation stageDelete(const QUuid& recordID);
    SyncMutation stageRestore(const QUuid& recordID);
    void retryConflict(const QUuid& recordID);
    // The cloud value stands; never fails.
    void dropConflict(const QUuid& recordID);
    // Settles an emoji conflict by itself; false when the record has none.
    bool applyRemoteDecision(const QUuid& recordID);

    // A deletion's life: staged, answered, reviewed after a conflict, staged again, completed.
    // `replacing` is the state's current deletion for the record, which the new one replaces.
    SyncPrivacyDeletion stagePrivacyDeletion(const QUuid& accountID, const SyncRecord& record, const QUuid& consent,
        const std::optional<SyncPrivacyDeletion>& replacing);
    void requirePrivacyConflict(
        const SyncPrivacyDeletion& deletion, const SyncRecord& record, const QUuid& consent) const;
    // `record` is the replica's record the conflicted `deletion` was staged for.
    void checkPrivacyConflictReview(const SyncPrivacyReview& review, const SyncPrivacyDeletion& deletion,
        const SyncRecord& record, const QUuid& consent) const;
    SyncPrivacyDeletion restagePrivacyDeletion(const SyncPrivacyReview& review, const SyncPrivacyDeletion& deletion,
        const SyncRecord& record, const QUuid& consent);
    void attachPrivacyReceipt(const SyncPrivacyReceipt& receipt, const SyncPrivacyDeletion& deletion);
    // After a deleted or purged answer was applied; the entry stays until the replica shows it.
    void completePrivacyDeletion(const SyncPrivacyDeletion& deletion);
    // After a not-found answer was applied.
    void applyPrivacyReceiptLocally(const SyncPrivacyDeletion& deletion);
    // Deletions still waiting for the server's answer.
    std::size_t outstandingPrivacyDeletions() const;

    // What a pass may send, in the order of the mutations' identifiers.
    std::vector<SyncMutation> pendingMutations(const QUuid& consentID) const;
    bool isSendable(const SyncMutation& mutation) const;
    void applyServerReply(const SyncServerReply& reply, const QUuid& consentID);
    void applyServerPage(const SyncServerPage& page, const QUuid& consentID);

    // Decisions taken on a review. The state must still be as reviewed: another account is
    // wrongAccount, another consent disabled, a record, conflict or adoption that changed
    // inconsistentRevision, a pending change or deletion of the record conflictPending.
    void requireReviewCurrent(const SyncRecordReview& review) const;
    // The cloud value is to be written into local data; until recordLocalChange the record is
    // frozen. `fingerprint` is of the local value the user saw.
    SyncRemoteAdoption recordRemoteAdoption(
        const SyncRecordReview& review, const QString& fingerprint, bool permitsDeviceDownload);
    // This device's value stands against the cloud's: staged as a put on the current record.
    SyncMutation applyConflictReview(const SyncRecordReview& review, const SyncValue& local);
    // This device's removal of the record stands against the cloud's edit: staged as a delete
    // of the current record.
    SyncMutation applyConflictRemoval(const SyncRecordReview& review);
    // The local data holds the adopted value now; carries out what the adoption asked besides.
    void recordLocalChange(const SyncRemoteAdoption& adoption, const QUuid& consentID);

    // The writing records a writing-style choice is made among: the active ones.
    sync::UuidMap<SyncRecord> replicaRecords() const;
    // One of two or more cloud writing records is taken, the others superseded; `style`, when
    // given, is uploaded onto it.
    SyncRemoteAdoption adoptRemoteRecords(const QUuid& accountID, const sync::UuidMap<SyncRecord>& records,
        const QUuid& chosenID, const sync::UuidMap<SyncMutation>& writingConflicts,
        const std::optional<SyncRemoteAdoption>& writingAdoption, const QString& fingerprint, const QUuid& consentID,
        std::optional<SyncValue::WritingStyle> style);
    // The choice in progress turns into keeping this device's style and pausing library sync.
    // `records` are every writing record of the replica, whatever their state.
    SyncRemoteAdoption applyWritingChoice(const QUuid& accountID, const SyncRemoteAdoption& choice,
        const sync::UuidMap<SyncRecord>& records, const QString& fingerprint, SyncValue::WritingStyle style,
        const QUuid& consentID);

    Json toJson() const;
    // Checks the shape only; throws JsonDecodingError.
    static SyncDeviceState fromJson(const JsonValue& value);

    bool operator==(const SyncDeviceState&) const = default;

private:
    SyncMutation stageRemoval(const QUuid& recordID, bool restore);
};

} // namespace cantomelle
