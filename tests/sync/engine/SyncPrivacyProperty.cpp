#include "SyncPrivacyProperty.h"

#include "SyncEngineFixture.h"

#include "SyncDevicesProperty.h"
#include "sync/engine/SyncPrivacyEngine.h"

#include <QTemporaryDir>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace cantomelle::synctest {

using test::SyncTestWire;

namespace {

const QUuid kAccount = uuid(820);
constexpr double kExpiresAt = 1e9;
constexpr int kRecords = 4;

QUuid recordID(int pick)
{
    return uuid(1 + pick % kRecords);
}

// How the replies of a privacy request go.
enum class Reply { deliver, lose, kill };

// What both devices did, as the property judges it.
struct Ledger {
    struct Send {
        QUuid recordID;
        qint64 baseRevision = 0;
    };
    // Every deletion id sent, with what it was sent for.
    std::map<QUuid, Send> sent;
    // The last id sent for a record, per device.
    std::map<std::pair<int, QUuid>, QUuid> lastSent;
    // Ids whose receipt a device has stored.
    std::set<QUuid> answered;
    std::set<QUuid> asked;
    // The first broken rule seen inside a request, where no assertion may throw.
    std::string fault;
    int requests = 0;
    int sends = 0;
    int conflicts = 0;
};

// One device: its state file, its sync engine for the passes and its privacy engine, over one
// way to the server. A kill drops both engines wherever they stand and opens the folder again.
class Device {
public:
    Device(int number, QString root, SyncConvergenceServer& server, Ledger& ledger)
        : m_number(number), m_root(std::move(root)), m_session { kAccount, uuid(821 + number), kExpiresAt },
          m_wire(server.wire(m_session)), m_ledger(ledger)
    {
        open();
        test::waitFor(m_queue->create(nullptr, {}));
        update([](SyncDeviceState& s) { s.setScope(true, SyncScope::library); });
    }

    ~Device()
    {
        m_privacy.reset();
        m_engine.reset();
    }

    SyncDeviceState state() { return test::waitFor(m_queue->load()); }

    // A step of the library or of the application; what the state refuses changes nothing.
    template <class Body> void update(Body body)
    {
        try {
            test::waitFor(m_queue->update(nullptr, {}, std::move(body)));
        } catch (const SyncFailureError&) {
        }
        observe();
    }

    // Passes until idle; a pass may end on a refused change that stays pending for a later one.
    void pass()
    {
        for (int i = 0; i < 12; ++i) {
            try {
                if (test::waitFor(m_engine->pass(SyncScope::library)) == SyncPassResult::idle)
                    break;
            } catch (const SyncFailureError&) {
                break;
            }
        }
        observe();
    }

    // The user confirms the deletion of the record: staged, then sent.
    void ask(const QUuid& id, Reply reply)
    {
        const SyncDeviceState s = state();
        const auto held = s.replica.records.find(id);
        if (held == s.replica.records.end() || !held->second.isActive() || s.privacyDeletions.contains(id)
            || s.replica.pending.contains(id) || s.replica.conflicts.contains(id))
            return;
        std::optional<SyncPrivacyDeletion> staged;
        try {
            staged = test::waitFor(m_privacy->begin(held->second, s.consentID, std::nullopt));
        } catch (const SyncFailureError&) {
            return;
        }
        ++m_ledger.requests;
        m_ledger.asked.insert(id);
        observe();
        send(*staged, reply);
    }

    void send(const SyncPrivacyDeletion& deletion, Reply reply)
    {
        Outcome<bool> outcome;
        drive([&] { return m_privacy->requestDeletion(deletion); }, outcome, reply);
    }

    void resume(Reply reply)
    {
        Outcome<int> outcome;
        drive([&] { return m_privacy->resumeDeletions(); }, outcome, reply);
    }

    // Every deletion the server refused with a conflict is reviewed and, when the review
    // comes in, confirmed again and sent.
    void review(Reply reply)
    {
        const SyncDeviceState now = state();
        for (const auto& [id, deletion] : now.privacyDeletions) {
            if (!deletion.receipt || deletion.receipt->status != SyncPrivacyReceipt::Status::conflict)
                continue;
            Outcome<SyncPrivacyConflictReview> reviewed;
            drive([&] { return m_privacy->conflictReview(deletion); }, reviewed,
                reply == Reply::kill ? Reply::deliver : reply);
            if (!reviewed.value)
                continue;
            const SyncPrivacyDeletion again = test::waitFor(m_privacy->resolve(*reviewed.value));
            ++m_ledger.conflicts;
            observe();
            send(again, reply);
        }
    }

    // The application applies the answers it holds, after a pull has brought the server's side.
    void complete()
    {
        pass();
        const SyncDeviceState now = state();
        for (const auto& [id, deletion] : now.privacyDeletions) {
            if (!deletion.receipt)
                continue;
            const SyncPrivacyDeletion answered = deletion;
            if (answered.receipt->status == SyncPrivacyReceipt::Status::notFound)
                update([&](SyncDeviceState& s) { s.applyPrivacyReceiptLocally(answered); });
            else if (answered.receipt->status != SyncPrivacyReceipt::Status::conflict)
                update([&](SyncDeviceState& s) { s.completePrivacyDeletion(answered); });
        }
    }

    // The cloud's value stands for every change that came back as a conflict.
    void dropConflicts()
    {
        update([](SyncDeviceState& s) {
            while (!s.replica.conflicts.empty())
                s.dropConflict(s.replica.conflicts.begin()->first);
        });
    }

    void restart()
    {
        m_privacy.reset();
        m_engine.reset();
        open();
    }

private:
    void open()
    {
        m_queue = std::make_shared<SyncStoreQueue>(SyncDiskStore(QUrl::fromLocalFile(m_root), kAccount));
        m_fence = std::make_shared<SyncSessionFence>(kExpiresAt, [] { return 1000.0; });
        m_engine = std::make_unique<SyncEngine>(
            m_queue, m_session, m_wire->transport(), [] { return 1000.0; }, m_fence);
        SyncControlTransport controls = m_wire->controls();
        controls.startDelete = [this, start = controls.startDelete](const QUuid& id, qint64 baseRevision) {
            noteSend(id, baseRevision);
            return start(id, baseRevision);
        };
        m_privacy = std::make_unique<SyncPrivacyEngine>(
            m_queue, m_session, m_fence, std::move(controls), [] { return 1000.0; });
    }

    // Starts the task `start` gives with its replies held and lets each go as `reply` says.
    template <class Start, class O> void drive(Start start, O& outcome, Reply reply)
    {
        m_outstanding = outstandingDeletions();
        m_wire->holdReplies(true);
        auto running = runInto(start(), outcome);
        while (true) {
            RC_ASSERT(test::processEventsUntil([&] { return m_wire->heldCount() > 0 || outcome.done; }));
            if (outcome.done)
                break;
            if (reply == Reply::kill) {
                restart();
                while (m_wire->heldCount() > 0)
                    m_wire->lose(0);
                continue;
            }
            reply == Reply::lose ? m_wire->lose(0) : m_wire->deliver(0);
        }
        m_wire->holdReplies(false);
        if (!m_ledger.fault.empty())
            RC_FAIL(m_ledger.fault);
        judge(outcome.error);
        observe();
    }

    // A kill ends the request with its cancellation, a lost reply as unavailable or cancelled;
    // anything else is a fault of the device.
    static void judge(const std::exception_ptr& error)
    {
        if (!error)
            return;
        const std::string failure = failureOf(error);
        RC_ASSERT(failure == "Cancelled" || failure == "SyncHTTPFailure.unavailable");
    }

    sync::UuidMap<SyncPrivacyDeletion> outstandingDeletions()
    {
        sync::UuidMap<SyncPrivacyDeletion> out;
        for (const auto& [id, deletion] : state().privacyDeletions) {
            if (deletion.isOutstanding())
                out.insert_or_assign(id, deletion);
        }
        return out;
    }

    // A deletion leaves only as the state file held it before the request began, under the id
    // it was staged with; a record's next id goes only after its last one was answered.
    void noteSend(const QUuid& id, qint64 baseRevision)
    {
        ++m_ledger.sends;
        const auto fault = [this](const char* what) {
            if (m_ledger.fault.empty())
                m_ledger.fault = what;
        };
        const auto held = m_outstanding.find(id);
        if (held == m_outstanding.end() || held->second.baseRevision != baseRevision)
            return fault("a deletion was sent that the state file did not hold as it was sent");
        const SyncPrivacyDeletion& deletion = held->second;
        const auto [sent, fresh] = m_ledger.sent.try_emplace(deletion.id, Ledger::Send { id, baseRevision });
        if (sent->second.recordID != id || sent->second.baseRevision != baseRevision)
            return fault("one deletion id was sent for two requests");
        QUuid& last = m_ledger.lastSent[{ m_number, id }];
        if (!last.isNull() && last != deletion.id && !m_ledger.answered.contains(last))
            return fault("a request still waiting for its answer was sent again under another id");
        last = deletion.id;
    }

    void observe()
    {
        for (const auto& [id, deletion] : state().privacyDeletions) {
            if (deletion.receipt)
                m_ledger.answered.insert(deletion.id);
        }
    }

    int m_number;
    QString m_root;
    SyncSessionIdentity m_session;
    std::unique_ptr<SyncTestWire> m_wire;
    Ledger& m_ledger;
    std::shared_ptr<SyncStoreQueue> m_queue;
    std::shared_ptr<SyncSessionFence> m_fence;
    std::unique_ptr<SyncEngine> m_engine;
    std::unique_ptr<SyncPrivacyEngine> m_privacy;
    sync::UuidMap<SyncPrivacyDeletion> m_outstanding;
};

// Two devices of one account that pulled the same records from one server.
class TwoDevices {
public:
    explicit TwoDevices(const SyncConvergenceServerFactory& servers) : m_server(servers(kAccount))
    {
        RC_ASSERT(m_folder.isValid());
        for (int d = 0; d < 2; ++d)
            m_devices[std::size_t(d)]
                = std::make_unique<Device>(d, deviceRoot(m_folder.path(), d), *m_server, m_ledger);
        Device& first = *m_devices[0];
        first.update([](SyncDeviceState& s) {
            for (int i = 0; i < kRecords; ++i)
                s.stageLibraryPut(recordID(i), vocabulary(QString::number(i)));
        });
        for (auto& device : m_devices)
            device->pass();
    }

    void run(const SyncTestStep& step)
    {
        const auto [kind, a, b] = step;
        Device& d = *m_devices[std::size_t(a % 2)];
        const Reply reply = Reply((b / kRecords) % 3);
        switch (kind) {
        case 0:
            // Half the time the other device has just changed the record, so the server answers with a conflict.
            if ((a / 2) % 2 == 1)
                edit(*m_devices[std::size_t((a + 1) % 2)], recordID(b), a);
            d.ask(recordID(b), reply);
            break;
        case 1:
            edit(d, recordID(b), a);
            break;
        case 2:
            d.pass();
            break;
        case 3:
            d.resume(reply);
            break;
        case 4:
            d.review(reply);
            break;
        case 5:
            d.complete();
            break;
        case 6:
            m_server->purgeWhenDeleted(recordID(b));
            break;
        case 7:
            d.dropConflicts();
            break;
        default:
            d.restart();
            break;
        }
    }

    SyncPrivacyCase settle()
    {
        for (int round = 0; round < 12 && !settled(); ++round) {
            for (auto& device : m_devices) {
                device->dropConflicts();
                device->pass();
                device->resume(Reply::deliver);
                device->review(Reply::deliver);
                device->complete();
            }
        }
        RC_ASSERT(settled());
        const test::SyncServerModel server = m_server->model();
        for (const QUuid& id : m_ledger.asked)
            RC_ASSERT(!server.records().at(id).isActive());
        RC_ASSERT(server.privacyErasures() <= int(m_ledger.asked.size()));
        return SyncPrivacyCase { m_ledger.requests, m_ledger.sends, m_ledger.conflicts, server.privacyErasures() };
    }

private:
    static void edit(Device& d, const QUuid& id, int value)
    {
        d.update([&](SyncDeviceState& s) { s.stageLibraryPut(id, vocabulary(QString::number(value))); });
        d.pass();
    }

    bool settled()
    {
        const test::SyncServerModel server = m_server->model();
        for (auto& device : m_devices) {
            const SyncDeviceState s = device->state();
            if (!s.privacyDeletions.empty() || !s.replica.pending.empty() || !s.replica.conflicts.empty()
                || s.replica.cursor(SyncScope::library) != server.head() || s.replica.records != server.records())
                return false;
        }
        return true;
    }

    Ledger m_ledger;
    QTemporaryDir m_folder { syncTestFolderTemplate() };
    std::unique_ptr<SyncConvergenceServer> m_server;
    std::array<std::unique_ptr<Device>, 2> m_devices;
};

} // namespace

void checkPrivacy(
    const SyncConvergenceServerFactory& servers, int cases, const std::function<void(const SyncPrivacyCase&)>& settled)
{
    checkDevices<TwoDevices, SyncPrivacyCase>(servers, cases, 30, 9, settled);
}

} // namespace cantomelle::synctest
