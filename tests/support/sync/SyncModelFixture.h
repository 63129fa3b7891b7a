#pragma once

#include "personalize/WritingPreferenceStore.h"
#include "runtime/ReferenceDate.h"
#include "sync/SyncLoopbackServer.h"
#include "sync/client/SyncClient.h"
#include "sync/client/SyncConfiguration.h"
#include "sync/client/SyncModel.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"
#include "support/net/TokenMint.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace cantomelle::test {

// Real clients of one account on the loopback backend's sync procedures, their state under a
// temporary root, and the program's one sync model.
class SyncModelFixture : public LoopbackTest {
public:
    static inline const QUuid account { QStringLiteral("{5d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d}") };
    static inline const QUuid otherAccount { QStringLiteral("{6e2d3c4b-5f6a-4b7c-9d8e-0f1a2b3c4d5e}") };
    static inline const QString key = QStringLiteral("sb_publishable_planted_model_key_7c1d");

    // The storage procedure's reply with these counters, for a route that answers in the
    // server's place; `measurement` may be another than the one the client reads.
    static std::string storageBody(qint64 activeRecords, qint64 activeBytes, qint64 deletedRecords = 0,
        qint64 deletedBytes = 0, const std::string& measurement = "json_utf8_v1")
    {
        const std::string owner = account.toString(QUuid::WithoutBraces).toUpper().toStdString();
        return R"({"accountID":")" + owner + R"(","measurement":")" + measurement
            + R"(","activeRecords":)" + std::to_string(activeRecords) + R"(,"deletedRecords":)"
            + std::to_string(deletedRecords) + R"(,"purgedIdentities":0,"activeValueBytes":)"
            + std::to_string(activeBytes) + R"(,"deletedValueBytes":)" + std::to_string(deletedBytes)
            + R"(,"requestIdentities":0,"receiptBodies":0,"receiptBodyBytes":0,"requestHashBytes":0})";
    }

    // Answers the storage check with `body` in the server's place.
    void answerStorage(const std::string& body)
    {
        backend.route("POST", SyncLoopbackServer::pathOf("cantomelle_my_sync_storage"), loopbackReply(200, body));
    }

protected:
    void TearDown() override
    {
        model.reset();
        LoopbackTest::TearDown();
    }

    SyncConfiguration configuration() const
    {
        return SyncConfiguration::standard(key, QStringLiteral("cantomelle.test"), backend.url(QString()),
            WritingPreferenceLocation { data.path(), QStringLiteral("cantomelle.test") },
            HttpExchange(HttpTrust { { backend.certificate() } }));
    }

    QString token(const QUuid& owner, const QUuid& session, double expiresAt) const
    {
        return mintAccessToken(MintedClaims { owner, session, backend.url(QStringLiteral("/auth/v1")).toString(),
            QStringLiteral("authenticated"), expiresAt + ReferenceDate::secondsFrom1970 });
    }

    // A new client, as each verified session gets; by default an hour from expiring.
    std::shared_ptr<SyncClient> client(const QUuid& owner = account, std::optional<double> expiresAt = std::nullopt)
    {
        const double expiry = expiresAt.value_or(clock.date() + 3600);
        const QUuid session = QUuid::createUuid();
        lastToken = token(owner, session, expiry);
        return SyncClient::make(configuration(), CloudEditingSession { owner, session, lastToken, expiry });
    }

    // A new client of the account with `scopes` already on in its state.
    std::shared_ptr<SyncClient> clientWith(const std::set<SyncScope>& scopes)
    {
        std::shared_ptr<SyncClient> made = client();
        for (const SyncScope scope : scopes)
            test::waitFor(made->enableScope(scope));
        return made;
    }

    // Starts a check whose answer the server holds back until released.
    QCoro::Task<void> heldCheck()
    {
        server.holdAnswers(lastToken, true);
        const int before = server.syncRequests();
        QCoro::Task<void> checking = model->checkStorage();
        EXPECT_TRUE(processEventsUntil([&] { return server.heldAnswers(lastToken) == 1; }));
        EXPECT_EQ(server.syncRequests(), before + 1);
        return checking;
    }

    // Runs the event loop until `task` has ended.
    static void finish(QCoro::Task<void>& task)
    {
        EXPECT_TRUE(processEventsUntil([&] { return task.isReady(); }));
    }

    TemporaryFolder data;
    SyncLoopbackServer server { backend, account, key };
    QString lastToken;
    std::unique_ptr<SyncModel> model = std::make_unique<SyncModel>();
};

} // namespace cantomelle::test
