#include "SyncFixtures.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncStoreQueue.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;
using MaybeDeletion = std::optional<SyncPrivacyDeletion>;

const QUuid kAccount = uuid(910);
const SyncValue kA = vocabulary("a");
const SyncValue kB = vocabulary("b");

SyncPrivacyReceipt receipt(Status status, std::optional<qint64> revision, std::optional<double> at = {})
{
    return SyncPrivacyReceipt { kAccount, uuid(1), status, revision, at };
}

SyncPrivacyDeletion deletion(qint64 base, std::optional<SyncPrivacyReceipt> answer = {}, int id = 801)
{
    return SyncPrivacyDeletion { uuid(id), uuid(1), SyncValue::Kind::vocabulary, base, std::move(answer) };
}

// Record 1 as given, record 2 active and record 3 deleted, every scope on, and the deletion.
SyncDeviceState stateWith(const SyncRecord& first, MaybeDeletion held = {})
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    for (const SyncRecord& record : { first, active(2, 5, kA), deleted(3, 5, kA) })
        state.replica.records.insert_or_assign(record.id, record);
    state.enabledScopes = { SyncScope::library, SyncScope::history, SyncScope::preferences };
    if (held)
        state.privacyDeletions.insert_or_assign(held->recordID, *held);
    return state;
}

// 64 deletions of records 11 to 74, the first `answered` of them with a not-found receipt.
SyncDeviceState withManyDeletions(int answered)
{
    SyncDeviceState state = stateWith(active(1, 5, kA));
    for (int i = 11; i < 75; ++i) {
        state.replica.records.insert_or_assign(uuid(i), active(i, 2, kA));
        std::optional<SyncPrivacyReceipt> answer;
        if (i - 11 < answered)
            answer = SyncPrivacyReceipt { kAccount, uuid(i), Status::notFound, {}, {} };
        state.privacyDeletions.insert_or_assign(
            uuid(i), SyncPrivacyDeletion { uuid(1000 + i), uuid(i), SyncValue::Kind::vocabulary, 2, answer });
    }
    return state;
}

SyncDeviceState withPendingPut(SyncDeviceState state)
{
    state.replica.pending.insert_or_assign(uuid(1),
        SyncMutation { uuid(501), kAccount, uuid(1), SyncValue::Kind::vocabulary, 5, SyncMutation::Put { kB }, {} });
    return state;
}

const SyncPrivacyDeletion kConflicted = deletion(5, receipt(Status::conflict, 7));

SyncPrivacyReview reviewOf(SyncPrivacyReview::Result result, const QUuid& account = kAccount)
{
    return SyncPrivacyReview { account, uuid(1), std::move(result) };
}

SyncPrivacyReview::Result gone(Status status, std::optional<qint64> revision, std::optional<double> at = {})
{
    return SyncPrivacyReview::Unavailable { receipt(status, revision, at) };
}

SyncPrivacyReview::Result current(qint64 revision)
{
    return SyncPrivacyReview::Active { active(1, revision, kB) };
}

using Operation = std::function<MaybeDeletion(SyncDeviceState&)>;
using Check = std::function<void(const SyncDeviceState& after, const MaybeDeletion& made)>;

Operation stage(const SyncRecord& record, MaybeDeletion replacing = {}, std::optional<QUuid> consent = {},
    const QUuid& account = kAccount)
{
    return [=](SyncDeviceState& s) {
        return s.stagePrivacyDeletion(account, record, consent.value_or(s.consentID), replacing);
    };
}

Operation attach(const SyncPrivacyReceipt& answer, const SyncPrivacyDeletion& to)
{
    return [=](SyncDeviceState& s) -> MaybeDeletion {
        s.attachPrivacyReceipt(answer, to);
        return std::nullopt;
    };
}

Operation complete(const SyncPrivacyDeletion& d)
{
    return [=](SyncDeviceState& s) -> MaybeDeletion {
        s.completePrivacyDeletion(d);
        return std::nullopt;
    };
}

Operation applyLocally(const SyncPrivacyDeletion& d)
{
    return [=](SyncDeviceState& s) -> MaybeDeletion {
        s.applyPrivacyReceiptLocally(d);
        return std::nullopt;
    };
}

Operation restage(const SyncPrivacyReview& review, const SyncRecord& prior = active(1, 5, kA))
{
    return [=](SyncDeviceState& s) { return s.restagePrivacyDeletion(review, kConflicted, prior, s.consentID); };
}

Operation requireConflict(const SyncPrivacyDeletion& d)
{
    return [=](SyncDeviceState& s) -> MaybeDeletion {
        s.requirePrivacyConflict(d, active(1, 5, kA), s.consentID);
        return std::nullopt;
    };
}

Check outstandingAt(qint64 base)
{
    return [=](const SyncDeviceState& after, const MaybeDeletion& made) {
        ASSERT_TRUE(made);
        EXPECT_EQ(made->baseRevision, base);
        EXPECT_EQ(made->recordID, uuid(1));
        EXPECT_TRUE(made->isOutstanding());
        EXPECT_NE(made->id, kConflicted.id);
        EXPECT_EQ(after.privacyDeletions.at(uuid(1)), *made);
    };
}

Check holdsDeletion(bool held)
{
    return [=](const SyncDeviceState& after, const MaybeDeletion&) {
        EXPECT_EQ(after.privacyDeletions.contains(uuid(1)), held);
    };
}

struct Row {
    const char* name;
    SyncDeviceState initial;
    Operation operation;
    std::optional<SyncFailure> failure;
    Check check;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name;
}

class PrivacyDeletions : public ::testing::TestWithParam<Row> {
protected:
    test::TemporaryFolder temp;
    std::shared_ptr<SyncStoreQueue> queue = std::make_shared<SyncStoreQueue>(
        SyncDiskStore(QUrl::fromLocalFile(temp.path() + QStringLiteral("/personal-sync-v1")), kAccount));
};

TEST_P(PrivacyDeletions, MoveThroughTheirLifeOrLeaveTheStateFileAsItWas)
{
    const Row& row = GetParam();
    test::waitFor(queue->create(nullptr, {}));
    SyncDeviceState initial = row.initial;
    test::waitFor(queue->update(nullptr, {}, [&](SyncDeviceState& s) { s = initial; }));
    initial = test::waitFor(queue->load());

    MaybeDeletion made;
    std::optional<SyncFailure> failure;
    try {
        made = test::waitFor(queue->update(nullptr, {}, [&](SyncDeviceState& s) { return row.operation(s); }));
    } catch (const SyncFailureError& e) {
        failure = e.failure();
    }
    EXPECT_EQ(failure, row.failure);
    const SyncDeviceState after = test::waitFor(queue->load());
    if (failure)
        EXPECT_EQ(after, initial);
    else if (row.check)
        row.check(after, made);
}

const SyncPrivacyDeletion kDeletedAt6 = deletion(5, receipt(Status::deleted, 6, 6.5));
const SyncPrivacyDeletion kPurgedAt6 = deletion(5, receipt(Status::purged, 6));
const SyncPrivacyDeletion kNotFound = deletion(5, receipt(Status::notFound, {}));

INSTANTIATE_TEST_SUITE_P(Cases, PrivacyDeletions,
    ::testing::Values(
        // Staging.
        Row { "stage_takes_the_record_revision", stateWith(active(1, 5, kA)), stage(active(1, 5, kA)), {},
            outstandingAt(5) },
        Row { "stage_again_without_replacing", stateWith(active(1, 5, kA), deletion(5)), stage(active(1, 5, kA)),
            SyncFailure::inconsistentRevision },
        Row { "stage_a_65th", withManyDeletions(0), stage(active(1, 5, kA)), SyncFailure::invalidAction },
        Row { "stage_with_64_of_which_one_is_answered", withManyDeletions(1), stage(active(1, 5, kA)), {},
            outstandingAt(5) },
        Row { "replace_a_conflict_at_7_for_the_record_at_7", stateWith(active(1, 7, kB), kConflicted),
            stage(active(1, 7, kB), kConflicted), {}, outstandingAt(7) },
        Row { "replace_a_conflict_at_7_for_the_record_at_6", stateWith(active(1, 6, kB), kConflicted),
            stage(active(1, 6, kB), kConflicted), SyncFailure::conflictPending },
        Row { "replace_a_deletion_still_outstanding", stateWith(active(1, 5, kA), deletion(5)),
            stage(active(1, 5, kA), deletion(5)), SyncFailure::conflictPending },
        Row { "replace_a_deletion_that_is_not_there", stateWith(active(1, 7, kA)), stage(active(1, 7, kA), kConflicted),
            SyncFailure::inconsistentRevision },
        Row { "stage_a_deleted_record", stateWith(active(1, 5, kA)), stage(deleted(3, 5, kA)), SyncFailure::deleted },
        Row { "stage_a_record_with_a_pending_change", withPendingPut(stateWith(active(1, 5, kA))),
            stage(active(1, 5, kA)), SyncFailure::conflictPending },
        Row { "stage_with_a_stale_consent", stateWith(active(1, 5, kA)), stage(active(1, 5, kA), {}, uuid(77)),
            SyncFailure::inconsistentRevision },
        Row { "stage_for_another_account", stateWith(active(1, 5, kA)), stage(active(1, 5, kA), {}, {}, uuid(911)),
            SyncFailure::wrongAccount },
        Row { "stage_a_record_the_replica_holds_otherwise", stateWith(active(1, 5, kA)), stage(active(1, 5, kB)),
            SyncFailure::inconsistentRevision },
        Row { "stage_a_record_the_replica_lacks", stateWith(active(1, 5, kA)), stage(active(9, 5, kA)),
            SyncFailure::inconsistentRevision },
        // Answers.
        Row { "attach_a_receipt_at_the_base_revision", stateWith(active(1, 5, kA), deletion(5)),
            attach(receipt(Status::deleted, 5, 5.5), deletion(5)), SyncFailure::invalidRevision },
        Row { "attach_a_not_found_receipt", stateWith(active(1, 5, kA), deletion(5)),
            attach(receipt(Status::notFound, {}), deletion(5)), {},
            [](const SyncDeviceState& after, const MaybeDeletion&) {
                EXPECT_EQ(after.privacyDeletions.at(uuid(1)), kNotFound);
            } },
        Row { "attach_to_an_answered_deletion", stateWith(active(1, 5, kA), kNotFound),
            attach(receipt(Status::notFound, {}), kNotFound), SyncFailure::invalidAction },
        Row { "attach_to_a_deletion_no_longer_stored", stateWith(active(1, 5, kA), deletion(5, {}, 802)),
            attach(receipt(Status::notFound, {}), deletion(5)), SyncFailure::invalidAction },
        Row { "attach_a_receipt_of_another_account", stateWith(active(1, 5, kA), deletion(5)),
            attach(SyncPrivacyReceipt { uuid(911), uuid(1), Status::notFound, {}, {} }, deletion(5)),
            SyncFailure::wrongAccount },
        // Completion.
        Row { "complete_deleted_at_6_with_the_replica_deleted_then", stateWith(deleted(1, 6, kA, 6.5), kDeletedAt6),
            complete(kDeletedAt6), {}, holdsDeletion(false) },
        Row { "complete_deleted_at_6_with_another_deletion_time", stateWith(deleted(1, 6, kA, 6.25), kDeletedAt6),
            complete(kDeletedAt6), {}, holdsDeletion(true) },
        Row { "complete_deleted_at_6_with_the_replica_active_at_5", stateWith(active(1, 5, kA), kDeletedAt6),
            complete(kDeletedAt6), {}, holdsDeletion(true) },
        Row { "complete_deleted_at_6_with_the_replica_at_7", stateWith(active(1, 7, kB), kDeletedAt6),
            complete(kDeletedAt6), {}, holdsDeletion(false) },
        Row { "complete_purged_at_6_with_the_replica_purged_at_6", stateWith(purged(1, 6), kPurgedAt6),
            complete(kPurgedAt6), {}, holdsDeletion(false) },
        Row { "complete_purged_at_6_with_the_replica_deleted_at_9", stateWith(deleted(1, 9, kA), kPurgedAt6),
            complete(kPurgedAt6), {}, holdsDeletion(true) },
        Row { "complete_a_not_found_answer", stateWith(active(1, 5, kA), kNotFound), complete(kNotFound),
            SyncFailure::invalidAction },
        Row { "complete_an_outstanding_deletion", stateWith(active(1, 5, kA), deletion(5)), complete(deletion(5)),
            SyncFailure::invalidAction },
        Row { "apply_a_not_found_answer", stateWith(active(1, 5, kA), kNotFound), applyLocally(kNotFound), {},
            holdsDeletion(false) },
        Row { "apply_a_deleted_answer_as_not_found", stateWith(deleted(1, 6, kA, 6.5), kDeletedAt6),
            applyLocally(kDeletedAt6), SyncFailure::invalidAction },
        // Conflicts.
        Row { "require_a_conflict_of_an_outstanding_deletion", stateWith(active(1, 5, kA), deletion(5)),
            requireConflict(deletion(5)), SyncFailure::inconsistentRevision },
        Row { "restage_from_a_deleted_review", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(gone(Status::deleted, 8, 8))), {}, outstandingAt(5) },
        Row { "restage_from_a_not_found_review", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(gone(Status::notFound, {}))), {}, outstandingAt(5) },
        Row { "restage_from_an_active_review_at_9", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(current(9))), {},
            [](const SyncDeviceState& after, const MaybeDeletion& made) {
                outstandingAt(9)(after, made);
                EXPECT_EQ(after.replica.records.at(uuid(1)), active(1, 9, kB));
            } },
        Row { "restage_from_a_conflict_review", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(gone(Status::conflict, 8))), SyncFailure::missing },
        Row { "restage_from_a_review_of_another_account", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(current(9), uuid(911))), SyncFailure::wrongAccount },
        Row { "restage_from_a_review_older_than_the_conflict", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(current(6))), SyncFailure::inconsistentRevision },
        Row { "restage_from_a_deleted_review_older_than_the_conflict", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(gone(Status::deleted, 6, 6))), SyncFailure::inconsistentRevision },
        Row { "restage_for_a_record_the_replica_holds_otherwise", stateWith(active(1, 5, kA), kConflicted),
            restage(reviewOf(current(9)), active(1, 5, kB)), SyncFailure::inconsistentRevision }),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Neither the receipt reader nor the state's check lets such a receipt in, so it never
// reaches the state file.
TEST(PrivacyDeletionsInMemory, ANotFoundAnswerWithARevisionIsNotApplied)
{
    const SyncPrivacyDeletion odd = deletion(5, receipt(Status::notFound, 6));
    SyncDeviceState state = stateWith(active(1, 5, kA), odd);
    const SyncDeviceState before = state;
    EXPECT_EQ(syncFailureOf([&] { state.validate(); }), SyncFailure::corruptSnapshot);
    EXPECT_EQ(syncFailureOf([&] { state.applyPrivacyReceiptLocally(odd); }), SyncFailure::corruptSnapshot);
    EXPECT_EQ(state, before);
}

} // namespace
