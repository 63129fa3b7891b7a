/*
 * Runs a privacy engine and a sync engine over one store queue, session and fence, against a model
 * server reached through a test wire. A typical test pulls records, stages deletions with begin,
 * sends them with requestDeletion or resumeDeletions, then compares the stored state, the server's
 * records and the wire's log of requests. Another device is played by changing the server
 * directly, which leaves a staged base revision behind and so brings a conflict. Holding replies
 * at the wire opens the gap between a send and its receipt, where tests cancel, end the session or
 * drop the engines.
 */
#include "SyncEngineFixture.h"

#include "sync/engine/SyncPrivacyEngine.h"

#include <algorithm>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

using Status = SyncPrivacyReceipt::Status;

// The device of SyncEngineTest with a privacy engine beside its sync engine, and records on
// the server that it has pulled.
class SyncPrivacyEngineTest : public SyncEngineTest {
public:
    // The base fixture is complete before this initializer runs, so makePrivacy can already use
    // its session, fence and wire.
    SyncPrivacyEngineTest() : privacy(makePrivacy(queue)) { }

    std::unique_ptr<SyncPrivacyEngine> makePrivacy(std::shared_ptr<SyncStoreQueue> store)
    {
        // The clock reads engineDate at each call, so a test moves the engine's time by assigning
        // it. The fence has its own date, and the two can disagree.
        return std::make_unique<SyncPrivacyEngine>(
            std::move(store), session(), fence, wire.controls(), [this] { return engineDate; });
    }

    // Records 1 to `count` put by another device, then pulled.
    void pullRecords(int count)
    {
        for (int i = 1; i <= count; ++i)
            putFromElsewhere(i, vocabulary(QString::number(i)));
        pass();
    }

    // Another device changes the record on the server.
    void changeOnServer(int id, const SyncValue& value)
    {
        // The change is based on the server's present revision, so it is not itself stale. The
        // replica keeps the older revision until the next pass.
        const SyncRecord& current = server.records().at(uuid(id));
        server.mutate(SyncMutation {
            QUuid::createUuid(), account, uuid(id), value.kind(), current.revision, SyncMutation::Put { value }, {} });
    }

    SyncRecord held(int id) { return state().replica.records.at(uuid(id)); }
    SyncPrivacyDeletion stored(int id) { return state().privacyDeletions.at(uuid(id)); }

    // Only stages: the record and consent come from the state as it is now, and nothing goes to
    // the server before requestDeletion or resumeDeletions.
    SyncPrivacyDeletion begin(int id, std::optional<SyncPrivacyDeletion> replacing = {})
    {
        return test::waitFor(privacy->begin(held(id), state().consentID, std::move(replacing)));
    }

    // A deletion of record 1 that the server answered with a conflict.
    SyncPrivacyDeletion conflicted()
    {
        // Staging has to come before the server's change, so that the deletion carries the older
        // base revision. Record 1 must already be pulled, and no pass may run in between.
        const SyncPrivacyDeletion staged = begin(1);
        changeOnServer(1, vocabulary("changed"));
        test::waitFor(privacy->requestDeletion(staged));
        return stored(1);
    }

    // Counts a deletion once for each time it was sent, whether or not its reply arrived. Review
    // requests name a privacy record too and are left out.
    std::vector<QUuid> deletesSent() const
    {
        std::vector<QUuid> records;
        for (const auto& request : wire.requests()) {
            if (request.privacyRecordID && !request.review)
                records.push_back(*request.privacyRecordID);
        }
        return records;
    }

    // Record 1 pulled and a deletion of it staged and sent, its reply held; gives the deletion.
    SyncPrivacyDeletion sendHeld(CancelToken caller = {})
    {
        // Pulling and staging come before the hold, because the pull needs its replies delivered.
        pullRecords(1);
        const SyncPrivacyDeletion staged = begin(1);
        wire.holdReplies(true);
        // The task and its outcome are members because the request is still running when this
        // helper returns.
        inFlight.emplace(runInto(privacy->requestDeletion(staged, std::move(caller)), sending));
        untilHeldOrDone(sending);
        return staged;
    }

    std::unique_ptr<SyncPrivacyEngine> privacy;
    Outcome<bool> sending;
    // Declared last and so destroyed first, before the outcome the task writes to and the engine
    // it runs in.
    std::optional<QCoro::Task<void>> inFlight;
};

TEST_F(SyncPrivacyEngineTest, AStoreOfAnotherAccountIsRefused)
{
    SyncSessionIdentity other = session();
    other.accountID = uuid(702);
    // The session differs from the fixture's in its account alone, and the constructor itself
    // throws.
    EXPECT_EQ(syncFailureOf([&] { SyncPrivacyEngine(queue, other, fence, wire.controls(), [] { return 0.0; }); }),
        SyncFailure::wrongAccount);
}

TEST_F(SyncPrivacyEngineTest, ADeletionIsStagedSentAnsweredAndCompleted)
{
    pullRecords(1);
    const SyncPrivacyDeletion staged = begin(1);
    EXPECT_EQ(staged.baseRevision, held(1).revision);
    EXPECT_EQ(stored(1), staged);
    test::waitFor(privacy->requestDeletion(staged));
    const SyncPrivacyDeletion answered = stored(1);
    ASSERT_TRUE(answered.receipt);
    EXPECT_EQ(answered.id, staged.id);
    EXPECT_EQ(answered.receipt->status, Status::deleted);
    EXPECT_TRUE(server.records().at(uuid(1)).isDeleted());

    // Applied once the pull has brought the deletion.
    pass();
    // The order matters: the receipt is stored by the request, but the replica learns of the
    // deletion from the pass above. Completing then removes the entry.
    update([&](SyncDeviceState& s) { s.completePrivacyDeletion(answered); });
    EXPECT_TRUE(state().privacyDeletions.empty());
}

TEST_F(SyncPrivacyEngineTest, AConflictIsReviewedWhileTheEngineIsBusyThenResolvedAndSent)
{
    pullRecords(2);
    const SyncPrivacyDeletion conflict = conflicted();
    ASSERT_TRUE(conflict.receipt);
    EXPECT_EQ(conflict.receipt->status, Status::conflict);

    wire.holdReplies(true);
    Outcome<SyncPrivacyConflictReview> reviewing;
    auto task = runInto(privacy->conflictReview(conflict), reviewing);
    untilHeldOrDone(reviewing);
    // Busy holds for the whole engine, not for one record: record 2 has no part in the review and
    // is refused all the same.
    EXPECT_EQ(failureOf(privacy->begin(held(2), state().consentID, std::nullopt)), "SyncEngineFailure.busy");
    EXPECT_EQ(failureOf(privacy->requestDeletion(conflict)), "SyncEngineFailure.busy");
    wire.holdReplies(false);
    wire.deliverAll();
    test::waitFor(task);
    ASSERT_TRUE(reviewing.value) << failureOf(reviewing.error);
    EXPECT_EQ(reviewing.value->engineID, privacy->identity());
    EXPECT_EQ(reviewing.value->conflict, conflict);
    EXPECT_TRUE(std::holds_alternative<SyncPrivacyReview::Active>(reviewing.value->observation.result));
    // The finished review frees the engine even before it is resolved. This deletion is staged but
    // not sent, so the server still counts one erasure at the end.
    EXPECT_EQ(begin(2).recordID, uuid(2));

    // Resolving stages a new deletion under a new id, based on the revision the review saw, and
    // brings the server's record into the replica without a pass.
    const SyncPrivacyDeletion again = test::waitFor(privacy->resolve(*reviewing.value));
    EXPECT_NE(again.id, conflict.id);
    EXPECT_EQ(again.baseRevision, server.records().at(uuid(1)).revision);
    EXPECT_EQ(held(1), server.records().at(uuid(1)));
    test::waitFor(privacy->requestDeletion(again));
    EXPECT_EQ(stored(1).receipt->status, Status::deleted);
    EXPECT_EQ(server.privacyErasures(), 1);
}

TEST_F(SyncPrivacyEngineTest, AnAnsweredDeletionIsNotSentAgain)
{
    pullRecords(1);
    test::waitFor(privacy->requestDeletion(begin(1)));
    // The count is taken after the first send, so an equal count later shows that the refusal came
    // before anything reached the wire.
    const std::size_t sent = wire.requests().size();
    EXPECT_EQ(failureOf(privacy->requestDeletion(stored(1))), "SyncFailure.invalidAction");
    EXPECT_EQ(wire.requests().size(), sent);
}

TEST_F(SyncPrivacyEngineTest, AReviewOfAnotherEngineIsRefusedEvenForTheSameAccount)
{
    pullRecords(1);
    const SyncPrivacyConflictReview review = test::waitFor(privacy->conflictReview(conflicted()));
    // Shares the queue, session and fence with the first engine, so only the engine's identity can
    // tell the review apart.
    const std::unique_ptr<SyncPrivacyEngine> other = makePrivacy(queue);
    EXPECT_EQ(failureOf(other->resolve(review)), "SyncFailure.invalidAction");
    EXPECT_EQ(stored(1), review.conflict);
}

TEST_F(SyncPrivacyEngineTest, AConsentChangedWhileTheReviewAwaitsTheServerRefusesIt)
{
    pullRecords(1);
    const SyncPrivacyDeletion conflict = conflicted();
    wire.holdReplies(true);
    Outcome<SyncPrivacyConflictReview> reviewing;
    auto task = runInto(privacy->conflictReview(conflict), reviewing);
    untilHeldOrDone(reviewing);
    // Sync ends up on for the library again, so the refusal cannot rest on whether it is enabled
    // when the reply arrives.
    test::waitFor(engine->setScope(false, SyncScope::library));
    test::waitFor(engine->setScope(true, SyncScope::library));
    wire.deliverAll();
    test::waitFor(task);
    EXPECT_EQ(failureOf(reviewing.error), "SyncFailure.inconsistentRevision");
}

TEST_F(SyncPrivacyEngineTest, AReviewOfARecordTheReplicaNoLongerHoldsIsMissing)
{
    pullRecords(1);
    const SyncPrivacyDeletion conflict = conflicted();
    update([](SyncDeviceState& s) {
        s.privacyDeletions.clear();
        s.replica.records.erase(uuid(1));
    });
    // The conflict passed in is a copy taken before the state was emptied.
    EXPECT_EQ(failureOf(privacy->conflictReview(conflict)), "SyncFailure.missing");
}

TEST_F(SyncPrivacyEngineTest, ResumingSendsEightInTheOrderOfTheirIdsThenTheRest)
{
    pullRecords(10);
    std::vector<SyncPrivacyDeletion> staged;
    for (int i = 1; i <= 10; ++i)
        staged.push_back(begin(i));
    // Sorted by the deletion's own id, not the record's, so the expected order need not follow the
    // numbers 1 to 10.
    std::sort(staged.begin(), staged.end(), [](const SyncPrivacyDeletion& a, const SyncPrivacyDeletion& b) {
        return a.id.toString(QUuid::WithoutBraces).toUpper() < b.id.toString(QUuid::WithoutBraces).toUpper();
    });
    std::vector<QUuid> inOrder;
    for (const SyncPrivacyDeletion& d : staged)
        inOrder.push_back(d.recordID);

    // Ten staged deletions go as eight, then two, then none; the last call makes no request at
    // all.
    EXPECT_EQ(test::waitFor(privacy->resumeDeletions()), 8);
    EXPECT_EQ(deletesSent(), std::vector<QUuid>(inOrder.begin(), inOrder.begin() + 8));
    EXPECT_EQ(test::waitFor(privacy->resumeDeletions()), 2);
    EXPECT_EQ(deletesSent(), inOrder);
    const std::size_t requests = wire.requests().size();
    EXPECT_EQ(test::waitFor(privacy->resumeDeletions()), 0);
    EXPECT_EQ(wire.requests().size(), requests);
}

struct ResumeFailure {
    const char* name;
    SyncHTTPFailure failure;
    const char* thrown;
    // Answered after the call, and what the next call sends.
    std::size_t answered;
    // A negative number means that no second call is made.
    int nextSends;
};

class SyncPrivacyResume : public SyncPrivacyEngineTest, public ::testing::WithParamInterface<ResumeFailure> { };

TEST_P(SyncPrivacyResume, AFailureThatMayPassEndsTheCallARefusalIsSetAsideAfterTheOthersGo)
{
    const ResumeFailure& c = GetParam();
    pullRecords(10);
    std::vector<SyncPrivacyDeletion> staged;
    for (int i = 1; i <= 10; ++i)
        staged.push_back(begin(i));
    std::sort(staged.begin(), staged.end(),
        [](const SyncPrivacyDeletion& a, const SyncPrivacyDeletion& b) { return sync::UuidOrder {}(a.id, b.id); });
    // The third in sending order fails, so two deletions precede it and five more of the first
    // eight follow it.
    wire.refuseMutationsOf(staged[2].recordID, c.failure);

    EXPECT_EQ(failureOf(privacy->resumeDeletions()), c.thrown);
    const SyncDeviceState after = state();
    std::size_t answered = 0;
    for (const SyncPrivacyDeletion& d : staged)
        answered += after.privacyDeletions.at(d.recordID).receipt ? 1 : 0;
    EXPECT_EQ(answered, c.answered);
    EXPECT_TRUE(after.privacyDeletions.at(staged[0].recordID).receipt);
    EXPECT_TRUE(after.privacyDeletions.at(staged[1].recordID).receipt);
    EXPECT_TRUE(after.privacyDeletions.at(staged[2].recordID).isOutstanding());
    if (c.nextSends >= 0) {
        EXPECT_EQ(test::waitFor(privacy->resumeDeletions()), c.nextSends);
    }
}

// Unavailable stops the call at the third deletion, leaving 2 answered. The two refusals let the
// rest of the eight go first, so 8 - 1 = 7 are answered before the failure is thrown. Three of the
// ten then remain, and the next call sends the 2 that were not refused.
INSTANTIATE_TEST_SUITE_P(Cases, SyncPrivacyResume,
    ::testing::Values(
        ResumeFailure { "unavailable", SyncHTTPFailure::unavailable, "SyncHTTPFailure.unavailable", 2, -1 },
        ResumeFailure { "rejected", SyncHTTPFailure::rejected, "SyncHTTPFailure.rejected", 7, 2 },
        ResumeFailure { "refused_at_start", SyncHTTPFailure::invalidRequest, "SyncHTTPFailure.invalidRequest", 7, 2 }),
    [](const ::testing::TestParamInfo<ResumeFailure>& info) { return std::string(info.param.name); });

TEST_F(SyncPrivacyEngineTest, ASessionPastItsExpiryByTheSystemClockIsRefusedWhileTheFenceStillAdmits)
{
    pullRecords(1);
    const SyncRecord record = held(1);
    const QUuid consent = state().consentID;
    // The expiry instant itself already counts as past. The fence's date is untouched, so the
    // refusal comes from the engine's own clock.
    engineDate = expiresAt;
    EXPECT_THROW(privacy->checkSession(), SyncEngineFailureError);
    EXPECT_EQ(failureOf(privacy->begin(record, consent, std::nullopt)), "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(failureOf(privacy->resumeDeletions()), "SyncEngineFailure.sessionUnavailable");
    EXPECT_TRUE(state().privacyDeletions.empty());
}

TEST_F(SyncPrivacyEngineTest, AReceiptAfterTheFenceEndedIsDroppedAndTheDeletionStaysOutstanding)
{
    const SyncPrivacyDeletion staged = sendHeld();
    fence->invalidate();
    wire.deliverAll();
    test::waitFor(*inFlight);
    EXPECT_EQ(failureOf(sending.error), "SyncEngineFailure.sessionUnavailable");
    // Equal to what was staged, hence without a receipt: the server's answer is lost to this
    // device and the deletion can be sent again under the same id.
    EXPECT_EQ(stored(1), staged);
}

TEST_F(SyncPrivacyEngineTest, CancellingTheCallerCancelsTheRequestAndFreesTheEngine)
{
    const CancelToken caller;
    const SyncPrivacyDeletion staged = sendHeld(caller);
    // The engine was given a copy of this token, and cancelling here reaches it. No reply is
    // delivered, so the cancellation alone ends the task.
    caller.cancel();
    test::waitFor(*inFlight);
    EXPECT_EQ(failureOf(sending.error), "Cancelled");
    EXPECT_EQ(stored(1), staged);
    wire.holdReplies(false);
    // A send that goes through shows that the cancelled call did not leave the engine busy.
    EXPECT_EQ(test::waitFor(privacy->resumeDeletions()), 1);
}

TEST_F(SyncPrivacyEngineTest, AKillWhileADeletionIsInFlightResendsItUnderItsIdAndTheServerDeletesOnce)
{
    const SyncPrivacyDeletion staged = sendHeld();
    EXPECT_EQ(stored(1), staged);
    // The device goes with its engine, its state file and its session; the server has deleted.
    privacy.reset();
    engine.reset();
    // The task must still finish with an error although the engine that started it is gone.
    test::waitFor(*inFlight);
    EXPECT_TRUE(sending.error);
    wire.holdReplies(false);
    const qint64 erasedAt = server.records().at(uuid(1)).revision;

    // A new queue over the same store, so what follows is read from the stored state and not from
    // the old queue. The queue and fence are replaced before makePrivacy, which uses both.
    queue = std::make_shared<SyncStoreQueue>(queue->store());
    fence = std::make_shared<SyncSessionFence>(expiresAt, [this] { return fenceDate; });
    privacy = makePrivacy(queue);
    EXPECT_EQ(stored(1), staged);
    EXPECT_EQ(test::waitFor(privacy->resumeDeletions()), 1);
    const SyncPrivacyDeletion answered = stored(1);
    EXPECT_EQ(answered.id, staged.id);
    ASSERT_TRUE(answered.receipt);
    EXPECT_EQ(answered.receipt->status, Status::deleted);
    // The second send gets the revision of the first deletion, and the server's head has not
    // moved: the repeated id was answered without deleting again.
    EXPECT_EQ(answered.receipt->revision, erasedAt);
    EXPECT_EQ(deletesSent(), (std::vector<QUuid> { uuid(1), uuid(1) }));
    EXPECT_EQ(server.privacyErasures(), 1);
    EXPECT_EQ(server.head(), erasedAt);
}

} // namespace
