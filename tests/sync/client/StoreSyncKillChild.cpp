// A device that keeps syncing its library in a process of its own, so that the test can kill
// it anywhere inside a step: it adds the word "w<i>", stages, passes and applies the library
// scope, says "step <i>", and goes on with the next word until it is killed.
//
// Usage: store_sync_kill_child <home> <origin> <certificate.pem> <token> <session id>
//        <expires at> <publishable key> <folder>

#include "support/ChildProcess.h"
#include "support/FakeSpellChecker.h"
#include "support/ManualClock.h"

#include "personalize/WritingPreferenceStore.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "sync/client/MakeSyncBindings.h"
#include "sync/client/SyncClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>

#include <cstdlib>

using namespace cantomelle;

namespace {

QCoro::Task<int> run(LibraryStore& store, std::shared_ptr<SyncClient> client, SyncBindings bindings)
{
    for (int i = 0;; ++i) {
        LibraryData library = store.data();
        library.words.push_back(WordEntry { QUuid::createUuid(), QStringLiteral("w%1").arg(i), QStringLiteral("W%1").arg(i) });
        store.setData(std::move(library));
        auto saving = store.save();
        if (!co_await std::move(saving))
            co_return 4;
        const auto stage = bindings.stageLibrary;
        auto staging = stage(client, {});
        co_await std::move(staging);
        auto passing = client->runPass(SyncScope::library);
        co_await std::move(passing);
        const auto apply = bindings.applyLibrary;
        auto applying = apply(client, {});
        co_await std::move(applying);
        test::announce("step " + QByteArray::number(i));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 9)
        return 2;
    QCoreApplication app(argc, argv);
    // The test's date: the token and the server's checks are made at it.
    Clock::install(&test::ManualClock::shared());
    const QString home = QString::fromUtf8(argv[1]);
    QFile pem(QString::fromUtf8(argv[3]));
    if (!pem.open(QIODevice::ReadOnly))
        return 2;
    const HttpTrust trust { QSslCertificate::fromData(pem.readAll()) };
    const QString folder = QString::fromUtf8(argv[8]);
    const CloudEditingSession session { QUuid(QStringLiteral("00000000-0000-4000-8000-000000000900")),
        QUuid(QString::fromUtf8(argv[5])), QString::fromUtf8(argv[4]), std::atof(argv[6]), std::nullopt };

    NotificationCenter notifications;
    test::FakeSpellChecker checker;
    UserDefaults defaults(home + QStringLiteral("/defaults.json"));
    LibraryStore store(home + QStringLiteral("/Cantomelle/mac-library.json"), notifications, checker, defaults);
    const WritingPreferenceLocation location { home, folder };
    std::shared_ptr<SyncClient> client = SyncClient::make(SyncConfiguration::standard(QString::fromUtf8(argv[7]),
                                                              folder, QUrl(QString::fromUtf8(argv[2])), location,
                                                              HttpExchange(trust)),
        session);
    WritingStoreLoader loader = [&defaults, location] {
        return std::optional(WritingPreferenceStore::standard(defaults, location));
    };
    auto running = run(store, client, makeSyncBindings(&store, std::move(loader), &notifications));
    running.then([](int status) { std::_Exit(status); },
        [](const std::exception& e) {
            test::announce(QByteArray("failed ") + e.what());
            std::_Exit(3);
        });
    return app.exec();
}
