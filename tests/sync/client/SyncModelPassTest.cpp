/*
 * Drives the sync model's passes and operations over fake bindings that log calls by name and
 * return prepared answers. A pass recovers, stages and applies one scope and then publishes the
 * client's state, while runOperation puts the same publishing and error handling around any body
 * given to it. Tests hold a body open with a gate to overlap, cancel or replace work at a known
 * point. The later fixtures cover the automatic choice of a writing style and the paging of
 * privacy deletions. A pass needs both a client and bindings, attached in that order by ready.
 */
#include "net/AccountError.h"
#include "runtime/JsonCoding.h"
#include "store/LibraryError.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncFailure.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Shown = SyncModelFailure;

namespace {

// Writes n as eight hex digits in the first group, so ids sort in the order of n: numbered(1064)
// begins with 00000428. The privacy tests depend on that order for their cursor.
QUuid numbered(int n)
{
    return QUuid(QStringLiteral("%1-0000-4000-8000-000000000000").arg(n, 8, 16, QLatin1Char('0')));
}

QStringList callsOf(const FakeSyncBindings& fake)
{
    return QStringList(fake.calls().begin(), fake.calls().end());
}

QCoro::Task<void> waitGate(OneShot<> gate, CancelToken token)
{
    // The registration is a named local so that it lives as long as the wait; a cancel of the
    // token during that time reaches the gate through it.
    const CancelRegistration cancelling = gate.cancelOn(token);
    co_await gate;
}

// A body that waits until the test lets it go.
SyncModel::OperationBody heldBody(OneShot<> gate)
{
    // The lambda is not a coroutine itself and hands gate on as an argument, so the copy lives in
    // waitGate's frame. Captures of a coroutine lambda would be gone once the lambda object is
    // destroyed, even with the task still suspended.
    return [gate](CancelToken token) { return waitGate(gate, token); };
}

class SyncModelPassTest : public SyncModelFixture {
protected:
    // A client of the account with `scopes` on, handed to the model with the fake bindings.
    std::shared_ptr<SyncClient> ready(std::set<SyncScope> scopes)
    {
        std::shared_ptr<SyncClient> made = clientWith(scopes);
        model->useClient(made);
        model->attachBindings(fake.bindings());
        return made;
    }

    void passNow(SyncScope scope) { test::waitFor(model->syncScopeNow(scope)); }

    // Gives what runOperation reports: true when the body ran through and its end was published,
    // false when it failed. No scope is named, so changing shows none for it.
    bool run(const std::shared_ptr<SyncClient>& on, SyncModel::OperationBody body, CancelToken caller = {})
    {
        return test::waitFor(model->runOperation(on, std::nullopt, {}, std::move(body), caller));
    }

    FakeSyncBindings fake;
};

struct OrderCase {
    SyncScope scope;
    QStringList calls;
};

class PassOrderTest : public SyncModelPassTest, public ::testing::WithParamInterface<OrderCase> { };

// The held writing choice is read last in all three scopes because publishing needs it, not
// because the scope has anything to do with writing.
TEST_P(PassOrderTest, AScopesPassCallsItsBindingsInOrderThenPublishes)
{
    ready({ GetParam().scope });
    passNow(GetParam().scope);
    EXPECT_EQ(callsOf(fake), GetParam().calls);
    EXPECT_TRUE(model->lastPassAt().has_value());
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->failure().has_value());
    EXPECT_EQ(model->enabledScopes(), std::set { GetParam().scope });
}

INSTANTIATE_TEST_SUITE_P(Scopes, PassOrderTest,
    ::testing::Values(OrderCase { SyncScope::library,
                          { "recover:library", "stageLibrary", "applyLibrary", "heldWritingChoice" } },
        OrderCase { SyncScope::history, { "recover:history", "stageHistory", "applyHistory", "heldWritingChoice" } },
        OrderCase { SyncScope::preferences,
            { "recover:preferences", "stagePreferences", "applyPreferences", "heldWritingChoice" } }));

struct BatchCase {
    const char* name;
    std::function<void(FakeSyncBindings::Answers&, int)> set;
};

class FullBatchTest : public SyncModelPassTest, public ::testing::WithParamInterface<BatchCase> { };

// A step that changed 64 items filled its batch, so more may be waiting; 63 means that it reached
// the end. Each row sets the count of one step only, so one full step is enough. Both passes use
// the same model, so the second also has to clear the mark left by the first.
TEST_P(FullBatchTest, SixtyFourChangedAsksAnotherPassAndSixtyThreeDoesNot)
{
    ready({ SyncScope::library });
    GetParam().set(fake.answers(), 64);
    passNow(SyncScope::library);
    EXPECT_TRUE(model->needsAnotherPass().contains(SyncScope::library));
    GetParam().set(fake.answers(), 63);
    passNow(SyncScope::library);
    EXPECT_FALSE(model->needsAnotherPass().contains(SyncScope::library));
}

INSTANTIATE_TEST_SUITE_P(Calls, FullBatchTest,
    ::testing::Values(BatchCase { "recover", [](FakeSyncBindings::Answers& a, int n) { a.recover.changed = n; } },
        BatchCase { "stage", [](FakeSyncBindings::Answers& a, int n) { a.stageLibrary.changed = n; } },
        BatchCase { "apply", [](FakeSyncBindings::Answers& a, int n) { a.applyLibrary.changed = n; } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModelPassTest, AScopeTheStateHasOffClearsItsConflictsAndEndsAfterRecover)
{
    ready({ SyncScope::library });
    // A full batch and one conflict leave the two marks that the pass after the switch-off has to
    // clear.
    fake.answers().stageLibrary = { 64, { numbered(7) } };
    passNow(SyncScope::library);
    ASSERT_TRUE(model->conflictIDs().contains(numbered(7)));
    ASSERT_TRUE(model->needsAnotherPass().contains(SyncScope::library));
    const std::optional<double> passedAt = model->lastPassAt();
    // Time moves on so that a pass wrongly recorded as complete would show a different lastPassAt;
    // with the clock standing still the comparison would prove nothing.
    clock.setDate(clock.date() + 60);
    // The scope is turned off through the client and not through the model, so the next pass has
    // to find that out from the state it reads.
    test::waitFor(model->client()->disableScope(SyncScope::library));
    fake.clearCalls();

    passNow(SyncScope::library);
    EXPECT_EQ(callsOf(fake), QStringList({ "recover:library", "heldWritingChoice" }));
    EXPECT_FALSE(model->conflictIDs().contains(numbered(7)));
    EXPECT_FALSE(model->needsAnotherPass().contains(SyncScope::library));
    EXPECT_EQ(model->lastPassAt(), passedAt);
    EXPECT_FALSE(model->failure().has_value());
}

// A decision the local data refuses for good is reported, not thrown: the pass goes on.
TEST_F(SyncModelPassTest, RecoverConflictsReachTheScreenAndThePassGoesOn)
{
    ready({ SyncScope::library });
    fake.answers().recover = { 1, { numbered(3) } };
    passNow(SyncScope::library);
    EXPECT_EQ(fake.count("stageLibrary"), 1);
    EXPECT_TRUE(model->conflictIDs().contains(numbered(3)));
    EXPECT_FALSE(model->failure().has_value());
}

struct MappingCase {
    const char* name;
    std::function<std::exception_ptr()> error;
    Shown shown;
};

class ErrorMappingTest : public SyncModelPassTest, public ::testing::WithParamInterface<MappingCase> { };

TEST_P(ErrorMappingTest, AFailedBodyShowsItsMappedFailureOverTheStateReadAgain)
{
    const std::shared_ptr<SyncClient> on = ready({ SyncScope::library });
    const std::exception_ptr error = GetParam().error();
    // The body has no co_await or co_return, so it is a plain function that throws when called,
    // before any task exists. The model must catch errors from the call itself as well as from
    // awaiting.
    EXPECT_FALSE(run(on, [error](CancelToken) -> QCoro::Task<void> { std::rethrow_exception(error); }));
    EXPECT_EQ(model->failure(), GetParam().shown);
    // Nothing had been published before this operation, so seeing the scope here proves that the
    // state was read and shown although the body failed.
    EXPECT_EQ(model->enabledScopes(), std::set { SyncScope::library }) << "the state is published before the failure";
    EXPECT_FALSE(model->loading());
}

// The kind within an error type matters as well as the type: an AccountError shows
// accountUnavailable for invalidSession but only unavailable for busy, and the engine's failures
// are split in the same way.
INSTANTIATE_TEST_SUITE_P(Rows, ErrorMappingTest,
    ::testing::Values(
        MappingCase { "disk",
            [] { return std::make_exception_ptr(SyncDiskFailureError(SyncDiskFailure { SyncDiskFailure::Kind::unreadable })); },
            Shown::storageUnavailable },
        MappingCase { "notAuthorized",
            [] { return std::make_exception_ptr(SyncHTTPFailureError(SyncHTTPFailure::notAuthorized)); },
            Shown::notAuthorized },
        MappingCase { "rejected", [] { return std::make_exception_ptr(SyncHTTPFailureError(SyncHTTPFailure::rejected)); },
            Shown::unavailable },
        MappingCase { "invalidSession",
            [] { return std::make_exception_ptr(AccountError(AccountError::Kind::invalidSession)); },
            Shown::accountUnavailable },
        MappingCase { "accountBusy", [] { return std::make_exception_ptr(AccountError(AccountError::Kind::busy)); },
            Shown::unavailable },
        MappingCase { "sessionUnavailable",
            [] { return std::make_exception_ptr(SyncEngineFailureError(SyncEngineFailure::sessionUnavailable)); },
            Shown::accountUnavailable },
        MappingCase { "engineBusy",
            [] { return std::make_exception_ptr(SyncEngineFailureError(SyncEngineFailure::busy)); }, Shown::unavailable },
        MappingCase { "syncFailure", [] { return std::make_exception_ptr(SyncFailureError(SyncFailure::invalidRecord)); },
            Shown::unavailable },
        MappingCase { "library", [] { return std::make_exception_ptr(LibraryFailure(LibraryError::unavailable)); },
            Shown::unavailable }),
    [](const auto& info) { return std::string(info.param.name); });

// Both operations are open at once, and the newer one owns what the model shows. The first ends
// with an error that would normally appear as notAuthorized, so a missing failure below means that
// its end was ignored.
TEST_F(SyncModelPassTest, OnlyTheSecondOfTwoOperationsPublishesAndEndsTheLoading)
{
    const std::shared_ptr<SyncClient> on = ready({ SyncScope::library });
    const OneShot<> firstGate;
    const OneShot<> secondGate;
    QCoro::Task<bool> first = model->runOperation(on, SyncScope::library, {}, heldBody(firstGate));
    QCoro::Task<bool> second = model->runOperation(on, SyncScope::history, {}, heldBody(secondGate));
    EXPECT_EQ(model->changing(), SyncScope::history);
    firstGate.fail(std::make_exception_ptr(SyncHTTPFailureError(SyncHTTPFailure::notAuthorized)));
    EXPECT_FALSE(test::waitFor(first));
    EXPECT_TRUE(model->loading()) << "the older operation's finish leaves the newer one's loading";
    EXPECT_FALSE(model->failure().has_value()) << "the older operation's failure is not shown";
    // The older operation did not publish the client's state either; it appears only after the
    // second gate is completed.
    EXPECT_TRUE(model->enabledScopes().empty());
    secondGate.complete();
    EXPECT_TRUE(test::waitFor(second));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->enabledScopes(), std::set { SyncScope::library });
}

enum class Interruption { modelReleased, callerCancelled, accountSwitched };

class InterruptedTest : public SyncModelPassTest, public ::testing::WithParamInterface<Interruption> { };

TEST_P(InterruptedTest, AnInterruptedOperationPublishesNothingAndGivesFalse)
{
    const std::shared_ptr<SyncClient> on = ready({ SyncScope::library });
    const OneShot<> gate;
    const CancelToken caller;
    QCoro::Task<bool> running = model->runOperation(on, SyncScope::library, {}, heldBody(gate), caller);
    // Lets the operation reach the gate, so that the interruption meets it in the middle of its
    // body and not before it began.
    runUntilIdle();
    switch (GetParam()) {
    case Interruption::modelReleased:
        // The model goes while its operation is suspended, and the gate then fails. The task must
        // still end, with false, without a model left to show the error.
        model.reset();
        gate.fail(std::make_exception_ptr(SyncHTTPFailureError(SyncHTTPFailure::notAuthorized)));
        break;
    case Interruption::callerCancelled:
        caller.cancel();
        break;
    case Interruption::accountSwitched:
        // The body itself completes without error here, so the false answer comes from the change
        // of account alone.
        model->useClient(client(otherAccount));
        gate.complete();
        break;
    }
    EXPECT_FALSE(test::waitFor(running));
    // After modelReleased there is no model left to question; the false answer above is the whole
    // check.
    if (!model)
        return;
    EXPECT_FALSE(model->failure().has_value());
    EXPECT_TRUE(model->enabledScopes().empty());
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->changing().has_value());
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedTest,
    ::testing::Values(Interruption::modelReleased, Interruption::callerCancelled, Interruption::accountSwitched));

TEST_F(SyncModelPassTest, NothingRunsWithoutBindingsOrWhilePaused)
{
    const std::shared_ptr<SyncClient> on = client();
    model->useClient(on);
    passNow(SyncScope::library);
    EXPECT_FALSE(model->loading());
    model->attachBindings(fake.bindings());
    // The bindings have just been attached, so the empty call log speaks for the paused pass; for
    // the pass without bindings, loading is the sign that nothing began.
    model->addUnconfirmedPause(SyncScope::library);
    passNow(SyncScope::library);
    EXPECT_TRUE(fake.calls().empty());
}

// The click of "Sync now" can come after another operation began: the pass follows its end.
TEST_F(SyncModelPassTest, APassAskedForWhileAnotherOperationRunsStartsOnceThatEnds)
{
    const std::shared_ptr<SyncClient> on = ready({ SyncScope::library });
    const OneShot<> gate;
    QCoro::Task<bool> running = model->runOperation(on, std::nullopt, {}, heldBody(gate));
    QCoro::Task<void> asked = model->syncScopeNow(SyncScope::library);
    runUntilIdle();
    EXPECT_TRUE(fake.calls().empty()) << "no pass overlaps the running operation";
    // The request is neither dropped nor answered early: its task stays open until the running
    // operation has ended.
    EXPECT_FALSE(asked.isReady());
    gate.complete();
    EXPECT_TRUE(test::waitFor(running));
    finish(asked);
    // Exactly one pass follows, and it goes through to the apply step.
    EXPECT_EQ(fake.count("recover:library"), 1);
    EXPECT_EQ(fake.count("applyLibrary"), 1);
    EXPECT_TRUE(model->lastPassAt().has_value());
    EXPECT_FALSE(model->loading());
}

struct WaitingCase {
    const char* name;
    std::function<void(std::unique_ptr<SyncModel>&, std::shared_ptr<SyncClient> next, const CancelToken& caller)>
        change;
};

class WaitingPassTest : public SyncModelPassTest, public ::testing::WithParamInterface<WaitingCase> { };

TEST_P(WaitingPassTest, APassWaitingForAnotherOperationIsDroppedWhenWhatItWasAskedUnderChanged)
{
    const std::shared_ptr<SyncClient> on = ready({ SyncScope::library });
    const OneShot<> gate;
    const CancelToken caller;
    QCoro::Task<bool> running = model->runOperation(on, std::nullopt, {}, heldBody(gate));
    // The token goes only to the waiting pass, so the callerCancelled row leaves the running
    // operation alone.
    QCoro::Task<void> asked = model->syncScopeNow(SyncScope::library, caller);
    runUntilIdle();
    // The change comes while the pass still waits and before the gate opens, so the pass has to
    // compare again when its turn comes.
    GetParam().change(model, clientWith({ SyncScope::library }), caller);
    gate.complete();
    test::waitFor(running);
    finish(asked);
    // Recover is the first call of a pass, so a count of zero means that the pass never began.
    EXPECT_EQ(fake.count("recover:library"), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, WaitingPassTest,
    ::testing::Values(WaitingCase { "clientSwitched",
                          [](auto& model, auto next, const CancelToken&) { model->useClient(std::move(next)); } },
        WaitingCase { "scopePaused",
            [](auto& model, auto, const CancelToken&) { model->addUnconfirmedPause(SyncScope::library); } },
        WaitingCase { "callerCancelled", [](auto&, auto, const CancelToken& caller) { caller.cancel(); } },
        WaitingCase { "modelReleased", [](auto& model, auto, const CancelToken&) { model.reset(); } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using Style = SyncValue::WritingStyle;

SyncValue styled(Style style)
{
    return SyncValue(SyncValue::WritingPreferences { style });
}

struct WritingCase {
    const char* name;
    // Pairs of revision and style, listed by rising revision, because the test takes the last one
    // as the newest.
    std::vector<std::pair<qint64, Style>> records;
    bool unsentStyle = false;
    std::optional<Style> local;
    bool held = false;
    // The expected outcome; the fields above are the circumstances that lead to it or prevent it.
    bool chosen = false;
};

// The newest style is taken when several records agree, nothing is unsent, no other style is set
// locally and no earlier choice is held.
class NewestWritingTest : public SyncModelPassTest, public ::testing::WithParamInterface<WritingCase> { };

// An automatic library pass takes the newest synced style only when nothing is dropped by it.
TEST_P(NewestWritingTest, TheNewestStyleIsChosenOnlyWhenNothingIsLost)
{
    const std::shared_ptr<SyncClient> on = ready({ SyncScope::library });
    const WritingCase& c = GetParam();
    sync::UuidMap<SyncRecord> offered;
    // Ids run from numbered(20) in the order of the records, so with two records the newest is
    // numbered(21), as worked out again after the pass.
    int n = 20;
    for (const auto& [revision, style] : c.records) {
        const QUuid id = numbered(n++);
        offered.emplace(id, SyncRecord { id, SyncValue::Kind::writingPreferences, revision, SyncRecord::Active { styled(style) } });
    }
    // The records go both into the client's stored state and into the review that the fake
    // returns, so the two sources agree during the pass.
    test::waitFor(on->store()->update(on->lease()->fence(), {}, [&](SyncDeviceState& state) {
        for (const auto& [id, record] : offered)
            state.replica.records.insert_or_assign(id, record);
    }));
    fake.answers().writingReview.records = offered;
    // The conflict is keyed by the first offered record and stands for a style this device has not
    // sent, which taking the newest one would drop.
    if (c.unsentStyle)
        fake.answers().writingReview.conflicts.emplace(numbered(20), SyncMutation {});
    if (c.local)
        fake.answers().writingReview.local.value = styled(*c.local);
    if (c.held)
        fake.answers().heldWritingChoice = numbered(99);
    model->setAutomatic(true);

    passNow(SyncScope::library);
    const QUuid newest = numbered(20 + int(c.records.size()) - 1);
    if (c.chosen)
        EXPECT_EQ(fake.writingChoices(), std::vector { SyncWritingChoice::cloud(newest) });
    else
        EXPECT_TRUE(fake.writingChoices().empty());
    // A choice made by the pass is itself a reason for another pass. The rows without a choice
    // leave the mark unset, so it does not come from the other steps.
    EXPECT_EQ(model->needsAnotherPass().contains(SyncScope::library), c.chosen);
    EXPECT_FALSE(model->failure().has_value());
}

// The first two rows choose because the records agree and the local style is absent or the same.
// Each later row has one obstacle; in oneRecord it is that a single record leaves nothing to
// settle.
INSTANTIATE_TEST_SUITE_P(Cases, NewestWritingTest,
    ::testing::Values(WritingCase { "sameStyle", { { 3, Style::unchanged }, { 5, Style::unchanged } }, false,
                          std::nullopt, false, true },
        WritingCase { "sameStyleAsLocal", { { 3, Style::unchanged }, { 5, Style::unchanged } }, false, Style::unchanged,
            false, true },
        WritingCase { "differingStyles", { { 3, Style::unchanged }, { 5, Style::email } } },
        WritingCase { "unsentStyle", { { 3, Style::unchanged }, { 5, Style::unchanged } }, true },
        WritingCase { "otherLocalStyle", { { 3, Style::unchanged }, { 5, Style::unchanged } }, false, Style::email },
        WritingCase { "heldChoice", { { 3, Style::unchanged }, { 5, Style::unchanged } }, false, std::nullopt, true },
        WritingCase { "oneRecord", { { 5, Style::unchanged } } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

class PrivacyRefreshTest : public SyncModelPassTest {
protected:
    // `completed` purged deletions (request ids 1000 + n for records n), one without an answer
    // yet and one the server did not find.
    void plant(int completed)
    {
        const std::shared_ptr<SyncClient> on = model->client();
        test::waitFor(on->store()->update(on->lease()->fence(), {}, [&](SyncDeviceState& state) {
            // With completed at 70 this makes 72 records: 1 to 70 are purged, 71 was not found and
            // 72 has no receipt. Only the purged ones are due to be applied locally.
            for (int n = 1; n <= completed + 2; ++n) {
                const QUuid record = numbered(n);
                state.replica.records.insert_or_assign(record,
                    SyncRecord { record, SyncValue::Kind::vocabulary, 1,
                        SyncRecord::Active { SyncValue(SyncValue::Vocabulary { QStringLiteral("w"), QStringLiteral("w") }) } });
                SyncPrivacyDeletion deletion { numbered(1000 + n), record, SyncValue::Kind::vocabulary, 1, std::nullopt };
                if (n <= completed)
                    deletion.receipt = SyncPrivacyReceipt { account, record, SyncPrivacyReceipt::Status::purged, 2, std::nullopt };
                else if (n == completed + 1)
                    deletion.receipt = SyncPrivacyReceipt { account, record, SyncPrivacyReceipt::Status::notFound, std::nullopt, std::nullopt };
                state.privacyDeletions.insert_or_assign(record, deletion);
            }
        }));
    }

    // Both ends of a range are included, and ranges may overlap: the result is a log in call
    // order, so an id applied twice appears twice.
    static std::vector<QUuid> requests(std::initializer_list<std::pair<int, int>> ranges)
    {
        std::vector<QUuid> ids;
        for (const auto& [first, last] : ranges)
            for (int n = first; n <= last; ++n)
                ids.push_back(numbered(1000 + n));
        return ids;
    }
};

// One call handles up to 64 deletions and goes on after the cursor. The first takes 1 to 64 and
// stops at request 1064; the second takes the remaining 65 to 70 and starts again with 1 to 58,
// since 6 and 58 make 64. Applying the same request again must therefore do no harm.
TEST_F(PrivacyRefreshTest, SixtyFourCompletedDeletionsPerCallGoOnAfterTheCursor)
{
    ready({ SyncScope::library });
    plant(70);
    test::waitFor(model->refreshPrivacy());
    EXPECT_EQ(fake.appliedPrivacy(), requests({ { 1, 64 } }));
    EXPECT_EQ(model->privacyCursor(), uuidString(numbered(1064)));
    test::waitFor(model->refreshPrivacy());
    EXPECT_EQ(fake.appliedPrivacy(), requests({ { 1, 64 }, { 65, 70 }, { 1, 58 } }));
    // The applied requests form a set, so the 128 calls count as 70.
    EXPECT_EQ(model->privacyApplied().size(), 70u);
    EXPECT_FALSE(model->privacyApplied().contains(numbered(1071))) << "a not-found answer is not applied";
    EXPECT_FALSE(model->privacyApplied().contains(numbered(1072))) << "an unanswered request is not applied";
}

TEST_F(PrivacyRefreshTest, AFailedLocalDeletionIsListedUntilALaterRefreshAppliesIt)
{
    ready({ SyncScope::library });
    plant(2);
    fake.failWith("applyPrivacy", std::make_exception_ptr(LibraryFailure(LibraryError::unavailable)));
    test::waitFor(model->refreshPrivacy());
    // Failures are listed by request id, not by record id, and both requests are tried although
    // the first one fails.
    EXPECT_EQ(model->privacyLocalFailures(), (sync::UuidSet { numbered(1001), numbered(1002) }));
    EXPECT_FALSE(model->failure().has_value()) << "one item's failure does not fail the refresh";
    // A null exception lifts the failure. The next refresh comes round to both requests again and
    // moves them from the failed to the applied ones.
    fake.failWith("applyPrivacy", nullptr);
    test::waitFor(model->refreshPrivacy());
    EXPECT_TRUE(model->privacyLocalFailures().empty());
    EXPECT_EQ(model->privacyApplied(), (sync::UuidSet { numbered(1001), numbered(1002) }));
}

} // namespace

namespace {

// The held choice is read before anything is published, so its failure leaves the enabled scopes
// empty. That differs from a failed body, after which the state is still read and shown.
TEST_F(SyncModelPassTest, AHeldChoiceThatCannotBeReadPublishesNothingAndFails)
{
    ready({ SyncScope::library });
    fake.failWith("heldWritingChoice", std::make_exception_ptr(LibraryFailure(LibraryError::unavailable)));
    passNow(SyncScope::library);
    EXPECT_EQ(model->failure(), SyncModelFailure::unavailable);
    EXPECT_TRUE(model->enabledScopes().empty());
    EXPECT_FALSE(model->loading());
}

} // namespace
