/*
 * Runs two devices of one account against one test backend, so that a test can change one and see
 * what reaches the other. Each device has its own store, client and hand-off on its own temporary
 * home, while notifications, spell checker and defaults are shared. A change is staged on one
 * device, sent and pulled by passes, and then applied to the other's library by the hand-off. The
 * helpers wait for the asynchronous steps they start, so their effect can be read as soon as they
 * return.
 */
#pragma once

#include "SyncClientFixture.h"

#include "runtime/NotificationCenter.h"
#include "store/LibraryStore.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"
#include "sync/client/StoreSyncHandoff.h"
#include "sync/links/ArchiveSync.h"
#include "sync/links/HistoryDigests.h"

#include <SQLiteCpp/Database.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace cantomelle::synctest {

// One device: a real library store on its own temporary home, a sync client of the account
// with its state there, and the hand-off between them.
struct Device {
    Device(const QUrl& origin, const HttpTrust& trust, const CloudEditingSession& session,
        NotificationCenter& notifications, SpellChecker& checker, const UserDefaults& defaults)
    {
        store = std::make_unique<LibraryStore>(libraryPath(), notifications, checker, defaults);
        test::waitFor(store->writesFinished());
        client = SyncClient::make(SyncConfiguration::standard(kSyncKey, kFolder, origin,
                                      WritingPreferenceLocation { home.path(), kFolder }, HttpExchange(trust)),
            session);
        handoff = std::make_unique<StoreSyncHandoff>(store.get());
    }

    ~Device()
    {
        // The hand-off was given a bare pointer to the store, so it goes first. Pending writes are
        // waited for while the store and its temporary home still exist.
        handoff.reset();
        client.reset();
        test::waitFor(store->writesFinished());
        store.reset();
        test::runUntilIdle();
    }

    QString libraryPath() const { return home.file(QStringLiteral("Cantomelle/mac-library.json")); }
    LibraryData libraryOnDisk() const
    {
        QFile file(libraryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return LibraryStore::decodeLibrary(file.readAll());
    }

    void passUntilDone(SyncScope scope)
    {
        // Sixteen passes bound the loop, so a scope that keeps answering moreWork fails the test
        // instead of hanging it. Any result other than moreWork ends the loop, so a test that
        // depends on the outcome has to check the state.
        for (int i = 0; i < 16; ++i) {
            if (test::waitFor(client->runPass(scope)) != SyncPassResult::moreWork)
                return;
        }
        ADD_FAILURE() << "the scope never settled";
    }

    // Older dictations imported into this device's archive.
    void importArchived(std::vector<CaptureResult> captures)
    {
        auto importing = store->archive().insert(std::move(captures));
        test::waitFor(importing);
        test::waitFor(store->sync().recountImported());
    }

    // The user's choice of archived dictations for sync: stamped in the archive, then staged.
    void includeArchived(const std::vector<QUuid>& ids)
    {
        // Each id must already be archived: front() on the empty history of an absent capture is
        // undefined.
        std::vector<CaptureResult> chosen;
        for (const QUuid& id : ids)
            chosen.push_back(archivedValue(id).history.front());
        const SyncDeviceState state = test::waitFor(client->readState());
        auto including = store->archive().syncTransaction(true, [&](SQLite::Database& db) {
            ArchiveSync::includeSelected(db, chosen, {}, state, [](const CaptureResult&) { return true; });
        });
        test::waitFor(including);
        sync::UuidMap<SyncValue> selection;
        for (const CaptureResult& capture : chosen)
            selection.emplace(capture.id, HistorySync::dictationValue(capture));
        updateState([&](SyncDeviceState& s) { s.stageHistorySelection(selection); });
    }

    void updateState(const std::function<void(SyncDeviceState&)>& body)
    {
        // Passes null where a holder of the client's lease would pass its fence.
        test::waitFor(client->store()->update(nullptr, {}, [&](SyncDeviceState& s) { body(s); }));
    }

    // An id that is not in the archive gives a library with an empty history.
    LibraryData archivedValue(const QUuid& id)
    {
        auto reading = store->archive().syncTransaction(false, [id](SQLite::Database& db) {
            return ArchiveSync::loadCapture(db, id, ArchiveSync::loadMetadata(db, id));
        });
        return test::waitFor(reading);
    }

    QByteArray libraryBytes() const
    {
        QFile file(libraryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void change(const std::function<void(LibraryData&)>& edit)
    {
        // Edits a copy, publishes it whole and waits for the save, so memory and file agree on
        // return. A failed save is a fatal assertion, but it ends only this function, not the
        // calling test.
        LibraryData library = store->data();
        edit(library);
        store->setData(std::move(library));
        ASSERT_TRUE(test::waitFor(store->save()));
    }

    // Declared first and so destroyed last, after the store whose file lies in it.
    test::TemporaryFolder home;
    std::unique_ptr<LibraryStore> store;
    std::shared_ptr<SyncClient> client;
    std::unique_ptr<StoreSyncHandoff> handoff;
};

inline bool holdsWord(const LibraryData& library, const QString& spoken)
{
    return std::any_of(library.words.begin(), library.words.end(), [&](const WordEntry& w) { return w.spoken == spoken; });
}

inline CaptureResult made(int id, const QString& text, double createdAt)
{
    CaptureResult capture;
    capture.id = uuid(id);
    capture.text = text;
    capture.createdAt = createdAt;
    capture.cleanupState = QStringLiteral("cleaned");
    return capture;
}

class StoreSyncHandoffFixture : public SyncClientTest {
protected:
    void SetUp() override
    {
        SyncClientTest::SetUp();
        // After a skip both devices stay empty and must not be dereferenced, so a derived SetUp
        // needs the same check.
        if (IsSkipped())
            return;
        const HttpTrust trust { { backend.certificate() } };
        a.emplace(backend.url(QString()), trust, session(uuid(951)), notifications, checker, *defaults);
        b.emplace(backend.url(QString()), trust, session(uuid(952)), notifications, checker, *defaults);
    }
    void TearDown() override
    {
        // The devices go before the base takes down what they talk to. After a skip these resets
        // do nothing.
        a.reset();
        b.reset();
        SyncClientTest::TearDown();
    }

    void enable(SyncScope scope)
    {
        for (Device* device : { &*a, &*b })
            test::waitFor(device->client->enableScope(scope));
    }

    // Library sync on, and a word of A staged, sent and its record applied on A again.
    void syncWordFromA()
    {
        // Leaves the word on A and on the server. B holds it only after its own pass and its own
        // applyLibraryRecords.
        enable(SyncScope::library);
        a->change([](LibraryData& library) {
            library.words.push_back(WordEntry { uuid(1), QStringLiteral("kube"), QStringLiteral("Kubernetes") });
        });
        (void)test::waitFor(a->handoff->stageLibrary(a->client));
        a->passUntilDone(SyncScope::library);
        (void)test::waitFor(a->handoff->applyLibraryRecords(a->client));
    }

    NotificationCenter notifications;
    test::FakeSpellChecker checker;
    test::TemporaryUserDefaults defaults;
    std::optional<Device> a;
    std::optional<Device> b;
};

} // namespace cantomelle::synctest
