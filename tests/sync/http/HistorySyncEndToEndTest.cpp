#include "HttpsSyncTest.h"
#include "SyncEngineFixture.h"

#include "runtime/ReferenceDate.h"
#include "support/net/LoopbackBackend.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/SyncLoopbackWire.h"
#include "sync/engine/SyncDiskStore.h"
#include "sync/engine/SyncSessionFence.h"
#include "sync/engine/SyncStoreQueue.h"
#include "sync/links/HistoryDigests.h"
#include "sync/links/HistoryRecordsApply.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::synctest;
using namespace cantomelle::test;

namespace {

const QString kKey = QStringLiteral("sb_publishable_planted_sync_key_7c1d");
const QUuid kAccount = uuid(800);
constexpr double kExpiresAt = 1e9;

// One device of the account: its state folder, engine and the library value standing in for
// its store.
class Device {
public:
    Device(LoopbackBackend& backend, SyncLoopbackServer& server, const Clock& clock, int number)
    {
        const SyncSessionIdentity session { kAccount, uuid(810 + number), kExpiresAt };
        const QString token = mintAccessToken(
            MintedClaims { kAccount, session.sessionID, backend.url(QStringLiteral("/auth/v1")).toString(),
                QStringLiteral("authenticated"), kExpiresAt + ReferenceDate::secondsFrom1970 });
        m_wire = std::make_unique<SyncLoopbackWire>(server,
            SyncHTTPSession { backend.url(QString()), kKey, token, session }, clock,
            HttpExchange(HttpTrust { { backend.certificate() } }));
        m_queue = std::make_shared<SyncStoreQueue>(SyncDiskStore(QUrl::fromLocalFile(m_folder.path()), kAccount));
        const auto now = [] { return 1000.0; };
        m_engine = std::make_unique<SyncEngine>(
            m_queue, session, m_wire->transport(), now, std::make_shared<SyncSessionFence>(kExpiresAt, now));
        test::waitFor(m_queue->create(nullptr, {}));
        test::waitFor(m_engine->setScope(true, SyncScope::history));
    }

    ~Device() { m_engine.reset(); }

    template <class Body> void update(Body body) { test::waitFor(m_queue->update(nullptr, {}, std::move(body))); }

    void passUntilIdle()
    {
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
            return HistorySync::applyRecentRecords(library, state, candidates, {}, HistoryVisibility { {}, {}, 1000 });
        }));
    }

    LibraryData library;

private:
    TemporaryFolder m_folder;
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
            a.library.history.insert(a.library.history.begin(), made);
            a.update([&](SyncDeviceState& s) { s.stageNewDictation(made.id, HistorySync::dictationValue(made)); });
        }
        a.passUntilIdle();
        b.passUntilIdle();

        EXPECT_EQ(b.applyRecent().changed, 3);
        ASSERT_EQ(b.library.history.size(), 3u);
        for (int i = 1; i <= 3; ++i) {
            const CaptureResult& got = b.library.history[std::size_t(3 - i)];
            EXPECT_EQ(got.id, uuid(i));
            EXPECT_EQ(got.text, QStringLiteral("dictated on A %1").arg(i));
            EXPECT_EQ(got.localSyncOrigin->source, CaptureSyncOrigin::Source::remote);
            EXPECT_EQ(b.library.localHistorySyncLinks.at(uuid(i)).valueDigest, HistorySync::dictationDigest(got));
        }
        EXPECT_EQ(b.applyRecent().changed, 0);

        a.update([&](SyncDeviceState& s) { s.stageDelete(uuid(2)); });
        a.passUntilIdle();
        server.edit([&](SyncServerModel& model) { model.purge(uuid(2)); });
        b.passUntilIdle();
        EXPECT_EQ(b.applyRecent().changed, 1);
        ASSERT_EQ(b.library.history.size(), 2u);
        const HistorySyncLink& gone = b.library.localHistorySyncLinks.at(uuid(2));
        EXPECT_EQ(gone.state, HistorySyncLink::State::purged);
        EXPECT_TRUE(gone.removedFromDevice);
    }
    runUntilIdle();
}

} // namespace
