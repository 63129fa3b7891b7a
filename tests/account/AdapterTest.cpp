/*
 * Runs BackendAuthAdapter through its whole life against a loopback server: signing in, reading
 * and renewing the session, signing out, and refusing work while a deletion marker is stored. Most
 * tests follow one pattern: plant items in the storage or script a route, call one operation, then
 * check its outcome, the stored items and the requests the server saw. Counting requests matters
 * as much as the outcome, since many rules say that nothing may be sent. Time comes from the test
 * clock, so expiry and timeouts need no real waiting.
 */
#include "AdapterFixture.h"

#include "account/AuthFetch.h"
#include "account/AuthUrlChecks.h"
#include "support/net/TokenMint.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Mode = LoopbackReply::Mode;

namespace {

// Tests plant and read items under the same keys as the adapter, so a renamed key does not leave
// them looking at the wrong entry.
const QString& kSessionKey = CheckedAuthStorage::sessionKey;
const QString& kVerifierKey = CheckedAuthStorage::verifierKey;
const QString& kMarkerKey = CheckedAuthStorage::deletionMarkerKey;

// A missing header gives an empty string, so the comparison fails with a readable message.
std::string headerOf(const LoopbackRequest& request, const std::string& name)
{
    const auto found = request.headers.find(name);
    return found == request.headers.end() ? std::string() : found->second;
}

TEST_F(AdapterTest, TheEmailLinkRoadSignsInWithTheChallengeMet)
{
    test::waitFor(adapter->sendSignInLink(QString::fromStdString(kEmail), {}));
    // ASSERT and not EXPECT, because the next line indexes the list.
    ASSERT_EQ(backend.requests().size(), 1u);
    const LoopbackRequest link = backend.requests()[0];
    EXPECT_EQ(link.query, "redirect_to=cantomelle%3A%2F%2Fauth%2Fcallback");
    EXPECT_EQ(headerOf(link, "apikey"), kPublishableKey.toStdString());
    // Copied now, because a successful exchange removes the item and the test still needs the
    // value to compare with what was sent.
    const QByteArray verifier = stored->items[kVerifierKey];
    EXPECT_EQ(verifier.size(), 64);
    const Json body = *parseJson(QByteArray::fromStdString(link.body));
    EXPECT_EQ(body["email"], kEmail);
    EXPECT_EQ(body["create_user"], true);
    EXPECT_EQ(body["code_challenge_method"], "s256");
    // This is the PKCE rule: the challenge is the SHA-256 of the verifier in URL-safe base64
    // without padding. The 32-byte digest gives 43 characters. The verifier itself must not appear
    // until the exchange.
    EXPECT_EQ(QByteArray::fromStdString(body["code_challenge"].get<std::string>()),
        QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));

    const CloudEditingSession session = test::waitFor(adapter->exchangeCallback(callbackFor(kEmail), {}));
    EXPECT_EQ(session.accountID, LoopbackAuth::accountOf(kEmail));
    EXPECT_EQ(session.email, QString::fromStdString(kEmail));
    EXPECT_GT(session.expiresAt, clock.date());
    EXPECT_EQ(stored->items.count(kVerifierKey), 0u) << "the verifier is used once";
    EXPECT_EQ(stored->items.count(kSessionKey), 1u);
    const std::vector<LoopbackRequest> seen = backend.requests();
    // Three requests in order: the link, the code exchange and the user read. The indexes below
    // rely on that order.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].query, "grant_type=pkce");
    const Json exchange = *parseJson(QByteArray::fromStdString(seen[1].body));
    EXPECT_EQ(exchange["code_verifier"], verifier.toStdString());
    EXPECT_EQ(seen[2].path, "/auth/v1/user");
    EXPECT_EQ(headerOf(seen[2], "Authorization"), "Bearer " + session.accessToken.toStdString());
}

// Without the verifier the exchange could not succeed, so it must stop before it spends the code.
TEST_F(AdapterTest, AnExchangeWithoutAStoredVerifierSendsNothing)
{
    EXPECT_EQ(failureOf(adapter->exchangeCallback(QStringLiteral("cantomelle://auth/callback?code=abc"), {})),
        Kind::unavailable);
    EXPECT_EQ(backend.requests().size(), 0u);
}

TEST_F(AdapterTest, AnExchangeWithAnotherVerifierIsRefusedByTheBackend)
{
    test::waitFor(adapter->sendSignInLink(QString::fromStdString(kEmail), {}));
    // Same length as a real verifier, so only its value is wrong and it is the server's comparison
    // with the challenge that fails.
    stored->items[kVerifierKey] = QByteArray(64, 'v');
    EXPECT_EQ(failureOf(adapter->exchangeCallback(callbackFor(kEmail), {})), Kind::unavailable);
    EXPECT_EQ(stored->items.count(kSessionKey), 0u);
}

// An empty store is not a failure: both calls give no value, in contrast to the undecodable
// session further down, which is an error.
TEST_F(AdapterTest, NothingStoredGivesNoSessionAndSendsNothing)
{
    EXPECT_EQ(test::waitFor(adapter->currentSession({})), std::nullopt);
    EXPECT_EQ(test::waitFor(adapter->refreshSession({})), std::nullopt);
    EXPECT_EQ(backend.requests().size(), 0u);
}

TEST_F(AdapterTest, ASecondOperationWhileOneRunsIsBusy)
{
    backend.route("POST", "/auth/v1/otp", loopbackReply(200, "{}", Mode::heldBeforeHead));
    // Starts as a failure, so that finding it empty at the end proves the first operation really
    // finished without an error.
    std::optional<Kind> first = Kind::cancelled;
    QCoro::Task<void> sending = adapter->sendSignInLink(QString::fromStdString(kEmail), {});
    // Turns the task's result into a value the test can read. The coroutine keeps a reference to
    // that variable, so the variable must outlive the task.
    auto watch = [](QCoro::Task<void> task, std::optional<Kind>& into) -> QCoro::Task<void> {
        try {
            co_await task;
            into.reset();
        } catch (const AccountError& error) {
            into = error.kind();
        }
    };
    bool done = false;
    auto finished = [](QCoro::Task<void> task, bool& flag) -> QCoro::Task<void> {
        co_await task;
        flag = true;
    };
    QCoro::Task<void> watching = finished(watch(std::move(sending), first), done);
    // Waits until the server holds the first request, so that the operation is certainly running
    // when the next ones are tried.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    // Even an operation that would find nothing stored and send nothing is turned away while
    // another runs.
    EXPECT_EQ(failureOf(adapter->currentSession({})), Kind::busy);
    EXPECT_EQ(failureOf(adapter->writeDeletionMarker(false)), Kind::busy);
    EXPECT_EQ(stored->items.count(kMarkerKey), 0u) << "a refused operation writes nothing";
    backend.release();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_EQ(first, std::nullopt);
    // The same call that was busy above now succeeds, so the adapter gave up its claim when the
    // first operation ended.
    EXPECT_EQ(test::waitFor(adapter->currentSession({})), std::nullopt) << "admitted once the first ended";
}

// Names the adapter calls that a stored marker must block. The marker write and the local clear
// are absent, because they have to work in spite of it.
enum class Operation { current, refresh, link, exchange, google, hostedGoogle, signOut };

struct MarkerCase {
    const char* name;
    Operation operation;
    // The raw stored value, planted directly so that the test does not depend on
    // writeDeletionMarker.
    QByteArray marker;
    Kind outcome;
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class MarkerGuard : public AdapterTest, public ::testing::WithParamInterface<MarkerCase> { };

// Calls the chosen operation with fixed arguments and gives its failure kind, or no value if it
// succeeded.
std::optional<Kind> run(BackendAuthAdapter& adapter, Operation operation)
{
    switch (operation) {
    case Operation::current:
        return failureOf(adapter.currentSession({}));
    case Operation::refresh:
        return failureOf(adapter.refreshSession({}));
    case Operation::link:
        return failureOf(adapter.sendSignInLink(QString::fromStdString(kEmail), {}));
    case Operation::exchange:
        return failureOf(adapter.exchangeCallback(QStringLiteral("cantomelle://auth/callback?code=abc"), {}));
    case Operation::google:
        return failureOf(adapter.signInWithGoogleIDToken(QStringLiteral("a.b.c"), QStringLiteral("nonce"), {}));
    case Operation::hostedGoogle:
        return failureOf(adapter.hostedGoogleURL());
    case Operation::signOut:
        return failureOf(adapter.signOut({}));
    }
    // Reached only by a value outside the enum. The empty result then matches no row, so the test
    // fails.
    return std::nullopt;
}

TEST_P(MarkerGuard, AStoredMarkerRefusesBeforeAnyRequest)
{
    // The verifier is planted too, so that the exchange row cannot stop merely because none is
    // stored.
    const std::map<QString, QByteArray> planted { { kMarkerKey, GetParam().marker },
        { kVerifierKey, QByteArray(64, 'v') } };
    stored->items = planted;
    EXPECT_EQ(run(*adapter, GetParam().operation), GetParam().outcome);
    EXPECT_EQ(backend.requests().size(), 0u);
    // Compares the whole store. Sending a link or making the hosted URL would normally write a new
    // verifier, and a refused call must leave the old one in place.
    EXPECT_EQ(stored->items, planted);
}

// Seven rows try each operation with a pending marker. The last shows that the marker's value
// picks the failure: a confirmed deletion is reported as credentials still to be cleared.
INSTANTIATE_TEST_SUITE_P(Table, MarkerGuard,
    ::testing::Values(MarkerCase { "current", Operation::current, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "refresh", Operation::refresh, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "link", Operation::link, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "exchange", Operation::exchange, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "google", Operation::google, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "hosted_google", Operation::hostedGoogle, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "sign_out", Operation::signOut, "pending", Kind::deletionUnconfirmed },
        MarkerCase { "confirmed", Operation::current, "confirmed", Kind::deletedCredentialClearFailed }),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// These two calls are the way out of the blocked state: the marker moves from pending to
// confirmed, then the local clear removes it with everything else. The last call shows that
// passing no value succeeds even when the store is already empty.
TEST_F(AdapterTest, TheMarkerWriteAndTheLocalClearWorkDespiteAMarker)
{
    stored->items[kMarkerKey] = "pending";
    EXPECT_EQ(failureOf(adapter->writeDeletionMarker(true)), std::nullopt);
    EXPECT_EQ(stored->items[kMarkerKey], "confirmed");
    EXPECT_EQ(failureOf(adapter->clearLocalSession({})), std::nullopt);
    EXPECT_TRUE(stored->items.empty());
    EXPECT_EQ(failureOf(adapter->writeDeletionMarker(std::nullopt)), std::nullopt);
}

struct RenewalCase {
    const char* name;
    int status;
    Kind outcome;
};

void PrintTo(const RenewalCase& c, std::ostream* out)
{
    *out << c.name;
}

class RenewalRefused : public AdapterTest, public ::testing::WithParamInterface<RenewalCase> { };

TEST_P(RenewalRefused, EndsAsTheStatusSays)
{
    // Signs in on the normal route first; the refusing route is set afterwards, so it affects only
    // the renewal.
    signIn();
    const QByteArray before = stored->items[kSessionKey];
    backend.route("POST", "/auth/v1/token", loopbackReply(GetParam().status, R"({"error":"x"})"));
    EXPECT_EQ(failureOf(adapter->refreshSession({})), GetParam().outcome);
    // Keeping the old record lets a later attempt use its refresh token, which matters for
    // failures that pass, such as 429 or 500.
    EXPECT_EQ(stored->items[kSessionKey], before) << "a failed renewal overwrites nothing";
}

// During a renewal 400 and 401 mean that the session is no longer accepted, while 429 and 500 say
// nothing about it. A first sign-in differs: there a 400 ends as unavailable.
INSTANTIATE_TEST_SUITE_P(Table, RenewalRefused,
    ::testing::Values(RenewalCase { "unauthorised", 401, Kind::invalidSession },
        RenewalCase { "bad_request", 400, Kind::invalidSession }, RenewalCase { "too_many", 429, Kind::unavailable },
        RenewalCase { "server_error", 500, Kind::unavailable }),
    [](const ::testing::TestParamInfo<RenewalCase>& info) { return std::string(info.param.name); });

TEST_F(AdapterTest, ARenewalGivesANewTokenForTheSameSession)
{
    const CloudEditingSession first = signIn();
    const CloudEditingSession renewed = *test::waitFor(adapter->refreshSession({}));
    EXPECT_EQ(renewed.accountID, first.accountID);
    // The session id must survive the renewal; only the access token is replaced.
    EXPECT_EQ(renewed.sessionID, first.sessionID);
    EXPECT_NE(renewed.accessToken, first.accessToken);
}

TEST_F(AdapterTest, AnExpiredStoredSessionIsRenewedOnRead)
{
    const CloudEditingSession first = signIn();
    // Taken after signing in, which already used the token endpoint once, so the checks below
    // count only renewals.
    const int grants = backend.hits("/auth/v1/token");
    EXPECT_EQ(test::waitFor(adapter->currentSession({}))->accessToken, first.accessToken);
    EXPECT_EQ(backend.hits("/auth/v1/token"), grants) << "an unexpired session is not renewed";
    // Moves the test clock an hour on, enough for the stored session to count as expired.
    clock.setDate(clock.date() + 3600);
    const CloudEditingSession renewed = *test::waitFor(adapter->currentSession({}));
    EXPECT_NE(renewed.accessToken, first.accessToken);
    EXPECT_EQ(backend.hits("/auth/v1/token"), grants + 1);
}

TEST_F(AdapterTest, ARenewalReadBackDifferentlyFailsThoughTheServerRenewed)
{
    signIn();
    AuthSessionRecord other = *AuthSessionRecord::fromJson(stored->items[kSessionKey]);
    other.accessToken = QStringLiteral("a.b.c");
    // The storage will return this record whatever is written, as if the write had not taken. The
    // record is still well formed, so the adapter can notice only by comparing it with what it
    // wrote.
    stored->readsBackAs[kSessionKey] = other.toJson();
    const int grants = backend.hits("/auth/v1/token");
    EXPECT_EQ(failureOf(adapter->refreshSession({})), Kind::storageUnavailable);
    // The server did grant the renewal, so the failure comes from the storage step after it.
    EXPECT_EQ(backend.hits("/auth/v1/token"), grants + 1);
    // The one hit belongs to signIn; the failed renewal must not add a second.
    EXPECT_EQ(backend.hits("/auth/v1/user"), 1) << "nothing is sent after the storage failed";
}

// Reads report the broken item and leave it untouched, but a sign-out must still work, or the user
// could not get rid of it. With no readable token there is nothing to send, hence no request.
TEST_F(AdapterTest, AnUndecodableSessionFailsEveryReadButNotTheSignOut)
{
    stored->items[kSessionKey] = "not a session";
    EXPECT_EQ(failureOf(adapter->currentSession({})), Kind::storageUnavailable);
    EXPECT_EQ(failureOf(adapter->refreshSession({})), Kind::storageUnavailable);
    EXPECT_EQ(stored->items[kSessionKey], "not a session");
    EXPECT_EQ(failureOf(adapter->signOut({})), std::nullopt);
    EXPECT_TRUE(stored->items.empty());
    EXPECT_EQ(backend.requests().size(), 0u);
}

TEST_F(AdapterTest, ASignOutTellsTheServerAndClearsTheKeyring)
{
    const CloudEditingSession session = signIn();
    EXPECT_EQ(failureOf(adapter->signOut({})), std::nullopt);
    EXPECT_TRUE(stored->items.empty());
    // Makes sure that a logout was sent before the last request is examined.
    ASSERT_EQ(backend.hits("/auth/v1/logout"), 1);
    const LoopbackRequest leaving = backend.requests().back();
    EXPECT_EQ(leaving.query, "scope=local");
    // The token is sent with the request, so it has to be read before the store is cleared.
    EXPECT_EQ(headerOf(leaving, "Authorization"), "Bearer " + session.accessToken.toStdString());
}

TEST_F(AdapterTest, ASignOutFailsWhenAnItemSurvivesTheClear)
{
    signIn();
    stored->items[kVerifierKey] = "left over";
    // The storage keeps this item although it is told to remove it. The sign-out must notice the
    // leftover and not report success.
    stored->survivesRemoval << kVerifierKey;
    EXPECT_EQ(failureOf(adapter->signOut({})), Kind::storageUnavailable);
}

TEST_F(AdapterTest, TheHostedGoogleUrlKeepsItsVerifier)
{
    const QUrl url = test::waitFor(adapter->hostedGoogleURL());
    EXPECT_TRUE(isGoogleAuthorizeURL(url, backend.url(QString()), QStringLiteral("cantomelle")));
    // The verifier is kept for the callback that follows the browser sign-in. The URL is made
    // locally, without a request.
    EXPECT_EQ(stored->items[kVerifierKey].size(), 64);
    EXPECT_EQ(backend.requests().size(), 0u);
}

TEST_F(AdapterTest, AStalledReplyEndsAtTheIdleLimit)
{
    backend.route("POST", "/auth/v1/token", loopbackReply(200, "{}", Mode::heldBeforeHead));
    // Two levels: the outer one says whether the task has ended, the inner one how, with no value
    // for success.
    std::optional<std::optional<Kind>> outcome;
    auto watch
        = [](QCoro::Task<CloudEditingSession> task, std::optional<std::optional<Kind>>& into) -> QCoro::Task<void> {
        try {
            co_await task;
            // emplace fills the outer optional with an empty inner one. Assigning std::nullopt
            // would empty the outer one, and success would look like a task still running.
            into.emplace(std::nullopt);
        } catch (const AccountError& error) {
            into.emplace(error.kind());
        }
    };
    QCoro::Task<void> watching
        = watch(adapter->signInWithGoogleIDToken(QStringLiteral("a.b.c"), QStringLiteral("nonce"), {}), outcome);
    // The request must have reached the server before the clock moves, so that the time counts
    // against its wait for a reply.
    ASSERT_TRUE(processEventsUntil([&] { return backend.holding(); }));
    // Stops just short of ten seconds, where the task must still be waiting; the next 0.001 brings
    // it to the limit.
    clock.advance(Seconds(9.999));
    EXPECT_FALSE(outcome);
    clock.advance(Seconds(0.001));
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, Kind::unavailable);
}

TEST_F(AdapterTest, AnUnreachableServerIsOfflineAndTheSignOutStillClears)
{
    // The .invalid domain is reserved and does not resolve, so the connection fails without
    // depending on the network.
    adapter = makeAdapter(QUrl(QStringLiteral("https://cantomelle-unreachable.invalid")));
    AuthSessionRecord planted;
    planted.accessToken = QStringLiteral("planted.access.token");
    planted.refreshToken = QStringLiteral("planted-refresh");
    // Long past, so currentSession has to try a renewal and meets the same offline failure as
    // refreshSession.
    planted.expiresAt = 1;
    planted.user.id = QUuid::createUuid();
    stored->items[kSessionKey] = planted.toJson();
    EXPECT_EQ(failureOf(adapter->refreshSession({})), Kind::offline);
    EXPECT_EQ(failureOf(adapter->currentSession({})), Kind::offline);
    // The server cannot be told, yet the sign-out succeeds, because clearing this device must not
    // depend on the network.
    EXPECT_EQ(failureOf(adapter->signOut({})), std::nullopt);
    EXPECT_TRUE(stored->items.empty());
}

TEST(AdapterConfiguration, RefusesWhatMayNotBeSent)
{
    const std::shared_ptr<ScriptedAuthStorage> items = std::make_shared<ScriptedAuthStorage>();
    // Tries one configuration and gives the failure kind, or no value if the adapter was made. The
    // first check below shows that a good pair passes, so the others fail for the part they
    // change.
    const auto make = [&](std::optional<QUrl> base, QString key) -> std::optional<Kind> {
        BackendConfiguration configuration;
        configuration.baseUrl = std::move(base);
        configuration.publishableKey = std::move(key);
        try {
            BackendAuthAdapter::make(
                configuration, items, [items] { return items->removeAll(); }, HttpExchange());
        } catch (const AccountError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    const QUrl base(QStringLiteral("https://project.example.test"));
    EXPECT_EQ(make(base, kPublishableKey), std::nullopt);
    // The 15-character prefix and 498 letters make 513 characters, each of them allowed, so it is
    // the length that gets this key refused.
    EXPECT_EQ(
        make(base, QStringLiteral("sb_publishable_") + QString(498, QLatin1Char('a'))), Kind::invalidConfiguration);
    // Short enough, but the dot is not an accepted character.
    EXPECT_EQ(make(base, QStringLiteral("sb_publishable_a.b")), Kind::invalidConfiguration);
    EXPECT_EQ(make(std::nullopt, kPublishableKey), Kind::invalidConfiguration);
}

} // namespace
