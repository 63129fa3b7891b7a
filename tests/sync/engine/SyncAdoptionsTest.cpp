/*
 * Tests how a device state reviews a record, adopts its remote version, settles a conflict and
 * completes a local change. Each row starts from a prepared state and runs one operation, which
 * usually takes a review built from that same state at that moment. Failing rows name the expected
 * failure, and many succeeding rows inspect what was left in the replica, the adoptions and the
 * deletions. The order under test is review, then adoption, then recordLocalChange, which uses up
 * the stored adoption.
 */
#include "DeviceStateFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The review of a record exactly as the state holds it now.
SyncRecordReview currentReview(const SyncDeviceState& s, int record)
{
    // The record must be held, since it is looked up with at; a conflict or an adoption is
    // optional and stays empty when the state has none. Pending puts and privacy deletions are not
    // part of a review, so the state has to check for those itself.
    const QUuid id = uuid(record);
    const auto conflict = s.replica.conflicts.find(id);
    const auto adopted = s.remoteAdoptions.find(id);
    return { s.accountID(), s.replica.records.at(id),
        conflict == s.replica.conflicts.end() ? std::nullopt : std::optional(conflict->second),
        adopted == s.remoteAdoptions.end() ? std::nullopt : std::optional(adopted->second), s.consentID };
}

// Checks a review of record 1 that `edit` made differ from the state.
std::function<void(SyncDeviceState&)> checkEdited(std::function<void(SyncRecordReview&)> edit)
{
    // The review is taken when the row runs, so it carries that state's own consent. Everything
    // but the edited field still matches, which ties the expected failure to that one edit.
    return [edit](SyncDeviceState& s) {
        SyncRecordReview review = currentReview(s, 1);
        edit(review);
        s.requireReviewCurrent(review);
    };
}

SyncRemoteAdoption adopt(SyncDeviceState& s, int record, bool download = false)
{
    return s.recordRemoteAdoption(currentReview(s, record), kFingerprint, download);
}

SyncDeviceState withRecords(SyncDeviceState state, std::vector<SyncRecord> records)
{
    // Adds to the records already held, replacing one with the same id. This is how a state with
    // 64 adoptions gains a record 65 that is not adopted yet.
    for (SyncRecord& record : records)
        state.replica.records.insert_or_assign(record.id, std::move(record));
    return state;
}

SyncDeviceState choiceAmid(int outstanding)
{
    // Numbered from 101 to stay clear of the deletions, which use 1 up to the outstanding count.
    // Record 101 is the chosen one at revision 3, and the other three are superseded at revision
    // 4. The deletions have no receipts.
    const std::vector<SyncRecord> styles { active(101, 3, kStyle), active(102, 4, kStyle), active(103, 4, kStyle),
        active(104, 4, kStyle) };
    return adopting(withRecords(manyDeletions(outstanding, 0), styles),
        writingChoice(101, 3, { { uuid(102), 4 }, { uuid(103), 4 }, { uuid(104), 4 } }));
}

// Has to equal the adoption stored by choiceAmid, because recordLocalChange refuses one that
// differs from what the state holds.
const SyncRemoteAdoption kChoice = writingChoice(101, 3, { { uuid(102), 4 }, { uuid(103), 4 }, { uuid(104), 4 } });
// Chooses record 1 of kTwoStyles over record 2, with revisions 3 and 4 matching that list, and
// asks for the library to be paused afterwards.
const SyncRemoteAdoption kPause = pausing(writingChoice(1, 3, { { uuid(2), 4 } }), true);
// One more than the 64 adoptions a state may hold; the last entry, record 65, is the one that goes
// over.
const std::vector<SyncRecord> kLibraryRecords = vocabularies(65);

// A review must agree with the state on account, consent, record, conflict and adoption. A record
// at revision 0 is expected to give invalidRevision rather than inconsistentRevision, so its own
// check comes before the comparison. Agreement alone is not enough: a pending put, a requested
// deletion or a writing choice on another record still blocks an exact review with
// conflictPending.
INSTANTIATE_TEST_SUITE_P(ReviewChecks, DeviceStateTransitions,
    ::testing::Values(Row { "currentReview", stateWith({ active(1, 2, kA) }),
                          [](SyncDeviceState& s) { s.requireReviewCurrent(currentReview(s, 1)); }, {} },
        Row { "anotherAccount", stateWith({ active(1, 2, kA) }),
            checkEdited([](SyncRecordReview& review) { review.accountID = uuid(901); }), SyncFailure::wrongAccount },
        Row { "anEarlierConsent", stateWith({ active(1, 2, kA) }),
            checkEdited([](SyncRecordReview& review) { review.consentID = uuid(902); }), SyncFailure::disabled },
        Row { "aScopeSwitchedOff", stateWith({ active(1, 2, kA) }, { SyncScope::history }),
            [](SyncDeviceState& s) { s.requireReviewCurrent(currentReview(s, 1)); }, SyncFailure::disabled },
        Row { "aWritingRecordDuringAChoice", adopting(stateWith(kTwoStyles), writingChoice(1, 3, { { uuid(2), 4 } })),
            [](SyncDeviceState& s) { s.requireReviewCurrent(currentReview(s, 2)); }, SyncFailure::conflictPending },
        Row { "aReviewedRecordFailingItsCheck", stateWith({ active(1, 2, kA) }),
            checkEdited([](SyncRecordReview& review) { review.record.revision = 0; }), SyncFailure::invalidRevision },
        Row { "aNewerRevisionArrivedSince", stateWith({ active(1, 3, kA) }),
            checkEdited([](SyncRecordReview& review) { review.record = active(1, 2, kA); }),
            SyncFailure::inconsistentRevision },
        Row { "aRecordNoLongerHeld", stateWith({ active(1, 3, kA) }),
            checkEdited([](SyncRecordReview& review) { review.record = active(2, 3, kA); }),
            SyncFailure::inconsistentRevision },
        Row { "theConflictChanged", vocabularyConflict(),
            checkEdited([](SyncRecordReview& review) { review.conflict->action = SyncMutation::Put { kA }; }),
            SyncFailure::inconsistentRevision },
        Row { "anAdoptionAddedMeanwhile", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            checkEdited([](SyncRecordReview& review) { review.adoption.reset(); }), SyncFailure::inconsistentRevision },
        Row { "aLocalChangeStagedSince", pendingPut(stateWith({ active(1, 2, kA) }), 1, 2, kB),
            [](SyncDeviceState& s) { s.requireReviewCurrent(currentReview(s, 1)); }, SyncFailure::conflictPending },
        Row { "aDeletionRequested", deleting(stateWith({ active(1, 2, kA) }), deletion(1, 2)),
            [](SyncDeviceState& s) { s.requireReviewCurrent(currentReview(s, 1)); }, SyncFailure::conflictPending }));

// Adopting needs a record that is not purged, a well-formed fingerprint and room among the 64
// adoptions. A deleted record can be adopted, but not for download. At the limit, a new record is
// refused while one already adopted may be adopted again.
INSTANTIATE_TEST_SUITE_P(RemoteAdoptions, DeviceStateTransitions,
    ::testing::Values(
        Row { "anActiveRecordForDownload", vocabularyConflict(), [](SyncDeviceState& s) { adopt(s, 1, true); }, {},
            [](const SyncDeviceState& s) {
                const SyncRemoteAdoption& a = s.remoteAdoptions.at(uuid(1));
                EXPECT_EQ(a.permitsDeviceDownload, true);
                // Comes from the record at revision 5, not from the conflicting put, whose base
                // was 4.
                EXPECT_EQ(a.remoteRevision, 5);
                EXPECT_EQ(a.nativeFingerprint, kFingerprint);
                // Adopting the remote version also settles the conflict, so the local put of kB is
                // gone.
                EXPECT_TRUE(s.replica.conflicts.empty());
            } },
        Row { "aDeletedRecord", stateWith({ deleted(1, 3, kA) }), [](SyncDeviceState& s) { adopt(s, 1); }, {},
            [](const SyncDeviceState& s) {
                // Empty rather than false: with a deleted record there is nothing to download, so
                // the question is left unanswered.
                EXPECT_EQ(s.remoteAdoptions.at(uuid(1)).permitsDeviceDownload, std::nullopt);
            } },
        Row { "aDeletedRecordForDownload", stateWith({ deleted(1, 3, kA) }),
            [](SyncDeviceState& s) { adopt(s, 1, true); }, SyncFailure::deleted },
        Row { "aPurgedRecord", stateWith({ purged(1, 3) }), [](SyncDeviceState& s) { adopt(s, 1); },
            SyncFailure::deleted },
        Row { "anUpperCaseFingerprint", stateWith({ active(1, 2, kA) }),
            [](SyncDeviceState& s) { s.recordRemoteAdoption(currentReview(s, 1), QString(63, u'c') + u'C', false); },
            SyncFailure::invalidRecord },
        Row { "aShortFingerprint", stateWith({ active(1, 2, kA) }),
            [](SyncDeviceState& s) { s.recordRemoteAdoption(currentReview(s, 1), QString(63, u'c'), false); },
            SyncFailure::invalidRecord },
        Row { "a65thRecord", withRecords(manyAdoptions(64), { kLibraryRecords.back() }),
            [](SyncDeviceState& s) { adopt(s, 65); }, SyncFailure::invalidRecord },
        Row { "oneOfThe64Again", withRecords(manyAdoptions(64), { kLibraryRecords.back() }),
            [](SyncDeviceState& s) { adopt(s, 64); }, {},
            [](const SyncDeviceState& s) {
                // The entry is replaced under its record id, so the count does not grow.
                EXPECT_EQ(s.remoteAdoptions.size(), 64u);
                // The prepared adoption has id 764. A different id shows that a new adoption took
                // its place and the old one was not simply kept.
                EXPECT_NE(s.remoteAdoptions.at(uuid(64)).id, adoption(64, 2).id);
            } }));

// Keeping the local side stages a new mutation on the reviewed revision, so the stale base of 4
// becomes 5. No conflict has to exist: several rows start without one. The value must be of the
// record's kind, a deleted record is refused, and the emoji record cannot be settled this way.
INSTANTIATE_TEST_SUITE_P(ConflictReviews, DeviceStateTransitions,
    ::testing::Values(
        Row { "keepsTheLocalWord", vocabularyConflict(),
            [](SyncDeviceState& s) { EXPECT_EQ(s.applyConflictReview(currentReview(s, 1), kB).baseRevision, 5); }, {},
            [](const SyncDeviceState& s) {
                // The conflict must be gone once the new put is pending, or the record would be in
                // both places.
                EXPECT_TRUE(s.replica.conflicts.empty());
                EXPECT_EQ(*s.replica.pending.at(uuid(1)).putValue(), kB);
            } },
        Row { "keepsTheLocalDictation", stateWith({ active(1, 3, dictation("cloud")) }),
            [](SyncDeviceState& s) {
                EXPECT_TRUE(s.applyConflictReview(currentReview(s, 1), dictation("mine")).isPut());
            },
            {},
            [](const SyncDeviceState& s) {
                // Keeping a dictation must also enrol its id in the history, besides staging the
                // put.
                EXPECT_TRUE(s.history.enrolled.contains(uuid(1)));
                EXPECT_EQ(*s.replica.pending.at(uuid(1)).putValue(), dictation("mine"));
            } },
        Row { "dropsTheAdoption", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            [](SyncDeviceState& s) { s.applyConflictReview(currentReview(s, 1), kB); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.remoteAdoptions.empty()); } },
        Row { "aSnippetForAWord", stateWith({ active(1, 2, kA) }),
            [](SyncDeviceState& s) {
                s.applyConflictReview(currentReview(s, 1), SyncValue(SyncValue::Snippet { "p", "t" }));
            },
            SyncFailure::invalidRecord },
        Row { "aDeletedRecord", stateWith({ deleted(1, 2, kA) }),
            [](SyncDeviceState& s) { s.applyConflictReview(currentReview(s, 1), kB); }, SyncFailure::deleted },
        Row { "theEmojiRecord", stateWith({ active(1, 2, emoji({ "x" })) }),
            [](SyncDeviceState& s) { s.applyConflictReview(currentReview(s, 1), emoji({ "y" })); },
            SyncFailure::invalidAction },
        Row { "keepsTheLocalRemoval", vocabularyConflict(),
            [](SyncDeviceState& s) { EXPECT_EQ(s.applyConflictRemoval(currentReview(s, 1)).baseRevision, 5); }, {},
            [](const SyncDeviceState& s) {
                EXPECT_TRUE(s.replica.conflicts.empty());
                // Removal is staged as a Delete for the server, not done by just dropping the
                // local put.
                EXPECT_TRUE(std::holds_alternative<SyncMutation::Delete>(s.replica.pending.at(uuid(1)).action));
            } },
        Row { "removalDropsTheAdoption", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            [](SyncDeviceState& s) { s.applyConflictRemoval(currentReview(s, 1)); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.remoteAdoptions.empty()); } },
        Row { "aRemovalOfADeletedRecord", stateWith({ deleted(1, 2, kA) }),
            [](SyncDeviceState& s) { s.applyConflictRemoval(currentReview(s, 1)); }, SyncFailure::deleted }));

// recordLocalChange accepts an adoption only if the state still holds an equal one, the consent is
// current and the scope of its kind is enabled. Completing the same adoption a second time
// therefore fails with invalidAction.
INSTANTIATE_TEST_SUITE_P(LocalChanges, DeviceStateTransitions,
    ::testing::Values(Row { "completesAnAdoption", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
                          [](SyncDeviceState& s) { s.recordLocalChange(adoption(1, 2), s.consentID); }, {},
                          [](const SyncDeviceState& s) {
                              EXPECT_TRUE(s.remoteAdoptions.empty());
                              // A plain adoption takes over what the server already has, so there
                              // is nothing to send back.
                              EXPECT_TRUE(s.replica.pending.empty());
                          } },
        Row { "anAdoptionCompletedAlready", stateWith({ active(1, 2, kA) }),
            [](SyncDeviceState& s) { s.recordLocalChange(adoption(1, 2), s.consentID); }, SyncFailure::invalidAction },
        Row { "anAdoptionOfAnotherFingerprint", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            [](SyncDeviceState& s) {
                // Id 701, the record and the revision all match; only the fingerprint differs, so
                // a matching id is not enough.
                s.recordLocalChange(withFingerprint(adoption(1, 2), QString(64, u'd')), s.consentID);
            },
            SyncFailure::invalidAction },
        Row { "anAdoptionOfAnotherRevision", adopting(stateWith({ active(1, 3, kA) }), adoption(1, 3)),
            [](SyncDeviceState& s) { s.recordLocalChange(adoption(1, 2), s.consentID); }, SyncFailure::invalidAction },
        Row { "anEarlierConsent", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            [](SyncDeviceState& s) { s.recordLocalChange(adoption(1, 2), uuid(902)); }, SyncFailure::disabled },
        Row { "aDictationWithHistoryOff",
            adopting(stateWith({ active(1, 2, dictation("x")) }, { SyncScope::library }),
                adoption(1, 2, SyncValue::Kind::dictation)),
            [](SyncDeviceState& s) { s.recordLocalChange(adoption(1, 2, SyncValue::Kind::dictation), s.consentID); },
            SyncFailure::disabled },
        Row { "aPauseTurnsLibraryOff", adopting(stateWith(kTwoStyles), kPause),
            [](SyncDeviceState& s) {
                // Saved first because the call below replaces the consent.
                const QUuid before = s.consentID;
                s.recordLocalChange(kPause, before);
                EXPECT_NE(s.consentID, before);
                // Work that still carries the earlier consent must be turned away once the library
                // is off.
                EXPECT_EQ(syncFailureOf([&] { s.pendingMutations(before); }), SyncFailure::disabled);
            },
            {},
            [](const SyncDeviceState& s) {
                EXPECT_FALSE(s.enabledScopes.contains(SyncScope::library));
                // Unlike the choice without a pause, this one stages no put for record 1 and no
                // deletion for the superseded record 2.
                EXPECT_TRUE(s.remoteAdoptions.empty() && s.privacyDeletions.empty() && s.replica.pending.empty());
            } },
        Row { "aChoiceAmid61Deletions", choiceAmid(61),
            [](SyncDeviceState& s) { s.recordLocalChange(kChoice, s.consentID); }, {},
            [](const SyncDeviceState& s) {
                // The 61 deletions already there plus the three superseded records come to exactly
                // 64, which is still accepted. Starting from 62 would make 65, and the next row
                // expects that to fail with conflictPending.
                EXPECT_EQ(s.privacyDeletions.size(), 64u);
                // Each deletion takes its base from the superseded revisions in the adoption,
                // which are all 4.
                for (int superseded : { 102, 103, 104 })
                    EXPECT_EQ(s.privacyDeletions.at(uuid(superseded)).baseRevision, 4);
                // The chosen record is not deleted but written again with the chosen style: notes
                // replaces email, based on the adopted revision 3.
                const SyncMutation& put = s.replica.pending.at(uuid(101));
                EXPECT_EQ(*put.putValue(), SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::notes }));
                EXPECT_EQ(put.baseRevision, 3);
                EXPECT_TRUE(s.remoteAdoptions.empty());
            } },
        Row { "aChoiceAmid62Deletions", choiceAmid(62),
            [](SyncDeviceState& s) { s.recordLocalChange(kChoice, s.consentID); }, SyncFailure::conflictPending }));

} // namespace
