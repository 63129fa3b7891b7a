/*
 * Checks how a SyncModel reads reviews of deletions, restores, privacy conflicts and kept copies,
 * and how it carries out the decisions made on them. A refused read throws, which outcomeOf()
 * turns into text, while a refused decision resolves to false. A review carries the identity of
 * the client it was made for, and tests alter that identity to provoke a refusal. Deletions go to
 * the server first and are then applied on the device by a refresh that calls the applyPrivacy
 * binding. The bindings are attached test by test, because some actions have to work without them.
 */
#include "SyncClientFixture.h"

#include "net/AccountError.h"
#include "runtime/OneShot.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/client/SyncModel.h"
#include "sync/engine/SyncPrivacyEngine.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Gives each failure a text that can be compared, such as AccountError.invalidSession or
// SyncFailure.missing. The pointer must not be null, since rethrowing a null exception pointer is
// undefined.
std::string refusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AccountError& e) {
        return std::string("AccountError.") + e.what();
    } catch (...) {
        // Runs inside the handler, where current_exception() is the exception just rethrown.
        return failureOf(std::current_exception());
    }
}

// Consumes the task and throws its result away, so only success or the kind of failure is left. A
// task held in a variable has to be moved in, and "none" means that it finished without throwing.
template <class T> std::string outcomeOf(QCoro::Task<T>&& task)
{
    try {
        test::waitFor(std::move(task));
    } catch (...) {
        return refusal(std::current_exception());
    }
    return "none";
}

QCoro::Task<void> waitGate(OneShot<> gate, CancelToken token)
{
    // Kept in a local for the whole wait, so that cancelling the operation's token also ends a
    // wait on a gate that never fires.
    const CancelRegistration cancelling = gate.cancelOn(token);
    co_await gate;
}

KeptCopy keptCopy()
{
    return KeptCopy { uuid(3), KeptCopy::Source::library, vocabulary(QStringLiteral("kept")), PrivacyMarker {}, QString() };
}

// Record 1 active and record 2 deleted in the client's replica, the client in the model.
class SyncModelPrivacy : public SyncClientReviews {
protected:
    void SetUp() override
    {
        SyncClientReviews::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the setup
        // would go on and hand the model a client that may not have been made.
        if (IsSkipped())
            return;
        model = std::make_unique<SyncModel>();
        model->useClient(client);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp, so that no model still uses the client
        // while the base class cleans up. After a skip the pointer is null and reset() does
        // nothing.
        model.reset();
        SyncClientReviews::TearDown();
    }

    void attach() { model->attachBindings(fake.bindings()); }

    // Keeps the model loading until the returned gate fires.
    OneShot<> occupy()
    {
        OneShot<> gate;
        // The body starts running inside this call, which is why loading() is already true on the
        // next line. `held` has room for one operation, and a second occupy() would destroy the
        // first task.
        held.emplace(model->runOperation(client, std::nullopt, {}, [gate](CancelToken token) { return waitGate(gate, token); }));
        EXPECT_TRUE(model->loading());
        return gate;
    }
    void release(OneShot<>& gate)
    {
        gate.complete();
        // Completing the gate is not enough on its own: events are processed until the operation
        // has ended, or the next read could still find the model loading. Needs an earlier
        // occupy(), as `held` is dereferenced.
        EXPECT_TRUE(test::processEventsUntil([&] { return held->isReady(); }));
    }

    std::unique_ptr<SyncModel> model;
    test::FakeSyncBindings fake;
    std::optional<QCoro::Task<bool>> held;
};

TEST_F(SyncModelPrivacy, RecordReviewsNeedNoBindingsAndNameTheRecordsFault)
{
    const SyncDeletionReview deletion = test::waitFor(model->reviewDeletion(uuid(1)));
    EXPECT_EQ(deletion.clientID, client->identity());
    EXPECT_EQ(deletion.record.id, uuid(1));
    EXPECT_EQ(test::waitFor(model->reviewRestore(uuid(2))).record.id, uuid(2));
    // Record 2 is already deleted, so it can be restored but not deleted again. Record 7 is not in
    // the replica, so both reviews report it as missing.
    EXPECT_EQ(outcomeOf(model->reviewDeletion(uuid(2))), "SyncFailure.deleted");
    EXPECT_EQ(outcomeOf(model->reviewDeletion(uuid(7))), "SyncFailure.missing");
    EXPECT_EQ(outcomeOf(model->reviewRestore(uuid(7))), "SyncFailure.missing");
}

TEST_F(SyncModelPrivacy, ReadsAreRefusedWithoutWhatTheyNeedOrWhileAnOperationRuns)
{
    const SyncPrivacyDeletion deletion { uuid(50), uuid(1) };
    const std::string refused = "AccountError.invalidSession";
    // Without bindings.
    EXPECT_EQ(outcomeOf(model->reviewPrivacyLocal(deletion)), refused);
    EXPECT_EQ(outcomeOf(model->keptCopiesPage(std::nullopt)), refused);
    EXPECT_EQ(outcomeOf(model->reviewKeptCopy(keptCopy())), refused);
    attach();
    // The bindings are attached by now and the client is current, so the running operation is the
    // one reason left for the refusals that follow.
    OneShot<> gate = occupy();
    EXPECT_EQ(outcomeOf(model->reviewDeletion(uuid(1))), refused);
    EXPECT_EQ(outcomeOf(model->reviewRestore(uuid(2))), refused);
    EXPECT_EQ(outcomeOf(model->privacyConflictReview(deletion)), refused);
    EXPECT_EQ(outcomeOf(model->keptCopiesPage(std::nullopt)), refused) << "not an empty page";
    release(gate);
    // The refused page requests never reached the binding. The same request succeeds on the next
    // line, once the operation is over.
    EXPECT_TRUE(fake.keptCursors().empty());
    EXPECT_EQ(outcomeOf(model->keptCopiesPage(std::nullopt)), "none");
    model->useClient(nullptr);
    EXPECT_EQ(outcomeOf(model->reviewDeletion(uuid(1))), refused);
}

TEST_F(SyncModelPrivacy, AReadWhoseClientOrScopeMovedOnIsDropped)
{
    attach();
    // Gives the binding an answer to return, so that the refusal at the end comes from the client
    // switch and not from an empty answer.
    fake.answers().privacyLocal.emplace();
    fake.hold(QStringLiteral("reviewPrivacyLocal"));
    QCoro::Task<SyncPrivacyLocalReview> switched = model->reviewPrivacyLocal(SyncPrivacyDeletion { uuid(50), uuid(1) });
    model->useClient(makeClient(uuid(903)));
    fake.release(QStringLiteral("reviewPrivacyLocal"));
    EXPECT_EQ(outcomeOf(std::move(switched)), "AccountError.invalidSession");
}

TEST_F(SyncModelPrivacy, ARestoreReviewOfAScopePausedHereIsDropped)
{
    // Record 2 is a word and belongs to the library scope. Pausing history therefore leaves its
    // review alone, and pausing library stops it.
    model->addUnconfirmedPause(SyncScope::history);
    EXPECT_EQ(outcomeOf(model->reviewRestore(uuid(2))), "none") << "a history pause leaves a word alone";
    model->addUnconfirmedPause(SyncScope::library);
    EXPECT_EQ(outcomeOf(model->reviewRestore(uuid(2))), "AccountError.invalidSession");
}

TEST_F(SyncModelPrivacy, ADeletionIsSentOnceThenAppliedByTheRefresh)
{
    const SyncDeletionReview review = test::waitFor(model->reviewDeletion(uuid(1)));
    // The review needed no bindings, but the deletion ends with a refresh that applies it through
    // them, so it is refused before anything is sent.
    EXPECT_FALSE(test::waitFor(model->confirmDeletion(review))) << "needs bindings";
    attach();
    SyncDeletionReview foreign = review;
    foreign.clientID = uuid(77);
    EXPECT_FALSE(test::waitFor(model->confirmDeletion(foreign)));
    // Covers both refusals above: neither the call without bindings nor the one with a foreign
    // identity reached the server.
    EXPECT_TRUE(server.requests("cantomelle_delete_synced_record").empty());

    EXPECT_TRUE(test::waitFor(model->confirmDeletion(review)));
    EXPECT_EQ(server.requests("cantomelle_delete_synced_record").size(), 1u);
    ASSERT_EQ(model->privacyRequests().size(), 1u);
    const QUuid request = model->privacyRequests().front().id;
    // The id handed to the binding is the id the model lists, so the request that was sent is also
    // the one that was applied.
    EXPECT_EQ(fake.appliedPrivacy(), std::vector { request });
    EXPECT_TRUE(model->privacyApplied().contains(request));
    EXPECT_FALSE(model->failure());
}

TEST_F(SyncModelPrivacy, TheRefreshRunsOnlyAfterTheMainCallSucceeded)
{
    attach();
    SyncDeletionReview otherAccount = test::waitFor(model->reviewDeletion(uuid(1)));
    // clientID stays correct, so the review passes the model's own identity test and is refused
    // further on by the client. This is how the main call is made to fail after the operation has
    // started.
    otherAccount.accountID = uuid(1);
    EXPECT_FALSE(test::waitFor(model->confirmDeletion(otherAccount)));
    EXPECT_TRUE(model->failure().has_value()) << "the client's refusal is published";
    EXPECT_EQ(fake.count(QStringLiteral("applyPrivacy")), 0);
    EXPECT_TRUE(model->privacyRequests().empty());
}

TEST_F(SyncModelPrivacy, ARetrySendsTheStoredRequestAndAppliesIt)
{
    SyncModel signedOut;
    // Without a client the retry simply returns, and the model is not left loading.
    test::waitFor(signedOut.retryPrivacyRequests());
    EXPECT_FALSE(signedOut.loading());
    attach();
    const SyncDeletionReview review = test::waitFor(model->reviewDeletion(uuid(1)));
    // Stored, as a kill before sending would leave it.
    test::waitFor(client->privacy().begin(review.record, review.consentID, std::nullopt));
    test::waitFor(model->retryPrivacyRequests());
    // The stored request had not been sent before, so the single request seen here is the retry's.
    EXPECT_EQ(server.requests("cantomelle_delete_synced_record").size(), 1u);
    EXPECT_FALSE(server.model().records().at(uuid(1)).isActive());
    ASSERT_EQ(model->privacyRequests().size(), 1u);
    EXPECT_EQ(fake.appliedPrivacy(), std::vector { model->privacyRequests().front().id });
}

TEST_F(SyncModelPrivacy, AConflictIsResolvedWithoutTheModelsIdentityTest)
{
    attach();
    const SyncDeletionReview review = test::waitFor(model->reviewDeletion(uuid(1)));
    // Changes the record on the server after the review was taken, so the deletion refers to an
    // outdated version and is answered with a conflict.
    putOnServer(1, vocabulary(QStringLiteral("one, changed")));
    // A conflict is an answer and not a failure, so the decision still returns true. The receipt
    // carries the outcome, and nothing is applied on the device yet.
    EXPECT_TRUE(test::waitFor(model->confirmDeletion(review)));
    ASSERT_EQ(model->privacyRequests().size(), 1u);
    const SyncPrivacyDeletion conflicted = model->privacyRequests().front();
    ASSERT_EQ(conflicted.receipt->status, SyncPrivacyReceipt::Status::conflict);
    EXPECT_EQ(fake.count(QStringLiteral("applyPrivacy")), 0);

    const SyncPrivacyConflictReview seen = test::waitFor(model->privacyConflictReview(conflicted));
    EXPECT_TRUE(test::waitFor(model->resolvePrivacyConflict(seen)));
    EXPECT_FALSE(server.model().records().at(uuid(1)).isActive());
    // The list still holds one request after the resolution, and that request is the one the
    // binding was asked to apply.
    ASSERT_EQ(model->privacyRequests().size(), 1u);
    EXPECT_EQ(fake.appliedPrivacy(), std::vector { model->privacyRequests().front().id });
}

TEST_F(SyncModelPrivacy, ALocalChoiceAndAKeptCopyGoThroughTheBindingsOfTheCurrentClient)
{
    attach();
    SyncPrivacyLocalReview local;
    local.clientID = uuid(77);
    EXPECT_FALSE(test::waitFor(model->resolvePrivacyLocal(local, SyncPrivacyLocalChoice::keepOnDevice)));
    KeptCopyReview kept { uuid(77), account, uuid(78), keptCopy() };
    EXPECT_FALSE(test::waitFor(model->removeKeptCopy(kept)));
    // Counts cannot be negative, so a sum of 0 means that neither binding was called.
    EXPECT_EQ(fake.count(QStringLiteral("resolvePrivacyLocal")) + fake.count(QStringLiteral("removeKeptCopy")), 0);

    local.clientID = client->identity();
    kept.clientID = client->identity();
    EXPECT_TRUE(test::waitFor(model->resolvePrivacyLocal(local, SyncPrivacyLocalChoice::removeFromDevice)));
    EXPECT_TRUE(test::waitFor(model->removeKeptCopy(kept)));
    EXPECT_EQ(fake.count(QStringLiteral("resolvePrivacyLocal")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("removeKeptCopy")), 1);

    // The review is still the current client's, so the model lets it through and the failure comes
    // from the binding. It is then published through failure().
    fake.failWith(QStringLiteral("removeKeptCopy"), std::make_exception_ptr(SyncFailureError(SyncFailure::invalidAction)));
    EXPECT_FALSE(test::waitFor(model->removeKeptCopy(kept))) << "a stale kept copy removes nothing";
    EXPECT_TRUE(model->failure().has_value());
}

TEST_F(SyncModelPrivacy, ARestoreNeedsNoBindingsAndRunsUnderItsScope)
{
    const SyncRestoreReview review = test::waitFor(model->reviewRestore(uuid(2)));
    SyncRestoreReview foreign = review;
    foreign.clientID = uuid(77);
    EXPECT_FALSE(test::waitFor(model->confirmRestore(foreign)));
    // Keeps the first scope seen while the operation runs. Later signals leave it alone, including
    // one sent after changing() is empty again.
    std::optional<SyncScope> changing;
    const QMetaObject::Connection watching
        = QObject::connect(model.get(), &SyncModel::changed, [&] { changing = changing ? changing : model->changing(); });
    EXPECT_TRUE(test::waitFor(model->confirmRestore(review)));
    // The slot refers to the local variable above, so it has to be disconnected before the test
    // returns; a signal sent later would write to a dead object.
    QObject::disconnect(watching);
    EXPECT_EQ(changing, SyncScope::library);
    EXPECT_TRUE(model->restoringIDs().contains(uuid(2)));
}

TEST_F(SyncModelPrivacy, ARestoreWaitsWhileItsScopeIsPausedHere)
{
    // Taken before the pause, because reviewRestore() itself throws while library is paused and
    // there would be no review to confirm.
    const SyncRestoreReview review = test::waitFor(model->reviewRestore(uuid(2)));
    model->addUnconfirmedPause(SyncScope::library);
    EXPECT_FALSE(test::waitFor(model->confirmRestore(review)));
    // The refusal comes before the record is marked, so no id is left waiting for a restore that
    // never began.
    EXPECT_TRUE(model->restoringIDs().empty());
    EXPECT_FALSE(model->loading());
}

} // namespace
