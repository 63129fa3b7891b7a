/*
 * Runs single operations on a SyncReplica from prepared states and fixes either the state that
 * results or the SyncFailure that is reported. Small builders write records, pending mutations and
 * conflicts straight into the replica's maps, so a case can start anywhere without replaying a
 * history. The tables feed one shared test body, which works on a copy: a failed operation must
 * leave that copy equal to the start, a successful one must leave it valid and able to survive a
 * JSON round trip. A second table hands broken states to validate(), and the last test pins the
 * JSON layout.
 */
#include "SyncFixtures.h"

#include "sync/engine/SyncReplica.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// The builders below all use this account; uuid(901) serves as the foreign one. Record ids are
// small numbers, pending mutations get 500 + id and conflicts 600 + id, so the ranges do not
// collide.
const QUuid kAccount = uuid(900);

// Files each record under its own id without going through the merge rules, so it can also build
// states that validate() refuses, such as a record at revision 0. If two records share an id, the
// later one replaces the earlier.
SyncReplica holding(std::vector<SyncRecord> records)
{
    SyncReplica replica = SyncReplica::init(kAccount);
    for (SyncRecord& record : records)
        replica.records.insert_or_assign(record.id, std::move(record));
    return replica;
}

// The replica with a put of `value` pending for record `id` against `base`.
SyncReplica withPending(SyncReplica replica, int id, qint64 base, const SyncValue& value)
{
    // The mutation id is 500 + id because reply() falls back to the same sum. For record 1 the
    // pending put is uuid(501), and reply(1, ...) answers it without naming an operation. The
    // trailing empty member is the expected value, which a put does not need.
    replica.pending.insert_or_assign(uuid(id),
        SyncMutation { uuid(500 + id), kAccount, uuid(id), value.kind(), base, SyncMutation::Put { value }, {} });
    return replica;
}

// Places a mutation directly among the conflicts, under id 600 + id. The kind is a separate
// argument because a delete carries no value to read it from; a caller with a value of another
// kind must pass the matching one.
SyncReplica withConflict(SyncReplica replica, int id, qint64 base, SyncMutation::Action action,
    std::optional<SyncValue> expected, SyncValue::Kind kind = SyncValue::Kind::vocabulary)
{
    replica.conflicts.insert_or_assign(
        uuid(id), SyncMutation { uuid(600 + id), kAccount, uuid(id), kind, base, std::move(action), expected });
    return replica;
}

// A page claims to cover the revisions above `after` up to and including `through`. The builder
// checks nothing, so rows can use it for impossible pages such as 0 to -1.
SyncServerPage page(qint64 after, qint64 through, std::vector<SyncRecord> changes, SyncScope scope = SyncScope::library,
    std::optional<bool> maintenance = {})
{
    return SyncServerPage { kAccount, scope, after, through, std::move(changes), maintenance };
}

// An `operation` of 0 means the record's pending mutation, 500 + id. Any other number is taken as
// it is: 601 answers the conflict that withConflict() makes for record 1, and 77 answers nothing
// the replica holds.
SyncServerReply reply(int id, SyncServerReply::Status status, std::optional<SyncRecord> record, int operation = 0)
{
    return SyncServerReply { kAccount, uuid(operation ? operation : 500 + id), status, std::move(record) };
}

// One case of the shared test. `before` must be a valid replica; states that are broken on purpose
// belong in ValidateRow.
struct Row {
    const char* name;
    SyncReplica before;
    std::function<void(SyncReplica&)> operation;
    // Empty means the operation has to succeed. When it is set, `check` is not run, since the
    // replica must then equal `before`.
    std::optional<SyncFailure> failure;
    // What must hold afterwards when the operation succeeds.
    std::function<void(const SyncReplica& before, const SyncReplica& after)> check = {};
};

// One fixture serves several instantiations, so each table below gets the same checks for
// rollback, validity and JSON without repeating them.
class ReplicaOperations : public ::testing::TestWithParam<Row> { };

TEST_P(ReplicaOperations, GiveTheirStateOrFailLeavingItUnchanged)
{
    const Row& row = GetParam();
    // A broken start would make a failure ambiguous, so the case stops here instead of blaming the
    // operation.
    ASSERT_NO_THROW(row.before.validate());
    // The parameter is const, and the untouched original is needed below for comparison, so the
    // operation gets a copy.
    SyncReplica replica = row.before;
    EXPECT_EQ(syncFailureOf([&] { row.operation(replica); }), row.failure);
    if (row.failure) {
        // Operations are all or nothing. If the second change of a page is refused, the first one
        // must not stay behind, and neither may a moved cursor or a dropped pending mutation.
        EXPECT_EQ(replica, row.before);
        return;
    }
    // Success alone is not enough: the new state has to keep the same invariants that the start
    // was checked for.
    EXPECT_NO_THROW(replica.validate());
    if (row.check)
        row.check(row.before, replica);
    // Gives each successful row a JSON round trip as well, so pending mutations, conflicts and
    // cursors are encoded in many combinations.
    EXPECT_EQ(SyncReplica::fromJson(JsonValue(replica.toJson())), replica);
}

// kA and kB share a kind, so one may replace the other in a record. kSnippet is of a different
// kind and serves the rows where a change of kind must be refused; kStyle is what the writing
// choice rows start from.
const SyncValue kA = vocabulary("a");
const SyncValue kB = vocabulary("b");
const SyncValue kSnippet = SyncValue(SyncValue::Snippet { "p", "t" });
const SyncValue kStyle = SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::email });

// Makes a check that the record has a pending mutation against `base`. The lambda copies its
// arguments because it runs from the Row long after this function has returned.
auto pendingBase(int id, qint64 base)
{
    return [=](const SyncReplica&, const SyncReplica& after) {
        // ASSERT rather than EXPECT, so that at() is not reached for a missing entry.
        ASSERT_TRUE(after.pending.contains(uuid(id)));
        EXPECT_EQ(after.pending.at(uuid(id)).baseRevision, base);
    };
}

// Checks that a mutation sits among the conflicts and no longer among the pending ones. Its base
// must still be the revision the edit was made against, not the newer one that caused the
// conflict.
auto conflictBase(int id, qint64 base)
{
    return [=](const SyncReplica&, const SyncReplica& after) {
        ASSERT_TRUE(after.conflicts.contains(uuid(id)));
        EXPECT_FALSE(after.pending.contains(uuid(id)));
        EXPECT_EQ(after.conflicts.at(uuid(id)).baseRevision, base);
    };
}

// Compares the whole record, revision included, and then whether a pending mutation or a conflict
// is left for it. The two flags tell a settled mutation (false, false) from one still waiting for
// a decision (false, true).
auto holdsRecord(const SyncRecord& record, bool pendingLeft, bool conflictLeft)
{
    return [=](const SyncReplica&, const SyncReplica& after) {
        EXPECT_EQ(after.records.at(record.id), record);
        EXPECT_EQ(after.pending.contains(record.id), pendingLeft);
        EXPECT_EQ(after.conflicts.contains(record.id), conflictLeft);
    };
}

// Builds the expected replica from the start state and changes only the library cursor, so an
// unexpected record, conflict or other cursor fails the row too. The cursor is written even for 0.
auto unchangedBut(qint64 libraryCursor)
{
    return [=](const SyncReplica& before, const SyncReplica& after) {
        SyncReplica expected = before;
        expected.cursors[SyncScope::library] = libraryCursor;
        EXPECT_EQ(after, expected);
    };
}

// Text with a NUL after the "a". The rows expect it to be refused as invalidRecord when it comes
// from the server, and as invalidAction when a conflicting put is restaged.
const SyncValue kNulText = vocabulary(QStringLiteral("a") + QChar(u'\0'));

// Gives the distinct texts "0" to "48", so a refusal of the list cannot come from repeated
// entries.
std::vector<QString> fortyNine()
{
    std::vector<QString> out;
    for (int i = 0; i < 49; ++i)
        out.push_back(QString::number(i));
    return out;
}

// Local edits. A put takes the revision held as its base: 0 for an unknown record, 7 for one at
// revision 7. It is refused while the record has a pending mutation or a conflict.
// stageWritingChoice() is told the revision the choice was made at and compares it with the
// record: 5 against 5 becomes pending, 5 against 9 goes straight to the conflicts with base 5, and
// 5 against 4 is an invalidRevision, as is 0. Restaging a conflicting put moves its base from 2 to
// the current 3, while a conflicting delete cannot be restaged.
INSTANTIATE_TEST_SUITE_P(Staging, ReplicaOperations,
    ::testing::
        Values(Row { "putOnUnknownRecord", holding({}), [](SyncReplica& r) { r.stagePut(uuid(1), kA); }, {},
                   pendingBase(1, 0) },
            Row { "putOnActiveRecord", holding({ active(1, 7, kA) }), [](SyncReplica& r) { r.stagePut(uuid(1), kB); },
                {}, pendingBase(1, 7) },
            Row { "secondPutBeforeTheReply", withPending(holding({}), 1, 0, kA),
                [](SyncReplica& r) { r.stagePut(uuid(1), kB); }, SyncFailure::conflictPending },
            Row { "putOverAConflict", withConflict(holding({ active(1, 3, kA) }), 1, 2, SyncMutation::Put { kB }, {}),
                [](SyncReplica& r) { r.stagePut(uuid(1), kB); }, SyncFailure::conflictPending },
            Row { "putOfAnotherKind", holding({ active(1, 2, kA) }),
                [](SyncReplica& r) { r.stagePut(uuid(1), kSnippet); }, SyncFailure::invalidRecord },
            Row { "putOnDeleted", holding({ deleted(1, 2, kA) }), [](SyncReplica& r) { r.stagePut(uuid(1), kB); },
                SyncFailure::deleted },
            Row { "putOnPurged", holding({ purged(1, 2) }), [](SyncReplica& r) { r.stagePut(uuid(1), kB); },
                SyncFailure::deleted },
            Row { "deleteOfActive", holding({ active(1, 4, kA) }), [](SyncReplica& r) { r.stageDelete(uuid(1)); }, {},
                [](const SyncReplica&, const SyncReplica& after) {
                    // A staged delete keeps the value it was aimed at; validate() refuses a delete
                    // without one, as the deleteWithoutExpected row shows.
                    EXPECT_EQ(after.pending.at(uuid(1)).expectedValue, kA);
                } },
            Row { "restoreOfActive", holding({ active(1, 4, kA) }), [](SyncReplica& r) { r.stageRestore(uuid(1)); },
                SyncFailure::invalidAction },
            Row { "restoreOfPurged", holding({ purged(1, 4) }), [](SyncReplica& r) { r.stageRestore(uuid(1)); },
                SyncFailure::invalidAction },
            Row { "restoreOfDeleted", holding({ deleted(1, 4, kA) }), [](SyncReplica& r) { r.stageRestore(uuid(1)); },
                {}, pendingBase(1, 4) },
            Row {
                "deleteOfUnknown", holding({}), [](SyncReplica& r) { r.stageDelete(uuid(1)); }, SyncFailure::missing },
            Row { "deleteOfDeleted", holding({ deleted(1, 4, kA) }), [](SyncReplica& r) { r.stageDelete(uuid(1)); },
                SyncFailure::deleted },
            Row { "restageOfConflictedDelete",
                withConflict(holding({ active(1, 3, kA) }), 1, 2, SyncMutation::Delete {}, kA),
                [](SyncReplica& r) { r.restage(uuid(1)); }, SyncFailure::invalidAction },
            Row { "restageOntoDeletedKeepsTheConflict",
                withConflict(holding({ deleted(1, 3, kA) }), 1, 2, SyncMutation::Put { kB }, {}),
                [](SyncReplica& r) { r.restage(uuid(1)); }, SyncFailure::deleted },
            Row { "restageOfConflictedPut",
                withConflict(holding({ active(1, 3, kA) }), 1, 2, SyncMutation::Put { kB }, {}),
                [](SyncReplica& r) { r.restage(uuid(1)); }, {}, pendingBase(1, 3) },
            Row { "restageOfAnInvalidValue",
                withConflict(holding({ active(1, 3, kA) }), 1, 2, SyncMutation::Put { kNulText }, {}),
                [](SyncReplica& r) {
                    // Restaging this put may end in a SyncHTTPFailureError. The handler turns that
                    // into the SyncFailure the table can compare, and the shared body still checks
                    // that the conflict stayed as it was.
                    try {
                        r.restage(uuid(1));
                    } catch (const SyncHTTPFailureError&) {
                        fail(SyncFailure::invalidAction);
                    }
                },
                SyncFailure::invalidAction },
            Row { "writingChoiceAtTheRevision", holding({ active(1, 5, kStyle) }),
                [](SyncReplica& r) { r.stageWritingChoice(uuid(1), 5, SyncValue::WritingStyle::notes); }, {},
                pendingBase(1, 5) },
            Row { "writingChoiceBehindTheRevision", holding({ active(1, 9, kStyle) }),
                [](SyncReplica& r) { r.stageWritingChoice(uuid(1), 5, SyncValue::WritingStyle::notes); }, {},
                conflictBase(1, 5) },
            Row { "writingChoiceAhead", holding({ active(1, 4, kStyle) }),
                [](SyncReplica& r) { r.stageWritingChoice(uuid(1), 5, SyncValue::WritingStyle::notes); },
                SyncFailure::invalidRevision },
            Row { "writingChoiceAtZero", holding({ active(1, 4, kStyle) }),
                [](SyncReplica& r) { r.stageWritingChoice(uuid(1), 0, SyncValue::WritingStyle::notes); },
                SyncFailure::invalidRevision },
            Row { "writingChoiceOnPurged", holding({ purged(1, 4, SyncValue::Kind::writingPreferences) }),
                [](SyncReplica& r) { r.stageWritingChoice(uuid(1), 4, SyncValue::WritingStyle::notes); },
                SyncFailure::deleted },
            Row { "writingChoiceOnDeletedAtTheRevision", holding({ deleted(1, 4, kStyle) }),
                [](SyncReplica& r) { r.stageWritingChoice(uuid(1), 4, SyncValue::WritingStyle::notes); },
                SyncFailure::deleted }),
    [](const auto& info) { return std::string(info.param.name); });

// Records from the server are ordered by revision. Against a record at 5, revision 3 is ignored
// without an error, 5 must be identical, and 6 is taken if the kind matches. A purged record
// accepts only another purge, even at a higher revision. Pending edits follow: with base 4, a page
// bringing revision 5 turns the put into a conflict, while one repeating revision 4 leaves it
// pending. Values are checked too, including the one inside a deleted record: 252'423'993'600.0 is
// refused there, whereas 852'000'000.0 passes in an active one.
INSTANTIATE_TEST_SUITE_P(Merging, ReplicaOperations,
    ::testing::Values(Row { "olderRevisionChangesNothing", holding({ active(1, 5, kA) }),
                          [](SyncReplica& r) { r.mergeServerRecord(active(1, 3, kB)); }, {},
                          [](const SyncReplica& before, const SyncReplica& after) { EXPECT_EQ(after, before); } },
        Row { "equalRevisionOtherValue", holding({ active(1, 5, kA) }),
            [](SyncReplica& r) { r.mergeServerRecord(active(1, 5, kB)); }, SyncFailure::inconsistentRevision },
        Row { "equalRevisionIdentical", holding({ active(1, 5, kA) }),
            [](SyncReplica& r) { r.mergeServerRecord(active(1, 5, kA)); }, {} },
        Row { "activeOverPurged", holding({ purged(1, 5) }),
            [](SyncReplica& r) { r.mergeServerRecord(active(1, 6, kA)); }, SyncFailure::deleted },
        Row { "purgedOverPurged", holding({ purged(1, 5) }), [](SyncReplica& r) { r.mergeServerRecord(purged(1, 6)); },
            {} },
        Row { "otherKind", holding({ active(1, 5, kA) }),
            [](SyncReplica& r) { r.mergeServerRecord(active(1, 6, kSnippet)); }, SyncFailure::invalidRecord },
        Row { "newerRevisionMakesAConflict", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerPage(page(0, 5, { active(1, 5, kA) })); }, {}, conflictBase(1, 4) },
        Row { "equalRevisionStaysPending", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerPage(page(0, 4, { active(1, 4, kA) })); }, {}, pendingBase(1, 4) },
        Row { "serverValueWithNul", holding({}), [](SyncReplica& r) { r.mergeServerRecord(active(1, 1, kNulText)); },
            SyncFailure::invalidRecord },
        Row { "serverDeletedValueOutOfRange", holding({}),
            [](SyncReplica& r) { r.mergeServerRecord(deleted(1, 1, dictation("x", 252'423'993'600.0))); },
            SyncFailure::invalidRecord },
        Row { "serverDictationAYearAhead", holding({}),
            [](SyncReplica& r) { r.mergeServerRecord(active(1, 1, dictation("x", 852'000'000.0))); }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// A reply must carry the replica's account, a record, and the id of a mutation held as pending or
// as a conflict. For `applied`, the record must hold the value that was put and a revision above
// the base: with base 4, revision 5 settles it and revision 4 is refused. `conflict` stores the
// server's record and moves a pending put to the conflicts, or leaves an existing conflict where
// it is. `purged` needs a purged record and drops the pending put.
INSTANTIATE_TEST_SUITE_P(Replies, ReplicaOperations,
    ::testing::Values(
        Row { "appliedPut", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::applied, active(1, 5, kB))); },
            {}, holdsRecord(active(1, 5, kB), false, false) },
        Row { "appliedWithAnotherValue", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::applied, active(1, 5, kA))); },
            SyncFailure::invalidAction },
        Row { "appliedAtTheBaseRevision", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::applied, active(1, 4, kB))); },
            SyncFailure::invalidRevision },
        Row { "anEarlierAttempt", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) {
                // The pending mutation is uuid(501), so a reply to uuid(77) must not settle it,
                // although its record and value would fit.
                r.applyServerReply(reply(1, SyncServerReply::Status::applied, active(1, 5, kB), 77));
            },
            SyncFailure::invalidAction },
        Row { "anotherAccount", withPending(holding({}), 1, 0, kB),
            [](SyncReplica& r) {
                // The reply would otherwise fit the pending put: same value, base 0, revision 1.
                // Only the account is changed, which leaves one reason for the refusal.
                SyncServerReply y = reply(1, SyncServerReply::Status::applied, active(1, 1, kB));
                y.accountID = uuid(901);
                r.applyServerReply(y);
            },
            SyncFailure::wrongAccount },
        Row { "withoutRecord", withPending(holding({}), 1, 0, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::applied, std::nullopt)); },
            SyncFailure::invalidAction },
        Row { "forNoMutation", holding({ active(1, 4, kA) }),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::applied, active(1, 5, kA))); },
            SyncFailure::invalidAction },
        Row { "purgedCarryingActive", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::purged, active(1, 5, kA))); },
            SyncFailure::invalidRecord },
        Row { "purgedRemovesPendingAndConflict", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::purged, purged(1, 5))); }, {},
            holdsRecord(purged(1, 5), false, false) },
        Row { "conflictMovesThePut", withPending(holding({ active(1, 4, kA) }), 1, 4, kB),
            [](SyncReplica& r) { r.applyServerReply(reply(1, SyncServerReply::Status::conflict, active(1, 6, kA))); },
            {}, conflictBase(1, 4) },
        Row { "appliedMatchesAConflict",
            withConflict(holding({ active(1, 5, kA) }), 1, 4, SyncMutation::Put { kB }, {}),
            [](SyncReplica&
                    r) { r.applyServerReply(reply(1, SyncServerReply::Status::applied, active(1, 6, kB), 601)); },
            {}, holdsRecord(active(1, 6, kB), false, false) },
        Row { "conflictLeavesAConflictInPlace",
            withConflict(holding({ active(1, 5, kA) }), 1, 4, SyncMutation::Put { kB }, {}),
            [](SyncReplica&
                    r) { r.applyServerReply(reply(1, SyncServerReply::Status::conflict, active(1, 7, kA), 601)); },
            {}, holdsRecord(active(1, 7, kA), false, true) }),
    [](const auto& info) { return std::string(info.param.name); });

// Pulled pages must join on to the library cursor, and a replica without one counts as being at 0,
// so a first page after 1 is outOfOrder. Revisions must rise strictly, stay at or below `through`,
// and belong to the page's scope. The cursor moves to `through`, not to the last change: a page
// from 0 to 4 whose one change is at 3 leaves it at 4, even if that change is too old to be taken.
// A maintenance page may not carry changes.
INSTANTIATE_TEST_SUITE_P(Pages, ReplicaOperations,
    ::testing::Values(Row { "firstPullAfterOne", holding({}), [](SyncReplica& r) { r.applyServerPage(page(1, 2, {})); },
                          SyncFailure::outOfOrder },
        Row { "firstPullEmpty", holding({}), [](SyncReplica& r) { r.applyServerPage(page(0, 0, {})); }, {},
            unchangedBut(0) },
        Row { "repeatedRevisions", holding({}),
            [](SyncReplica& r) {
                // Both revisions are below `through`, so the refusal comes from the repeated 3.
                // Two different records may not share a revision either.
                r.applyServerPage(page(0, 9, { active(1, 3, kA), active(2, 3, kB) }));
            },
            SyncFailure::outOfOrder },
        Row { "fallingRevisions", holding({}),
            [](SyncReplica& r) {
                // Again both changes are within 0 to 9; only the fall from 4 to 2 is wrong.
                r.applyServerPage(page(0, 9, { active(1, 4, kA), active(2, 2, kB) }));
            },
            SyncFailure::outOfOrder },
        Row { "changeAboveThrough", holding({}),
            [](SyncReplica& r) { r.applyServerPage(page(0, 3, { active(1, 4, kA) })); }, SyncFailure::outOfOrder },
        Row { "changeOfAnotherScope", holding({}),
            [](SyncReplica& r) { r.applyServerPage(page(0, 3, { active(1, 2, dictation("x")) })); },
            SyncFailure::outOfOrder },
        Row { "throughBelowAfter", holding({}), [](SyncReplica& r) { r.applyServerPage(page(0, -1, {})); },
            SyncFailure::outOfOrder },
        Row { "anotherAccount", holding({}),
            [](SyncReplica& r) {
                SyncServerPage g = page(0, 1, {});
                g.accountID = uuid(901);
                r.applyServerPage(g);
            },
            SyncFailure::wrongAccount },
        Row { "maintenanceWithAChange", holding({}),
            [](SyncReplica& r) { r.applyServerPage(page(0, 2, { active(1, 2, kA) }, SyncScope::library, true)); },
            SyncFailure::invalidRecord },
        Row { "maintenanceKeepsTheCursor", holding({}),
            [](SyncReplica& r) { r.applyServerPage(page(0, 0, {}, SyncScope::library, true)); }, {}, unchangedBut(0) },
        Row { "olderChangeOnlyMovesTheCursor", holding({ active(1, 5, kA) }),
            [](SyncReplica& r) { r.applyServerPage(page(0, 4, { active(1, 3, kB) })); }, {}, unchangedBut(4) },
        Row { "secondChangeHoldsANul", holding({}),
            [](SyncReplica& r) {
                // The first change is good and the second is not. Since the replica must end up
                // equal to its start, record 1 may not be kept.
                r.applyServerPage(page(0, 9, { active(1, 2, kA), active(2, 3, kNulText) }));
            },
            SyncFailure::invalidRecord },
        Row { "emojiWith49Recents", holding({}),
            [](SyncReplica& r) {
                // The page has to be in the preferences scope. In the default library scope the
                // row could stop at outOfOrder, as changeOfAnotherScope does, before the 49
                // entries matter.
                r.applyServerPage(page(0, 9, { active(1, 2, emoji(fortyNine())) }, SyncScope::preferences));
            },
            SyncFailure::invalidRecord },
        Row { "activeAfterPurgedInOnePage", holding({}),
            [](SyncReplica& r) {
                // Changes are judged one after another. The active record at 4 would be fine
                // against the empty start, but it meets the purge at 3 from the same page.
                r.applyServerPage(page(0, 9, { active(1, 2, kA), purged(1, 3), active(1, 4, kA) }));
            },
            SyncFailure::deleted },
        Row { "twoChangesOfOneRecord", holding({}),
            [](SyncReplica& r) {
                // One page may change a record more than once as long as the revisions rise; the
                // deletion at 3 replaces the active record from 2.
                r.applyServerPage(page(0, 9, { active(1, 2, kA), deleted(1, 3, kA) }));
            },
            {}, holdsRecord(deleted(1, 3, kA), false, false) }),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument is the record the caller believes the replica holds. With revision 5 held,
// an expectation at 4 is refused, and so is a new record at 4 against a correct expectation. A
// pending edit blocks the call, so it cannot be overwritten silently. The accepted case goes from
// active at 5 to deleted at 6.
INSTANTIATE_TEST_SUITE_P(PrivacyRecords, ReplicaOperations,
    ::testing::Values(Row { "expectedAtAnotherRevision", holding({ active(1, 5, kA) }),
                          [](SyncReplica& r) { r.applyPrivacyRecord(deleted(1, 6, kA), active(1, 4, kA)); },
                          SyncFailure::inconsistentRevision },
        Row { "withAPendingChange", withPending(holding({ active(1, 5, kA) }), 1, 5, kB),
            [](SyncReplica& r) { r.applyPrivacyRecord(deleted(1, 6, kA), active(1, 5, kA)); },
            SyncFailure::conflictPending },
        Row { "olderThanExpected", holding({ active(1, 5, kA) }),
            [](SyncReplica& r) { r.applyPrivacyRecord(active(1, 4, kA), active(1, 5, kA)); },
            SyncFailure::inconsistentRevision },
        Row { "taken", holding({ active(1, 5, kA) }),
            [](SyncReplica& r) { r.applyPrivacyRecord(deleted(1, 6, kA), active(1, 5, kA)); }, {},
            holdsRecord(deleted(1, 6, kA), false, false) }),
    [](const auto& info) { return std::string(info.param.name); });

// A replica handed straight to validate(). Unlike Row, it may be broken from the start, and
// nothing is run on it first.
struct ValidateRow {
    const char* name;
    SyncReplica replica;
    // Empty for a replica that is valid as it stands.
    std::optional<SyncFailure> failure;
};

class ReplicaValidate : public ::testing::TestWithParam<ValidateRow> { };

TEST_P(ReplicaValidate, ReportsTheFirstBrokenInvariant)
{
    EXPECT_EQ(syncFailureOf([&] { GetParam().replica.validate(); }), GetParam().failure);
}

// Stores record 1 under the key of record 2. holding() cannot produce this because it takes the
// key from the record.
SyncReplica misfiled()
{
    SyncReplica r = holding({});
    r.records.insert_or_assign(uuid(2), active(1, 1, kA));
    return r;
}

// Makes a pending mutation and a conflict, for different records, share one mutation id. The rest
// is sound: the pending base 3 equals its record's revision, and the conflict's base 1 lies below
// it.
SyncReplica sameIdTwice()
{
    SyncReplica r = withConflict(
        withPending(holding({ active(1, 3, kA), active(2, 3, kA) }), 1, 3, kB), 2, 1, SyncMutation::Put { kB }, {});
    // Overwrites uuid(602) with uuid(501). Mutation ids must be unique across both maps, because a
    // reply finds its mutation by that id.
    r.conflicts.at(uuid(2)).id = r.pending.at(uuid(1)).id;
    return r;
}

// Uses the history scope, so the rule is shown to hold beyond the library cursor that the page
// rows move.
SyncReplica negativeCursor()
{
    SyncReplica r = holding({});
    r.cursors[SyncScope::history] = -1;
    return r;
}

// The bases follow from the record held. A pending put for an unknown record must have base 0, so
// 3 is refused. A conflict needs a record, and its base must be behind that record: 3 against 3 is
// corrupt, whereas 2 against 3 is a valid start in the staging rows. A scope without a cursor is
// allowed, as cursorMissing shows.
INSTANTIATE_TEST_SUITE_P(Invariants, ReplicaValidate,
    ::testing::Values(ValidateRow { "new", holding({}), std::nullopt },
        ValidateRow { "recordUnderAnotherId", misfiled(), SyncFailure::corruptSnapshot },
        ValidateRow { "revisionZero", holding({ active(1, 0, kA) }), SyncFailure::invalidRevision },
        ValidateRow { "deletionTimeInfinite", holding({ deleted(1, 2, kA, INFINITY) }), SyncFailure::invalidRecord },
        ValidateRow { "sameMutationIdTwice", sameIdTwice(), SyncFailure::corruptSnapshot },
        ValidateRow {
            "pendingPutForUnknownWithBase", withPending(holding({}), 1, 3, kA), SyncFailure::corruptSnapshot },
        ValidateRow { "conflictAtItsRecordsRevision",
            withConflict(holding({ active(1, 3, kA) }), 1, 3, SyncMutation::Put { kB }, {}),
            SyncFailure::corruptSnapshot },
        ValidateRow { "conflictOfUnknownRecord", withConflict(holding({}), 1, 0, SyncMutation::Put { kB }, {}),
            SyncFailure::corruptSnapshot },
        ValidateRow { "deleteWithoutExpected",
            withConflict(holding({ active(1, 3, kA) }), 1, 1, SyncMutation::Delete {}, std::nullopt),
            SyncFailure::corruptSnapshot },
        ValidateRow { "negativeCursor", negativeCursor(), SyncFailure::corruptSnapshot },
        ValidateRow { "cursorMissing", withPending(holding({ active(1, 3, kA) }), 1, 3, kB), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// Maps are written as flat arrays that alternate key and value, not as JSON objects. Stored
// replicas depend on this shape, so changing it would make them unreadable.
TEST(SyncReplicaJsonTest, WritesFiveKeysAndAlternatingArrays)
{
    SyncReplica replica = holding({ active(1, 2, kA) });
    replica.cursors[SyncScope::library] = 42;
    replica.cursors[SyncScope::history] = 7;
    const Json encoded = replica.toJson();
    // One record takes two elements, its key and its value.
    EXPECT_EQ(encoded["records"].size(), 2u);
    // An empty map is still an array.
    EXPECT_EQ(encoded["pending"], Json::array());
    EXPECT_EQ(encoded["cursors"], Json::parse(R"(["library",42,"history",7])"));
    EXPECT_EQ(SyncReplica::fromJson(JsonValue(encoded)), replica);

    Json broken = encoded;
    // Even an empty object is refused where the alternating array belongs.
    broken["records"] = Json::object();
    EXPECT_THROW(SyncReplica::fromJson(JsonValue(broken)), JsonDecodingError);
    // Starts again from the intact encoding, so that the missing key is the only thing wrong this
    // time.
    broken = encoded;
    // A missing key is an error and is not read as an empty map.
    broken.erase("cursors");
    EXPECT_THROW(SyncReplica::fromJson(JsonValue(broken)), JsonDecodingError);
}

} // namespace
