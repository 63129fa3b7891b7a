/*
 * Two devices of one account write library records to one server: one runs in the test process,
 * the other in a helper process that is killed in every round. Each round restarts the helper on
 * the folder the last kill left, lets both sides write, and kills it after a seeded number of
 * requests. Afterwards both devices pass until idle, and their replicas must match the server and
 * each other. The server's list of mutation requests then shows whether any was changed when
 * repeated or applied twice. The test opens the helper's folder only while the helper is not
 * running.
 */
#include "SyncFixtures.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/ReferenceDate.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/engine/SyncEngine.h"
#include "sync/http/SyncHTTPTransport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <set>

using namespace cantomelle;
using namespace cantomelle::test;
using synctest::uuid;

namespace {

const QUuid kAccount = uuid(800);
const QString kKey = QStringLiteral("sb_publishable_planted_crash_key_5b2e");
// Far beyond the fixed 1000 that engines and fences on both sides take as the time, so the session
// does not expire for them during the rounds.
constexpr double kExpiresAt = 1e9;
constexpr int kRounds = 8;
// Each of these is enabled at creation, passed until idle at the end and compared with the
// server's head.
constexpr std::array<SyncScope, 3> kScopes = { SyncScope::library, SyncScope::history, SyncScope::preferences };

// Takes the pointer by value, so the coroutine itself keeps the queue alive while it is suspended.
QCoro::Task<void> createEnabled(std::shared_ptr<SyncStoreQueue> queue)
{
    auto creating = queue->create(nullptr, {});
    co_await std::move(creating);
    // The helper neither creates a state nor enables a scope, so its folder must be prepared here
    // before its first start.
    auto enabling = queue->update(nullptr, {}, [](SyncDeviceState& s) {
        for (SyncScope scope : kScopes)
            s.setScope(true, scope);
    });
    co_await std::move(enabling);
}

// Opens a new queue on the folder with nothing carried over in memory, so a load through it shows
// what is really on disk.
std::shared_ptr<SyncStoreQueue> queueAt(const QString& folder)
{
    return std::make_shared<SyncStoreQueue>(SyncDiskStore(QUrl::fromLocalFile(folder), kAccount));
}

// The device in a helper process, over HTTPS to the parent's server; killed at will.
class ChildDevice {
public:
    explicit ChildDevice(QStringList arguments) : m_arguments(std::move(arguments)) { }

    // Adds the seed and the mode to the eight fixed arguments. With the program's name that makes
    // the argc of 11 the helper insists on, and the mode must come last.
    bool start(const char* mode, unsigned seed)
    {
        QList<QByteArray> arguments;
        for (const QString& argument : m_arguments + QStringList { QString::number(seed), QString::fromLatin1(mode) })
            arguments << argument.toUtf8();
        return m_process.start(CANTOMELLE_SYNC_CRASH_CONVERGENCE_CHILD, arguments);
    }
    bool ready() { return m_process.output().contains("ready\n"); }
    bool running() { return m_process.running(); }
    void kill() { m_process.kill(); }
    // Turns the event loop while waiting, so the server in this process can still answer the
    // helper as it finishes.
    bool ended() { return processEventsUntil([&] { return !m_process.running(); }, 60000); }
    // Separates a kill from an exit of the helper's own, which has a code: 0 for idle, 2 for bad
    // arguments, 3 for an escaped error, 4 for not settling in 40 rounds.
    bool killed() const { return m_process.killed(); }
    int exitCode() const { return m_process.exitCode(); }

private:
    QStringList m_arguments;
    SpawnedChild m_process;
};

class SyncCrashConvergence : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        if (!backend.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + backend.missing());
    }

    QString token(const QUuid& session) const
    {
        return mintAccessToken(MintedClaims { kAccount, session, backend.url(QStringLiteral("/auth/v1")).toString(),
            QStringLiteral("authenticated"), kExpiresAt + ReferenceDate::secondsFrom1970 });
    }

    SyncHTTPSession session(const QUuid& id) const
    {
        return { backend.url(QString()), kKey, token(id), { kAccount, id, kExpiresAt } };
    }

    // The order is the one the helper reads its arguments in.
    QStringList childArguments() const
    {
        // The helper is another process and cannot be handed the certificate object, so it gets a
        // PEM file to trust the backend by.
        const QString ca = folder.write(QStringLiteral("ca.pem"), backend.certificate().toPem());
        const SyncHTTPSession child = session(uuid(901));
        // Fixed notation without decimals writes the expiry as 1000000000, which the helper reads
        // back as a number.
        return { childFolder(), child.origin.toString(), ca, kKey, child.accessToken, kAccount.toString(),
            child.identity.sessionID.toString(), QString::number(kExpiresAt, 'f', 0) };
    }

    QString childFolder() const { return folder.path() + QStringLiteral("/child/personal-sync-v1"); }

    // Writes one of uuid(200) to uuid(204), while the helper writes uuid(100) to uuid(104). The
    // two never touch the same record, so no conflict between them is expected at the end. The two
    // draws stand in separate statements, which fixes their order and lets a seed repeat the same
    // values.
    void stage(std::mt19937& random)
    {
        const QUuid record = uuid(200 + int(random() % 5));
        const QString written = QString::number(random() % 1000);
        test::waitFor(queue->update(nullptr, {},
            [&](SyncDeviceState& s) { s.stageLibraryPut(record, synctest::vocabulary(written)); }));
    }

    // Passes every scope until each is idle; a pass that fails is run again.
    void quiesce()
    {
        for (SyncScope scope : kScopes) {
            bool idle = false;
            // Up to 40 passes for each scope; one that throws leaves idle false and so uses up a
            // try.
            for (int i = 0; i < 40 && !idle; ++i) {
                try {
                    idle = test::waitFor(engine->pass(scope)) == SyncPassResult::idle;
                } catch (const std::exception&) {
                }
            }
            ASSERT_TRUE(idle) << "a scope never became idle";
        }
    }

    void expectSettled(const SyncDeviceState& state, const SyncServerModel& server, const char* device)
    {
        EXPECT_TRUE(state.replica.pending.empty()) << device;
        EXPECT_TRUE(state.replica.conflicts.empty()) << device;
        // Only library records are written, yet the cursors of the other scopes must reach the
        // same head too, as the server counts its revisions in one line.
        for (SyncScope scope : kScopes)
            EXPECT_EQ(state.replica.cursor(scope), server.head()) << device;
        EXPECT_TRUE(state.replica.records == server.records()) << device;
    }

    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    // Built on the backend above it, so the two must keep this order.
    SyncLoopbackServer server { backend, kAccount, kKey };
    TemporaryFolder folder;
    std::shared_ptr<SyncStoreQueue> queue = queueAt(folder.path() + QStringLiteral("/parent/personal-sync-v1"));
    std::unique_ptr<SyncEngine> engine;
};

TEST_F(SyncCrashConvergence, ADeviceKilledMidPassAndRestartedConvergesAndNothingIsAppliedTwice)
{
    const QByteArray given = qgetenv("CANTOMELLE_SYNC_CRASH_SEED");
    // An unset or empty variable means a random seed, and text that is not a number becomes 0. The
    // seed is printed right away, so it is known even if the test stops early.
    const unsigned seed = given.isEmpty() ? std::random_device()() : given.toUInt();
    std::cout << "seed " << seed << " (CANTOMELLE_SYNC_CRASH_SEED=" << seed << " runs it again)" << std::endl;
    std::mt19937 random(seed);

    test::waitFor(createEnabled(queue));
    test::waitFor(createEnabled(queueAt(childFolder())));
    // Same account as the helper but session uuid(902) where the helper has uuid(901), so they are
    // two devices to the server.
    const SyncHTTPSession parent = session(uuid(902));
    engine = std::make_unique<SyncEngine>(queue, parent.identity,
        SyncHTTPTransport::makeTransport(parent, clock, HttpExchange(HttpTrust { { backend.certificate() } })),
        [] { return 1000.0; }, std::make_shared<SyncSessionFence>(kExpiresAt, [] { return 1000.0; }));
    ChildDevice child(childArguments());

    for (int round = 0; round < kRounds; ++round) {
        // The helper's seed comes from the same generator, so one number decides what both sides
        // write and when the kill falls. The timing between the two processes is still the
        // system's.
        ASSERT_TRUE(child.start("run", unsigned(random())));
        // Also stops waiting if the helper dies early, so that shows up without waiting for the
        // timeout.
        ASSERT_TRUE(processEventsUntil([&] { return child.ready() || !child.running(); })) << "round " << round;
        // The kill lands once the server has seen a seeded number of further requests.
        const int killAt = server.syncRequests() + 1 + int(random() % 8);
        // The requests of the pass below count towards the kill as well. With 10 seen so far and a
        // draw of 3, the kill comes at the fourteenth.
        stage(random);
        // A failed pass is no failure of the test: what was staged stays pending for later passes.
        try {
            test::waitFor(engine->pass(SyncScope::library));
        } catch (const std::exception&) {
        }
        ASSERT_TRUE(processEventsUntil([&] { return server.syncRequests() >= killAt || !child.running(); }));
        // This may hit between the server's applying a mutation and the helper's recording the
        // reply. The restarted helper must then send it again, which is the case the checks at the
        // end are about.
        child.kill();
        // The process has to be gone before its folder is opened below, so that two queues never
        // work on it at once.
        ASSERT_TRUE(child.ended());
        ASSERT_TRUE(child.killed()) << "round " << round << ": the child ended by itself, " << child.exitCode();
        // What the kill left is a state the next load takes.
        EXPECT_NO_THROW(test::waitFor(queueAt(childFolder())->load())) << "round " << round;
    }

    quiesce();
    // The seed is passed because the helper expects the argument; in this mode it draws nothing
    // from it.
    ASSERT_TRUE(child.start("quiesce", unsigned(random())));
    ASSERT_TRUE(child.ended());
    ASSERT_FALSE(child.killed());
    ASSERT_EQ(child.exitCode(), 0);
    // The helper may have pushed its last changes after the parent went idle, so the parent passes
    // once more to fetch them.
    quiesce();

    const SyncServerModel model = server.model();
    const SyncDeviceState parentState = test::waitFor(queue->load());
    const SyncDeviceState childState = test::waitFor(queueAt(childFolder())->load());
    expectSettled(parentState, model, "parent");
    expectSettled(childState, model, "child");
    // Stricter than comparing records, as it compares the replicas as a whole.
    EXPECT_TRUE(parentState.replica == childState.replica);

    // A mutation sent again after a kill carries its id and body unchanged, and every revision
    // of the server comes from a distinct request.
    std::map<QString, std::set<std::string>> bodies;
    // Counts every request, repeats included, unlike the map, which has one entry per id.
    int sent = 0;
    for (const LoopbackRequest& request : server.requests("cantomelle_sync_mutate")) {
        auto document = JsonDocument::parse(QByteArray::fromStdString(request.body));
        ASSERT_TRUE(document);
        // A repeat with the same body adds nothing to the set: an id sent three times unchanged
        // leaves one body and adds 3 to the count.
        bodies[JsonObjectReader(document->root()).string("request_id")].insert(request.body);
        ++sent;
    }
    for (const auto& [id, seen] : bodies)
        EXPECT_EQ(seen.size(), 1u) << "request " << id.toStdString() << " was sent with another body";
    // If a repeat were applied again, the head could outgrow the number of ids: with 23 requests
    // for 20 ids it may be at most 20. It may be lower, since an id need not produce a revision.
    EXPECT_LE(model.head(), qint64(bodies.size()));
    std::cout << "seed " << seed << ": " << kRounds << " kills, " << sent << " mutations sent for " << bodies.size()
              << " ids, server head " << model.head() << ", records: child " << childState.replica.records.size()
              << ", parent " << parentState.replica.records.size() << ", server " << model.records().size()
              << std::endl;
    // Ends the engine while the server, backend and queue still stand; otherwise it would live on
    // through TearDown.
    engine.reset();
}

} // namespace
