/*
 * Checks the rules that SyncDeviceState keeps, by tables of states and operations. Small builders
 * write records, adoptions, deletions and pending changes straight into a state, past the staging
 * methods, so that refused states can be made too. One table compares the result of validate and
 * the JSON round trip; the other runs an operation on a valid state and expects either a valid new
 * state or a named failure that changes nothing. Separate tests cover missing JSON keys, the
 * choice and order of sendable mutations, and the consent that guards each scope.
 */
#include "SyncFixtures.h"

#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"
#include "sync/engine/SyncStateEnvelope.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The number ranges keep ids apart: records count from 1, pending mutations from 500, conflicts
// use 601, adoptions count from 700, deletions from 800, and the account is 900.
const QUuid kAccount = uuid(900);
const SyncValue kA = vocabulary("a");
const SyncValue kB = vocabulary("b");
const SyncValue kStyle = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email });
// 64 lower-case characters, the form validate accepts. The fingerprint rows each depart from it in
// one way: an upper-case letter, a length of 63 or a length of 65.
const QString kFingerprint = QString(64, QLatin1Char('c'));

// Gives a state holding `records` as they are, with no check, so a row can start from a record
// that validate refuses, such as one at revision 0. Of two records with the same id the later one
// stays.
SyncDeviceState stateWith(std::vector<SyncRecord> records,
    std::set<SyncScope> scopes = { SyncScope::library, SyncScope::history, SyncScope::preferences })
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    for (SyncRecord& record : records)
        state.replica.records.insert_or_assign(record.id, std::move(record));
    // Set directly and not through setScope, which would also renew consentID.
    state.enabledScopes = std::move(scopes);
    return state;
}

// An adoption of record `record` as seen at `revision`. It validates only if the state holds that
// record at no lower revision, so the tests pair it with a record made by `active`. The optional
// parts stay empty until writingChoice, pausing or styleOnly fills them.
SyncRemoteAdoption adoption(int record, qint64 revision, SyncValue::Kind kind = SyncValue::Kind::vocabulary)
{
    return SyncRemoteAdoption { uuid(700 + record), uuid(record), kind, revision, kFingerprint, {}, {}, {}, {}, {} };
}

// Takes the state by value and gives it back, so calls can be nested to add several adoptions. One
// for the same record would replace the earlier one.
SyncDeviceState adopting(SyncDeviceState state, SyncRemoteAdoption a)
{
    state.remoteAdoptions.insert_or_assign(a.recordID, std::move(a));
    return state;
}

// Without a receipt the deletion still waits for its answer; with one it counts as answered, which
// matters for the limit that manyDeletions tests.
SyncPrivacyDeletion deletion(int record, qint64 base, std::optional<SyncPrivacyReceipt> receipt = {})
{
    return SyncPrivacyDeletion { uuid(800 + record), uuid(record), SyncValue::Kind::vocabulary, base, receipt };
}

SyncDeviceState deleting(SyncDeviceState state, SyncPrivacyDeletion d)
{
    state.privacyDeletions.insert_or_assign(d.recordID, std::move(d));
    return state;
}

// Puts the change into the pending map without stageLibraryPut or stageNewDictation, so neither
// scope nor adoption is checked and no dictation is enrolled. The rows on unenrolled dictations
// need exactly that.
SyncDeviceState pendingPut(SyncDeviceState state, int record, qint64 base, const SyncValue& value)
{
    state.replica.pending.insert_or_assign(uuid(record),
        SyncMutation {
            uuid(500 + record), kAccount, uuid(record), value.kind(), base, SyncMutation::Put { value }, {} });
    return state;
}

// Records 1 to `count`, all at revision 2, to match the revision that manyAdoptions and
// manyDeletions give their entries. That leaves the number of entries as the only thing that can
// break a rule.
std::vector<SyncRecord> vocabularies(int count)
{
    std::vector<SyncRecord> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(active(i, 2, kA));
    return out;
}

// Used on both sides of the limit: 64 adoptions validate, 65 are a corrupt snapshot.
SyncDeviceState manyAdoptions(int count)
{
    SyncDeviceState state = stateWith(vocabularies(count));
    for (int i = 1; i <= count; ++i)
        state = adopting(state, adoption(i, 2));
    return state;
}

// Deletions of records 1 to `count`, the first `answered` of them with a receipt. Only those
// without one count against the limit: 65 with none answered are refused, while 65 with one
// answered leave 64 and pass.
SyncDeviceState manyDeletions(int count, int answered)
{
    SyncDeviceState state = stateWith(vocabularies(count));
    for (int i = 1; i <= count; ++i) {
        std::optional<SyncPrivacyReceipt> receipt;
        // The receipt carries no revision, so the rule that a receipt's revision lies above the
        // base does not come into play.
        if (i <= answered)
            receipt = SyncPrivacyReceipt { kAccount, uuid(i), SyncPrivacyReceipt::Status::notFound, {}, {} };
        state = deleting(state, deletion(i, 2, receipt));
    }
    return state;
}

SyncRemoteAdoption withFingerprint(SyncRemoteAdoption a, QString fingerprint)
{
    a.nativeFingerprint = std::move(fingerprint);
    return a;
}

// An adoption that settles which writing preferences hold: the chosen style, and the revision of
// each record it replaces. For kTwoStyles, record 1 at revision 3 supersedes { record 2, revision
// 4 }.
SyncRemoteAdoption writingChoice(int record, qint64 revision, sync::UuidMap<qint64> superseded)
{
    SyncRemoteAdoption a = adoption(record, revision, SyncValue::Kind::writingPreferences);
    a.supersededWritingRevisions = std::move(superseded);
    a.chosenWritingStyle = SyncValue::WritingStyle::notes;
    return a;
}

// Fills writingPauseRevisions with the adopted record's own revision whatever `pause` is, so
// pauseFalse and pauseTrue differ in the flag alone. True validates and false is refused.
SyncRemoteAdoption pausing(SyncRemoteAdoption a, std::optional<bool> pause)
{
    a.pausesLibraryAfterWritingChoice = pause;
    a.writingPauseRevisions = sync::UuidMap<qint64> { { a.recordID, a.remoteRevision } };
    return a;
}

// Leaves the superseded revisions empty, which validate refuses beside a chosen style.
SyncRemoteAdoption styleOnly(SyncRemoteAdoption a)
{
    a.chosenWritingStyle = SyncValue::WritingStyle::light;
    return a;
}

// The revision is compared with the deletion's base: for base 2, a receipt at 2 is refused and one
// at 3 is accepted.
SyncPrivacyReceipt conflictAt(int record, qint64 revision)
{
    return SyncPrivacyReceipt { kAccount, uuid(record), SyncPrivacyReceipt::Status::conflict, revision, {} };
}

// The revisions differ so that each is tied to its record: a choice for record 1 names revision 3
// and supersedes record 2 at revision 4.
const std::vector<SyncRecord> kTwoStyles = { active(1, 3, kStyle), active(2, 4, kStyle) };

// A state and the failure validate must report for it, where an empty `failure` means that the
// state is valid.
struct ValidateRow {
    const char* name;
    SyncDeviceState state;
    std::optional<SyncFailure> failure;
};

class DeviceStateValidate : public ::testing::TestWithParam<ValidateRow> { };

TEST_P(DeviceStateValidate, ReportsTheFirstBrokenRule)
{
    EXPECT_EQ(syncFailureOf([&] { GetParam().state.validate(); }), GetParam().failure);
    // Holds for the refused states as well, so fromJson must read a state back without applying
    // the rules of validate.
    EXPECT_EQ(SyncDeviceState::fromJson(JsonValue(GetParam().state.toJson())), GetParam().state);
    EXPECT_EQ(SyncStateEnvelope::encode(GetParam().state), treeEncoding(GetParam().state));
}

// Many rows come in pairs around one rule. A dictation put with base 0 and no held record must be
// enrolled, while an edit with base 3 of a held record need not be. A writing choice must
// supersede at least one record and never its own, and allows no second writing adoption and no
// pending writing put beside it, even for record 3, which it does not name.
INSTANTIATE_TEST_SUITE_P(Rules, DeviceStateValidate,
    ::testing::Values(ValidateRow { "fresh", SyncDeviceState::init(kAccount), std::nullopt },
        ValidateRow { "replicasOwnFailure", stateWith({ active(1, 0, kA) }), SyncFailure::invalidRevision },
        ValidateRow { "adoptions64", manyAdoptions(64), std::nullopt },
        ValidateRow { "adoptions65", manyAdoptions(65), SyncFailure::corruptSnapshot },
        ValidateRow { "outstandingDeletions65", manyDeletions(65, 0), SyncFailure::corruptSnapshot },
        ValidateRow { "deletions65OneAnswered", manyDeletions(65, 1), std::nullopt },
        ValidateRow { "fingerprintUpperCase",
            adopting(stateWith({ active(1, 2, kA) }), withFingerprint(adoption(1, 2), QString(63, 'a') + "A")),
            SyncFailure::corruptSnapshot },
        ValidateRow { "fingerprint63", adopting(stateWith({ active(1, 2, kA) }), withFingerprint(adoption(1, 2), QString(63, 'a'))),
            SyncFailure::corruptSnapshot },
        ValidateRow { "fingerprint65", adopting(stateWith({ active(1, 2, kA) }), withFingerprint(adoption(1, 2), QString(65, 'a'))),
            SyncFailure::corruptSnapshot },
        ValidateRow { "adoptionOfUnheldRecord", adopting(stateWith({}), adoption(1, 2)), SyncFailure::corruptSnapshot },
        ValidateRow { "adoptionAheadOfRecord", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 3)),
            SyncFailure::corruptSnapshot },
        ValidateRow { "adoptionAtTheRecordsRevision", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            std::nullopt },
        ValidateRow { "adoptionWithPendingChange",
            adopting(pendingPut(stateWith({ active(1, 2, kA) }), 1, 2, kB), adoption(1, 2)),
            SyncFailure::corruptSnapshot },
        ValidateRow { "pauseFalse",
            adopting(stateWith(kTwoStyles), pausing(writingChoice(1, 3, { { uuid(2), 4 } }), false)),
            SyncFailure::corruptSnapshot },
        ValidateRow { "pauseTrue",
            adopting(stateWith(kTwoStyles), pausing(writingChoice(1, 3, { { uuid(2), 4 } }), true)), std::nullopt },
        ValidateRow { "styleWithoutSuperseded",
            adopting(stateWith(kTwoStyles), styleOnly(adoption(1, 3, SyncValue::Kind::writingPreferences))),
            SyncFailure::corruptSnapshot },
        ValidateRow { "supersededWithoutStyle",
            [] {
                SyncRemoteAdoption a = writingChoice(1, 3, { { uuid(2), 4 } });
                // Superseded revisions may stand without a chosen style, although a style may not
                // stand without them.
                a.chosenWritingStyle.reset();
                return adopting(stateWith(kTwoStyles), a);
            }(),
            std::nullopt },
        ValidateRow { "choiceWithSecondWritingAdoption",
            adopting(adopting(stateWith(kTwoStyles), writingChoice(1, 3, { { uuid(2), 4 } })),
                adoption(2, 4, SyncValue::Kind::writingPreferences)),
            SyncFailure::corruptSnapshot },
        ValidateRow { "choiceWithPendingWritingPut",
            pendingPut(adopting(stateWith({ active(1, 3, kStyle), active(2, 4, kStyle), active(3, 1, kStyle) }),
                           writingChoice(1, 3, { { uuid(2), 4 } })),
                3, 1, kStyle),
            SyncFailure::corruptSnapshot },
        ValidateRow { "choiceSupersedingItself",
            adopting(stateWith(kTwoStyles), writingChoice(1, 3, { { uuid(1), 3 } })), SyncFailure::corruptSnapshot },
        ValidateRow { "choiceSupersedingNone", adopting(stateWith(kTwoStyles), writingChoice(1, 3, {})),
            SyncFailure::corruptSnapshot },
        ValidateRow { "receiptAtTheBaseRevision",
            deleting(stateWith({ active(1, 2, kA) }), deletion(1, 2, conflictAt(1, 2))), SyncFailure::corruptSnapshot },
        ValidateRow { "receiptOneAbove", deleting(stateWith({ active(1, 2, kA) }), deletion(1, 2, conflictAt(1, 3))),
            std::nullopt },
        ValidateRow { "receiptWithoutRevision",
            deleting(stateWith({ active(1, 2, kA) }),
                deletion(1, 2, SyncPrivacyReceipt { kAccount, uuid(1), SyncPrivacyReceipt::Status::notFound, {}, {} })),
            std::nullopt },
        ValidateRow { "receiptOfAnotherAccount",
            deleting(stateWith({ active(1, 2, kA) }),
                deletion(1, 2, SyncPrivacyReceipt { uuid(1), uuid(1), SyncPrivacyReceipt::Status::notFound, {}, {} })),
            SyncFailure::corruptSnapshot },
        ValidateRow { "deletionOfAdoptedRecord",
            deleting(adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)), deletion(1, 2)),
            SyncFailure::corruptSnapshot },
        ValidateRow { "newDictationNotEnrolled", pendingPut(stateWith({}), 1, 0, dictation("x")),
            SyncFailure::corruptSnapshot },
        ValidateRow { "editedDictationNotEnrolled",
            pendingPut(stateWith({ active(1, 3, dictation("x")) }), 1, 3, dictation("y")), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// An absent map and a null one both read as empty, and the result still equals the state they came
// from because its own maps were empty.
TEST(SyncDeviceStateJsonTest, OptionalMapsReadEmptyAndRequiredKeysFail)
{
    const SyncDeviceState state = stateWith({ active(1, 2, kA) });
    Json encoded = state.toJson();
    // Pins the number of top-level keys, so a key added to or dropped from the JSON fails here and
    // has to be a deliberate change.
    EXPECT_EQ(encoded.size(), 6u);
    encoded.erase("privacyDeletions");
    encoded["remoteAdoptions"] = nullptr;
    const SyncDeviceState decoded = SyncDeviceState::fromJson(JsonValue(encoded));
    EXPECT_EQ(decoded, state);
    EXPECT_NO_THROW(decoded.validate());
    // Unlike the two maps, the consent has no default: without its key, decoding throws.
    encoded.erase("consentID");
    EXPECT_THROW(SyncDeviceState::fromJson(JsonValue(encoded)), JsonDecodingError);
}

// One transition: `operation` runs on a copy of `before` and must throw `failure`, or nothing when
// that is empty. `check` looks closer at the new state and is called only after success.
struct Row {
    const char* name;
    SyncDeviceState before;
    std::function<void(SyncDeviceState&)> operation;
    std::optional<SyncFailure> failure;
    std::function<void(const SyncDeviceState&)> check = {};
};

class DeviceStateTransitions : public ::testing::TestWithParam<Row> { };

TEST_P(DeviceStateTransitions, GiveTheirStateOrFailLeavingItUnchanged)
{
    const Row& row = GetParam();
    // A broken starting state would make the later checks meaningless, so the test stops here.
    ASSERT_NO_THROW(row.before.validate());
    SyncDeviceState state = row.before;
    EXPECT_EQ(syncFailureOf([&] { row.operation(state); }), row.failure);
    if (row.failure) {
        // The whole state is compared, so an operation that fails halfway must not leave its first
        // steps behind.
        EXPECT_EQ(state, row.before);
        return;
    }
    // Every operation that succeeds must lead to a state that validate accepts.
    EXPECT_NO_THROW(state.validate());
    if (row.check)
        row.check(state);
}

// A conflict on record 1: the change was made on revision 4, but the cloud holds `cloud` at
// revision 5. `expected` is stored only for an action other than a put; a put ignores it.
SyncDeviceState emojiConflict(SyncMutation::Action action, const SyncValue& cloud, const SyncValue& expected)
{
    const QUuid id = uuid(1);
    SyncDeviceState state = stateWith({ active(1, 5, cloud) });
    // `action` may already be moved from when holds_alternative reads it, since braces evaluate
    // from left to right. That works because a moved-from variant keeps its alternative.
    state.replica.conflicts.insert_or_assign(id,
        SyncMutation { uuid(601), kAccount, id, SyncValue::Kind::emoji, 4, std::move(action),
            std::holds_alternative<SyncMutation::Put>(action) ? std::nullopt : std::optional<SyncValue>(expected) });
    return state;
}

// A put based on revision 4 against a record at 5. Retrying it must stage the put again with base
// 5, while applyRemoteDecision declines it and leaves the conflict in place.
SyncDeviceState vocabularyConflict()
{
    SyncDeviceState state = stateWith({ active(1, 5, kA) });
    state.replica.conflicts.insert_or_assign(uuid(1),
        SyncMutation { uuid(601), kAccount, uuid(1), SyncValue::Kind::vocabulary, 4, SyncMutation::Put { kB }, {} });
    return state;
}

auto noConflictLeft = [](const SyncDeviceState& s) { EXPECT_TRUE(s.replica.conflicts.empty()); };

// Three dictations that could be staged and one snippet that could not. The snippet makes the
// whole selection fail with invalidAction, and none of the dictations may stay staged.
const sync::UuidMap<SyncValue> kSelectionWithASnippet = { { uuid(1), dictation("a") }, { uuid(2), dictation("b") },
    { uuid(3), dictation("c") }, { uuid(4), SyncValue(SyncValue::Snippet { "p", "t" }) } };

// Some rows fix which failure wins when two apply. A dictation given to stageLibraryPut is
// invalidAction even with every scope off, and deleting an unheld record is missing and not
// disabled. A writing choice blocks a writing put even on record 3, which it does not mention, but
// lets a vocabulary put through.
INSTANTIATE_TEST_SUITE_P(Staging, DeviceStateTransitions,
    ::testing::Values(
        Row { "libraryPutOfDictation", stateWith({}),
            [](SyncDeviceState& s) { s.stageLibraryPut(uuid(1), dictation("x")); }, SyncFailure::invalidAction },
        Row { "libraryPutOfDictationWhileDisabled", stateWith({}, {}),
            [](SyncDeviceState& s) { s.stageLibraryPut(uuid(1), dictation("x")); }, SyncFailure::invalidAction },
        Row { "libraryPutWhileDisabled", stateWith({}, { SyncScope::history }),
            [](SyncDeviceState& s) { s.stageLibraryPut(uuid(1), kA); }, SyncFailure::disabled },
        Row { "writingPutDuringAChoice", adopting(stateWith(kTwoStyles), writingChoice(1, 3, { { uuid(2), 4 } })),
            [](SyncDeviceState& s) { s.stageLibraryPut(uuid(3), kStyle); }, SyncFailure::conflictPending },
        Row { "vocabularyPutDuringAChoice", adopting(stateWith(kTwoStyles), writingChoice(1, 3, { { uuid(2), 4 } })),
            [](SyncDeviceState& s) { s.stageLibraryPut(uuid(3), kA); }, {} },
        Row { "putOnAdoptedRecord", adopting(stateWith({ active(1, 2, kA) }), adoption(1, 2)),
            [](SyncDeviceState& s) { s.stageLibraryPut(uuid(1), kB); }, SyncFailure::conflictPending },
        Row { "newDictationEnrols", stateWith({}),
            [](SyncDeviceState& s) { s.stageNewDictation(uuid(1), dictation("x")); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.history.enrolled.contains(uuid(1))); } },
        Row { "newDictationWhosePutFails", stateWith({ deleted(1, 2, dictation("x")) }),
            [](SyncDeviceState& s) { s.stageNewDictation(uuid(1), dictation("y")); }, SyncFailure::deleted },
        Row { "editOneRevisionBehind", stateWith({ active(1, 3, dictation("x")) }),
            [](SyncDeviceState& s) { s.stageDictationEdit(uuid(1), dictation("y"), 2); }, SyncFailure::invalidRevision },
        Row { "editOfDeleted", stateWith({ deleted(1, 3, dictation("x")) }),
            [](SyncDeviceState& s) { s.stageDictationEdit(uuid(1), dictation("y"), 3); }, SyncFailure::deleted },
        Row { "editOfUnheld", stateWith({}),
            [](SyncDeviceState& s) { s.stageDictationEdit(uuid(1), dictation("y"), 3); }, SyncFailure::missing },
        Row { "editLeavesEnrolment", stateWith({ active(1, 3, dictation("x")) }),
            [](SyncDeviceState& s) { s.stageDictationEdit(uuid(1), dictation("y"), 3); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.history.enrolled.empty()); } },
        Row { "selectionWithASnippet", stateWith({}),
            [](SyncDeviceState& s) { s.stageHistorySelection(kSelectionWithASnippet); }, SyncFailure::invalidAction },
        Row { "selectionWhoseLastPutFails", stateWith({ deleted(3, 2, dictation("c")) }),
            [](SyncDeviceState& s) {
                // Record 3 is held as deleted, so its put fails. Records 1 and 2 could be staged
                // alone, but the unchanged state shows that neither their puts nor their enrolment
                // remain.
                s.stageHistorySelection({ { uuid(1), dictation("a") }, { uuid(2), dictation("b") },
                    { uuid(3), dictation("c") } });
            },
            SyncFailure::deleted },
        Row { "selectionStagedWhole", stateWith({}),
            [](SyncDeviceState& s) {
                s.stageHistorySelection({ { uuid(1), dictation("a") }, { uuid(2), dictation("b") } });
            },
            {},
            [](const SyncDeviceState& s) {
                // Each dictation needs both a pending put and its enrolment, or validate would
                // refuse the new state.
                EXPECT_EQ(s.replica.pending.size(), 2u);
                EXPECT_EQ(s.history.enrolled.size(), 2u);
            } },
        Row { "deleteOfUnheldWhileDisabled", stateWith({}, {}),
            [](SyncDeviceState& s) { s.stageDelete(uuid(1)); }, SyncFailure::missing },
        Row { "deleteWhileDisabled", stateWith({ active(1, 2, kA) }, {}),
            [](SyncDeviceState& s) { s.stageDelete(uuid(1)); }, SyncFailure::disabled },
        Row { "deleteOfRecordBeingDeleted", deleting(stateWith({ active(1, 2, kA) }), deletion(1, 2)),
            [](SyncDeviceState& s) { s.stageDelete(uuid(1)); }, SyncFailure::conflictPending },
        Row { "restoreOfDeleted", stateWith({ deleted(1, 2, kA) }), [](SyncDeviceState& s) { s.stageRestore(uuid(1)); },
            {} },
        Row { "retryWithoutConflict", stateWith({ active(1, 2, kA) }),
            [](SyncDeviceState& s) { s.retryConflict(uuid(1)); }, SyncFailure::missing },
        Row { "retryOfConflict", vocabularyConflict(), [](SyncDeviceState& s) { s.retryConflict(uuid(1)); }, {},
            [](const SyncDeviceState& s) { EXPECT_EQ(s.replica.pending.at(uuid(1)).baseRevision, 5); } },
        Row { "dropWithoutConflict", stateWith({}), [](SyncDeviceState& s) { s.dropConflict(uuid(1)); }, {} },
        Row { "decisionOnVocabulary", vocabularyConflict(),
            [](SyncDeviceState& s) { EXPECT_FALSE(s.applyRemoteDecision(uuid(1))); }, {},
            [](const SyncDeviceState& s) { EXPECT_EQ(s.replica.conflicts.size(), 1u); } },
        Row { "decisionOnEmojiDelete", emojiConflict(SyncMutation::Delete {}, emoji({ "a" }), emoji({ "a" })),
            [](SyncDeviceState& s) { EXPECT_TRUE(s.applyRemoteDecision(uuid(1))); }, {}, noConflictLeft },
        Row { "decisionMergesEmoji", emojiConflict(SyncMutation::Put { emoji({ "m" }) }, emoji({ "c" }), emoji({})),
            [](SyncDeviceState& s) { EXPECT_TRUE(s.applyRemoteDecision(uuid(1))); }, {},
            [](const SyncDeviceState& s) {
                EXPECT_TRUE(s.replica.conflicts.empty());
                // The device's "m" comes before the cloud's "c", and the merged value waits as a
                // new put. When the merge gives just what the cloud holds, as in
                // decisionEqualToCloud, nothing is left to send.
                EXPECT_EQ(*s.replica.pending.at(uuid(1)).putValue(), emoji({ "m", "c" }));
            } },
        Row { "decisionEqualToCloud", emojiConflict(SyncMutation::Put { emoji({ "c" }) }, emoji({ "c" }), emoji({})),
            [](SyncDeviceState& s) { EXPECT_TRUE(s.applyRemoteDecision(uuid(1))); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.replica.pending.empty()); } },
        Row { "decisionWhilePreferencesOff",
            [] {
                SyncDeviceState s = emojiConflict(SyncMutation::Put { emoji({ "m" }) }, emoji({ "c" }), emoji({}));
                // Switched off only after the conflict exists. Such a state is still valid, but
                // the conflict cannot be decided while its scope is off.
                s.enabledScopes.erase(SyncScope::preferences);
                return s;
            }(),
            [](SyncDeviceState& s) { s.applyRemoteDecision(uuid(1)); }, SyncFailure::disabled }),
    [](const auto& info) { return std::string(info.param.name); });

// Answers the pending put under that mutation's own id. It has to be called while the put is still
// pending, since `at` throws for a record without one.
SyncServerReply appliedReply(const SyncDeviceState& state, const SyncRecord& record)
{
    return SyncServerReply { kAccount, state.replica.pending.at(record.id).id, SyncServerReply::Status::applied,
        record };
}

// Replies and pages must carry the state's current consentID. An old one fails as disabled even
// when the scope is on and the reply fits the pending put.
INSTANTIATE_TEST_SUITE_P(ServerAnswers, DeviceStateTransitions,
    ::testing::Values(Row { "replyWithoutRecordBeforeScope", stateWith({}, {}),
                          [](SyncDeviceState& s) {
                              // No scope is on and the applied reply has no record; invalidRecord
                              // shows that the record is looked for before the scope.
                              s.applyServerReply(
                                  SyncServerReply { kAccount, uuid(1), SyncServerReply::Status::applied, {} },
                                  s.consentID);
                          },
                          SyncFailure::invalidRecord },
        Row { "replyUnderAStaleConsent", pendingPut(stateWith({ active(1, 2, kA) }), 1, 2, kB),
            [](SyncDeviceState& s) { s.applyServerReply(appliedReply(s, active(1, 3, kB)), uuid(4)); },
            SyncFailure::disabled },
        Row { "replyApplied", pendingPut(stateWith({ active(1, 2, kA) }), 1, 2, kB),
            [](SyncDeviceState& s) { s.applyServerReply(appliedReply(s, active(1, 3, kB)), s.consentID); }, {},
            [](const SyncDeviceState& s) { EXPECT_TRUE(s.replica.pending.empty()); } },
        Row { "pageOfADisabledScope", stateWith({}, { SyncScope::library }),
            [](SyncDeviceState& s) {
                // The consent is current and only the library is on, so the scope of the page
                // alone causes the refusal.
                s.applyServerPage(SyncServerPage { kAccount, SyncScope::history, 0, 1, {}, {} }, s.consentID);
            },
            SyncFailure::disabled },
        Row { "pendingUnderAStaleConsent", stateWith({}), [](SyncDeviceState& s) { s.pendingMutations(uuid(4)); },
            SyncFailure::disabled }),
    [](const auto& info) { return std::string(info.param.name); });

// Five records have a pending put and each of three is held back for its own reason: record 3 is
// being deleted, record 4 belongs to a disabled scope and record 5 has an adoption.
TEST(SyncDeviceStateTest, PendingMutationsLeaveOutBlockedAndDisabledAndSortByIdText)
{
    // Preferences are left out, which keeps the emoji put of record 4 from being sent.
    SyncDeviceState state = stateWith(
        { active(1, 2, kA), active(2, 2, kA), active(3, 2, kA) }, { SyncScope::library, SyncScope::history });
    state = pendingPut(state, 1, 2, kB);
    state = pendingPut(state, 2, 2, kB);
    state = pendingPut(state, 3, 2, kB);
    state = pendingPut(state, 4, 0, emoji({ "x" }));
    // These ids turn the order round: as text "09" sorts before "0A", so record 2 comes before
    // record 1. Sorting by record id would give the opposite order and fail.
    state.replica.pending.at(uuid(1)).id = QUuid(QStringLiteral("0A000000-0000-4000-8000-000000000000"));
    state.replica.pending.at(uuid(2)).id = QUuid(QStringLiteral("09000000-0000-4000-8000-000000000000"));
    // A state that validate refuses, to see the pass leave a record being deleted alone.
    state = deleting(state, deletion(3, 2));
    state = pendingPut(state, 5, 0, kB);
    state = adopting(state, adoption(5, 1));
    const std::vector<SyncMutation> sendable = state.pendingMutations(state.consentID);
    ASSERT_EQ(sendable.size(), 2u);
    EXPECT_EQ(sendable[0].recordID, uuid(2));
    EXPECT_EQ(sendable[1].recordID, uuid(1));
}

// A scope check can also ask for a certain consent, and a wrong one fails just like a scope that
// is off.
TEST(SyncDeviceStateTest, ScopeGuardsAndSwitch)
{
    SyncDeviceState state = stateWith({}, { SyncScope::history });
    // Without a consent to compare, it is enough that the scope is on.
    EXPECT_EQ(syncFailureOf([&] { state.requireScopeEnabled(SyncScope::history, std::nullopt); }), std::nullopt);
    EXPECT_EQ(syncFailureOf([&] { state.requireScopeEnabled(SyncScope::history, uuid(3)); }), SyncFailure::disabled);
    const QUuid before = state.consentID;
    // History is on already, yet switching it on again gives a new consentID. Work begun under the
    // old one is then refused, as the rows with a stale consent show.
    state.setScope(true, SyncScope::history);
    EXPECT_NE(state.consentID, before);
    EXPECT_EQ(state.enabledScopes, std::set<SyncScope> { SyncScope::history });
    state.setScope(false, SyncScope::history);
    EXPECT_TRUE(state.enabledScopes.empty());
}

} // namespace
