#pragma once

#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncMutation.h"
#include "syncrecords/SyncRecord.h"
#include "sync/engine/SyncScope.h"

#include <QUuid>

#include <map>

namespace cantomelle {

struct SyncServerPage;
struct SyncServerReply;

// The device's copy of one account's synced records with the changes it has made to them and
// the server has not settled yet. Every changing operation either completes or throws a
// SyncFailureError (staging passes on the value check's own failure) and leaves the replica
// as it was.
struct SyncReplica {
    QUuid accountID;
    sync::UuidMap<SyncRecord> records;
    // At most one unsettled change per record.
    sync::UuidMap<SyncMutation> pending;
    // Changes made against an older revision than the record now held.
    sync::UuidMap<SyncMutation> conflicts;
    // A scope without an entry has never been pulled and counts as 0.
    std::map<SyncScope, qint64> cursors;

    static SyncReplica init(const QUuid& accountID);

    qint64 cursor(SyncScope scope) const;

    // Every invariant, in order; the first broken one throws.
    void validate() const;
    // The two halves of validate, for a caller that walks the records anyway: each record
    // under its key, and everything else.
    static void validateRecord(const QUuid& key, const SyncRecord& record);
    void validateAllButRecords() const;

    SyncMutation stagePut(const QUuid& recordID, const SyncValue& value);
    SyncMutation stageDelete(const QUuid& recordID);
    SyncMutation stageRestore(const QUuid& recordID);
    // A conflicted put staged again against the record's current revision.
    SyncMutation restage(const QUuid& recordID);
    void stageWritingChoice(const QUuid& recordID, qint64 revision, SyncValue::WritingStyle style);

    // Server results: an older revision never overwrites a newer one, equal revisions must be
    // identical, purged is final.
    void mergeServerRecord(const SyncRecord& record);
    void applyServerReply(const SyncServerReply& reply);
    // Whole or not at all; the cursor never goes back.
    void applyServerPage(const SyncServerPage& page);
    void applyPrivacyRecord(const SyncRecord& record, const SyncRecord& expected);

    Json toJson() const;
    // Checks the shape only; throws JsonDecodingError.
    static SyncReplica fromJson(const JsonValue& value);

    bool operator==(const SyncReplica&) const = default;

private:
    SyncMutation staged(const QUuid& recordID, bool restore);
    // Throws when the record may not be merged; false when it changes nothing.
    static bool mayMerge(const SyncRecord& record, const SyncRecord* held);
    void storeServerRecord(const SyncRecord& record);
};

} // namespace cantomelle
