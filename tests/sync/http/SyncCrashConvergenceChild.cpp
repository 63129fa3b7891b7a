// One device of the crash convergence test, in a process of its own. With "run" it stages a
// library change and runs a pass over HTTPS, again and again, until the test kills it; with
// "quiesce" it passes every scope until idle and exits 0. Each pass is announced on stdout
// ("pass <n>") and "ready" once the engine stands.
//
// Usage: sync_crash_convergence_child <folder> <origin> <CA file> <publishable key> <token>
//        <account> <session> <expires at> <seed> run|quiesce

#include "SyncFixtures.h"
#include "support/ChildProcess.h"

#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncEngine.h"
#include "sync/engine/SyncEngineFailure.h"
#include "sync/http/SyncHTTPTransport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>

#include <cstdio>
#include <cstring>
#include <random>

using namespace cantomelle;
using synctest::uuid;

namespace {

// A pass may fail as any pass may; the next one goes on from the state file.
QCoro::Task<bool> passedIdle(SyncEngine& engine, SyncScope scope)
{
    try {
        auto passing = engine.pass(scope);
        co_return co_await std::move(passing) == SyncPassResult::idle;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<void> stage(SyncStoreQueue& queue, std::mt19937& random)
{
    const QUuid record = uuid(100 + int(random() % 5));
    const QString written = QString::number(random() % 1000);
    try {
        auto staging = queue.update(
            nullptr, {}, [&](SyncDeviceState& state) { state.stageLibraryPut(record, synctest::vocabulary(written)); });
        co_await std::move(staging);
    } catch (const std::exception&) {
    }
}

QCoro::Task<int> run(SyncStoreQueue& queue, SyncEngine& engine, std::mt19937& random, bool quiesce)
{
    test::announce("ready");
    for (int n = 1;; ++n) {
        if (quiesce) {
            bool idle = true;
            for (SyncScope scope : { SyncScope::library, SyncScope::history, SyncScope::preferences }) {
                auto passing = passedIdle(engine, scope);
                idle = co_await std::move(passing) && idle;
            }
            if (idle)
                co_return 0;
            if (n == 40)
                co_return 4;
            continue;
        }
        auto staging = stage(queue, random);
        co_await std::move(staging);
        test::announce("pass " + QByteArray::number(n));
        auto passing = passedIdle(engine, SyncScope::library);
        co_await std::move(passing);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 11 || (std::strcmp(argv[10], "run") != 0 && std::strcmp(argv[10], "quiesce") != 0))
        return 2;
    QCoreApplication app(argc, argv);
    const auto text = [&](int i) { return QString::fromUtf8(argv[i]); };
    const SyncSessionIdentity identity { QUuid::fromString(text(6)), QUuid::fromString(text(7)), text(8).toDouble() };
    const SyncHTTPSession session { QUrl(text(2)), text(4), text(5), identity };
    const HttpExchange http(HttpTrust { QSslCertificate::fromPath(text(3)) });
    auto queue = std::make_shared<SyncStoreQueue>(SyncDiskStore(QUrl::fromLocalFile(text(1)), identity.accountID));
    auto fence = std::make_shared<SyncSessionFence>(identity.expiresAt, [] { return 1000.0; });
    SyncEngine engine(
        queue, identity, SyncHTTPTransport::makeTransport(session, cantomelle::clock(), http), [] { return 1000.0; },
        fence);
    std::mt19937 random(unsigned(text(9).toULong()));
    auto running = run(*queue, engine, random, std::strcmp(argv[10], "quiesce") == 0);
    running.then([](int status) { std::_Exit(status); }, [](const std::exception&) { std::_Exit(3); });
    return app.exec();
}
