/*
 * Follows a client from its making to the end of its lease. It is made for a session and a local
 * root, keeps its state in a file, talks to the server while the lease holds, and fails with
 * sessionUnavailable once the lease is revoked or the session expires. The lease tracks requests
 * while they run, and the tests check that the count is back at 0 after success, refusal and
 * cancellation. Tables of rows put the same checks to different operations and to different bad
 * replies.
 */
#include "SyncClientFixture.h"

#include "sync/engine/SyncPrivacyConflictReview.h"

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Drops the result, so that operations with different result types all fit the void task that an
// in-flight row has to return. The task is taken by value and so lives in this coroutine's frame
// until it has finished.
template <class T> QCoro::Task<void> ignoringValue(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Deletes record 1 as the user would: a review over the state read, then the request.
QCoro::Task<void> deleteFirstRecord(std::shared_ptr<SyncClient> client)
{
    // The shared pointer is a by-value parameter, so this coroutine's frame keeps the client alive
    // across both waits.
    auto reading = client->readState();
    const SyncDeviceState state = co_await std::move(reading);
    // The review is built by the same client that sends the request, from the state just read, so
    // it can't be refused as stale on its identity.
    auto requesting = client->requestDeletion(client->deletionReview(state, uuid(1)));
    co_await std::move(requesting);
}

// For calls that throw on the spot. Where a failure arrives through a task, the tests hand the
// task to failureOf instead.
template <class Fn> std::string thrownBy(Fn&& fn)
{
    try {
        fn();
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return "none";
}

TEST_F(SyncClientTest, ReadingWithoutAStateFileGivesAFreshStateEachTimeAndWritesNothing)
{
    client = makeClient();
    const SyncDeviceState first = state();
    const SyncDeviceState second = state();
    EXPECT_EQ(first.accountID(), account);
    EXPECT_TRUE(first.enabledScopes.empty());
    // There is no file to keep the consent in, so each read makes a new id. Two equal ids would
    // mean that the first read had stored something.
    EXPECT_NE(first.consentID, second.consentID);
    EXPECT_FALSE(QFile::exists(stateFile()));
    EXPECT_EQ(server.syncRequests(), 0);
}

TEST_F(SyncClientTest, SwitchingOffWithoutAStateFileSucceedsAndCreatesNothing)
{
    client = makeClient();
    test::waitFor(client->disableScope(SyncScope::library));
    EXPECT_FALSE(QFile::exists(stateFile()));
}

TEST_F(SyncClientTest, SwitchingOnWithoutAStateFileCreatesItAndTheServerConfirms)
{
    client = makeClient();
    test::waitFor(client->enableScope(SyncScope::history));
    EXPECT_TRUE(QFile::exists(stateFile()));
    EXPECT_EQ(server.requests("cantomelle_enable_sync_scope").size(), 1u);
    EXPECT_EQ(state().enabledScopes, std::set<SyncScope> { SyncScope::history });
    test::waitFor(client->disableScope(SyncScope::history));
    EXPECT_TRUE(state().enabledScopes.empty());
}

TEST_F(SyncClientTest, APassBringsTheServersRecordsIntoTheReplica)
{
    putOnServer(1, vocabulary(QStringLiteral("one")));
    client = makeClient();
    enableAndPull();
    EXPECT_EQ(state().replica.records.size(), 1u);
    EXPECT_EQ(client->lease()->trackedRequests(), 0u);
}

TEST_F(SyncClientTest, StorageUsageIsTheAccountsAndLeavesNothingTracked)
{
    putOnServer(1, vocabulary(QStringLiteral("one")));
    client = makeClient();
    // No scope is switched on and nothing was pulled, so the 1 below comes from the server's
    // answer and not from a replica on the device.
    const SyncStorageUsage usage = test::waitFor(client->storageUsage());
    EXPECT_EQ(usage.accountID, account);
    EXPECT_EQ(usage.activeRecords, 1);
    EXPECT_EQ(client->lease()->trackedRequests(), 0u);
}

// Pairs one kind of bad reply with the failure it has to become. Another account, an extra key and
// a redirect all count as invalidResponse, so an unknown key is refused and not ignored; a 500 is
// unavailable, which lets a caller tell a broken reply from a server that can't answer.
struct HostileRow {
    const char* name;
    test::SyncHostility hostility;
    const char* expected;
};

class SyncClientHostileUsage : public SyncClientTest, public ::testing::WithParamInterface<HostileRow> { };

TEST_P(SyncClientHostileUsage, IsRefusedAndLeavesNothingTracked)
{
    client = makeClient();
    server.setHostility(GetParam().hostility);
    EXPECT_EQ(failureOf(client->storageUsage()), GetParam().expected);
    EXPECT_EQ(client->lease()->trackedRequests(), 0u);
    // A refused reply must not bring a state file into being either.
    EXPECT_FALSE(QFile::exists(stateFile()));
}

INSTANTIATE_TEST_SUITE_P(Replies, SyncClientHostileUsage,
    ::testing::Values(HostileRow { "another_account", { .kind = test::SyncHostility::Kind::otherAccount },
                          "SyncHTTPFailure.invalidResponse" },
        HostileRow { "a_twelfth_key", { .kind = test::SyncHostility::Kind::extraKey }, "SyncHTTPFailure.invalidResponse" },
        HostileRow { "status_500", { .kind = test::SyncHostility::Kind::status, .status = 500 },
            "SyncHTTPFailure.unavailable" },
        HostileRow { "a_redirect",
            { .kind = test::SyncHostility::Kind::status, .status = 302, .elsewhere = "https://elsewhere.example/" },
            "SyncHTTPFailure.invalidResponse" }),
    [](const auto& info) { return std::string(info.param.name); });

// The usage is a by-value parameter and so is kept in the coroutine's frame. Captured by a lambda
// coroutine, it would be lost as soon as the lambda itself was destroyed.
QCoro::Task<SyncStorageUsage> answered(SyncStorageUsage usage)
{
    co_return usage;
}

TEST_F(SyncClientTest, UsageReportedForAnotherAccountIsRefused)
{
    SyncConfiguration configuration = this->configuration();
    // Hands the client a usage that is already decoded. Over HTTP, a reply for another account is
    // turned down as invalidResponse, as the rows above show, so the client's own comparison of
    // accounts is reached only with a transport like this one.
    configuration.transport = [](const CloudEditingSession&) {
        SyncTransports transports;
        transports.controls.startStorageUsage = [] {
            return SyncRequest<SyncStorageUsage> { [] { return answered(SyncStorageUsage { uuid(1), "json_utf8_v1" }); },
                [] {} };
        };
        return transports;
    };
    client = SyncClient::make(configuration, session(uuid(901)));
    EXPECT_EQ(failureOf(client->storageUsage()), "SyncFailure.wrongAccount");
}

TEST_F(SyncClientTest, EachClientHasAnIdentityOfItsOwn)
{
    client = makeClient();
    // Both clients are alive at once and belong to the same account, so the account can't tell
    // them apart. Reviews depend on the identity for that.
    const auto other = makeClient(uuid(902));
    EXPECT_EQ(client->accountID(), account);
    EXPECT_NE(client->identity(), other->identity());
    EXPECT_FALSE(client->identity().isNull());
}

TEST_F(SyncClientTest, AnExpiredSessionGetsNoClientAndSendsNothing)
{
    // The clock is set to the expiry time itself, not past it, so a session has already ended at
    // that very moment.
    clock.setDate(expiresAt);
    EXPECT_EQ(thrownBy([&] { makeClient(); }), "SyncHTTPFailure.notAuthorized");
    EXPECT_EQ(server.syncRequests(), 0);
}

TEST_F(SyncClientTest, ARootThatIsNotALocalFolderGetsNoClient)
{
    SyncConfiguration elsewhere = configuration();
    // The root is checked when the client is made, so a wrong one shows at once and not at the
    // first read or write.
    elsewhere.root = QUrl(QStringLiteral("https://backend.example/state"));
    EXPECT_THROW(SyncClient::make(elsewhere, session(uuid(901))), SyncDiskFailureError);
}

// An operation of a client whose lease ended, by revocation or by the session's expiry.
struct EndedRow {
    const char* name;
    std::function<std::string(SyncClient&)> run;
};

class SyncClientEnded : public SyncClientTest, public ::testing::WithParamInterface<EndedRow> { };

TEST_P(SyncClientEnded, FailsWithSessionUnavailableAndSendsAndWritesNothing)
{
    client = makeClient();
    test::waitFor(client->enableScope(SyncScope::library));
    // Switching a scope on has created the state file, so a write by an ended client would show as
    // changed bytes.
    const QByteArray before = stateBytes();
    const int sent = server.syncRequests();
    for (const bool revoked : { true, false }) {
        SCOPED_TRACE(revoked ? "revoked" : "expired");
        // An expired session gets no client, so the second client is made before the clock moves.
        // The clock isn't set back, which is why the revoked round comes first: in the other order
        // the revoked client would be expired as well, and its failure would prove less.
        const auto ended = revoked ? client : makeClient(uuid(902));
        if (revoked)
            ended->lease()->revoke();
        else
            clock.setDate(expiresAt);
        EXPECT_EQ(GetParam().run(*ended), "SyncEngineFailure.sessionUnavailable");
        EXPECT_EQ(ended->lease()->trackedRequests(), 0u);
    }
    // Lets queued work run first, so that a request or a write started late is still caught by the
    // two checks below.
    test::runUntilIdle();
    EXPECT_EQ(server.syncRequests(), sent);
    EXPECT_EQ(stateBytes(), before);
}

// This record was never on the server, and the reviews built around it carry a consent of their
// own making. The rows still expect sessionUnavailable, so the lease is checked before the
// contents of a review.
SyncRecord someRecord()
{
    return active(5, 1, vocabulary(QStringLiteral("five")));
}

// The last two rows throw at the call and need thrownBy. a_fenced_start goes through the client's
// controls directly, which shows that the lease also guards a request started below storageUsage.
INSTANTIATE_TEST_SUITE_P(Operations, SyncClientEnded,
    ::testing::Values(EndedRow { "readState", [](SyncClient& c) { return failureOf(c.readState()); } },
        EndedRow { "runPass", [](SyncClient& c) { return failureOf(c.runPass(SyncScope::library)); } },
        EndedRow { "enableScope", [](SyncClient& c) { return failureOf(c.enableScope(SyncScope::history)); } },
        EndedRow { "disableScope", [](SyncClient& c) { return failureOf(c.disableScope(SyncScope::library)); } },
        EndedRow { "storageUsage", [](SyncClient& c) { return failureOf(c.storageUsage()); } },
        EndedRow { "resumePrivacyDeletions", [](SyncClient& c) { return failureOf(c.resumePrivacyDeletions()); } },
        EndedRow { "requestDeletion",
            [](SyncClient& c) {
                return failureOf(c.requestDeletion(
                    SyncDeletionReview { c.identity(), c.accountID(), uuid(1), someRecord(), std::nullopt }));
            } },
        EndedRow { "restore",
            [](SyncClient& c) {
                return failureOf(c.restore(SyncRestoreReview { c.identity(), c.accountID(), uuid(1), someRecord() }));
            } },
        EndedRow { "a_fenced_start", [](SyncClient& c) { return thrownBy([&] { c.controls().startStorageUsage(); }); } },
        EndedRow { "captureSyncOrigin",
            [](SyncClient& c) { return thrownBy([&] { c.captureSyncOrigin(SyncDeviceState::init(c.accountID())); }); } }),
    [](const auto& info) { return std::string(info.param.name); });

// An operation whose request the server holds mid-reply when the lease is revoked.
struct InFlightRow {
    const char* name;
    // Reports the end of the operation through the outcome, which the test polls while it runs the
    // event loop. The task returned has to be kept until then.
    std::function<QCoro::Task<void>(SyncClient&, Outcome<bool>&)> start;
};

class SyncClientRevokedInFlight : public SyncClientTest, public ::testing::WithParamInterface<InFlightRow> { };

TEST_P(SyncClientRevokedInFlight, CancelsTheRequestTheServerSeesGoAndFails)
{
    // The requestDeletion row reviews record 1, which therefore has to be in the replica before
    // the request starts.
    putOnServer(1, vocabulary(QStringLiteral("one")));
    client = makeClient();
    enableAndPull();
    // Set only after the pull, whose own replies would be held otherwise.
    server.setHostility({ .kind = test::SyncHostility::Kind::heldMidBody });
    // Declared before the task that writes to it by reference, so it is destroyed after the task.
    Outcome<bool> outcome;
    auto running = GetParam().start(*client, outcome);
    // Also ends when the operation finishes early. The next assertion then prints its failure,
    // where waiting for the hold alone would just run out.
    ASSERT_TRUE(test::processEventsUntil([&] { return backend.holding() || outcome.done; }));
    ASSERT_FALSE(outcome.done) << failureOf(outcome.error);
    EXPECT_EQ(client->lease()->trackedRequests(), 1u);
    client->lease()->revoke();
    // No events are processed since the revocation, so the request must leave the count within
    // revoke itself.
    EXPECT_EQ(client->lease()->trackedRequests(), 0u);
    ASSERT_TRUE(test::processEventsUntil([&] { return outcome.done; }));
    EXPECT_EQ(failureOf(outcome.error), "SyncEngineFailure.sessionUnavailable");
    // The rest of the reply finds the connection closed.
    backend.release();
    EXPECT_TRUE(test::processEventsUntil([&] { return backend.clientLeft(); }));
    // Completes the task while the client and the outcome it refers to still exist.
    test::waitFor(running);
}

INSTANTIATE_TEST_SUITE_P(Operations, SyncClientRevokedInFlight,
    ::testing::Values(
        InFlightRow { "storageUsage",
            [](SyncClient& c, Outcome<bool>& o) {
                auto usage = c.storageUsage();
                return runInto(ignoringValue(std::move(usage)), o);
            } },
        InFlightRow { "runPass",
            [](SyncClient& c, Outcome<bool>& o) {
                auto pass = c.runPass(SyncScope::library);
                return runInto(ignoringValue(std::move(pass)), o);
            } },
        InFlightRow { "requestDeletion",
            [](SyncClient& c, Outcome<bool>& o) { return runInto(deleteFirstRecord(c.shared_from_this()), o); } },
        InFlightRow { "enableScope",
            [](SyncClient& c, Outcome<bool>& o) { return runInto(c.enableScope(SyncScope::history), o); } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
