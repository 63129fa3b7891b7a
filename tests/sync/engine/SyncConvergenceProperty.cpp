#include "SyncConvergenceProperty.h"

#include "SyncEngineFixture.h"

#include "SyncDevicesProperty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace cantomelle::synctest {

using test::SyncServerModel;
using test::SyncTestWire;

namespace {

const QUuid kAccount = uuid(800);
const QUuid kEmoji = uuid(30);
constexpr double kExpiresAt = 1e9;
constexpr std::array<SyncScope, 3> kScopes = { SyncScope::library, SyncScope::history, SyncScope::preferences };

// The next state write of either device fails: before its rename, or after it (folder flush).
enum class WriteFault { none, beforeRename, afterRename };
std::atomic<WriteFault> g_writeFault { WriteFault::none };

bool takeFault(WriteFault fault)
{
    WriteFault expected = fault;
    return g_writeFault.compare_exchange_strong(expected, WriteFault::none);
}

int renameOrFail(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (takeFault(WriteFault::beforeRename)) {
        errno = EIO;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

int flushFolderOrFail(int fd)
{
    if (takeFault(WriteFault::afterRename)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

SyncDiskCalls faultyCalls()
{
    SyncDiskCalls calls = SyncDiskCalls::system();
    calls.renameat = renameOrFail;
    calls.fsyncFolder = flushFolderOrFail;
    return calls;
}

// One device: its own folder of the account's state, its engine, and its way to the server.
// A crash drops the engine wherever its pass stands and starts again from the folder.
class Device {
public:
    Device(QString root, SyncConvergenceServer& server, const SyncSessionIdentity& session)
        : m_root(std::move(root)), m_session(session), m_wire(server.wire(session))
    {
        open();
        test::waitFor(m_queue->create(nullptr, {}));
        update([](SyncDeviceState& s) {
            for (SyncScope scope : kScopes)
                s.setScope(true, scope);
        });
    }

    ~Device()
    {
        m_engine.reset();
        stopPass();
    }

    SyncTestWire& wire() { return *m_wire; }
    bool passing() const { return m_running && !m_outcome.done; }
    SyncDeviceState state() { return test::waitFor(m_queue->load()); }

    // A staging or settling step; what the state refuses changes nothing.
    template <class Body> void update(Body body)
    {
        try {
            test::waitFor(m_queue->update(nullptr, {}, std::move(body)));
        } catch (const SyncFailureError&) {
        } catch (const SyncHTTPFailureError&) {
        } catch (const SyncDiskFailureError&) {
        }
    }

    // A pass whose replies come as they are asked for.
    std::optional<SyncPassResult> pass(SyncScope scope)
    {
        if (passing())
            return std::nullopt;
        m_wire->holdReplies(false);
        Outcome<SyncPassResult> outcome;
        try {
            outcome.value = test::waitFor(m_engine->pass(scope));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return judge(outcome);
    }

    // A pass left running; its replies wait for the test.
    void startPass(SyncScope scope)
    {
        if (passing())
            return;
        m_wire->holdReplies(true);
        m_outcome = {};
        m_running.emplace(runInto(m_engine->pass(scope), m_outcome));
        untilHeldOrDone();
    }

    void deliver(int pick, bool lose)
    {
        if (m_wire->heldCount() == 0)
            return;
        const std::size_t index = std::size_t(pick) % m_wire->heldCount();
        lose ? m_wire->lose(index) : m_wire->deliver(index);
        untilHeldOrDone();
    }

    // The engine goes at whatever await its pass stands, as when the program is killed.
    void crash(int turns)
    {
        for (int i = 0; i < turns; ++i)
            QCoreApplication::processEvents();
        m_engine.reset();
        RC_ASSERT(stopPass());
        open();
    }

    // A pass whose next state write fails, then a restart from the folder.
    void failAWrite(SyncScope scope, WriteFault fault)
    {
        if (passing())
            return;
        g_writeFault = fault;
        pass(scope);
        g_writeFault = WriteFault::none;
        m_engine.reset();
        open();
    }

    // Lets a running pass finish with every reply delivered.
    void finishPass()
    {
        m_wire->holdReplies(false);
        while (passing()) {
            while (m_wire->heldCount() > 0)
                m_wire->deliver(0);
            untilHeldOrDone();
        }
        judgeRunning();
    }

private:
    void open()
    {
        SyncDiskStore store(QUrl::fromLocalFile(m_root), kAccount);
        store.setCallsForTesting(faultyCalls());
        m_queue = std::make_shared<SyncStoreQueue>(std::move(store));
        m_fence = std::make_shared<SyncSessionFence>(kExpiresAt, [] { return 1000.0; });
        m_engine = std::make_unique<SyncEngine>(
            m_queue, m_session, m_wire->transport(),
            [] { return 1000.0; }, m_fence);
    }

    void untilHeldOrDone()
    {
        RC_ASSERT(test::processEventsUntil([&] { return m_wire->heldCount() > 0 || m_outcome.done; }));
        judgeRunning();
    }

    void judgeRunning()
    {
        if (m_running && m_outcome.done) {
            m_running.reset();
            judge(m_outcome);
        }
    }

    // Cancelled, lost and failed writes end passes here; a request the server would refuse
    // from a valid client, or a mutation set aside, is a fault of the device.
    static std::optional<SyncPassResult> judge(const Outcome<SyncPassResult>& outcome)
    {
        if (!outcome.error)
            return outcome.value;
        const std::string failure = failureOf(outcome.error);
        RC_ASSERT(failure == "Cancelled" || failure == "SyncHTTPFailure.unavailable"
            || failure.starts_with("SyncDiskFailure."));
        return std::nullopt;
    }

    // Every held reply is lost with the engine; the pass ends at its next check.
    bool stopPass()
    {
        while (m_wire->heldCount() > 0)
            m_wire->lose(0);
        const bool ended = !m_running || test::processEventsUntil([&] { return m_outcome.done; });
        m_running.reset();
        return ended;
    }

    QString m_root;
    SyncSessionIdentity m_session;
    std::unique_ptr<SyncTestWire> m_wire;
    std::shared_ptr<SyncStoreQueue> m_queue;
    std::shared_ptr<SyncSessionFence> m_fence;
    std::unique_ptr<SyncEngine> m_engine;
    Outcome<SyncPassResult> m_outcome;
    std::optional<QCoro::Task<void>> m_running;
};

using Step = SyncTestStep;

// Two devices of one account and one server, driven by random steps, then left to settle.
class TwoDevices {
public:
    explicit TwoDevices(const SyncConvergenceServerFactory& servers) : m_server(servers(kAccount))
    {
        RC_ASSERT(m_folder.isValid());
        for (int d = 0; d < 2; ++d)
            m_devices[std::size_t(d)] = std::make_unique<Device>(
                deviceRoot(m_folder.path(), d), *m_server,
                SyncSessionIdentity { kAccount, uuid(801 + d), kExpiresAt });
    }

    void run(const Step& step)
    {
        const auto [kind, a, b] = step;
        Device& d = *m_devices[std::size_t(a % 2)];
        const int pick = a / 2;
        const SyncScope scope = kScopes[std::size_t(b % 3)];
        switch (kind) {
        case 0:
            d.update(
                [&](SyncDeviceState& s) { s.stageLibraryPut(uuid(1 + pick % 4), vocabulary(QString::number(b))); });
            break;
        case 1:
            d.update(
                [&](SyncDeviceState& s) { s.stageNewDictation(uuid(10 + 10 * (a % 2) + b % 3), dictation("x", b)); });
            break;
        case 2:
            d.update([&](SyncDeviceState& s) { s.stageDelete(poolID(pick)); });
            break;
        case 3:
            d.update([&](SyncDeviceState& s) { s.stageRestore(poolID(pick)); });
            break;
        case 4:
            d.update([&](SyncDeviceState& s) { stageEmoji(s, b); });
            break;
        case 5:
            d.pass(scope);
            break;
        case 6:
            d.startPass(scope);
            break;
        case 7:
        case 8:
            d.deliver(b, kind == 8);
            break;
        case 9:
            d.crash(pick % 4);
            break;
        case 10:
            d.failAWrite(scope, b % 2 ? WriteFault::beforeRename : WriteFault::afterRename);
            break;
        case 11:
            m_server->purgeWhenDeleted(poolID(b));
            break;
        case 12:
            d.wire().alterNextPage([](SyncServerPage& page) {
                page = SyncServerPage { page.accountID, page.scope, page.after, page.after, {}, true };
            });
            break;
        default:
            d.update([&](SyncDeviceState& s) { settle(s, b % 2 == 0); });
            break;
        }
    }

    // Every reply in, every conflict settled, every scope pulled to the head: both devices
    // hold what the server holds. Gives the number of passes it took.
    SyncConvergenceCase settle()
    {
        int passes = 0;
        for (auto& device : m_devices)
            device->finishPass();
        for (int round = 0; round < 12 && !settled(); ++round) {
            for (auto& device : m_devices) {
                device->update([&](SyncDeviceState& s) { settle(s, round == 0); });
                for (SyncScope scope : kScopes) {
                    for (int i = 0; i < 12; ++i) {
                        ++passes;
                        if (device->pass(scope) == SyncPassResult::idle)
                            break;
                    }
                }
            }
        }
        RC_ASSERT(settled());
        return SyncConvergenceCase { passes, m_devices[0]->state().replica.records.size(),
            m_devices[1]->state().replica.records.size(), m_server->model().records().size() };
    }

private:
    static QUuid poolID(int pick)
    {
        static const std::array<int, 7> pool = { 1, 2, 3, 4, 10, 20, 30 };
        return uuid(pool[std::size_t(pick) % pool.size()]);
    }

    // The client stages the emoji record as the library's records are staged.
    static void stageEmoji(SyncDeviceState& s, int pick)
    {
        s.requireScopeEnabled(SyncScope::preferences, std::nullopt);
        s.requireRecordUnblocked(kEmoji);
        static const std::array<QString, 4> faces
            = { QStringLiteral("😀"), QStringLiteral("👍"), QStringLiteral("🎉"), QStringLiteral("🔥") };
        s.replica.stagePut(
            kEmoji, emoji({ faces[std::size_t(pick) % faces.size()], faces[std::size_t(pick / 4) % faces.size()] }));
    }

    // Emoji conflicts settle themselves; the others are sent again or give way to the cloud.
    static void settle(SyncDeviceState& s, bool retry)
    {
        std::vector<QUuid> ids;
        for (const auto& [id, conflict] : s.replica.conflicts)
            ids.push_back(id);
        for (const QUuid& id : ids) {
            if (s.applyRemoteDecision(id))
                continue;
            if (retry) {
                try {
                    s.retryConflict(id);
                    continue;
                } catch (const SyncFailureError&) {
                }
            }
            s.dropConflict(id);
        }
    }

    bool settled()
    {
        const SyncDeviceState first = m_devices[0]->state();
        const SyncDeviceState second = m_devices[1]->state();
        const SyncServerModel server = m_server->model();
        for (const SyncDeviceState* s : { &first, &second }) {
            if (!s->replica.pending.empty() || !s->replica.conflicts.empty())
                return false;
            for (SyncScope scope : kScopes) {
                if (s->replica.cursor(scope) != server.head())
                    return false;
            }
        }
        return first.replica == second.replica && first.replica.records == server.records();
    }

    QTemporaryDir m_folder { syncTestFolderTemplate() };
    std::unique_ptr<SyncConvergenceServer> m_server;
    std::array<std::unique_ptr<Device>, 2> m_devices;
};

} // namespace

QString syncTestFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/cantomelle-sync-XXXXXX");
}

std::vector<SyncTestStep> randomSteps(std::size_t most, int kinds)
{
    // Full ranges from the first case on: RapidCheck scales ranges by its size.
    const std::size_t count = *rc::gen::resize(100, rc::gen::inRange<std::size_t>(1, most + 1));
    return *rc::gen::container<std::vector<SyncTestStep>>(count,
        rc::gen::resize(
            100, rc::gen::tuple(rc::gen::inRange(0, kinds), rc::gen::inRange(0, 64), rc::gen::inRange(0, 64))));
}

void SyncConvergenceServer::purgeWhenDeleted(const QUuid& recordID)
{
    const SyncServerModel held = model();
    const auto record = held.records().find(recordID);
    if (record != held.records().end() && record->second.isDeleted())
        purge(recordID);
}

QString deviceRoot(const QString& folder, int number)
{
    return folder + QStringLiteral("/device-%1/personal-sync-v1").arg(number);
}

const QUuid& convergenceAccount()
{
    return kAccount;
}

void checkConvergence(const SyncConvergenceServerFactory& servers, int cases,
    const std::function<void(const SyncConvergenceCase&)>& settled)
{
    checkDevices<TwoDevices, SyncConvergenceCase>(servers, cases, 40, 14, settled);
}


} // namespace cantomelle::synctest
