/*
 * The tests drive a sync model with a hand-moved clock, a switchable activity and fake bindings,
 * and judge it by the calls the bindings record, one "recover:" entry marking each pass of a
 * scope. started() brings the model through its first pass and then clears the record, so later
 * counts hold only what the test itself caused. A test then posts a change, switches the activity
 * or advances the clock, and passed() or runUntilIdle() lets the model react before anything is
 * counted.
 */
#include "runtime/NotificationCenter.h"
#include "support/sync/FakeSyncBindings.h"
#include "sync/SyncModelFixture.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using namespace std::chrono_literals;

namespace {

// The program's activity as a test switches it.
class FakeActivity {
public:
    // Both functions capture this object, so they may be called only while it lives.
    ApplicationActivity activity()
    {
        return ApplicationActivity {
            .isActive = [this] { return m_active; },
            .watch =
                [this](QObject*, std::function<void(bool)> changed) {
                    // The context object is ignored and an empty connection returned, so a watcher
                    // stays registered as long as this object exists.
                    m_watchers.push_back(std::move(changed));
                    return QMetaObject::Connection();
                },
        };
    }

    // Watchers are told even when the value is unchanged, which lets a test send an activation
    // with no resignation before it.
    void set(bool active)
    {
        // Stored before the watchers run, so one that asks isActive sees the new value.
        m_active = active;
        for (const auto& watcher : m_watchers)
            watcher(active);
    }

private:
    bool m_active = true;
    std::vector<std::function<void(bool)>> m_watchers;
};

class SyncModelSchedulingTest : public SyncModelFixture {
protected:
    // An automatic model in the foreground over a client with `scopes` on, after its start's pass.
    std::shared_ptr<SyncClient> started(std::set<SyncScope> scopes = { SyncScope::library, SyncScope::preferences })
    {
        // The scopes are turned on at the client before the model gets it, so the model's start
        // finds them already on.
        std::shared_ptr<SyncClient> made = client();
        for (const SyncScope scope : scopes)
            test::waitFor(made->enableScope(scope));
        model->installObservers(notifications, activity.activity());
        model->setAutomatic(true);
        model->useClient(made);
        model->attachBindings(fake.bindings());
        passed(lastScope(scopes));
        // Without this, the start's own pass would satisfy the next passed() at once.
        fake.clearCalls();
        return made;
    }

    // The set must not be empty. Waiting for its last scope covers the earlier ones too, as the
    // tests expect passes in the set's order.
    static SyncScope lastScope(const std::set<SyncScope>& scopes) { return *scopes.rbegin(); }

    // Waits until `scope` has been passed `times` times in all and no operation runs.
    void passed(SyncScope scope, int times = 1)
    {
        const QString name = QStringLiteral("recover:") + rawValue(scope);
        // The count alone is not enough, since the call is recorded while its pass still runs.
        // More than `times` also satisfies the wait, so exact numbers need their own check
        // afterwards.
        EXPECT_TRUE(processEventsUntil([&] { return fake.count(name) >= times && !model->loading(); }));
    }

    void localChange() { notifications.post(Notifications::syncLocalChange); }

    // The user's pass of the library, held after its staging while a local change's nudge is due.
    QCoro::Task<void> nudgedDuringAPass()
    {
        // The returned task is still suspended: the caller must end the pass, by releasing
        // "applyLibrary" or leaving the foreground, before finishing the task.
        fake.hold("applyLibrary");
        QCoro::Task<void> user = model->syncScopeNow(SyncScope::library);
        EXPECT_TRUE(processEventsUntil([&] { return fake.waiting("applyLibrary") == 1; }));
        localChange();
        clock.advance(2s);
        runUntilIdle();
        return user;
    }

    // Counts over all scopes, so one round of library and preferences adds two.
    int passes() const
    {
        int count = 0;
        for (const QString& call : fake.calls())
            count += call.startsWith(QStringLiteral("recover:")) ? 1 : 0;
        return count;
    }

    NotificationCenter notifications;
    FakeActivity activity;
    FakeSyncBindings fake;
};

TEST_F(SyncModelSchedulingTest, ABurstOfChangesGivesOnePassTwoSecondsAfterTheLast)
{
    started();
    for (int i = 0; i < 200; ++i) {
        localChange();
        clock.advance(5ms);
    }
    runUntilIdle();
    // The loop's last step already put 5 ms behind the last change, so 1995 ms remain of the two
    // seconds. Stopping 1 ms short shows that nothing runs early.
    clock.advance(1995ms - 1ms);
    runUntilIdle();
    EXPECT_EQ(passes(), 0);
    clock.advance(1ms);
    passed(SyncScope::preferences);
    EXPECT_EQ(fake.count("recover:library"), 1);
    EXPECT_EQ(fake.count("recover:preferences"), 1);
}

TEST_F(SyncModelSchedulingTest, AScopeWithMoreWorkEveryTimeIsPassedSixteenTimesThenTheNextFollows)
{
    started();
    // Every staging reports changes again, so the library never runs out of work and only the
    // limit on repeats lets preferences have its turn.
    fake.answers().stageLibrary.changed = 64;
    localChange();
    clock.advance(2s);
    passed(SyncScope::preferences);
    EXPECT_EQ(fake.count("recover:library"), 16);
    EXPECT_EQ(fake.count("recover:preferences"), 1);
}

TEST_F(SyncModelSchedulingTest, AFailedPassEndsItsScopesRepeatsAndTheNextScopeStillRuns)
{
    started({ SyncScope::library, SyncScope::history });
    fake.answers().stageLibrary.changed = 64;
    // With work always left, the library would repeat 16 times; the failure has to stop it after
    // one.
    fake.failWith("applyLibrary", std::make_exception_ptr(SyncHTTPFailureError(SyncHTTPFailure::rejected)));
    localChange();
    clock.advance(2s);
    passed(SyncScope::history);
    EXPECT_EQ(fake.count("recover:library"), 1);
    EXPECT_FALSE(model->failure().has_value()) << "the next scope's pass clears the failure";
}

TEST_F(SyncModelSchedulingTest, OnlyAnActivationAfterAResignationPassesAtOnce)
{
    started();
    activity.set(true);
    runUntilIdle();
    EXPECT_EQ(passes(), 0);
    activity.set(false);
    activity.set(true);
    // The clock is not advanced here, so neither the two-second delay nor the loop can have caused
    // this pass.
    passed(SyncScope::preferences);
    EXPECT_EQ(fake.count("recover:library"), 1);
}

TEST_F(SyncModelSchedulingTest, WithoutAutomaticOnlyTheLoopPassesAndNeverRepeats)
{
    started();
    model->setAutomatic(false);
    fake.answers().stageLibrary.changed = 64;
    localChange();
    activity.set(false);
    activity.set(true);
    // The change and the activation come at the start of the wait, so 29 s would expose a pass
    // from either; the next second completes the loop's 30.
    clock.advance(29s);
    runUntilIdle();
    EXPECT_EQ(passes(), 0);
    clock.advance(1s);
    passed(SyncScope::preferences);
    EXPECT_EQ(fake.count("recover:library"), 1);
}

TEST_F(SyncModelSchedulingTest, GoingToTheBackgroundCancelsTheRunningPassAndEndsIt)
{
    started();
    fake.hold("stageLibrary");
    localChange();
    clock.advance(2s);
    ASSERT_TRUE(processEventsUntil([&] { return fake.waiting("stageLibrary") == 1; }));
    activity.set(false);
    // The held staging is never released, so only the cancellation can end the pass.
    EXPECT_TRUE(processEventsUntil([&] { return !model->loading(); }));
    runUntilIdle();
    EXPECT_FALSE(model->failure().has_value());
    EXPECT_EQ(fake.count("recover:preferences"), 0);
    clock.advance(60s);
    runUntilIdle();
    EXPECT_EQ(fake.count("recover:library"), 1) << "nothing periodic runs in the background";
}

// The change arrives after the running pass staged the library, so only a later pass sends it.
TEST_F(SyncModelSchedulingTest, AChangeMadeWhileAPassRunsIsPassedOnceItEndsNotLeftForTheLoop)
{
    started();
    QCoro::Task<void> user = nudgedDuringAPass();
    EXPECT_EQ(fake.count("recover:library"), 1) << "no pass overlaps the running one";
    fake.release("applyLibrary");
    // The release must come first, or the user's task would never end. The second staging counted
    // below belongs to the nudge's pass.
    finish(user);
    passed(SyncScope::preferences);
    EXPECT_EQ(fake.count("recover:library"), 2);
    EXPECT_EQ(fake.count("stageLibrary"), 2);
}

TEST_F(SyncModelSchedulingTest, ANudgeWaitingForARunningOperationEndsWithTheForeground)
{
    started();
    QCoro::Task<void> user = nudgedDuringAPass();
    activity.set(false);
    // Finished before the release, because leaving the foreground ends the pass by itself. The one
    // pass counted is the user's own.
    finish(user);
    fake.release("applyLibrary");
    runUntilIdle();
    EXPECT_EQ(passes(), 1);
}

TEST_F(SyncModelSchedulingTest, AClientSwitchDropsThePendingNudge)
{
    started();
    localChange();
    model->useClient(nullptr);
    clock.advance(2s);
    runUntilIdle();
    EXPECT_EQ(passes(), 0);
}

// `paused` is remembered before the start; `enabled` lists the scopes in the order they should
// come on and must not be empty, as its last one is waited for.
struct StartCase {
    const char* name;
    std::set<SyncScope> paused;
    std::vector<SyncScope> enabled;
};

class AutomaticStartTest : public SyncModelSchedulingTest, public ::testing::WithParamInterface<StartCase> { };

// History comes on only when the user turns it on, whatever is paused.
TEST_P(AutomaticStartTest, AFreshAccountGetsLibraryThenPreferencesButNeverHistory)
{
    SyncPauseMemory memory = SyncPauseMemory::memoryOnly();
    memory.setPaused(account, GetParam().paused);
    model->setPauseMemory(memory);
    std::vector<SyncScope> enabling;
    QObject::connect(model.get(), &SyncModel::changed, [&] {
        // The signal can fire repeatedly while one scope is changing, so consecutive repeats are
        // recorded once.
        if (model->changing() && (enabling.empty() || enabling.back() != *model->changing()))
            enabling.push_back(*model->changing());
    });
    model->installObservers(notifications, activity.activity());
    model->setAutomatic(true);
    // The bindings come before the client here and after it in started(), so the start is
    // exercised in both orders.
    model->attachBindings(fake.bindings());
    model->useClient(client());
    const std::set<SyncScope> expected(GetParam().enabled.begin(), GetParam().enabled.end());
    passed(GetParam().enabled.back());
    EXPECT_EQ(model->enabledScopes(), expected);
    // The set above ignores order, so this checks it, looking only at as many first entries as
    // there are expected scopes.
    EXPECT_EQ(std::vector(enabling.begin(), enabling.begin() + std::ptrdiff_t(expected.size())), GetParam().enabled);
    EXPECT_EQ(fake.count("recover:history"), 0);
}

// A paused history gives the same result as no pause, while a paused library leaves only
// preferences.
INSTANTIATE_TEST_SUITE_P(Pauses, AutomaticStartTest,
    ::testing::Values(StartCase { "none", {}, { SyncScope::library, SyncScope::preferences } },
        StartCase { "history", { SyncScope::history }, { SyncScope::library, SyncScope::preferences } },
        StartCase { "library", { SyncScope::library }, { SyncScope::preferences } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A state file that cannot be read shows the storage failure at every pass and stays as it is.
TEST_F(SyncModelSchedulingTest, ADamagedStateFileShowsTheStorageFailureAndIsNeverOverwritten)
{
    started();
    const QString path = data.path() + QStringLiteral("/cantomelle.test/personal-sync-v1/")
        + account.toString(QUuid::WithoutBraces).toLower() + QStringLiteral("/state.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"damaged\":");
    file.close();
    int shown = 0;
    std::optional<SyncModelFailure> last;
    QObject::connect(model.get(), &SyncModel::changed, [&] {
        // Counts only changes into the storage failure, so a second showing needs the failure to
        // have been cleared or replaced in between.
        if (model->failure() != last && model->failure() == SyncModelFailure::storageUnavailable)
            ++shown;
        last = model->failure();
    });
    for (int pass = 1; pass <= 2; ++pass) {
        // Each step is one period of the loop.
        clock.advance(30s);
        EXPECT_TRUE(processEventsUntil([&] { return shown == pass && !model->loading(); }));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"damaged\":"));
    // The failure comes before any scope's recovery is called.
    EXPECT_EQ(passes(), 0);
}

} // namespace
