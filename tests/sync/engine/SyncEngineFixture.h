#pragma once

#include "sync/SyncServerModel.h"
#include "sync/SyncServerTransport.h"
#include "sync/engine/SyncDiskFailure.h"
#include "sync/engine/SyncEngine.h"
#include "sync/engine/SyncEngineFailure.h"
#include "syncrecords/SyncFailure.h"

#include "SyncFixtures.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace cantomelle::synctest {

// What an operation threw, by type and case, for tables of expected failures.
inline std::string failureOf(const std::exception_ptr& error)
{
    if (!error)
        return "none";
    try {
        std::rethrow_exception(error);
    } catch (const SyncFailureError& e) {
        return std::string("SyncFailure.") + caseName(e.failure());
    } catch (const SyncEngineFailureError& e) {
        return std::string("SyncEngineFailure.") + caseName(e.failure());
    } catch (const SyncHTTPFailureError& e) {
        return std::string("SyncHTTPFailure.") + caseName(e.failure()) + (e.tooLarge() ? " (too large)" : "");
    } catch (const SyncDiskFailureError& e) {
        return std::string("SyncDiskFailure.") + caseName(e.failure().kind);
    } catch (const Cancelled&) {
        return "Cancelled";
    } catch (const std::exception& e) {
        return e.what();
    }
}

template <class T> std::string failureOf(QCoro::Task<T>&& task)
{
    try {
        test::waitFor(std::move(task));
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return "none";
}

// The end of a task left running while the test steps in.
template <class T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T> QCoro::Task<void> runInto(QCoro::Task<T> task, Outcome<T>& outcome)
{
    try {
        outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
}

inline QCoro::Task<void> runInto(QCoro::Task<void> task, Outcome<bool>& outcome)
{
    try {
        co_await task;
        outcome.value.emplace(true);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
}

// One device of one account with a fresh state file, every scope on, an engine over the
// in-process server, and a session that ends at `expiresAt`.
class SyncEngineTest : public ::testing::Test {
public:
    static constexpr double expiresAt = 5000;
    const QUuid account = uuid(700);

    SyncEngineTest()
    {
        test::waitFor(queue->create(nullptr, {}));
        test::waitFor(queue->update(nullptr, {}, [](SyncDeviceState& state) {
            for (SyncScope scope : { SyncScope::library, SyncScope::history, SyncScope::preferences })
                state.setScope(true, scope);
        }));
        engine = std::make_unique<SyncEngine>(
            queue, session(), wire.transport(), [this] { return engineDate; }, fence);
    }

    SyncSessionIdentity session() const { return SyncSessionIdentity { account, uuid(701), expiresAt }; }

    template <class Body> auto update(Body body) { return test::waitFor(queue->update(nullptr, {}, std::move(body))); }
    SyncDeviceState state() { return test::waitFor(queue->load()); }

    SyncPassResult pass(SyncScope scope = SyncScope::library) { return test::waitFor(engine->pass(scope)); }
    std::string passFailure(SyncScope scope = SyncScope::library) { return failureOf(engine->pass(scope)); }

    // Runs the event loop until the transport holds a reply or `outcome` is in.
    template <class T> void untilHeldOrDone(const Outcome<T>& outcome)
    {
        ASSERT_TRUE(test::processEventsUntil([&] { return wire.heldCount() > 0 || outcome.done; }));
    }

    // Stages a put of `count` library records numbered from `first`; gives their mutations.
    std::vector<SyncMutation> stagePuts(int first, int count)
    {
        return update([&](SyncDeviceState& s) {
            std::vector<SyncMutation> staged;
            for (int i = first; i < first + count; ++i)
                staged.push_back(s.stageLibraryPut(uuid(i), vocabulary(QString::number(i))));
            return staged;
        });
    }

    // A record another device of the account puts on the server.
    void putFromElsewhere(int id, const SyncValue& value)
    {
        server.mutate(SyncMutation {
            QUuid::createUuid(), account, uuid(id), value.kind(), 0, SyncMutation::Put { value }, std::nullopt });
    }

    test::TemporaryFolder temp;
    std::shared_ptr<SyncStoreQueue> queue = std::make_shared<SyncStoreQueue>(
        SyncDiskStore(QUrl::fromLocalFile(temp.path() + QStringLiteral("/personal-sync-v1")), account));
    test::SyncServerModel server { account };
    test::SyncServerTransport wire { server };
    double fenceDate = 1000;
    double engineDate = 1000;
    std::shared_ptr<SyncSessionFence> fence
        = std::make_shared<SyncSessionFence>(expiresAt, [this] { return fenceDate; });
    std::unique_ptr<SyncEngine> engine;
};

} // namespace cantomelle::synctest
