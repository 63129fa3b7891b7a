/*
 * Plays random orders of requests, revocations, client replacements and late replies against a
 * server that answers only on demand. HeldServer supplies the transports and keeps each reply
 * back, Interleaving owns the clients and starts operations, and runOne notes how each one ends.
 * The rules under test are that revoking cancels a client's requests at once, that a revoked
 * client sends nothing more, and that no operation ending under a revoked lease succeeds.
 */
#include "sync/client/SyncClient.h"

#include "SyncEngineFixture.h"
#include "SyncFixtures.h"
#include "runtime/OneShot.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "sync/PropertyCheck.h"
#include "sync/engine/SyncPrivacyReview.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <memory>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

const QUuid kAccount = uuid(950);
const QUuid kRecord = uuid(951);

// The reply is taken by value, so the coroutine's frame owns its copy. A coroutine lambda would
// read its captures from the lambda object, which may be gone when it resumes.
QCoro::Task<SyncStorageUsage> awaitUsage(OneShot<SyncStorageUsage> reply)
{
    co_return co_await reply;
}

QCoro::Task<SyncPrivacyReceipt> awaitReceipt(OneShot<SyncPrivacyReceipt> reply)
{
    co_return co_await reply;
}

// The server's side of the control requests, answering only when the test says so; a cancel
// fails the reply as a cancelled exchange does, and the server sees it.
struct HeldServer {
    struct Held {
        int client = 0;
        std::function<void()> deliver;
        // Set by delivery and by cancellation alike, so a request ends only once.
        bool done = false;
    };

    // Entries are not removed during a run, so an index goes on naming the same request.
    std::vector<Held> held;
    std::vector<int> sentBy;
    int cancelsSeen = 0;

    SyncControlTransport controls(int client)
    {
        // Grows to fit the client's number and never shrinks: client 2 needs three counters, and
        // the earlier counts are kept.
        sentBy.resize(std::max<std::size_t>(sentBy.size(), client + 1));
        SyncControlTransport made;
        made.startStorageUsage = [this, client] {
            OneShot<SyncStorageUsage> reply;
            ++sentBy[client];
            // Taken before push_back, when the size is the position the new entry will get.
            const std::size_t index = held.size();
            held.push_back({ client, [reply] { reply.complete(SyncStorageUsage { kAccount, "json_utf8_v1" }); } });
            return SyncRequest<SyncStorageUsage> { [reply] { return awaitUsage(reply); }, cancelOf(reply, index) };
        };
        made.startDelete = [this, client](const QUuid& recordID, qint64 baseRevision) {
            OneShot<SyncPrivacyReceipt> reply;
            ++sentBy[client];
            const std::size_t index = held.size();
            held.push_back({ client, [reply, recordID, baseRevision] {
                                // The receipt is one revision further on: a delete asked at base
                                // revision 3 is answered with 4.
                                reply.complete(SyncPrivacyReceipt { kAccount, recordID,
                                    SyncPrivacyReceipt::Status::deleted, baseRevision + 1, 50.0 });
                            } });
            return SyncRequest<SyncPrivacyReceipt> { [reply] { return awaitReceipt(reply); }, cancelOf(reply, index) };
        };
        // Neither operation of this test should need these two calls, so they throw instead of
        // answering.
        made.startEnable = [](SyncScope) -> SyncRequest<SyncScopeReceipt> { throw std::logic_error("not asked"); };
        made.startReview = [](const QUuid&) -> SyncRequest<SyncPrivacyReview> { throw std::logic_error("not asked"); };
        return made;
    }

    template <class T> std::function<void()> cancelOf(OneShot<T> reply, std::size_t index)
    {
        // Captures the index and not a reference, because held may move its entries as it grows. A
        // cancel after delivery, or a second one, does nothing and is not counted.
        return [this, reply, index] {
            if (held[index].done)
                return;
            held[index].done = true;
            ++cancelsSeen;
            reply.fail(std::make_exception_ptr(Cancelled {}));
        };
    }
};

// One operation started by the interleaving and how it ended.
struct Started {
    std::shared_ptr<SyncClient> client;
    Outcome<bool> outcome;
    // The lease was already revoked when the operation started.
    bool afterRevoke = false;
    // The lease was revoked when the operation ended.
    bool endedRevoked = false;
};

// The client is held by value so that it lives across the suspensions, while the caller must keep
// the Started alive. Failures are stored and not passed on, for the checks at the end.
QCoro::Task<void> runOne(std::shared_ptr<SyncClient> client, bool storage, Started& into)
{
    try {
        if (storage) {
            auto checking = client->storageUsage();
            co_await std::move(checking);
        } else {
            auto resuming = client->resumePrivacyDeletions();
            co_await std::move(resuming);
        }
        into.outcome.value.emplace(true);
    } catch (...) {
        into.outcome.error = std::current_exception();
    }
    // Read at the moment of ending, since a later step may revoke a client whose operation had
    // already succeeded.
    into.endedRevoked = into.client->lease()->isRevoked();
    into.outcome.done = true;
}

void deliver(HeldServer::Held& held)
{
    if (held.done)
        return;
    // Set before the reply goes out, so a cancel raised by the code it resumes finds the request
    // finished.
    held.done = true;
    held.deliver();
}

// Clients of one account, each replacing the last, on a state file with one deletion waiting.
struct Interleaving {
    explicit Interleaving(const Clock& clock) : clock(clock)
    {
        // The state file is written through a queue of its own before the first client exists. The
        // staged deletion gives resumePrivacyDeletions something to send.
        SyncStoreQueue seed(SyncDiskStore(root, kAccount));
        test::waitFor(seed.create(nullptr, {}));
        test::waitFor(seed.update(nullptr, {}, [](SyncDeviceState& state) {
            state.setScope(true, SyncScope::library);
            const SyncRecord record = active(951, 3, vocabulary(QStringLiteral("kept")));
            state.replica.records.insert_or_assign(kRecord, record);
            state.stagePrivacyDeletion(kAccount, record, state.consentID, std::nullopt);
        }));
        newClient();
    }

    void newClient()
    {
        // The client's position in clients is also its number at the server, which ties each held
        // request to its client.
        const int index = int(clients.size());
        const SyncConfiguration configuration { root, QUrl(QStringLiteral("https://backend.example")),
            [this, index](const CloudEditingSession&) { return SyncTransports { {}, server.controls(index) }; } };
        clients.push_back(SyncClient::make(configuration,
            CloudEditingSession { kAccount, QUuid::createUuid(), QStringLiteral("t"), clock.date() + 3600, std::nullopt }));
    }

    // Revokes a client; every request it had in flight must have been cancelled by then.
    void revoke(std::size_t index)
    {
        // The check follows without running the event loop, so cancellation has to happen inside
        // revoke itself.
        clients[index]->lease()->revoke();
        for (const HeldServer::Held& held : server.held)
            RC_ASSERT(held.client != int(index) || held.done);
    }

    void start(std::size_t index, bool storage)
    {
        // Each Started has its own allocation, so this reference and the coroutine's stay valid
        // when the vector grows.
        auto& one = *started.emplace_back(std::make_unique<Started>());
        one.client = clients[index];
        one.afterRevoke = one.client->lease()->isRevoked();
        // Counted before the start, because the coroutine runs at once up to its first suspension.
        const int sent = server.sentBy[index];
        running.push_back(runOne(one.client, storage, one));
        // A start after revoke sends nothing.
        if (one.afterRevoke)
            RC_ASSERT(server.sentBy[index] == sent);
    }

    const Clock& clock;
    test::TemporaryFolder temp;
    // Built from temp, so it has to be declared after it.
    const QUrl root = QUrl::fromLocalFile(temp.path() + QStringLiteral("/personal-sync-v1"));
    // Declared before the clients and so destroyed after them: the transports and cancel functions
    // point back to it.
    HeldServer server;
    std::vector<std::shared_ptr<SyncClient>> clients;
    std::vector<std::unique_ptr<Started>> started;
    std::vector<QCoro::Task<void>> running;
};

class SyncLeaseInterleaving : public test::ManualClockTest { };

// Storage checks and privacy retries on the current client or an older one, revocations, new
// clients of the same account and the server's late replies, in any order.
TEST_F(SyncLeaseInterleaving, NoReplyLandsInARevokedClient)
{
    test::checkProperty(
        [this] {
            Interleaving run(clock);
            // Kinds 0 to 5, of which 4 and 5 both deliver a reply.
            const auto steps = *rc::gen::container<std::vector<std::pair<int, int>>>(
                rc::gen::pair(rc::gen::inRange(0, 6), rc::gen::inRange(0, 1000)));
            for (const auto& [kind, pick] : steps) {
                const std::size_t last = run.clients.size() - 1;
                switch (kind) {
                case 0:
                case 1:
                    // A third of the picks may go to an older client: with four clients, pick 9
                    // selects client 1, while pick 10 selects the newest.
                    run.start(pick % 3 == 0 ? std::size_t(pick) % run.clients.size() : last, kind == 0);
                    break;
                case 2:
                    run.revoke(last);
                    break;
                case 3:
                    run.revoke(last);
                    run.newClient();
                    break;
                default:
                    if (!run.server.held.empty())
                        deliver(run.server.held[std::size_t(pick) % run.server.held.size()]);
                    break;
                }
                test::runUntilIdle();
            }
            // Replies still held go out now, including those of older clients, so that the
            // operations waiting on them can end.
            for (HeldServer::Held& held : run.server.held)
                deliver(held);
            test::runUntilIdle();

            for (const auto& client : run.clients) {
                if (client->lease()->isRevoked())
                    RC_ASSERT(client->lease()->trackedRequests() == 0u);
            }
            for (const auto& one : run.started) {
                // No operation may be left hanging, whether it was answered or cancelled.
                RC_ASSERT(one->outcome.done);
                // Nothing a revoked client asked for ends as a success.
                RC_ASSERT(!(one->endedRevoked && one->outcome.value));
                if (one->afterRevoke)
                    RC_ASSERT(failureOf(one->outcome.error) == std::string("SyncEngineFailure.sessionUnavailable"));
            }
            // Cleared only after each operation is known to be done, as a running coroutine would
            // still write into its Started.
            run.started.clear();
            run.running.clear();
            run.clients.clear();
            test::runUntilIdle();
        },
        1000);
}

} // namespace
