#include "StoreSyncHandoffFixture.h"

#include "store/LibraryStoreError.h"
#include "sync/links/HistoryDigests.h"

#include <QObject>

#include <set>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

constexpr int kDictations = 300;
constexpr int kFirstID = 1000;

class StoreSyncHandoffFirstSyncTest : public StoreSyncHandoffFixture {
protected:
    // History on, and `kDictations` dictations of another computer of the account on the
    // server, pulled by B.
    void pullDictationsIntoB()
    {
        enable(SyncScope::history);
        for (int n = 0; n < kDictations; ++n)
            putOnServer(kFirstID + n, dictation(QStringLiteral("Dictation %1.").arg(n), clock.date() - 60 - n));
        b->passUntilDone(SyncScope::history);
        ASSERT_EQ(test::waitFor(b->client->readState()).replica.records.size(), std::size_t(kDictations));
    }

    // How many of the account's dictations `library` holds, each counted once however often
    // it is there.
    static int pulled(const LibraryData& library, int* copies = nullptr)
    {
        std::set<QUuid> sent;
        for (int n = 0; n < kDictations; ++n)
            sent.insert(uuid(kFirstID + n));
        std::set<QUuid> held;
        int found = 0;
        for (const CaptureResult& capture : library.history) {
            if (sent.contains(capture.id)) {
                held.insert(capture.id);
                ++found;
            }
        }
        if (copies)
            *copies = found;
        return int(held.size());
    }

    void expectEveryDictationOnceOnB()
    {
        for (const LibraryData& library : { b->store->data(), b->libraryOnDisk() }) {
            int copies = 0;
            EXPECT_EQ(pulled(library, &copies), kDictations);
            EXPECT_EQ(copies, kDictations);
            EXPECT_EQ(library.localHistorySyncLinks.size(), std::size_t(kDictations));
        }
    }
};

TEST_F(StoreSyncHandoffFirstSyncTest, HundredsOfNewDictationsLandInOneWriteOfTheLibrary)
{
    pullDictationsIntoB();
    const qint64 revision = b->store->historyRevision();
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, kDictations);
    EXPECT_EQ(b->store->historyRevision(), revision + 1) << "one publish and one write for the whole step";
    expectEveryDictationOnceOnB();
    EXPECT_FALSE(b->store->libraryBusy());

    // The step changes nothing in the device state, so a kill before the state's write leaves
    // it as it is now: the next pass finds every record linked and brings nothing twice.
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 0);
    expectEveryDictationOnceOnB();
}

// What B does while its step has taken the library and consults the archive.
enum class Midway { cancelled, libraryChanged };

class StoreSyncHandoffFirstSyncMidwayTest
    : public StoreSyncHandoffFirstSyncTest
    , public testing::WithParamInterface<Midway> { };

TEST_P(StoreSyncHandoffFirstSyncMidwayTest, AStepEndedMidwayWritesNothingAndTheNextBringsEverything)
{
    pullDictationsIntoB();
    ASSERT_TRUE(test::waitFor(b->store->save()));
    const QByteArray before = b->libraryBytes();
    // A dictation imported behind the store's count: the step's recount announces it, after
    // the step took its snapshot and before its planner runs.
    test::waitFor(b->store->archive().insert({ made(5, QStringLiteral("Imported."), clock.date() - 900) }));
    CancelToken token;
    bool steppedIn = false;
    const QMetaObject::Connection hook = QObject::connect(b->store.get(), &LibraryStore::changed, [&] {
        if (steppedIn || !b->store->libraryBusy())
            return;
        steppedIn = true;
        if (GetParam() == Midway::cancelled) {
            token.cancel();
            return;
        }
        LibraryData edited = b->store->data();
        edited.words.push_back(WordEntry { uuid(7), QStringLiteral("kube"), QStringLiteral("Kubernetes") });
        b->store->setData(std::move(edited));
    });
    try {
        (void)test::waitFor(b->handoff->reconcileHistory(b->client, token));
        ADD_FAILURE() << "the step went through";
    } catch (const Cancelled&) {
        EXPECT_EQ(GetParam(), Midway::cancelled);
    } catch (const LibraryStoreError& refused) {
        EXPECT_EQ(GetParam(), Midway::libraryChanged);
        EXPECT_EQ(refused.libraryError(), LibraryError::unavailable);
    }
    QObject::disconnect(hook);
    EXPECT_TRUE(steppedIn);
    EXPECT_FALSE(b->store->libraryBusy());
    EXPECT_EQ(b->libraryBytes(), before);
    EXPECT_EQ(pulled(b->store->data()), 0);

    ASSERT_TRUE(test::waitFor(b->store->save()));
    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, kDictations);
    expectEveryDictationOnceOnB();
    EXPECT_EQ(holdsWord(b->libraryOnDisk(), QStringLiteral("kube")), GetParam() == Midway::libraryChanged)
        << "the user's change survives";
}

INSTANTIATE_TEST_SUITE_P(Ways, StoreSyncHandoffFirstSyncMidwayTest,
    testing::Values(Midway::cancelled, Midway::libraryChanged));

TEST_F(StoreSyncHandoffFirstSyncTest, APlannerFailurePastTheFirstCallKeepsWhatTheCallsBeforeApplied)
{
    pullDictationsIntoB();
    // B's link of a record beyond the first 64 is of a later revision than the record: the
    // planner fails there with outOfOrder.
    const QUuid late = uuid(kFirstID + 100);
    const SyncRecord record = test::waitFor(b->client->readState()).replica.records.at(late);
    HistorySyncLink ahead = HistorySync::linkDigests(record, account);
    ahead.revision = record.revision + 5;
    b->change([&](LibraryData& library) { library.localHistorySyncLinks.insert_or_assign(late, ahead); });

    EXPECT_EQ(test::waitFor(b->handoff->reconcileHistory(b->client)).changed, 64) << "the first call's records";
    EXPECT_EQ(pulled(b->libraryOnDisk()), 64);
    const QByteArray written = b->libraryBytes();
    EXPECT_EQ(failureOf(b->handoff->reconcileHistory(b->client)), "SyncFailure.outOfOrder");
    EXPECT_EQ(b->libraryBytes(), written);
    EXPECT_FALSE(b->store->libraryBusy());
}

} // namespace
