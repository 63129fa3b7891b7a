/*
 * A sign-in and a stored word are made against one local HTTP backend, which is then destroyed,
 * and a second backend built on the same folder and port must still know them. Both backends are
 * reached through real requests from send(), which keeps the event loop turning so that the server
 * in the same process can answer. The first backend has to be gone before the second starts,
 * because they use the same port and the same two files. The access and refresh tokens obtained
 * from the first are then presented to the second.
 */
#include "net/HttpExchange.h"
#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/net/LoopbackAuth.h"
#include "sync/SyncLoopbackServer.h"
#include "syncrecords/SyncValue.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// The sync server's account is derived from this address, so a token from a sign-in with it opens
// that server's records.
const std::string kEmail = "me@example.test";
const QString kKey = QStringLiteral("sb_publishable_local-backend");
// The PKCE secret: its hash goes out with the link request and the text itself only when the code
// is exchanged. It has 56 characters, within the 43 to 128 that PKCE allows.
const QByteArray kVerifier = "a-verifier-of-enough-length-for-the-challenge-0123456789";

// The local backend as scripts/local-backend starts it: its sessions and records kept in one
// folder, on one port.
struct LocalBackend {
    LocalBackend(const QString& folder, int port)
        : backend(LoopbackBackend::Scheme::http, port), auth(backend),
          sync(backend, LoopbackAuth::accountOf(kEmail), kKey)
    {
        // Sessions and records go to separate files in the folder. A second backend given the same
        // folder finds them through these calls.
        auth.keepIn(folder + QStringLiteral("/sessions.jsonl"));
        sync.keepIn(folder + QStringLiteral("/sync.jsonl"));
    }

    // Must stay the first member: auth and sync are constructed on it, and members are built in
    // declaration order and destroyed in reverse.
    LoopbackBackend backend;
    LoopbackAuth auth;
    SyncLoopbackServer sync;
};

class LocalBackendState : public ManualClockTest {
protected:
    // Sends one request and waits for its reply. An HTTP error status such as 400 comes back as an
    // ordinary reply for the caller to check; only a missing or failed exchange records a failure
    // and yields an empty reply.
    HttpReply send(const LocalBackend& local, QByteArray method, const QString& path, const Json& body,
        const std::string& token = {})
    {
        HttpRequest request;
        request.method = std::move(method);
        request.url = local.backend.url(path);
        request.headers = { { "apikey", kKey.toUtf8() }, { "Content-Type", "application/json" } };
        if (!token.empty())
            request.headers.push_back({ "Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token) });
        // A GET carries no body, so whatever Json the caller passes with it is ignored.
        if (request.method != "GET")
            request.body = QByteArray::fromStdString(body.dump());
        request.replyLimit = 1 << 20;
        // Declared before the tasks that fill it, so it outlives them.
        std::optional<HttpResult> result;
        QCoro::Task<HttpResult> sending = HttpExchange(HttpTrust {}).send(std::move(request));
        QCoro::Task<void> waiting = awaitInto(std::move(sending), result);
        // Client and server share this thread's event loop, so a plain blocking wait would keep
        // the server from ever answering.
        EXPECT_TRUE(processEventsUntil([&] { return result.has_value(); }));
        if (!result || !result->ok()) {
            ADD_FAILURE() << "no reply from " << path.toStdString();
            return {};
        }
        return result->value();
    }

    static Json parsed(const HttpReply& reply)
    {
        // A body that does not parse becomes a null value, on which contains() is false, so
        // callers check for a key before they read it.
        Result<Json, JsonParseError> json = parseJson(reply.body);
        return json ? *json : Json();
    }

    static QByteArray challenge()
    {
        // The S256 form of the verifier: the 32 hash bytes become 43 base64url characters once the
        // trailing padding is left out.
        return QCryptographicHash::hash(kVerifier, QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }

    // Counts the library changes after revision 0, which is everything up to one page of 100. A
    // reply without changes gives -1, so an error is not mistaken for an empty library, which
    // gives 0.
    int records(const LocalBackend& local, const std::string& token)
    {
        const HttpReply page = send(local, "POST", QStringLiteral("/rest/v1/rpc/cantomelle_sync_pull"),
            Json { { "scope", "library" }, { "after_revision", 0 }, { "page_size", 100 } }, token);
        EXPECT_EQ(page.status, 200) << page.body.toStdString();
        const Json json = parsed(page);
        return json.contains("changes") ? int(json["changes"].size()) : -1;
    }

    // Belongs to the fixture and not to a backend, so the files outlive the first one.
    TemporaryFolder folder;
};

// A sign-in and a synced word outlive a restart of the backend on the same folder: the saved
// session is still the backend's, renews, and finds the word again.
TEST_F(LocalBackendState, SessionsAndRecordsOutliveARestart)
{
    int port = 0;
    {
        // Opened just to learn a free port. It closes at the end of this block, which frees the
        // port for the two backends that follow.
        const LoopbackBackend probe(LoopbackBackend::Scheme::http);
        if (!probe.missing().empty())
            CANTOMELLE_SKIP_WHEN_MISSING("no loopback backend: " + probe.missing());
        port = probe.url(QString()).port();
    }
    std::string access;
    std::string refresh;
    {
        // Lives only inside this block: its end is the shutdown half of the restart.
        LocalBackend local(folder.path(), port);
        std::string linked;
        local.auth.onLink(
            [&linked](const std::string& email, const std::string& code) { linked = email + " " + code; });
        const HttpReply sent
            = send(local, "POST", QStringLiteral("/auth/v1/otp?redirect_to=cantomelle://auth/callback"),
                Json { { "email", kEmail }, { "code_challenge", challenge().toStdString() },
                    { "code_challenge_method", "s256" } });
        ASSERT_EQ(sent.status, 200);
        // The callback must have run by the time the reply to the link request arrived, with the
        // same code that linkCode() reports.
        ASSERT_EQ(linked, kEmail + " " + local.auth.linkCode(kEmail)) << "the link was not told";
        // The backend can match this verifier against the challenge sent with the link request,
        // which ties the exchange to whoever asked for the link.
        const Json tokens = parsed(send(local, "POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
            Json { { "auth_code", local.auth.linkCode(kEmail) }, { "code_verifier", kVerifier.toStdString() } }));
        ASSERT_TRUE(tokens.contains("access_token")) << tokens.dump();
        access = tokens["access_token"].get<std::string>();
        refresh = tokens["refresh_token"].get<std::string>();
        const Json word
            = SyncValue(SyncValue::Vocabulary { QStringLiteral("canto"), QStringLiteral("Cantomelle") }).toJson();
        // The record id is new, so the put is based on revision 0, that of a record the server
        // does not have yet.
        const HttpReply put = send(local, "POST", QStringLiteral("/rest/v1/rpc/cantomelle_sync_mutate"),
            Json { { "request_id", uuidString(QUuid::createUuid()).toStdString() },
                { "record_id", uuidString(QUuid::createUuid()).toStdString() }, { "kind", "vocabulary" },
                { "base_revision", 0 }, { "action", "put" }, { "value", word } },
            access);
        ASSERT_EQ(put.status, 200) << put.body.toStdString();
        // Fixes the count before the restart, so the 1 expected afterwards means the same word and
        // not an added one.
        ASSERT_EQ(records(local, access), 1);
    }
    LocalBackend again(folder.path(), port);
    // Between the two backends the port is free for anyone. Losing it says nothing about the saved
    // state, so the test skips here and does not fail.
    if (!again.backend.missing().empty())
        CANTOMELLE_SKIP_WHEN_MISSING("the port went to another program: " + again.backend.missing());
    // The access token was issued before the restart, so a 200 means the session was read back
    // from the folder.
    EXPECT_EQ(send(again, "GET", QStringLiteral("/auth/v1/user"), Json(), access).status, 200);
    EXPECT_EQ(records(again, access), 1);
    // Renewing spends the refresh token, so it comes after the checks that rely on the old access
    // token.
    const HttpReply renewed = send(again, "POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
        Json { { "refresh_token", refresh } });
    EXPECT_EQ(renewed.status, 200) << renewed.body.toStdString();
    // The same token a second time: single use has to hold for a session restored from disk as
    // well.
    EXPECT_EQ(send(again, "POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                  Json { { "refresh_token", refresh } })
                  .status,
        400)
        << "a spent refresh token came back";
}

} // namespace
