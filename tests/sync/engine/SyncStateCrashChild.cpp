// Adds one record per fenced update of an account's sync state until it kills itself with
// SIGKILL at a random moment, logging the number of records after each update returned; the
// log is on disk before the next update starts, so it never claims more than was committed.
// With "create" the state does not exist yet and the kill may land inside its creation.
//
// Usage: sync_state_crash_child <root> <log file> <seed> [create]

#include "store/CrashLog.h"
#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncStoreQueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>

using namespace cantomelle;

namespace {

const QUuid kAccount(QStringLiteral("00000000-0000-4000-8000-000000000001"));

void killAfter(std::chrono::microseconds lifetime)
{
    std::thread([lifetime] {
        std::this_thread::sleep_for(lifetime);
        ::kill(::getpid(), SIGKILL);
    }).detach();
}

QCoro::Task<void> addRecords(SyncStoreQueue& queue, test::CrashLog& log, std::shared_ptr<SyncSessionFence> fence)
{
    for (;;) {
        auto adding = queue.update(fence, {}, [](SyncDeviceState& state) {
            state.stageLibraryPut(QUuid::createUuid(),
                SyncValue(SyncValue::Vocabulary { QStringLiteral("spoken"), QStringLiteral("written") }));
            return state.replica.pending.size();
        });
        const std::size_t count = co_await std::move(adding);
        log.line("count " + QByteArray::number(qulonglong(count)));
    }
}

QCoro::Task<void> run(SyncStoreQueue& queue, test::CrashLog& log, bool create, std::mt19937& random)
{
    auto fence = std::make_shared<SyncSessionFence>(1e12, [] { return 0.0; });
    if (create) {
        killAfter(std::chrono::microseconds(random() % 3'000));
        auto creating = queue.create(fence, {});
        co_await std::move(creating);
        log.line("created");
    } else {
        killAfter(std::chrono::microseconds(random() % 30'000));
    }
    auto enabling = queue.update(fence, {}, [](SyncDeviceState& state) {
        if (!state.enabledScopes.contains(SyncScope::library))
            state.setScope(true, SyncScope::library);
    });
    co_await std::move(enabling);
    auto adding = addRecords(queue, log, fence);
    co_await std::move(adding);
}

} // namespace

int main(int argc, char** argv)
{
    const bool create = argc == 5 && std::strcmp(argv[4], "create") == 0;
    if (argc != 4 && !create)
        return 2;
    QCoreApplication app(argc, argv);
    std::mt19937 random(unsigned(std::strtoul(argv[3], nullptr, 10)));
    test::CrashLog log(argv[2]);
    SyncStoreQueue queue(SyncDiskStore(QUrl::fromLocalFile(QFile::decodeName(argv[1])), kAccount));
    auto running = run(queue, log, create, random);
    // Only the kill ends the child; a failure is a status the test reports.
    running.then([] { }, [](const std::exception&) { std::_Exit(3); });
    return app.exec();
}
