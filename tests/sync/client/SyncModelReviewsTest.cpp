/*
 * Checks how a SyncModel hands out reviews of record conflicts and of the writing choice, and how
 * it acts on the decisions that follow. A review that may not start, or whose ground moved while
 * its binding was answering, throws invalidSession, while a refused decision resolves to false
 * without calling a binding. Two parameterised suites cover the states that block a start and the
 * events that spoil a running review. The fake bindings supply answers and failures, park calls at
 * a chosen point and count what was called.
 */
#include "net/AccountError.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Two different ids, so that a test can tell the conflict it settled from the one that must stay.
const QUuid kWord { QStringLiteral("{0a000000-0000-4000-8000-000000000001}") };
const QUuid kOtherWord { QStringLiteral("{0b000000-0000-4000-8000-000000000002}") };

// Gives false when the call returns normally and also when an AccountError of another kind is
// thrown. An exception of any other type is not caught here and fails the test.
bool refusedAsInvalidSession(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AccountError& error) {
        return error.kind() == AccountError::Kind::invalidSession;
    }
    return false;
}

class SyncModelReviewsTest : public SyncModelFixture {
public:
    using SyncModelFixture::clientWith;

protected:
    // A client of the account with `scopes` on, shown by the model after one library pass.
    std::shared_ptr<SyncClient> ready(std::set<SyncScope> scopes = { SyncScope::library, SyncScope::history })
    {
        std::shared_ptr<SyncClient> made = clientWith(scopes);
        model->useClient(made);
        model->attachBindings(fake.bindings());
        test::waitFor(model->syncScopeNow(SyncScope::library));
        // Drops the calls made by the pass above, so that counts in a test start from zero.
        // Answers that are to shape this pass, such as recover.conflicts, must be set before
        // ready() is called.
        fake.clearCalls();
        return made;
    }

    // Builds a review by hand for the current client and account, so that it passes the identity
    // test without a call to the review binding. With no client it carries a null id.
    SyncConflictReview reviewOf(const QUuid& id, SyncValue::Kind kind) const
    {
        SyncConflictReview review;
        review.clientID = model->client() ? model->client()->identity() : QUuid();
        review.accountID = account;
        review.record.id = id;
        // The kind decides which scope a decision falls under: a dictation is stopped by a pause
        // of history, a vocabulary record by a pause of library.
        review.record.kind = kind;
        return review;
    }

    SyncWritingChoiceReview writingReview() const
    {
        SyncWritingChoiceReview review;
        review.clientID = model->client() ? model->client()->identity() : QUuid();
        review.accountID = account;
        return review;
    }

    // Holds the next binding named `name` and starts `task` against it.
    template <class T> QCoro::Task<T> heldAt(const QString& name, const std::function<QCoro::Task<T>()>& start)
    {
        // The hold has to be in place before start(), since the task runs up to its first
        // suspension inside that call and would otherwise pass the binding unhindered.
        fake.hold(name);
        QCoro::Task<T> task = start();
        // Returns only once the call is parked, so what the test does next surely happens while
        // the binding is being answered.
        EXPECT_TRUE(processEventsUntil([&] { return fake.waiting(name) == 1; }));
        return task;
    }

    // Ends the operations a case left running.
    void finishKept()
    {
        // Released before waiting: a pass still held at stageLibrary would never end, and the loop
        // would wait for it in vain.
        fake.release(QStringLiteral("stageLibrary"));
        // Taken by reference because a task can be moved but not copied.
        for (QCoro::Task<void>& task : kept)
            test::waitFor(task);
    }

    FakeSyncBindings fake;

public:
    // Public because the case callbacks are not members and store their running tasks here. The
    // tasks must be kept until finishKept() has awaited them.
    std::vector<QCoro::Task<void>> kept;
};

// What stands in the way of a review or a decision before it starts.
struct GuardCase {
    const char* name;
    // Leaves the model refusing; the fixture's ready() ran first unless `signedOut`.
    std::function<void(SyncModelReviewsTest&, SyncModel&, FakeSyncBindings&)> arrange;
    // Its effect is to skip ready(). The noBindings case sets it too, since ready() would attach
    // the bindings that this case must do without, and then installs its own client.
    bool signedOut = false;
};

class SyncModelReviewGuardTest : public SyncModelReviewsTest, public testing::WithParamInterface<GuardCase> { };

TEST_P(SyncModelReviewGuardTest, ReviewsRefuseAndDecisionsDoNothing)
{
    const GuardCase& row = GetParam();
    if (!row.signedOut)
        ready();
    // Built before the case acts. In the loading case they carry the current client's identity, so
    // the running pass is what turns the decisions away.
    const SyncConflictReview conflict = reviewOf(kWord, SyncValue::Kind::vocabulary);
    const SyncWritingChoiceReview writing = writingReview();
    row.arrange(*this, *model, fake);
    fake.clearCalls();
    // Read after the arrangement, which may move the generation itself, so that the comparison
    // below covers only the refused calls.
    const QUuid generation = model->generation();

    EXPECT_TRUE(refusedAsInvalidSession([&] { test::waitFor(model->reviewConflict(kWord)); }));
    EXPECT_TRUE(refusedAsInvalidSession([&] { test::waitFor(model->reviewWritingChoice()); }));
    EXPECT_FALSE(test::waitFor(model->resolveConflict(conflict, true)));
    EXPECT_FALSE(test::waitFor(model->chooseWriting(writing, SyncWritingChoice { SyncWritingChoice::Cloud { kWord } })));
    EXPECT_FALSE(test::waitFor(model->holdWritingChoice(writing, SyncWritingPauseChoice::device)));
    EXPECT_EQ(model->generation(), generation) << "no operation started";
    // The loading case has a pass of its own in progress, so the checks name the review and
    // decision bindings and do not require that no call was made.
    for (const QString& call : fake.calls())
        EXPECT_NE(call, QStringLiteral("review"));
    for (const char* name : { "useCloud", "useLocal", "chooseWriting", "pauseWritingChoice", "reviewWritingChoice" })
        EXPECT_EQ(fake.count(QString::fromLatin1(name)), 0) << name;
    finishKept();
}

INSTANTIATE_TEST_SUITE_P(Guard, SyncModelReviewGuardTest,
    testing::Values(GuardCase { "noClient", [](auto&, SyncModel&, FakeSyncBindings&) { }, true },
        GuardCase { "noBindings",
            [](SyncModelReviewsTest& test, SyncModel& model, FakeSyncBindings&) {
                model.useClient(test.clientWith({ SyncScope::library }));
            },
            true },
        GuardCase { "loading",
            [](SyncModelReviewsTest& test, SyncModel& model, FakeSyncBindings& fake) {
                // Parks a library pass at stageLibrary, which keeps the model loading through all
                // the checks. The test's finishKept() releases it at the end.
                fake.hold(QStringLiteral("stageLibrary"));
                test.kept.push_back(model.syncScopeNow(SyncScope::library));
                // A failed ASSERT in a lambda returns from the lambda only, so the test body would
                // still run its checks afterwards.
                ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("stageLibrary")) == 1; }));
                ASSERT_TRUE(model.loading());
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModelReviewsTest, ADecisionOfAnotherClientOrAPausedScopeDoesNothing)
{
    ready();
    SyncConflictReview foreign = reviewOf(kWord, SyncValue::Kind::vocabulary);
    // A random id matches no client, while account and record stay valid, so the identity alone is
    // at fault.
    foreign.clientID = QUuid::createUuid();
    SyncWritingChoiceReview foreignWriting = writingReview();
    foreignWriting.clientID = QUuid::createUuid();
    EXPECT_FALSE(test::waitFor(model->resolveConflict(foreign, false)));
    EXPECT_FALSE(test::waitFor(model->chooseWriting(foreignWriting, SyncWritingChoice { SyncWritingChoice::Cloud { kWord } })));
    EXPECT_FALSE(test::waitFor(model->holdWritingChoice(foreignWriting, SyncWritingPauseChoice::saved)));

    model->addUnconfirmedPause(SyncScope::history);
    // Tried while history is the only paused scope, so its refusal cannot come from the library
    // pause added next.
    EXPECT_FALSE(test::waitFor(model->resolveConflict(reviewOf(kWord, SyncValue::Kind::dictation), true)));
    model->addUnconfirmedPause(SyncScope::library);
    EXPECT_FALSE(test::waitFor(model->resolveConflict(reviewOf(kWord, SyncValue::Kind::vocabulary), true)));
    EXPECT_FALSE(test::waitFor(model->chooseWriting(writingReview(), SyncWritingChoice { SyncWritingChoice::Cloud { kWord } })));
    EXPECT_FALSE(test::waitFor(model->holdWritingChoice(writingReview(), SyncWritingPauseChoice::device)));
    // Holds for all seven refusals above: ready() cleared the earlier calls, and neither a foreign
    // identity nor a paused scope let a decision reach a binding.
    EXPECT_TRUE(fake.calls().empty());
    // The writing review names no scope, so a paused one does not stop it.
    fake.answers().writingReview = writingReview();
    EXPECT_EQ(test::waitFor(model->reviewWritingChoice()).clientID, model->client()->identity());
}

// What happens while a review's binding is being answered.
struct StaleCase {
    const char* name;
    SyncValue::Kind kind;
    std::function<void(SyncModelReviewsTest&, SyncModel&)> meanwhile;
    // Tells whether the caller still gets the review. It has nothing to do with the fixture's list
    // of running tasks, which has the same name.
    bool kept;
};

class SyncModelStaleReviewTest : public SyncModelReviewsTest, public testing::WithParamInterface<StaleCase> { };

TEST_P(SyncModelStaleReviewTest, AConflictReviewIsKeptOnlyWhileNothingMovedOn)
{
    const StaleCase& row = GetParam();
    ready();
    // The call below passes only an id, and the kind arrives with this answer. The pause that
    // matters is thus judged by the row's kind, dictation or vocabulary.
    fake.answers().conflictReview = reviewOf(kWord, row.kind);
    CancelToken cancel;
    QCoro::Task<SyncConflictReview> reviewing = heldAt<SyncConflictReview>(
        QStringLiteral("review"), [&] { return model->reviewConflict(kWord, cancel); });
    // The callbacks are not given the token, so this row is recognised by its name. The conversion
    // to std::string makes it a comparison of text, where two char pointers would be compared by
    // address.
    if (std::string(row.name) == "cancelled")
        cancel.cancel();
    else
        row.meanwhile(*this, *model);
    fake.release(QStringLiteral("review"));
    if (row.kept)
        EXPECT_EQ(test::waitFor(reviewing).record.id, kWord);
    else if (cancel.isCancelled())
        EXPECT_ANY_THROW(test::waitFor(reviewing)) << "the binding's own cancellation, or the model's refusal";
    else
        EXPECT_TRUE(refusedAsInvalidSession([&] { test::waitFor(reviewing); }));
    // Needed for the anotherOperation row, whose pause is still in the list. For the other rows
    // the list is empty and the release has nothing to let go.
    finishKept();
}

// The two history rows make the same pause and differ only in kind: the dictation's review is
// dropped and the word's is kept. In anotherOperation the paused scope, preferences, has no
// bearing on a word, yet the review is dropped because a new operation has begun.
INSTANTIATE_TEST_SUITE_P(Stale, SyncModelStaleReviewTest,
    testing::Values(StaleCase { "nothing", SyncValue::Kind::vocabulary, [](auto&, SyncModel&) { }, true },
        StaleCase { "historyPausedForADictation", SyncValue::Kind::dictation,
            [](auto&, SyncModel& model) { model.addUnconfirmedPause(SyncScope::history); }, false },
        StaleCase { "historyPausedForAWord", SyncValue::Kind::vocabulary,
            [](auto&, SyncModel& model) { model.addUnconfirmedPause(SyncScope::history); }, true },
        StaleCase { "anotherOperation", SyncValue::Kind::vocabulary,
            [](SyncModelReviewsTest& test, SyncModel& model) { test.kept.push_back(model.pauseScope(SyncScope::preferences)); },
            false },
        StaleCase { "anotherClient", SyncValue::Kind::vocabulary,
            [](SyncModelReviewsTest& test, SyncModel& model) { model.useClient(test.clientWith({ SyncScope::library })); },
            false },
        StaleCase { "signedOut", SyncValue::Kind::vocabulary, [](auto&, SyncModel& model) { model.useClient(nullptr); },
            false },
        StaleCase { "cancelled", SyncValue::Kind::vocabulary, [](auto&, SyncModel&) { }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModelReviewsTest, TheWritingReviewIsAwaitedAndDroppedWhenTheClientChanged)
{
    ready();
    // The answer carries the first client's identity and is delivered in full after the switch, so
    // it is the change of client that makes the model refuse it.
    fake.answers().writingReview = writingReview();
    QCoro::Task<SyncWritingChoiceReview> reviewing = heldAt<SyncWritingChoiceReview>(
        QStringLiteral("reviewWritingChoice"), [&] { return model->reviewWritingChoice(); });
    model->useClient(clientWith({ SyncScope::library }));
    fake.release(QStringLiteral("reviewWritingChoice"));
    EXPECT_TRUE(refusedAsInvalidSession([&] { test::waitFor(reviewing); }));
}

TEST_F(SyncModelReviewsTest, AReviewsOwnFailurePassesThrough)
{
    ready();
    // The kind is busy, and not the invalidSession the model uses for its own refusals, so the
    // test can tell that the binding's error arrived unchanged.
    fake.failWith(QStringLiteral("review"), std::make_exception_ptr(AccountError(AccountError::Kind::busy)));
    try {
        test::waitFor(model->reviewConflict(kWord));
        // Reached only if the review returned normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const AccountError& error) {
        EXPECT_EQ(error.kind(), AccountError::Kind::busy);
    }
}

TEST_F(SyncModelReviewsTest, EachSideCallsOnlyItsOwnClosureAndSettlesOnlyItsRecord)
{
    // Set before ready(), because the library pass run there is what brings these conflicts into
    // the model.
    fake.answers().recover.conflicts = { kWord, kOtherWord };
    ready();
    ASSERT_EQ(model->conflictIDs(), (sync::UuidSet { kWord, kOtherWord }));
    EXPECT_TRUE(test::waitFor(model->resolveConflict(reviewOf(kWord, SyncValue::Kind::vocabulary), true)));
    EXPECT_EQ(fake.count(QStringLiteral("useCloud")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("useLocal")), 0);
    // Only the decided id leaves the set, so a decision on kWord must leave kOtherWord open.
    EXPECT_EQ(model->conflictIDs(), sync::UuidSet { kOtherWord });
    fake.clearCalls();
    // A record the model holds no conflict for leaves the others alone.
    EXPECT_TRUE(test::waitFor(model->resolveConflict(reviewOf(QUuid::createUuid(), SyncValue::Kind::vocabulary), false)));
    EXPECT_EQ(fake.count(QStringLiteral("useLocal")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("useCloud")), 0);
    EXPECT_EQ(model->conflictIDs(), sync::UuidSet { kOtherWord });
}

TEST_F(SyncModelReviewsTest, AFailedDecisionShowsItsFailureAndSettlesNothing)
{
    fake.answers().recover.conflicts = { kWord };
    // With 64 changes reported, the pass ends with library in needsAnotherPass(). The assertion
    // below makes sure of this, as the last check would mean nothing otherwise.
    fake.answers().applyLibrary.changed = 64;
    ready();
    ASSERT_TRUE(model->needsAnotherPass().contains(SyncScope::library));
    // Both failures are set after ready(), so that the setup pass is not touched by them.
    fake.failWith(QStringLiteral("pauseWritingChoice"), std::make_exception_ptr(AccountError(AccountError::Kind::busy)));
    fake.failWith(QStringLiteral("useCloud"), std::make_exception_ptr(AccountError(AccountError::Kind::busy)));
    EXPECT_FALSE(test::waitFor(model->holdWritingChoice(writingReview(), SyncWritingPauseChoice::device)));
    EXPECT_FALSE(test::waitFor(model->resolveConflict(reviewOf(kWord, SyncValue::Kind::vocabulary), true)));
    EXPECT_TRUE(model->failure().has_value());
    // The id and the pending pass are dropped only after a decision has succeeded, so after two
    // failures both are still there.
    EXPECT_EQ(model->conflictIDs(), sync::UuidSet { kWord });
    EXPECT_TRUE(model->needsAnotherPass().contains(SyncScope::library));
}

TEST_F(SyncModelReviewsTest, AHeldWritingChoiceClearsTheLibrarysConflictsAndItsNextPass)
{
    fake.answers().recover.conflicts = { kWord };
    fake.answers().applyLibrary.changed = 64;
    ready();
    EXPECT_TRUE(test::waitFor(model->holdWritingChoice(writingReview(), SyncWritingPauseChoice::saved)));
    EXPECT_EQ(fake.count(QStringLiteral("pauseWritingChoice")), 1);
    // Holding the writing choice clears the conflicts without naming a record, whereas
    // resolveConflict() takes out one id. The pending library pass goes with them.
    EXPECT_TRUE(model->conflictIDs().empty());
    EXPECT_FALSE(model->needsAnotherPass().contains(SyncScope::library));
    EXPECT_TRUE(test::waitFor(model->chooseWriting(writingReview(), SyncWritingChoice { SyncWritingChoice::Cloud { kWord } })));
    // The earlier hold does not block a later choice, which reaches its binding exactly once.
    ASSERT_EQ(fake.writingChoices().size(), 1u);
}

} // namespace
