/*
 * Gives the client tests one account on a loopback HTTPS server, a temporary application folder
 * and the manual clock. Tests play the account's other devices by changing the server's model
 * directly, then run passes on the client to bring the result in. The base fixture leaves the
 * client unset; the review fixture seeds two records, makes a client and pulls them. The state
 * file can be read as raw bytes, to prove that a refused action wrote nothing.
 */
#pragma once

#include "sync/client/SyncClient.h"

#include "SyncEngineFixture.h"
#include "SyncFixtures.h"
#include "runtime/ReferenceDate.h"
#include "support/EventLoop.h"
#include "support/net/LoopbackTest.h"
#include "support/net/TokenMint.h"
#include "sync/SyncLoopbackServer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace cantomelle::synctest {

inline const QString kSyncKey = QStringLiteral("sb_publishable_planted_sync_key_91b4");
inline const QString kFolder = QStringLiteral("org.cantomelle.Test");

// Clients of one account on the loopback sync server over HTTPS, with their state under a
// temporary application folder, on the manual clock.
class SyncClientTest : public test::LoopbackTest {
protected:
    void SetUp() override
    {
        test::LoopbackTest::SetUp();
        // One hour on the manual clock. A test that advances further runs with an expired token.
        expiresAt = clock.date() + 3600;
    }

    void TearDown() override
    {
        // The client is released before the base teardown, so this fixture no longer holds it
        // while the rest is taken down.
        client.reset();
        test::LoopbackTest::TearDown();
    }

public:
    const QUuid account = uuid(900);

    CloudEditingSession session(const QUuid& sessionID) const
    {
        // The token counts its expiry from 1970 and the session from the reference date, so the
        // offset is added for the token only. Both name the same moment.
        const QString token = test::mintAccessToken(
            test::MintedClaims { account, sessionID, backend.url(QStringLiteral("/auth/v1")).toString(),
                QStringLiteral("authenticated"), expiresAt + ReferenceDate::secondsFrom1970 });
        return CloudEditingSession { account, sessionID, token, expiresAt, std::nullopt };
    }

    SyncConfiguration configuration() const
    {
        return SyncConfiguration::standard(kSyncKey, kFolder, backend.url(QString()),
            WritingPreferenceLocation { temp.path(), kFolder }, HttpExchange(HttpTrust { { backend.certificate() } }));
    }

    std::shared_ptr<SyncClient> makeClient(const QUuid& sessionID = uuid(901)) const
    {
        return SyncClient::make(configuration(), session(sessionID));
    }

    // Has to follow the client's own layout, with the account ID in lower case and without braces.
    // A file that cannot be opened reads as empty, and two empty reads compare as equal.
    QString stateFile() const
    {
        return temp.path() + u'/' + kFolder + QStringLiteral("/personal-sync-v1/")
            + account.toString(QUuid::WithoutBraces).toLower() + QStringLiteral("/state.json");
    }

    QByteArray stateBytes() const
    {
        QFile file(stateFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A change another device of the account makes on the server, over the record's current revision.
    void changeOnServer(int id, const SyncValue& value, const SyncMutation::Action& action)
    {
        server.edit([&](test::SyncServerModel& model) {
            const auto found = model.records().find(uuid(id));
            // A record the server does not have is created from base 0; an existing one is changed
            // from its current revision, so the change is never refused as outdated.
            const qint64 base = found == model.records().end() ? 0 : found->second.revision;
            const bool put = std::holds_alternative<SyncMutation::Put>(action);
            // A put carries its value inside the action. A deletion has none there, so the value
            // goes in the last field instead.
            model.mutate(SyncMutation { QUuid::createUuid(), account, uuid(id), value.kind(), base, action,
                put ? std::nullopt : std::optional(value) });
        });
    }
    void putOnServer(int id, const SyncValue& value) { changeOnServer(id, value, SyncMutation::Put { value }); }
    void deleteOnServer(int id, const SyncValue& value) { changeOnServer(id, value, SyncMutation::Delete {}); }

    // Library switched on and pulled once.
    void enableAndPull()
    {
        test::waitFor(client->enableScope(SyncScope::library));
        passUntilDone(*client);
    }

    SyncDeviceState state() { return test::waitFor(client->readState()); }

    // One pass may stop with work left, so passes repeat until the result is something else. A
    // failing pass throws out of waitFor and ends the loop.
    static void passUntilDone(SyncClient& device)
    {
        while (test::waitFor(device.runPass(SyncScope::library)) == SyncPassResult::moreWork) { }
    }

    // Another session's client of the account takes over.
    void replaceClient()
    {
        // The old lease is revoked first, so the two clients never both hold the account. The
        // state path depends on the account and not on the session, so the new client carries on
        // from the same file.
        client->lease()->revoke();
        client = makeClient(uuid(902));
    }

    // Library switched off and on again: a fresh consent.
    void renewConsent()
    {
        test::waitFor(client->disableScope(SyncScope::library));
        test::waitFor(client->enableScope(SyncScope::library));
    }

    test::TemporaryFolder temp;
    // Members are built in the order they are declared, so account, declared above, is ready when
    // the server takes it.
    test::SyncLoopbackServer server { backend, account, kSyncKey };
    double expiresAt = 0;
    std::shared_ptr<SyncClient> client;
};

// Record 1 active, record 2 deleted, both pulled by the client.
class SyncClientReviews : public SyncClientTest {
public:
    void SetUp() override
    {
        SyncClientTest::SetUp();
        if (IsSkipped())
            return;
        // The server is filled before the client exists, so its first pull sees the final state.
        // Record 2 must be put before it can be deleted.
        putOnServer(1, vocabulary(QStringLiteral("one")));
        putOnServer(2, vocabulary(QStringLiteral("two")));
        deleteOnServer(2, vocabulary(QStringLiteral("two")));
        client = makeClient();
        enableAndPull();
    }

    // The builder run inside a read of the client's own store, as the callers do.
    template <class Build> auto built(Build build) { return test::waitFor(client->store()->read(std::move(build))); }

    // Drops what the builder returns and gives the failure's name, or "none" when the review could
    // be built.
    template <class Build> std::string failureBuilding(Build build)
    {
        try {
            built(std::move(build));
        } catch (...) {
            return failureOf(std::current_exception());
        }
        return "none";
    }

    SyncDeletionReview deletionReview(int id)
    {
        return built([&](const SyncDeviceState& s) { return client->deletionReview(s, uuid(id)); });
    }
    SyncRestoreReview restoreReview(int id)
    {
        return built([&](const SyncDeviceState& s) { return client->restoreReview(s, uuid(id)); });
    }
};

} // namespace cantomelle::synctest
