/*
 * Two devices of one account exchange history through a loopback HTTPS server that runs in the
 * test process. Each test follows dictations from one device to the other and then follows their
 * removal. A change moves in separate steps: it is staged in the sender's queue, passed to the
 * server, passed down to the receiver, and only then applied to the receiver's library value or
 * archive. Skipping or reordering a step leaves the receiver unchanged, which is why passes and
 * apply calls alternate in the tests. Links to synced records stay behind after the capture is
 * gone, and the tests read their state to see how far a removal went.
 */
#include "HttpsSyncTest.h"
#include "SyncEngineFixture.h"

#include "runtime/ReferenceDate.h"
#include "store/ImportedHistory.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/SyncLoopbackWire.h"
#include "sync/engine/SyncDiskStore.h"
#include "sync/engine/SyncSessionFence.h"
#include "sync/engine/SyncStoreQueue.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryRecordsApply.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace cantomelle::test;

namespace {

const QString kKey = QStringLiteral("sb_publishable_planted_sync_key_7c1d");
const QUuid kAccount = uuid(800);
// Counted from the reference date, and far beyond the fixed 1000 that the engine and fence read as
// the time, so the session does not run out under them.
constexpr double kExpiresAt = 1e9;

// One device of the account: its state folder, engine and the library value standing in for
// its store.
class Device {
    // Declared first because the archive's initializer below takes its path from it. It is also
    // destroyed last, after everything that keeps files in it.
    TemporaryFolder m_folder;

public:
    Device(LoopbackBackend& backend, SyncLoopbackServer& server, const Clock& clock, int number)
    {
        // Devices 1 and 2 become sessions uuid(811) and uuid(812) of the same account, so the
        // server sees two sign-ins that share one set of records.
        const SyncSessionIdentity session { kAccount, uuid(810 + number), kExpiresAt };
        // The token has to name the same account and session as the identity. Its expiry is
        // shifted by secondsFrom1970, since the claim counts from 1970 and kExpiresAt does not.
        const QString token = mintAccessToken(
            MintedClaims { kAccount, session.sessionID, backend.url(QStringLiteral("/auth/v1")).toString(),
                QStringLiteral("authenticated"), kExpiresAt + ReferenceDate::secondsFrom1970 });
        m_wire = std::make_unique<SyncLoopbackWire>(server,
            SyncHTTPSession { backend.url(QString()), kKey, token, session }, clock,
            HttpExchange(HttpTrust { { backend.certificate() } }));
        // The state on disk is bound to the account as well as the folder, and the queue is shared
        // with the engine so that staged changes and passes meet in one state.
        m_queue = std::make_shared<SyncStoreQueue>(SyncDiskStore(QUrl::fromLocalFile(m_folder.path()), kAccount));
        const auto now = [] { return 1000.0; };
        m_engine = std::make_unique<SyncEngine>(
            m_queue, session, m_wire->transport(), now, std::make_shared<SyncSessionFence>(kExpiresAt, now));
        // The state is created before the history scope is switched on, as the switch is a change
        // to that state. Both calls are waited for, so a constructed device is ready to stage and
        // pass.
        test::waitFor(m_queue->create(nullptr, {}));
        test::waitFor(m_engine->setScope(true, SyncScope::history));
    }

    // The engine goes first, while the wire and the queue it was built on still exist.
    ~Device() { m_engine.reset(); }

    // Blocks until the queue has run the body, so callers may capture their locals by reference.
    template <class Body> void update(Body body) { test::waitFor(m_queue->update(nullptr, {}, std::move(body))); }

    void passUntilIdle()
    {
        // One pass need not finish the work, so passes repeat until one reports idle. After 16
        // tries the failure is recorded but the test goes on, and later expectations may fail as a
        // result.
        for (int i = 0; i < 16; ++i) {
            if (test::waitFor(m_engine->pass(SyncScope::history)) == SyncPassResult::idle)
                return;
        }
        ADD_FAILURE() << "the history scope never settled";
    }

    // The store's history step over the recent history: every dictation record is a candidate.
    LibrarySyncOutcome applyRecent()
    {
        return test::waitFor(m_queue->read([&](const SyncDeviceState& state) {
            sync::UuidSet candidates;
            for (const auto& [id, record] : state.replica.records) {
                if (record.kind == SyncValue::Kind::dictation)
                    candidates.insert(id);
            }
            // The library is edited in place from inside the read, and the outcome's count of
            // changes tells the tests whether anything was done.
            return HistorySync::applyRecentRecords(library, state, candidates, {}, HistoryVisibility { {}, {}, 1000 });
        }));
    }

    // The archive's half of the store's history step.
    LibrarySyncOutcome applyArchived()
    {
        // The state is copied out of the queue, so it stays valid for as long as the archive's
        // task needs it.
        const SyncDeviceState state = test::waitFor(m_queue->read([](const SyncDeviceState& s) { return s; }));
        auto pass = ArchiveSync::applyHistoryRecords(archive, state, {}, [](const CaptureResult&) { return true; });
        return test::waitFor(pass);
    }

    // The user's choice of one archived dictation for sync: stamped in the archive, then staged.
    void includeArchived(const QUuid& id)
    {
        const SyncDeviceState state = test::waitFor(m_queue->read([](const SyncDeviceState& s) { return s; }));
        const LibraryData stored = archivedValue(id);
        ASSERT_EQ(stored.history.size(), 1u);
        const std::vector<CaptureResult> chosen { stored.history.front() };
        // True is passed here, where the body writes; the two readers below pass false. The body
        // refers to the local state and list, which is sound because the transaction is waited for
        // before they go out of scope.
        auto include = archive.syncTransaction(true, [&](SQLite::Database& db) {
            ArchiveSync::includeSelected(db, chosen, {}, state, [](const CaptureResult&) { return true; });
        });
        test::waitFor(include);
        // The staged value comes from the same stored capture that was just stamped, so archive
        // and queue describe one dictation.
        update([&](SyncDeviceState& s) {
            s.stageHistorySelection({ { id, HistorySync::dictationValue(stored.history.front()) } });
        });
    }

    // The archive's capture and link of one record, as the archive's sync operations see them.
    LibraryData archivedValue(const QUuid& id)
    {
        // The metadata is loaded in the same transaction as the capture, so the two cannot come
        // from different moments.
        auto reading = archive.syncTransaction(false, [id](SQLite::Database& db) {
            return ArchiveSync::loadCapture(db, id, ArchiveSync::loadMetadata(db, id));
        });
        return test::waitFor(reading);
    }

    // Reads the archive's row without its capture, which lets a test see what remains of a
    // dictation after its content has been removed.
    std::optional<ArchiveSync::Metadata> archivedRow(const QUuid& id)
    {
        auto reading = archive.syncTransaction(
            false, [id](SQLite::Database& db) { return ArchiveSync::loadMetadata(db, id); });
        return test::waitFor(reading);
    }

    LibraryData library;
    ImportedHistory archive { m_folder.file(QStringLiteral("imported-history.sqlite")) };

private:
    // The order matters on destruction: the engine, declared last, goes before the queue and the
    // wire.
    std::unique_ptr<SyncLoopbackWire> m_wire;
    std::shared_ptr<SyncStoreQueue> m_queue;
    std::unique_ptr<SyncEngine> m_engine;
};

class HistorySyncEndToEnd : public HttpsSyncTest { };

TEST_F(HistorySyncEndToEnd, ADictationOfOneDeviceReachesTheOtherAndItsPurgeRemovesIt)
{
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    SyncLoopbackServer server(backend, kAccount, kKey);
    {
        Device a(backend, server, clock, 1);
        Device b(backend, server, clock, 2);
        for (int i = 1; i <= 3; ++i) {
            CaptureResult made;
            made.id = uuid(i);
            made.text = QStringLiteral("dictated on A %1").arg(i);
            made.createdAt = 100 + i;
            made.cleanupState = QStringLiteral("cleaned");
            // Each dictation goes to the front, so the list ends newest first: uuid(3), uuid(2),
            // uuid(1).
            a.library.history.insert(a.library.history.begin(), made);
            a.update([&](SyncDeviceState& s) { s.stageNewDictation(made.id, HistorySync::dictationValue(made)); });
        }
        // A has to settle before B passes, otherwise B could go idle without having seen all three
        // records.
        a.passUntilIdle();
        b.passUntilIdle();

        EXPECT_EQ(b.applyRecent().changed, 3);
        ASSERT_EQ(b.library.history.size(), 3u);
        for (int i = 1; i <= 3; ++i) {
            // The oldest is last: i = 1 reads index 2 and i = 3 reads index 0, matching the
            // newest-first order on A.
            const CaptureResult& got = b.library.history[std::size_t(3 - i)];
            EXPECT_EQ(got.id, uuid(i));
            EXPECT_EQ(got.text, QStringLiteral("dictated on A %1").arg(i));
            EXPECT_EQ(got.localSyncOrigin->source, CaptureSyncOrigin::Source::remote);
            // The link's digest is compared with one computed from the received capture, so it
            // must describe what B actually holds.
            EXPECT_EQ(b.library.localHistorySyncLinks.at(uuid(i)).valueDigest, HistorySync::dictationDigest(got));
        }
        // Applying the same state again must find nothing to do.
        EXPECT_EQ(b.applyRecent().changed, 0);

        a.update([&](SyncDeviceState& s) { s.stageDelete(uuid(2)); });
        a.passUntilIdle();
        // The purge follows once A's delete is on the server. B passes only after both, so it goes
        // straight from an active record to a purged one.
        server.edit([&](SyncServerModel& model) { model.purge(uuid(2)); });
        b.passUntilIdle();
        EXPECT_EQ(b.applyRecent().changed, 1);
        ASSERT_EQ(b.library.history.size(), 2u);
        // The link outlives the capture; at() would throw if it had been dropped along with it.
        const HistorySyncLink& gone = b.library.localHistorySyncLinks.at(uuid(2));
        EXPECT_EQ(gone.state, HistorySyncLink::State::purged);
        EXPECT_TRUE(gone.removedFromDevice);
    }
    // Both devices are destroyed by now, and what they left behind runs while the server and
    // backend still stand.
    runUntilIdle();
}

TEST_F(HistorySyncEndToEnd, AnArchivedDictationReachesTheOthersArchiveAndItsPurgeRemovesIt)
{
    LoopbackBackend backend { LoopbackBackend::Scheme::https };
    SyncLoopbackServer server(backend, kAccount, kKey);
    {
        Device a(backend, server, clock, 1);
        Device b(backend, server, clock, 2);
        // The same older history imported on both computers.
        CaptureResult old;
        old.id = uuid(40);
        old.text = QStringLiteral("imported long ago");
        old.createdAt = 50;
        // Both archives get the same id, text and time, so later steps link existing copies and do
        // not add new ones.
        for (Device* device : { &a, &b }) {
            auto importing = device->archive.insert({ old });
            test::waitFor(importing);
        }

        a.includeArchived(old.id);
        a.passUntilIdle();
        EXPECT_EQ(a.applyArchived().changed, 1) << "A's own record links its archived copy";
        // B chose its copy before it heard of A's record: its put meets the record and is
        // set aside; the cloud value stands, and it is the same dictation.
        b.includeArchived(old.id);
        // The set-aside put does not keep the scope busy: the passes still end idle with the
        // conflict waiting in the replica.
        b.passUntilIdle();
        b.update([&](SyncDeviceState& s) {
            // A failed assertion leaves only this lambda, so the conflict is not dropped and the
            // test carries on from there.
            ASSERT_TRUE(s.replica.conflicts.contains(old.id));
            s.dropConflict(old.id);
        });

        EXPECT_EQ(b.applyArchived().changed, 1);
        const LibraryData linked = b.archivedValue(old.id);
        ASSERT_EQ(linked.history.size(), 1u);
        EXPECT_EQ(linked.history.front().text, old.text);
        const HistorySyncLink& link = linked.localHistorySyncLinks.at(old.id);
        EXPECT_EQ(link.state, HistorySyncLink::State::active);
        EXPECT_EQ(link.valueDigest, HistorySync::dictationDigest(old));
        EXPECT_EQ(b.applyArchived().changed, 0) << "a second pass changes nothing";
        // Compares the whole stored value, not just the count, so a rewrite that reported no
        // change would still show.
        EXPECT_EQ(b.archivedValue(old.id), linked);

        // Unlike in the test above, B passes and applies between the delete and the purge, so its
        // link goes through the deleted state first.
        a.update([&](SyncDeviceState& s) { s.stageDelete(old.id); });
        a.passUntilIdle();
        b.passUntilIdle();
        EXPECT_EQ(b.applyArchived().changed, 1);
        EXPECT_TRUE(b.archivedValue(old.id).history.empty()) << "deleted on A, gone from B's archive";
        EXPECT_EQ(b.archivedValue(old.id).localHistorySyncLinks.at(old.id).state, HistorySyncLink::State::deleted);

        server.edit([&](SyncServerModel& model) { model.purge(old.id); });
        b.passUntilIdle();
        // The capture is already gone, yet moving the link from deleted to purged still counts as
        // one change; the repeat then counts none.
        EXPECT_EQ(b.applyArchived().changed, 1);
        EXPECT_EQ(b.applyArchived().changed, 0);
        // The row itself must survive the purge, marked as removed and still carrying its link.
        const std::optional<ArchiveSync::Metadata> row = b.archivedRow(old.id);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->removed);
        ASSERT_TRUE(row->link);
        EXPECT_EQ(row->link->state, HistorySyncLink::State::purged);
        EXPECT_TRUE(row->link->removedFromDevice);
        EXPECT_TRUE(b.archivedValue(old.id).history.empty());
    }
    runUntilIdle();
}

} // namespace
