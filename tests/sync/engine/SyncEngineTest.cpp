#include "SyncEngineFixture.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// A control transport whose one receipt the test gives or holds.
struct Enrolments {
    OneShot<SyncScopeReceipt> receipt;
    int started = 0;

    SyncControlTransport controls()
    {
        SyncControlTransport controls;
        controls.startEnable = [this](SyncScope) {
            ++started;
            const OneShot<SyncScopeReceipt> reply = receipt;
            return SyncRequest<SyncScopeReceipt> {
                .result = [reply] { return awaitReceipt(reply); },
                .cancel = [reply] { reply.fail(std::make_exception_ptr(Cancelled {})); },
            };
        };
        return controls;
    }

    static QCoro::Task<SyncScopeReceipt> awaitReceipt(OneShot<SyncScopeReceipt> reply) { co_return co_await reply; }
};

TEST_F(SyncEngineTest, AStoreOfAnotherAccountIsRefused)
{
    SyncSessionIdentity other = session();
    other.accountID = uuid(702);
    EXPECT_EQ(syncFailureOf([&] {
        SyncEngine(
            queue, other, wire.transport(), [] { return 0.0; }, fence);
    }),
        SyncFailure::wrongAccount);
}

TEST_F(SyncEngineTest, APassOrEnrolmentWhileAPassRunsIsBusyAndLeavesItAlone)
{
    stagePuts(1, 1);
    wire.holdReplies(true);
    Outcome<SyncPassResult> running;
    auto first = runInto(engine->pass(SyncScope::library), running);
    untilHeldOrDone(running);

    EXPECT_EQ(passFailure(), "SyncEngineFailure.busy");
    Enrolments enrolments;
    EXPECT_EQ(failureOf(engine->enableScope(SyncScope::history, enrolments.controls())), "SyncEngineFailure.busy");
    EXPECT_EQ(enrolments.started, 0);

    wire.holdReplies(false);
    wire.deliverAll();
    test::waitFor(first);
    EXPECT_EQ(running.value, SyncPassResult::idle) << failureOf(running.error);
    EXPECT_EQ(server.records().size(), 1u);
}

TEST_F(SyncEngineTest, SwitchingTheScopeOffCancelsItsPassAndOnAgainAllowsPasses)
{
    stagePuts(1, 1);
    const QUuid before = state().consentID;
    wire.holdReplies(true);
    Outcome<SyncPassResult> running;
    auto passing = runInto(engine->pass(SyncScope::library), running);
    untilHeldOrDone(running);

    const QUuid off = test::waitFor(engine->setScope(false, SyncScope::library));
    test::waitFor(passing);
    EXPECT_EQ(failureOf(running.error), "Cancelled");
    EXPECT_EQ(passFailure(), "SyncFailure.disabled");

    wire.holdReplies(false);
    const QUuid on = test::waitFor(engine->setScope(true, SyncScope::library));
    EXPECT_NE(on, off);
    EXPECT_NE(on, before);
    EXPECT_EQ(state().consentID, on);
    EXPECT_EQ(pass(), SyncPassResult::idle);
    EXPECT_TRUE(state().replica.pending.empty());
}

struct ReceiptRow {
    const char* name;
    std::function<void(SyncScopeReceipt&)> edit;
    std::string expected;
};

class SyncEngineReceipts : public SyncEngineTest, public ::testing::WithParamInterface<ReceiptRow> { };

TEST_P(SyncEngineReceipts, OnlyAReceiptOfThisAccountAndScopeSwitchesItOn)
{
    test::waitFor(engine->setScope(false, SyncScope::history));
    Enrolments enrolments;
    SyncScopeReceipt receipt { account, SyncScope::history, true };
    GetParam().edit(receipt);
    enrolments.receipt.complete(receipt);
    EXPECT_EQ(failureOf(engine->enableScope(SyncScope::history, enrolments.controls())), GetParam().expected);
    const bool on = GetParam().expected == "none";
    EXPECT_EQ(state().enabledScopes.contains(SyncScope::history), on);
    EXPECT_EQ(passFailure(SyncScope::history), on ? "none" : "SyncFailure.disabled");
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncEngineReceipts,
    ::testing::Values(ReceiptRow { "Enabled", [](SyncScopeReceipt&) {}, "none" },
        ReceiptRow { "NotEnabled", [](SyncScopeReceipt& r) { r.enabled = false; }, "SyncHTTPFailure.invalidResponse" },
        ReceiptRow {
            "AnotherAccount", [](SyncScopeReceipt& r) { r.accountID = uuid(9); }, "SyncHTTPFailure.invalidResponse" },
        ReceiptRow { "AnotherScope", [](SyncScopeReceipt& r) { r.scope = SyncScope::library; },
            "SyncHTTPFailure.invalidResponse" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncEngineTest, TheUsersSwitchDuringAnEnrolmentStands)
{
    for (const bool userChoice : { true, false }) {
        test::waitFor(engine->setScope(false, SyncScope::history));
        Enrolments enrolments;
        Outcome<bool> enrolling;
        auto task = runInto(engine->enableScope(SyncScope::history, enrolments.controls()), enrolling);
        ASSERT_TRUE(test::processEventsUntil([&] { return enrolments.started == 1 || enrolling.done; }));
        const QUuid chosen = test::waitFor(engine->setScope(userChoice, SyncScope::history));
        enrolments.receipt.complete(SyncScopeReceipt { account, SyncScope::history, true });
        test::waitFor(task);
        EXPECT_EQ(failureOf(enrolling.error), "Cancelled");
        const SyncDeviceState after = state();
        EXPECT_EQ(after.enabledScopes.contains(SyncScope::history), userChoice);
        EXPECT_EQ(after.consentID, chosen);
    }
}

struct EndedRow {
    const char* name;
    std::function<void(SyncEngineTest&)> end;
};

class SyncEngineEndedSession : public SyncEngineTest, public ::testing::WithParamInterface<EndedRow> { };

TEST_P(SyncEngineEndedSession, RefusesEveryOperationAndSendsNothing)
{
    stagePuts(1, 1);
    GetParam().end(*this);
    EXPECT_EQ(passFailure(), "SyncEngineFailure.sessionUnavailable");
    Enrolments enrolments;
    EXPECT_EQ(failureOf(engine->enableScope(SyncScope::history, enrolments.controls())),
        "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(enrolments.started, 0);
    EXPECT_TRUE(wire.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncEngineEndedSession,
    ::testing::Values(EndedRow { "FenceInvalidated", [](SyncEngineTest& t) { t.fence->invalidate(); } },
        EndedRow { "ExpiredByTheEnginesClock", [](SyncEngineTest& t) { t.engineDate = SyncEngineTest::expiresAt; } },
        EndedRow { "ExpiredByTheFencesClock", [](SyncEngineTest& t) { t.fenceDate = SyncEngineTest::expiresAt; } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncEngineTest, SwitchingAScopeGoesThroughTheFence)
{
    fence->invalidate();
    EXPECT_EQ(failureOf(engine->setScope(false, SyncScope::library)), "SyncEngineFailure.sessionUnavailable");
    EXPECT_TRUE(state().enabledScopes.contains(SyncScope::library));
}

TEST_F(SyncEngineTest, APassOutlivesItsEngineAndEndsCancelled)
{
    stagePuts(1, 1);
    wire.holdReplies(true);
    Outcome<SyncPassResult> running;
    auto passing = runInto(engine->pass(SyncScope::library), running);
    untilHeldOrDone(running);
    engine.reset();
    wire.deliverAll();
    test::waitFor(passing);
    EXPECT_EQ(failureOf(running.error), "Cancelled");
    // The server took the change; the reply was never applied, so it stays to be sent again.
    EXPECT_EQ(state().replica.pending.size(), 1u);
}

} // namespace
