/*
 * Tests how a device state lets one of several writing records be chosen and how that choice is
 * then applied. adoptRemoteRecords stores an adoption that lists the revisions it supersedes, and
 * applyWritingChoice replaces it with one that pauses the library. Both calls are given what was
 * reviewed and refuse when the state no longer agrees with it. Each row pairs a start state and an
 * action with an expected failure or a check of the resulting state.
 */
#include "DeviceStateFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const SyncValue kNotes = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::notes });

// Ids run upward from first without gaps, so styles(6, 101) gives records 101 to 106, which can
// join a state that uses lower ids.
std::vector<SyncRecord> styles(int count, int first = 1)
{
    std::vector<SyncRecord> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(active(i, 2, kStyle));
    return out;
}

SyncDeviceState withStyles(SyncDeviceState state, const std::vector<SyncRecord>& records)
{
    for (const SyncRecord& record : records)
        state.replica.records.insert_or_assign(record.id, record);
    return state;
}

// Takes record 1 as the state now offers it, with nothing else in the way.
SyncRemoteAdoption choose(SyncDeviceState& s, sync::UuidMap<SyncRecord> records,
    std::optional<SyncRemoteAdoption> reviewed = std::nullopt, sync::UuidMap<SyncMutation> conflicts = {})
{
    // The state's own consent is passed on, so a refusal comes from the records, conflicts or
    // earlier adoption. Rows that need a wrong account, consent or fingerprint call
    // adoptRemoteRecords themselves.
    return s.adoptRemoteRecords(
        kAccount, records, uuid(1), conflicts, reviewed, kFingerprint, s.consentID, SyncValue::WritingStyle::message);
}

sync::UuidMap<SyncRecord> writingRecords(const SyncDeviceState& s)
{
    sync::UuidMap<SyncRecord> out;
    // Filters by kind alone and so keeps deleted and purged records, unlike replicaRecords(),
    // which offers only active ones.
    for (const auto& [id, record] : s.replica.records) {
        if (record.kind == SyncValue::Kind::writingPreferences)
            out.emplace(id, record);
    }
    return out;
}

SyncDeviceState withWritingConflict(SyncDeviceState state, int record)
{
    // The conflict is stored under the id of the record it concerns. The mutation's own id is
    // offset by 600 to keep the two apart: record 3 gets mutation 603.
    state.replica.conflicts.insert_or_assign(uuid(record),
        SyncMutation { uuid(600 + record), kAccount, uuid(record), SyncValue::Kind::writingPreferences, 1,
            SyncMutation::Put { kNotes }, {} });
    return state;
}

// Agrees with what choosing record 1 from kTwoStyles yields: its revision 3, with record 2
// superseded at revision 4.
const SyncRemoteAdoption kChoice = writingChoice(1, 3, { { uuid(2), 4 } });

TEST(SyncWritingChoiceTest, TheRecordsToChooseFromAreTheActiveWritingRecords)
{
    // Records 2 and 3 have the right kind but are deleted or purged, and record 4 is active but no
    // writing record, so only 1 and 5 remain.
    const SyncDeviceState state = stateWith({ active(1, 2, kStyle), deleted(2, 3, kStyle),
        purged(3, 4, SyncValue::Kind::writingPreferences), active(4, 2, kA), active(5, 6, kNotes) });
    EXPECT_EQ(state.replicaRecords(),
        (sync::UuidMap<SyncRecord> { { uuid(1), active(1, 2, kStyle) }, { uuid(5), active(5, 6, kNotes) } }));
}

// An empty failure means that the call must succeed. A choice needs at least two writing records
// and takes at most 64; the chosen one is not superseded, so 64 leave 63. A pending writing put
// blocks the choice, while a conflict or an earlier adoption does so only if it was not passed in
// as reviewed. Reviewed conflicts are then dropped from the replica.
INSTANTIATE_TEST_SUITE_P(WritingAdoptions, DeviceStateTransitions,
    ::testing::Values(
        Row { "amongTwo", stateWith(kTwoStyles), [](SyncDeviceState& s) { choose(s, s.replicaRecords()); }, {},
            [](const SyncDeviceState& s) {
                const SyncRemoteAdoption& a = s.remoteAdoptions.at(uuid(1));
                EXPECT_EQ(a.kind, SyncValue::Kind::writingPreferences);
                EXPECT_EQ(a.remoteRevision, 3);
                EXPECT_EQ(a.supersededWritingRevisions, (sync::UuidMap<qint64> { { uuid(2), 4 } }));
                EXPECT_EQ(a.chosenWritingStyle, SyncValue::WritingStyle::message);
                // An optional in a condition tests for presence, so a permitsDeviceDownload stored
                // as false would fail here too.
                EXPECT_FALSE(a.permitsDeviceDownload || a.pausesLibraryAfterWritingChoice || a.writingPauseRevisions);
            } },
        Row { "anotherAccount", stateWith(kTwoStyles),
            [](SyncDeviceState& s) {
                s.adoptRemoteRecords(uuid(901), s.replicaRecords(), uuid(1), {}, {}, kFingerprint, s.consentID, {});
            },
            SyncFailure::wrongAccount },
        Row { "anEarlierConsent", stateWith(kTwoStyles),
            [](SyncDeviceState& s) { s.adoptRemoteRecords(kAccount, s.replicaRecords(), uuid(1), {}, {}, kFingerprint, uuid(3), {}); },
            SyncFailure::disabled },
        Row { "onlyOne", stateWith(styles(1)), [](SyncDeviceState& s) { choose(s, s.replicaRecords()); },
            SyncFailure::inconsistentRevision },
        Row { "among64", stateWith(styles(64)), [](SyncDeviceState& s) { choose(s, s.replicaRecords()); }, {},
            [](const SyncDeviceState& s) { EXPECT_EQ(s.remoteAdoptions.at(uuid(1)).supersededWritingRevisions->size(), 63u); } },
        Row { "among65", stateWith(styles(65)), [](SyncDeviceState& s) { choose(s, s.replicaRecords()); },
            SyncFailure::inconsistentRevision },
        Row { "aRecordAddedSinceTheReview", stateWith(styles(3)),
            [](SyncDeviceState& s) {
                auto reviewed = s.replicaRecords();
                // Record 3 stays in the state but is missing from the reviewed set, as if it had
                // arrived in between.
                reviewed.erase(uuid(3));
                choose(s, reviewed);
            },
            SyncFailure::inconsistentRevision },
        Row { "aChosenRecordNotReviewed", stateWith(kTwoStyles),
            [](SyncDeviceState& s) {
                s.adoptRemoteRecords(kAccount, s.replicaRecords(), uuid(7), {}, {}, kFingerprint, s.consentID, {});
            },
            SyncFailure::inconsistentRevision },
        Row { "anUpperCaseFingerprint", stateWith(kTwoStyles),
            [](SyncDeviceState& s) {
                // All 64 characters are hexadecimal digits, so it is the upper case that gets this
                // one refused.
                s.adoptRemoteRecords(kAccount, s.replicaRecords(), uuid(1), {}, {}, QString(64, u'C'), s.consentID, {});
            },
            SyncFailure::inconsistentRevision },
        Row { "dropsTheReviewedConflicts", withWritingConflict(withStyles(stateWith(kTwoStyles), { deleted(3, 2, kStyle) }), 3),
            [](SyncDeviceState& s) { choose(s, s.replicaRecords(), {}, s.replica.conflicts); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.replica.conflicts.empty()); } },
        Row { "aConflictAfterTheReview", withWritingConflict(withStyles(stateWith(kTwoStyles), { deleted(3, 2, kStyle) }), 3),
            [](SyncDeviceState& s) { choose(s, s.replicaRecords()); }, SyncFailure::conflictPending },
        Row { "aPendingWritingPut", pendingPut(stateWith(kTwoStyles), 1, 3, kNotes),
            [](SyncDeviceState& s) { choose(s, s.replicaRecords()); }, SyncFailure::conflictPending },
        Row { "anAdoptionNotReviewed", adopting(stateWith(kTwoStyles), kChoice),
            [](SyncDeviceState& s) { choose(s, s.replicaRecords()); }, SyncFailure::conflictPending },
        Row { "replacesTheReviewedChoice", adopting(stateWith(kTwoStyles), kChoice),
            [](SyncDeviceState& s) { choose(s, s.replicaRecords(), kChoice); }, {},
            [](const SyncDeviceState& s) {
                EXPECT_EQ(s.remoteAdoptions.size(), 1u);
                // The adoption keeps its place under record 1 but gets a new id, by which a later
                // call can tell that the reviewed one was replaced.
                EXPECT_NE(s.remoteAdoptions.at(uuid(1)).id, kChoice.id);
            } },
        Row { "sixAmid60Deletions", withStyles(manyDeletions(60, 0), styles(6, 101)),
            [](SyncDeviceState& s) {
                // One of the six is chosen and five are superseded, which is too many beside 60
                // deletions.
                s.adoptRemoteRecords(kAccount, s.replicaRecords(), uuid(101), {}, {}, kFingerprint, s.consentID, {});
            },
            SyncFailure::conflictPending },
        Row { "fiveAmid60Deletions", withStyles(manyDeletions(60, 0), styles(5, 101)),
            [](SyncDeviceState& s) {
                s.adoptRemoteRecords(kAccount, s.replicaRecords(), uuid(101), {}, {}, kFingerprint, s.consentID, {});
            },
            {},
            [](const SyncDeviceState& s) {
                // Four superseded records beside 60 deletions still fit, one fewer than in the
                // refused row before.
                EXPECT_EQ(s.remoteAdoptions.at(uuid(101)).supersededWritingRevisions->size(), 4u);
                EXPECT_EQ(s.remoteAdoptions.at(uuid(101)).chosenWritingStyle, std::nullopt);
            } },
        Row { "noRoomBesides64Adoptions", withStyles(manyAdoptions(64), styles(2, 101)),
            [](SyncDeviceState& s) {
                // The state already holds 64 adoptions, so even a choice between two records is
                // refused.
                s.adoptRemoteRecords(kAccount, s.replicaRecords(), uuid(101), {}, {}, kFingerprint, s.consentID, {});
            },
            SyncFailure::conflictPending }));

INSTANTIATE_TEST_SUITE_P(WritingPauses, DeviceStateTransitions,
    ::testing::Values(
        Row { "pausesTheChoice", adopting(withStyles(stateWith(kTwoStyles), { deleted(3, 5, kStyle) }), kChoice),
            [](SyncDeviceState& s) {
                // writingRecords also hands over the deleted record 3, whose revision the pause
                // must note; replicaRecords() would leave it out.
                s.applyWritingChoice(
                    kAccount, kChoice, writingRecords(s), kFingerprint, SyncValue::WritingStyle::social, s.consentID);
            },
            {},
            [](const SyncDeviceState& s) {
                // ASSERT_EQ returns from the lambda on a mismatch, so the lookup below is not
                // reached with an empty map.
                ASSERT_EQ(s.remoteAdoptions.size(), 1u);
                const SyncRemoteAdoption& a = s.remoteAdoptions.at(uuid(1));
                EXPECT_NE(a.id, kChoice.id);
                EXPECT_EQ(a.pausesLibraryAfterWritingChoice, true);
                EXPECT_EQ(a.chosenWritingStyle, SyncValue::WritingStyle::social);
                EXPECT_EQ(a.supersededWritingRevisions, kChoice.supersededWritingRevisions);
                // The pause covers more than the two records of the choice: the chosen one at the
                // adoption's revision, the superseded one at 4 and the deleted one at 5.
                EXPECT_EQ(a.writingPauseRevisions,
                    (sync::UuidMap<qint64> { { uuid(1), a.remoteRevision }, { uuid(2), 4 }, { uuid(3), 5 } }));
            } },
        Row { "anotherAccount", adopting(stateWith(kTwoStyles), kChoice),
            [](SyncDeviceState& s) {
                s.applyWritingChoice(
                    uuid(901), kChoice, writingRecords(s), kFingerprint, SyncValue::WritingStyle::social, s.consentID);
            },
            SyncFailure::wrongAccount },
        Row { "anEarlierConsent", adopting(stateWith(kTwoStyles), kChoice),
            [](SyncDeviceState& s) {
                s.applyWritingChoice(
                    kAccount, kChoice, writingRecords(s), kFingerprint, SyncValue::WritingStyle::social, uuid(3));
            },
            SyncFailure::disabled },
        Row { "anAdoptionThatIsNoChoice",
            adopting(stateWith(kTwoStyles), adoption(1, 3, SyncValue::Kind::writingPreferences)),
            [](SyncDeviceState& s) {
                // The stored adoption is handed back unchanged, so it is refused for not being a
                // choice, not for being out of date.
                s.applyWritingChoice(kAccount, s.remoteAdoptions.at(uuid(1)), writingRecords(s), kFingerprint,
                    SyncValue::WritingStyle::social, s.consentID);
            },
            SyncFailure::inconsistentRevision },
        Row { "aChoiceReplacedSinceTheReview", adopting(stateWith(kTwoStyles), kChoice),
            [](SyncDeviceState& s) {
                // Only the id differs, so comparing the contents of the choice would not be enough
                // to notice the replacement.
                auto reviewed = kChoice;
                reviewed.id = uuid(3);
                s.applyWritingChoice(
                    kAccount, reviewed, writingRecords(s), kFingerprint, SyncValue::WritingStyle::social, s.consentID);
            },
            SyncFailure::inconsistentRevision },
        Row { "recordsChangedSinceTheReview", adopting(stateWith(kTwoStyles), kChoice),
            [](SyncDeviceState& s) {
                auto reviewed = writingRecords(s);
                // The state has record 2 at revision 4; the reviewed copy at 3 stands for one read
                // before the last change.
                reviewed.at(uuid(2)).revision = 3;
                s.applyWritingChoice(
                    kAccount, kChoice, reviewed, kFingerprint, SyncValue::WritingStyle::social, s.consentID);
            },
            SyncFailure::inconsistentRevision }));

} // namespace
