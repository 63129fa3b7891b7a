#pragma once

#include "SyncClientFixture.h"

#include "runtime/NotificationCenter.h"
#include "store/LibraryStore.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"
#include "sync/client/StoreSyncHandoff.h"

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
        for (int i = 0; i < 16; ++i) {
            if (test::waitFor(client->runPass(scope)) != SyncPassResult::moreWork)
                return;
        }
        ADD_FAILURE() << "the scope never settled";
    }

    void change(const std::function<void(LibraryData&)>& edit)
    {
        LibraryData library = store->data();
        edit(library);
        store->setData(std::move(library));
        ASSERT_TRUE(test::waitFor(store->save()));
    }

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
        if (IsSkipped())
            return;
        const HttpTrust trust { { backend.certificate() } };
        a.emplace(backend.url(QString()), trust, session(uuid(951)), notifications, checker, *defaults);
        b.emplace(backend.url(QString()), trust, session(uuid(952)), notifications, checker, *defaults);
    }
    void TearDown() override
    {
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
