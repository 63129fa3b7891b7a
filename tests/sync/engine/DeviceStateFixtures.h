/*
 * Builds device states for table-driven transition tests. stateWith makes the base state; the
 * other state builders take a state by value, change one part and hand it back, so calls can be
 * nested inside a table entry. Ids are computed from the record number plus an offset for the kind
 * of object, which lets separate helpers refer to the same record or rebuild an equal object. A
 * Row then joins such a state to an operation and its expected result, and DeviceStateTransitions
 * takes rows as its parameter.
 */
#pragma once

#include "SyncFixtures.h"

#include "sync/engine/SyncDeviceState.h"

#include <gtest/gtest.h>

#include <functional>

// Device states for the transition tables: one account, records by number.
namespace cantomelle::synctest {

inline const QUuid kAccount = uuid(900);
inline const SyncValue kA = vocabulary("a");
inline const SyncValue kB = vocabulary("b");
inline const SyncValue kStyle = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email });
// The adoption rows expect 64 characters in lower case; 63 characters, or an upper-case one at the
// end, must be refused.
inline const QString kFingerprint = QString(64, QLatin1Char('c'));

inline SyncDeviceState stateWith(std::vector<SyncRecord> records,
    std::set<SyncScope> scopes = { SyncScope::library, SyncScope::history, SyncScope::preferences })
{
    // Records go straight into the replica without staging, so no put is left pending. If an id
    // occurs twice, the later record wins.
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    for (SyncRecord& record : records)
        state.replica.records.insert_or_assign(record.id, std::move(record));
    state.enabledScopes = std::move(scopes);
    return state;
}

inline SyncRemoteAdoption adoption(int record, qint64 revision, SyncValue::Kind kind = SyncValue::Kind::vocabulary)
{
    // The id is fixed by the number, so two calls with equal arguments give the same adoption:
    // record 1 always has id 701. The trailing parts stay empty until writingChoice or pausing
    // fills them in.
    return SyncRemoteAdoption { uuid(700 + record), uuid(record), kind, revision, kFingerprint, {}, {}, {}, {}, {} };
}

inline SyncDeviceState adopting(SyncDeviceState state, SyncRemoteAdoption a)
{
    state.remoteAdoptions.insert_or_assign(a.recordID, std::move(a));
    return state;
}

inline SyncPrivacyDeletion deletion(int record, qint64 base, std::optional<SyncPrivacyReceipt> receipt = {})
{
    return SyncPrivacyDeletion { uuid(800 + record), uuid(record), SyncValue::Kind::vocabulary, base, receipt };
}

inline SyncDeviceState deleting(SyncDeviceState state, SyncPrivacyDeletion d)
{
    state.privacyDeletions.insert_or_assign(d.recordID, std::move(d));
    return state;
}

inline SyncDeviceState pendingPut(SyncDeviceState state, int record, qint64 base, const SyncValue& value)
{
    // Written directly, so a test can pick any base revision, even one that does not match the
    // record.
    state.replica.pending.insert_or_assign(uuid(record),
        SyncMutation {
            uuid(500 + record), kAccount, uuid(record), value.kind(), base, SyncMutation::Put { value }, {} });
    return state;
}

inline std::vector<SyncRecord> vocabularies(int count)
{
    std::vector<SyncRecord> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(active(i, 2, kA));
    return out;
}

inline SyncDeviceState manyAdoptions(int count)
{
    SyncDeviceState state = stateWith(vocabularies(count));
    for (int i = 1; i <= count; ++i)
        state = adopting(state, adoption(i, 2));
    return state;
}

inline SyncDeviceState manyDeletions(int count, int answered)
{
    SyncDeviceState state = stateWith(vocabularies(count));
    for (int i = 1; i <= count; ++i) {
        std::optional<SyncPrivacyReceipt> receipt;
        // Only the lowest numbers get a receipt: with count 5 and answered 2, records 1 and 2 have
        // one and records 3 to 5 have none.
        if (i <= answered)
            receipt = SyncPrivacyReceipt { kAccount, uuid(i), SyncPrivacyReceipt::Status::notFound, {}, {} };
        state = deleting(state, deletion(i, 2, receipt));
    }
    return state;
}

inline SyncRemoteAdoption withFingerprint(SyncRemoteAdoption a, QString fingerprint)
{
    a.nativeFingerprint = std::move(fingerprint);
    return a;
}

inline SyncRemoteAdoption writingChoice(int record, qint64 revision, sync::UuidMap<qint64> superseded)
{
    SyncRemoteAdoption a = adoption(record, revision, SyncValue::Kind::writingPreferences);
    a.supersededWritingRevisions = std::move(superseded);
    // Differs from the email style in kStyle, so a test can tell the choice from the record's old
    // value.
    a.chosenWritingStyle = SyncValue::WritingStyle::notes;
    return a;
}

inline SyncRemoteAdoption pausing(SyncRemoteAdoption a, std::optional<bool> pause)
{
    a.pausesLibraryAfterWritingChoice = pause;
    // Lists only the chosen record at its own revision, not the superseded ones.
    a.writingPauseRevisions = sync::UuidMap<qint64> { { a.recordID, a.remoteRevision } };
    return a;
}

inline SyncRemoteAdoption styleOnly(SyncRemoteAdoption a)
{
    a.chosenWritingStyle = SyncValue::WritingStyle::light;
    return a;
}

inline SyncPrivacyReceipt conflictAt(int record, qint64 revision)
{
    return SyncPrivacyReceipt { kAccount, uuid(record), SyncPrivacyReceipt::Status::conflict, revision, {} };
}

// Record 1 at revision 5, with a put of kB staged against revision 4.
inline SyncDeviceState vocabularyConflict()
{
    SyncDeviceState state = stateWith({ active(1, 5, kA) });
    // The put sits in conflicts, not in pending; its base of 4 is one behind the record.
    state.replica.conflicts.insert_or_assign(uuid(1),
        SyncMutation { uuid(601), kAccount, uuid(1), SyncValue::Kind::vocabulary, 4, SyncMutation::Put { kB }, {} });
    return state;
}

inline const std::vector<SyncRecord> kTwoStyles = { active(1, 3, kStyle), active(2, 4, kStyle) };

// One transition: its state before, the operation, and its failure or a check of the state after.
struct Row {
    const char* name;
    SyncDeviceState before;
    std::function<void(SyncDeviceState&)> operation;
    // Empty means the operation must succeed.
    std::optional<SyncFailure> failure;
    std::function<void(const SyncDeviceState&)> check = {};
};

class DeviceStateTransitions : public ::testing::TestWithParam<Row> { };

} // namespace cantomelle::synctest
