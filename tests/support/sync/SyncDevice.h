#pragma once

#include "livecleanup/cloud/CloudEditingSession.h"
#include "net/HttpExchange.h"
#include "net/HttpTrust.h"
#include "personalize/WritingPreferenceStore.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"
#include "support/FakeSpellChecker.h"
#include "sync/client/EmojiSyncReconcile.h"
#include "sync/client/MakeSyncBindings.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncModel.h"

#include <QDir>
#include <QUrl>

#include <memory>
#include <set>

namespace cantomelle::test {

// Where a device's sync client goes and as whom.
struct SyncDeviceStart {
    QString syncKey;
    QUrl origin;
    HttpTrust trust;
    CloudEditingSession session;
    // Scopes paused in an earlier launch, remembered as the program remembers them.
    std::set<SyncScope> pausedBefore;
};

// One computer of the account: its library store, writing preferences and defaults in `home`,
// and once started its sync client and automatic sync model with the program's bindings,
// always in the foreground. Everything it keeps is in `home`, so a device dropped and made
// again over the same folder reopens from its files, as after a kill.
class SyncDevice {
public:
    SyncDevice(const QString& home, const QString& folder)
        : defaults(QDir(home).filePath(QStringLiteral("defaults.json"))), location { home, folder }
    {
        store = std::make_unique<LibraryStore>(
            QDir(home).filePath(QStringLiteral("Cantomelle/mac-library.json")), notifications, checker, defaults);
        test::waitFor(store->writesFinished());
    }

    ~SyncDevice()
    {
        model.reset();
        client.reset();
        test::waitFor(store->writesFinished());
        store.reset();
        test::runUntilIdle();
    }

    SyncDevice(const SyncDevice&) = delete;
    SyncDevice& operator=(const SyncDevice&) = delete;

    void start(const SyncDeviceStart& how)
    {
        client = SyncClient::make(SyncConfiguration::standard(how.syncKey, location.bundleIdentifier, how.origin, location,
                                      HttpExchange(how.trust)),
            how.session);
        const WritingPreferenceLocation where = location;
        WritingStoreLoader loader
            = [this, where] { return std::optional(WritingPreferenceStore::standard(defaults, where)); };
        SyncBindings bindings = makeSyncBindings(store.get(), std::move(loader), &notifications);
        bindings.applyPreferences = emojiReconcileStep(defaults, notifications);
        model = std::make_unique<SyncModel>();
        SyncPauseMemory memory = SyncPauseMemory::overDefaults(defaults);
        if (!how.pausedBefore.empty())
            memory.setPaused(how.session.accountID, how.pausedBefore);
        model->setPauseMemory(std::move(memory));
        model->installObservers(notifications,
            ApplicationActivity { .isActive = [] { return true; },
                .watch = [](QObject*, std::function<void(bool)>) { return QMetaObject::Connection(); } });
        model->setAutomatic(true);
        model->useClient(client);
        model->attachBindings(std::move(bindings));
    }

    bool settled() const { return !model->loading() && model->lastPassAt().has_value() && !model->changing(); }

    WritingPreferenceStore writing() const { return WritingPreferenceStore::standard(defaults, location); }

    UserDefaults defaults;
    WritingPreferenceLocation location;
    NotificationCenter notifications;
    FakeSpellChecker checker;
    std::unique_ptr<LibraryStore> store;
    std::shared_ptr<SyncClient> client;
    std::unique_ptr<SyncModel> model;
};

} // namespace cantomelle::test
