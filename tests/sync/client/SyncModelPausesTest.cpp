/*
 * Drives a SyncModel against a loopback server and fake bindings to show how a scope is paused and
 * how a confirmation turns it on again. A pause changes the generation, the unconfirmed set and
 * the pause memory at once, and the server's state settles it later. A confirmation is a value
 * made of client identity, generation and scope; tests take one, change something, and apply it to
 * see whether it still counts. Each test begins with ready(), which leaves a client, bindings and
 * one finished library pass behind.
 */
#include "support/net/LoopbackReplies.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Confirmation = SyncModel::Confirmation;

namespace {

// Both parameters are taken by value, so the coroutine frame holds its own copies while it is
// suspended. The callers' lambdas only forward to this function; a lambda that was itself a
// coroutine would read its captures from the closure object, which may be gone by the time it
// resumes.
QCoro::Task<void> waitGate(OneShot<> gate, CancelToken token)
{
    // The registration needs a name: a temporary would be destroyed at the end of the statement,
    // and cancelling the token would then no longer end the wait below.
    const CancelRegistration cancelling = gate.cancelOn(token);
    co_await gate;
}

class SyncModelPausesTest : public SyncModelFixture {
protected:
    void SetUp() override
    {
        SyncModelFixture::SetUp();
        // The model writes its pauses to the same memory that remembered() reads, so the tests can
        // look at what was stored without asking the model.
        model->setPauseMemory(memory);
    }

    // A client of the account with `scopes` on, shown by the model.
    std::shared_ptr<SyncClient> ready(std::set<SyncScope> scopes)
    {
        std::shared_ptr<SyncClient> made = clientWith(scopes);
        model->useClient(made);
        model->attachBindings(fake.bindings());
        // The pass is awaited to its end, so ready() returns with nothing loading. It is a library
        // pass even where `scopes` leaves library out, as in the test that turns on history alone.
        test::waitFor(model->syncScopeNow(SyncScope::library));
        return made;
    }

    // Reads identity and generation at the moment of the call, so it needs a model with a client.
    // Whatever moves the generation afterwards makes the returned value stale.
    Confirmation confirming(SyncScope scope) const
    {
        return Confirmation { model->client()->identity(), model->generation(), scope };
    }

    bool apply(const Confirmation& confirmation) { return test::waitFor(model->applyConfirmation(confirmation)); }

    // Asks for the fixture's account, whichever client the model shows, so it still answers after
    // a client switch or a sign-out.
    std::set<SyncScope> remembered() const { return memory.paused(account); }

    SyncPauseMemory memory = SyncPauseMemory::memoryOnly();
    FakeSyncBindings fake;
};

TEST_F(SyncModelPausesTest, APauseHoldsAtOnceAndIsConfirmedByTheState)
{
    const std::shared_ptr<SyncClient> current = ready({ SyncScope::library, SyncScope::history });
    ASSERT_EQ(model->enabledScopes(), (std::set { SyncScope::library, SyncScope::history }));
    const QUuid generation = model->generation();
    // The task is not awaited yet. A QCoro task runs up to its first suspension inside the call,
    // so the checks before finish() see what the pause does before any answer has come back.
    QCoro::Task<void> pausing = model->pauseScope(SyncScope::history);
    EXPECT_NE(model->generation(), generation);
    EXPECT_EQ(model->unconfirmedPauses(), std::set { SyncScope::history });
    EXPECT_EQ(model->enabledScopes(), std::set { SyncScope::library });
    EXPECT_EQ(remembered(), std::set { SyncScope::history }) << "remembered before the server answers";
    EXPECT_TRUE(model->loading());
    finish(pausing);
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->failure().has_value());
    // The two records of a pause end at different times: the unconfirmed set is emptied once the
    // server reports the scope off, while the memory keeps the pause until a confirmation is
    // accepted.
    EXPECT_TRUE(model->unconfirmedPauses().empty()) << "the state has history off";
    EXPECT_EQ(model->enabledScopes(), std::set { SyncScope::library });
    EXPECT_EQ(remembered(), std::set { SyncScope::history }) << "a confirmed pause stays remembered";
    // Reads the state through the client again, so this check does not rest on the model's own
    // view of the scopes.
    const SyncDeviceState state = test::waitFor(current->readState());
    EXPECT_FALSE(state.enabledScopes.contains(SyncScope::history));
}

TEST_F(SyncModelPausesTest, APauseReplacesARunningPassWhichPublishesNothing)
{
    ready({ SyncScope::history });
    fake.hold(QStringLiteral("stageHistory"));
    QCoro::Task<void> passing = model->syncScopeNow(SyncScope::history);
    // The pass must be parked inside stageHistory before the pause starts; otherwise the pause
    // could come first and there would be no running pass to replace.
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("stageHistory")) == 1; }));
    // The number of heldWritingChoice calls serves as the tally of publications. One more at the
    // end means that the disable published and the cancelled pass did not.
    const int changesBefore = fake.count(QStringLiteral("heldWritingChoice"));
    QCoro::Task<void> pausing = model->pauseScope(SyncScope::history);
    // The hold on stageHistory is not released, so the pass can end here only because the pause
    // cancelled it.
    finish(passing);
    EXPECT_TRUE(model->loading()) << "loading until the disable ends";
    EXPECT_EQ(model->changing(), SyncScope::history);
    finish(pausing);
    EXPECT_EQ(fake.count(QStringLiteral("applyHistory")), 0) << "the cancelled pass went no further";
    EXPECT_EQ(fake.count(QStringLiteral("heldWritingChoice")), changesBefore + 1) << "only the disable published";
    EXPECT_FALSE(model->failure().has_value());
    EXPECT_TRUE(model->enabledScopes().empty());
}

TEST_F(SyncModelPausesTest, APauseWithoutClientIsLocalBookkeeping)
{
    const std::shared_ptr<SyncClient> current = ready({ SyncScope::library });
    current->lease()->revoke();
    model->useClient(nullptr);
    const QUuid generation = model->generation();
    // Without a client there is nobody to tell, yet the generation still moves, so a confirmation
    // taken earlier turns stale here too.
    test::waitFor(model->pauseScope(SyncScope::preferences));
    EXPECT_NE(model->generation(), generation);
    EXPECT_EQ(model->unconfirmedPauses(), std::set { SyncScope::preferences });
    EXPECT_TRUE(remembered().empty()) << "signed out: no account to remember it for";
    EXPECT_FALSE(model->loading());
    model->useClient(client());
    // Nothing was remembered for the account, so the new client starts without a pause. The next
    // test shows the opposite case, where the pause was remembered.
    EXPECT_TRUE(model->unconfirmedPauses().empty());
}

TEST_F(SyncModelPausesTest, AnUnconfirmedPauseIsKeptForItsAccountAcrossAClientSwitch)
{
    ready({ SyncScope::library });
    fake.hold(QStringLiteral("heldWritingChoice"));
    QCoro::Task<void> pausing = model->pauseScope(SyncScope::library);
    // Parks the disable while its pause is still unconfirmed, which is the moment at which the
    // client has to change.
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting(QStringLiteral("heldWritingChoice")) == 1; }));
    model->useClient(client());
    EXPECT_EQ(model->unconfirmedPauses(), std::set { SyncScope::library });
    EXPECT_EQ(remembered(), std::set { SyncScope::library });
    fake.release(QStringLiteral("heldWritingChoice"));
    finish(pausing);
    EXPECT_EQ(model->unconfirmedPauses(), std::set { SyncScope::library }) << "the old client's state is dropped";
}

TEST_F(SyncModelPausesTest, AnAcceptedConfirmationTurnsTheScopeOnAndForgetsThePause)
{
    ready({ SyncScope::library });
    test::waitFor(model->pauseScope(SyncScope::history));
    ASSERT_EQ(remembered(), std::set { SyncScope::history });
    // The confirmation is built after the pause and so carries the generation the pause set. One
    // taken before it would be refused as stale.
    EXPECT_TRUE(apply(confirming(SyncScope::history)));
    EXPECT_EQ(model->enabledScopes(), (std::set { SyncScope::library, SyncScope::history }));
    EXPECT_TRUE(remembered().empty());
    EXPECT_FALSE(model->failure().has_value());
}

TEST_F(SyncModelPausesTest, AFailedEnableStillForgetsThePause)
{
    ready({ SyncScope::library });
    test::waitFor(model->pauseScope(SyncScope::history));
    // Routed only after the pause has finished, so the failure meets the enable request and not
    // the setup.
    backend.route("POST", SyncLoopbackServer::pathOf("cantomelle_enable_sync_scope"), loopbackReply(500, "{}"));
    EXPECT_FALSE(apply(confirming(SyncScope::history)));
    EXPECT_TRUE(model->failure().has_value());
    // The user's consent ends the remembered pause even though the server refused, while
    // enabledScopes() goes on showing only what is really on.
    EXPECT_TRUE(remembered().empty());
    EXPECT_EQ(model->enabledScopes(), std::set { SyncScope::library });
}

// Declared ahead because RefusalCase names the class in its callback, while the class in turn
// takes RefusalCase as its parameter type.
class RefusedConfirmationTest;

struct RefusalCase {
    const char* name;
    // Makes the confirmation stale in its own way, after it was taken.
    std::function<void(RefusedConfirmationTest&)> after;
    // Empty where the refusal must leave failure() empty.
    std::optional<SyncModelFailure> shown;
};

// The case callbacks are not members and cannot reach the protected model, so these public methods
// act on it for them.
class RefusedConfirmationTest : public SyncModelPausesTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    void pause(SyncScope scope) { test::waitFor(model->pauseScope(scope)); }
    void pass() { test::waitFor(model->syncScopeNow(SyncScope::library)); }
    void signInAgain() { model->useClient(client()); }
    void signOut() { model->useClient(nullptr); }
};

// Steps 1-3 refuse silently; only a stale generation is shown.
TEST_P(RefusedConfirmationTest, AStaleConfirmationEnablesNothing)
{
    ready({ SyncScope::library });
    test::waitFor(model->pauseScope(SyncScope::history));
    const Confirmation taken = confirming(SyncScope::history);
    GetParam().after(*this);
    // The reference values are read after the case has acted, since the act may change them
    // itself. In pauseOfAnother the memory already holds history and preferences here, and
    // applying the confirmation must leave both.
    const std::set<SyncScope> enabled = model->enabledScopes();
    const std::set<SyncScope> paused = remembered();
    const int changedBefore = fake.count(QStringLiteral("heldWritingChoice"));
    EXPECT_FALSE(test::waitFor(model->applyConfirmation(taken)));
    EXPECT_EQ(model->failure(), GetParam().shown);
    EXPECT_EQ(model->enabledScopes(), enabled);
    EXPECT_EQ(remembered(), paused);
    EXPECT_EQ(fake.count(QStringLiteral("heldWritingChoice")), changedBefore) << "no operation ran";
}

// The first two cases keep the client and only move the generation, so the refusal is shown as
// reviewChanged. In the last two the identity no longer matches a current client, and the refusal
// stays silent.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedConfirmationTest,
    ::testing::Values(RefusalCase { "pauseOfAnother", [](auto& t) { t.pause(SyncScope::preferences); },
                          SyncModelFailure::reviewChanged },
        RefusalCase { "passMeanwhile", [](auto& t) { t.pass(); }, SyncModelFailure::reviewChanged },
        RefusalCase { "newClient", [](auto& t) { t.signInAgain(); }, std::nullopt },
        RefusalCase { "signedOut", [](auto& t) { t.signOut(); }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncModelPausesTest, AConfirmationWhileLoadingChangesNothingNotEvenTheFailure)
{
    ready({ SyncScope::library });
    const Confirmation taken = confirming(SyncScope::history);
    OneShot<> gate;
    // The captured copy shares its state with `gate`, so completing `gate` below ends the
    // operation that runs this body.
    SyncModel::OperationBody body = [gate](CancelToken token) { return waitGate(gate, token); };
    QCoro::Task<bool> holding = model->runOperation(model->client(), std::nullopt, {}, std::move(body));
    ASSERT_TRUE(model->loading());
    EXPECT_FALSE(test::waitFor(model->applyConfirmation(taken)));
    EXPECT_FALSE(model->failure().has_value());
    gate.complete();
    // Awaiting the held operation shows that the refused confirmation did not disturb it, as it
    // still ends with true.
    EXPECT_TRUE(test::waitFor(std::move(holding)));
}

} // namespace
