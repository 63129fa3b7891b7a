/*
 * Property tests that drive sync device states and a model server with random step sequences. Each
 * step is three numbers: the first picks an operation in a class's run method, the other two pick
 * its record, scope, page size or value. One class drives a single device and checks its state
 * after each attempted change. The other lets two devices interleave, then exchanges replies,
 * pages and conflict decisions until nothing is outstanding, and compares both devices with the
 * server. Steps that find nothing to act on do nothing, so any generated sequence can run.
 */
#include "SyncFixtures.h"

#include "sync/PropertyCheck.h"
#include "sync/SyncServerModel.h"
#include "sync/engine/SyncDeviceState.h"
#include "sync/engine/SyncStateEnvelope.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using cantomelle::test::SyncServerModel;

namespace {

const QUuid kAccount = uuid(900);
const QUuid kOtherAccount = uuid(901);
// The step code indexes this with % 3, so a change in its length must be matched there or a scope
// is never picked or the index runs past the end.
constexpr std::array<SyncScope, 3> kScopes = { SyncScope::library, SyncScope::history, SyncScope::preferences };
constexpr int kCases = 300;

// One step of a scenario: what to do, and two numbers it picks with.
using Step = std::tuple<int, int, int>;

// The upper bound of inRange is exclusive, so stepsOf(16) yields kinds 0 to 15 and both picks lie
// in 0 to 63. Pass one more than the highest kind the switch should see, counting its default; a
// lower number silently leaves the last cases untested.
auto stepsOf(int kinds)
{
    return rc::gen::container<std::vector<Step>>(
        rc::gen::tuple(rc::gen::inRange(0, kinds), rc::gen::inRange(0, 64), rc::gen::inRange(0, 64)));
}

SyncDeviceState newDevice()
{
    SyncDeviceState state = SyncDeviceState::init(kAccount);
    for (SyncScope scope : kScopes)
        state.setScope(true, scope);
    return state;
}

// A change another device of the account makes, as a valid client would send it.
void changeFromElsewhere(SyncServerModel& server, const QUuid& recordID, int pick)
{
    // The change is built from the server's current record, so its base revision and expected
    // value match. On a live record pick 7 deletes and pick 6 puts "elsewhere 6"; a deleted record
    // is restored whatever the pick; an unknown one is put with base revision 0.
    const auto held = server.records().find(recordID);
    SyncMutation m { QUuid::createUuid(), kAccount, recordID, SyncValue::Kind::vocabulary, 0,
        SyncMutation::Put { vocabulary(QStringLiteral("elsewhere %1").arg(pick)) }, {} };
    if (held != server.records().end()) {
        const SyncRecord& record = held->second;
        // A purged record gets no change at all, and leaving here also keeps the value
        // dereferences below away from it.
        if (record.isPurged())
            return;
        m.baseRevision = record.revision;
        if (record.isDeleted()) {
            m.action = SyncMutation::Restore {};
            m.expectedValue = *record.value();
        } else if (pick % 2) {
            m.action = SyncMutation::Delete {};
            m.expectedValue = *record.value();
        }
    }
    server.mutate(m);
}

// The consent ID is the one held at sending time, so a late delivery passes that one and not
// whatever the device holds by then.
struct Sent {
    SyncServerReply reply;
    QUuid consentID;
};

// One device against the server: whatever it is handed, it stays valid when an operation
// succeeds and unchanged when one fails, and every state it reaches survives its JSON.
class OneDevice {
public:
    // The record ranges are deliberate: library puts use uuids 0 to 4, dictations 5 to 7, and
    // deletes, restores and purges 0 to 7. They therefore hit both kinds of record, and often ones
    // that don't exist. The small ranges make steps collide on the same record.
    void run(const Step& step)
    {
        const auto [kind, a, b] = step;
        switch (kind) {
        case 0:
            attempt([&] { m_state.stageLibraryPut(uuid(a % 5), vocabulary(QString::number(b))); });
            break;
        case 1:
            attempt([&] { m_state.stageNewDictation(uuid(5 + a % 3), dictation(QString::number(b), b)); });
            break;
        case 2:
            attempt([&] { m_state.stageDelete(uuid(a % 8)); });
            break;
        case 3:
            attempt([&] { m_state.stageRestore(uuid(a % 8)); });
            break;
        case 4:
            send(a);
            break;
        case 5:
            deliver(a, b % 2 == 0);
            break;
        case 6:
            pull(kScopes[a % 3], 1 + b % 4);
            break;
        case 7:
            replayPage(a);
            break;
        case 8:
            changeFromElsewhere(m_server, uuid(a % 5), b);
            break;
        case 9:
            fromAnotherAccount(a);
            break;
        case 10:
            purge(uuid(a % 8));
            break;
        case 11: {
            const SyncScope scope = kScopes[a % 3];
            applyPage(m_server.maintenancePage(scope, m_state.replica.cursor(scope)));
            break;
        }
        case 12:
            settle(a, b);
            break;
        case 13:
            attempt([&] { m_state.setScope(b % 3 != 0, kScopes[a % 3]); });
            break;
        case 14:
            // This string has length one and holds a NUL character, so it is not empty. Either
            // outcome is accepted, provided the checks in attempt hold.
            attempt([&] { m_state.stageLibraryPut(uuid(a % 5), vocabulary(QString(QChar(u'\0')))); });
            break;
        default: {
            const SyncScope scope = kScopes[a % 3];
            // Asks for a page starting 1 to 3 past the device's cursor, so the page does not join
            // on to what the device has already pulled. It isn't kept for replay.
            applyPage(m_server.pull(scope, m_state.replica.cursor(scope) + 1 + b % 3, 4));
            break;
        }
        }
    }

private:
    // Every change to the device after its creation goes through here. Only the two sync failure
    // types count as a refusal; any other exception leaves the method and fails the property.
    template <class Operation> void attempt(Operation&& operation)
    {
        const SyncDeviceState before = m_state;
        try {
            operation();
        } catch (const SyncFailureError&) {
            RC_ASSERT(m_state == before);
            return;
        } catch (const SyncHTTPFailureError&) {
            RC_ASSERT(m_state == before);
            return;
        }
        // These checks stand outside the try block, so an exception from validate or fromJson is
        // not mistaken for a refused operation.
        m_state.validate();
        RC_ASSERT(SyncDeviceState::fromJson(JsonValue(m_state.toJson())) == m_state);
        RC_ASSERT(SyncStateEnvelope::encode(m_state) == treeEncoding(m_state));
    }

    void send(int pick)
    {
        const std::vector<SyncMutation> sendable = m_state.pendingMutations(m_state.consentID);
        if (sendable.empty())
            return;
        // The server handles the mutation now, but the device learns of it only when a deliver
        // step picks the reply. Until then the two disagree, which is the state the later steps
        // work on.
        m_sent.push_back({ m_server.mutate(sendable[std::size_t(pick) % sendable.size()]), m_state.consentID });
    }

    // A reply may come late, out of order, or again.
    void deliver(int pick, bool keep)
    {
        if (m_sent.empty())
            return;
        const auto it = m_sent.begin() + pick % qsizetype(m_sent.size());
        // Copied because the erase below would invalidate a reference into the vector. A kept
        // reply stays in the list and can be delivered again.
        const Sent sent = *it;
        if (!keep)
            m_sent.erase(it);
        attempt([&] { m_state.applyServerReply(sent.reply, sent.consentID); });
    }

    void pull(SyncScope scope, int pageSize)
    {
        // The page is stored before it is applied, so replayPage can offer it again after the
        // cursor has moved on, even if it was refused the first time.
        m_pages.push_back(m_server.pull(scope, m_state.replica.cursor(scope), pageSize));
        applyPage(m_pages.back());
    }

    void replayPage(int pick)
    {
        if (!m_pages.empty())
            applyPage(m_pages[std::size_t(pick) % m_pages.size()]);
    }

    void applyPage(const SyncServerPage& page)
    {
        attempt([&] { m_state.applyServerPage(page, m_state.consentID); });
    }

    void fromAnotherAccount(int pick)
    {
        // An odd pick relabels the latest reply if there is one; otherwise a fresh library page is
        // relabelled. Only the account ID is changed, so the rest of the content is what the
        // server really sent.
        if (pick % 2 && !m_sent.empty()) {
            SyncServerReply reply = m_sent.back().reply;
            reply.accountID = kOtherAccount;
            attempt([&] { m_state.applyServerReply(reply, m_state.consentID); });
            return;
        }
        SyncServerPage page = m_server.pull(SyncScope::library, m_state.replica.cursor(SyncScope::library), 4);
        page.accountID = kOtherAccount;
        applyPage(page);
    }

    void purge(const QUuid& recordID)
    {
        const auto held = m_server.records().find(recordID);
        // Purges only what the server holds as deleted. The device isn't told here; it can find
        // out only through what the server later sends.
        if (held != m_server.records().end() && held->second.isDeleted())
            m_server.purge(recordID);
    }

    void settle(int pick, int how)
    {
        if (m_state.replica.conflicts.empty())
            return;
        // The ID is copied out of the map because the operations below may remove the conflict it
        // belongs to. The modulus keeps the step within the map: pick 7 with three conflicts takes
        // the second one.
        const QUuid recordID
            = std::next(m_state.replica.conflicts.begin(), pick % qsizetype(m_state.replica.conflicts.size()))->first;
        switch (how % 3) {
        case 0:
            attempt([&] { m_state.retryConflict(recordID); });
            break;
        case 1:
            attempt([&] { m_state.dropConflict(recordID); });
            break;
        default:
            attempt([&] { m_state.applyRemoteDecision(recordID); });
            break;
        }
    }

    SyncServerModel m_server { kAccount };
    SyncDeviceState m_state = newDevice();
    std::vector<Sent> m_sent;
    std::vector<SyncServerPage> m_pages;
};

TEST(SyncStateProperties, OneDeviceStaysValidOrUnchanged)
{
    test::checkProperty(
        [] {
            const std::vector<Step> steps = *stepsOf(16);
            // Device and server are created inside the property, so each case, and each shrunken
            // rerun, starts from nothing.
            OneDevice device;
            for (const Step& step : steps)
                device.run(step);
        },
        kCases);
}

// Two devices of one account, at the level of values: whatever the interleaving, once every
// reply is in, every page pulled and every conflict settled, both hold what the server holds.
class TwoDevices {
public:
    // The parity of a chooses the device and a / 2 is the remaining pick: a = 13 means device 1
    // with pick 6, so library record 2.
    void run(const Step& step)
    {
        const auto [kind, a, b] = step;
        Device& d = m_devices[std::size_t(a % 2)];
        const int pick = a / 2;
        switch (kind) {
        case 0:
            tryTo([&] { d.state.stageLibraryPut(uuid(pick % 4), vocabulary(QString::number(b))); });
            break;
        case 1:
            // Device 0 creates dictations 10 and 11 and device 1 creates 20 and 21, so the devices
            // never create the same dictation. Library records 0 to 3 are shared, and that is
            // where their edits meet.
            tryTo([&] { d.state.stageNewDictation(uuid(10 + 10 * (a % 2) + b % 2), dictation("x", b)); });
            break;
        case 2:
            tryTo([&] { d.state.stageDelete(uuid(pick % 4)); });
            break;
        case 3:
            tryTo([&] { d.state.stageRestore(uuid(pick % 4)); });
            break;
        case 4:
            send(d, b);
            break;
        case 5:
            // Loses a reply after the server has already handled its mutation.
            if (!d.inFlight.empty())
                d.inFlight.erase(d.inFlight.begin() + b % qsizetype(d.inFlight.size()));
            break;
        case 6:
            deliverOne(d, b);
            break;
        case 7:
            if (!d.sent.empty())
                d.inFlight.push_back(m_server.mutate(d.sent[std::size_t(b) % d.sent.size()]));
            break;
        case 8:
            tryTo([&] { pullPage(d, kScopes[b % 3], 1 + pick % 3); });
            break;
        default:
            settle(d, b % 2 == 0);
            break;
        }
    }

    void quiesce()
    {
        // One round may not be enough: if device 1 sends after device 0 has pulled, the head moves
        // and device 0 is behind until the next round. The loop ends early only when a whole round
        // left the head alone and both devices are settled.
        for (int round = 0; round < 20; ++round) {
            const qint64 headBefore = m_server.head();
            for (Device& d : m_devices) {
                for (const SyncServerReply& reply : d.inFlight)
                    tryTo([&] { d.state.applyServerReply(reply, d.state.consentID); });
                d.inFlight.clear();
                pullToHead(d);
                // Conflicts are retried only in the first round. Later rounds drop them, so two
                // devices can't keep answering each other's retries.
                settle(d, round == 0);
                sendAll(d);
            }
            if (m_server.head() == headBefore && settled())
                break;
        }
        // Needed after the loop as well, since the loop also ends when its 20 rounds run out.
        RC_ASSERT(settled());
        RC_ASSERT(m_devices[0].state.replica == m_devices[1].state.replica);
        RC_ASSERT(m_devices[0].state.replica.records == m_server.records());
    }

private:
    struct Device {
        SyncDeviceState state = newDevice();
        std::vector<SyncMutation> sent;
        // Replies on their way; one dropped from here is lost.
        std::vector<SyncServerReply> inFlight;
    };

    // Refusals are expected here and ignored; the one-device property is what checks that they
    // leave the state unchanged.
    template <class Operation> static void tryTo(Operation&& operation)
    {
        try {
            operation();
        } catch (const SyncFailureError&) {
        } catch (const SyncHTTPFailureError&) {
        }
    }

    void send(Device& d, int pick)
    {
        const std::vector<SyncMutation> sendable = d.state.pendingMutations(d.state.consentID);
        if (sendable.empty())
            return;
        const SyncMutation& m = sendable[std::size_t(pick) % sendable.size()];
        d.sent.push_back(m);
        d.inFlight.push_back(m_server.mutate(m));
    }

    static void deliverOne(Device& d, int pick)
    {
        if (d.inFlight.empty())
            return;
        const auto it = d.inFlight.begin() + pick % qsizetype(d.inFlight.size());
        const SyncServerReply reply = *it;
        d.inFlight.erase(it);
        tryTo([&] { d.state.applyServerReply(reply, d.state.consentID); });
    }

    void pullPage(Device& d, SyncScope scope, int pageSize)
    {
        // Failures aren't caught here. The random steps wrap this call in tryTo, while pullToHead
        // calls it bare, so a refused page there fails the property.
        d.state.applyServerPage(m_server.pull(scope, d.state.replica.cursor(scope), pageSize), d.state.consentID);
    }

    void pullToHead(Device& d)
    {
        // Every scope at least once, so that both devices hold a cursor for each.
        for (SyncScope scope : kScopes) {
            for (int pages = 0; pages == 0 || d.state.replica.cursor(scope) < m_server.head(); ++pages) {
                // Turns a cursor that stops advancing into a failed property instead of an endless
                // loop.
                RC_ASSERT(pages < 64);
                pullPage(d, scope, 3);
            }
        }
    }

    static void settle(Device& d, bool retry)
    {
        // The IDs are collected first because retrying or dropping may change the conflict map
        // while it is being walked.
        std::vector<QUuid> ids;
        for (const auto& [id, conflict] : d.state.replica.conflicts)
            ids.push_back(id);
        for (const QUuid& id : ids) {
            if (retry) {
                try {
                    d.state.retryConflict(id);
                    continue;
                } catch (const SyncFailureError&) {
                }
            }
            // Reached when no retry was asked for or when the retry was refused, so every
            // collected conflict is either retried or dropped.
            d.state.dropConflict(id);
        }
    }

    // Every answer settles its mutation, so a few sends per pending change are plenty.
    void sendAll(Device& d)
    {
        for (int sends = 0; sends < 64; ++sends) {
            // Read afresh after every reply, because applying one changes what is pending. A
            // conflict that arises here waits for settle in the next round.
            const std::vector<SyncMutation> sendable = d.state.pendingMutations(d.state.consentID);
            if (sendable.empty())
                return;
            d.state.applyServerReply(m_server.mutate(sendable.front()), d.state.consentID);
        }
        RC_FAIL("pending changes the server's answers do not settle");
    }

    bool settled() const
    {
        for (const Device& d : m_devices) {
            if (!d.state.replica.pending.empty() || !d.state.replica.conflicts.empty())
                return false;
            for (SyncScope scope : kScopes) {
                // Each scope's cursor is compared with the single server head, so it has to reach
                // the head even when the latest change belongs to another scope.
                if (d.state.replica.cursor(scope) != m_server.head())
                    return false;
            }
        }
        return true;
    }

    SyncServerModel m_server { kAccount };
    std::array<Device, 2> m_devices;
};

TEST(SyncStateProperties, TwoDevicesConvergeOnTheServersRecords)
{
    test::checkProperty(
        [] {
            const std::vector<Step> steps = *stepsOf(10);
            TwoDevices devices;
            for (const Step& step : steps)
                devices.run(step);
            devices.quiesce();
        },
        kCases);
}

} // namespace
