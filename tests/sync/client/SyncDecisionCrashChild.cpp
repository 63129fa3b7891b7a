// A device that takes a synced word into its stand-in library, in a process of its own so that
// the test can kill it. It records the adoption ("adopted <id>"), then completes it: the local
// step writes library.txt and says "local". With "hold" it then waits to be killed before the
// state is written; with "finish" it writes the state, says "done" and exits 0.
//
// Usage: sync_decision_crash_child <folder> hold|finish

#include "SyncFixtures.h"
#include "support/ChildProcess.h"

#include "sync/client/SyncClient.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace cantomelle;
using synctest::uuid;

namespace {

void writeLibrary(const QString& folder, const SyncValue& value)
{
    QSaveFile file(folder + QStringLiteral("/library.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(value.toJson().dump().c_str()) < 0 || !file.commit())
        std::_Exit(5);
}

QCoro::Task<int> run(std::shared_ptr<SyncClient> client, QString folder, bool hold)
{
    const auto fence = client->lease()->fence();
    auto creating = client->store()->create(fence, {});
    co_await std::move(creating);
    auto seeding = client->store()->update(fence, {}, [](SyncDeviceState& state) {
        state.setScope(true, SyncScope::library);
        state.replica.records.insert_or_assign(
            uuid(1), synctest::active(1, 1, synctest::vocabulary(QStringLiteral("cloud"))));
    });
    co_await std::move(seeding);
    const SyncLocalReview local { QString(64, u'a'), synctest::vocabulary(QStringLiteral("mine")), false };
    auto reviewing = client->store()->read(
        [&](const SyncDeviceState& state) { return client->conflictReview(state, uuid(1), local); });
    const SyncConflictReview review = co_await std::move(reviewing);
    auto adopting = client->store()->update(
        fence, {}, [&](SyncDeviceState& state) { return client->adoptConflictCloud(state, review, local); });
    const SyncRemoteAdoption adoption = co_await std::move(adopting);
    test::announce("adopted " + adoption.id.toByteArray(QUuid::WithoutBraces));
    const SyncClient::LocalWrite write = [&](const SyncDeviceState& state, const SyncRemoteAdoption& taken) {
        writeLibrary(folder, *state.replica.records.at(taken.recordID).value());
        test::announce("local");
        // Held here until the test kills it.
        while (hold)
            pause();
    };
    auto completing = client->store()->update(
        fence, {}, [&](SyncDeviceState& state) { client->recordLocalChange(state, adoption, write); });
    co_await std::move(completing);
    test::announce("done");
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "hold") != 0 && std::strcmp(argv[2], "finish") != 0))
        return 2;
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromUtf8(argv[1]);
    SyncConfiguration configuration;
    configuration.root = QUrl::fromLocalFile(folder + QStringLiteral("/sync"));
    configuration.transport = [](const CloudEditingSession&) { return SyncTransports {}; };
    // Nothing here reaches the network: the session only has to outlive the run.
    const CloudEditingSession session { uuid(900), uuid(901), QString(), 1e12, std::nullopt };
    auto running = run(SyncClient::make(configuration, session), folder, std::strcmp(argv[2], "hold") == 0);
    running.then([](int status) { std::_Exit(status); },
        [](const std::exception& e) {
            test::announce(QByteArray("failed ") + e.what());
            std::_Exit(3);
        });
    return app.exec();
}
