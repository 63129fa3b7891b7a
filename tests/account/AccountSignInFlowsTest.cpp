/*
 * Runs the account model's sign-in flows with a fake authenticator and editor behind it, while the
 * Google token request travels over HTTP to a loopback server. A Google test sets the server's
 * reply, prepares a request, hands the model a callback built from that request's redirect URI and
 * state, and then reads the model's state and the fake's calls. The fake authenticator is reached
 * only once the token exchange has succeeded. The hosted and email flows don't use the token
 * endpoint and go to the fake directly.
 */
#include "FakeAuthenticating.h"
#include "FakeEditor.h"

#include "account/AccountModel.h"
#include "account/GoogleTokenTransport.h"
#include "net/HttpFailure.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;

namespace {

const std::string kIDToken = "eyJh.eyJz.c2ln";

// The model's sign-in flows with Google's token endpoint on the loopback backend.
class SignInFlowsTest : public LoopbackTest {
protected:
    // Runs while `model` is being initialised and reads `auth`, `editor` and `endpoints`, so these
    // must be constructed by then.
    AccountModel::Parts parts()
    {
        SignInOptions options;
        options.google = true;
        options.googleClient = GoogleClient::make(
            QStringLiteral("123456789-abc123def.apps.googleusercontent.com"), endpoints.clientDomain);
        return { std::make_shared<AccountSession>(auth, editor), options, DictionaryChoiceMemory::inert(), endpoints };
    }

    // Puts the loopback server's own certificate in the trust list for the exchange. The lambda
    // holds copies of the exchange and the endpoints, so it stays usable after this call returns.
    GoogleSignInRequest::Fetch fetch() const
    {
        const HttpExchange http(HttpTrust { { backend.certificate() } });
        return [http, at = endpoints](HttpRequest r) { return sendGoogleTokenRequest(http, at, std::move(r)); };
    }

    // The query follows the state value with nothing between them, so it must begin with `&` to
    // leave the state intact. `x&code=4/code` instead lengthens the state by an `x`, which is how
    // the wrong_state case is made.
    QString callbackFor(const GoogleSignInRequest& request, const QString& query) const
    {
        return request.client().redirectURI() + QStringLiteral("?state=") + request.state() + query;
    }

    void signInWith(const QString& query, GoogleSignInRequest::Fetch using_)
    {
        // The callback has to carry the state of the request the model is holding, so each sign-in
        // prepares a new one and builds its callback from it.
        const std::optional<GoogleSignInRequest> request = model.prepareGoogleSignIn();
        ASSERT_TRUE(request);
        test::waitFor(model.signInWithGoogle(WebSignInOutcome::callbackAt(callbackFor(*request, query)), using_));
    }

    // Keeps the standard endpoints except for the token URL, which points at the loopback server.
    GoogleEndpoints endpoints = [this] {
        GoogleEndpoints loopback = GoogleEndpoints::standard();
        loopback.token = backend.url(QStringLiteral("/token"));
        return loopback;
    }();
    std::shared_ptr<FakeAuthenticating> auth = std::make_shared<FakeAuthenticating>();
    std::shared_ptr<FakeEditor> editor = std::make_shared<FakeEditor>();
    // Must stay the last member, since parts() reads the three above it.
    AccountModel model { parts() };
};

TEST_F(SignInFlowsTest, GoogleSignsInWithTheTokenItGave)
{
    // The pieces join to `{"id_token":"eyJh.eyJz.c2ln"}`, and the same constant is looked for in
    // the log below.
    backend.route("POST", "/token", loopbackReply(200, R"({"id_token":")" + kIDToken + R"("})"));
    auth->session = CloudEditingSession { QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("aaaa.bbbb.cccc"),
        clock.date() + 3600, QStringLiteral("person@example.test") };
    signInWith(QStringLiteral("&code=4/code"), fetch());
    EXPECT_EQ(auth->calls, QStringList({ "signInWithGoogleIDToken" }));
    EXPECT_EQ(model.state().kind(), AccountState::Kind::signedIn);
    EXPECT_FALSE(log.messages().join(QLatin1Char('\n')).contains(QString::fromStdString(kIDToken)))
        << "no token in a log line";
}

struct GoogleCase {
    const char* name;
    QString query;
    LoopbackReply reply;
    // None: the state stays as it was.
    std::optional<Kind> state;
};

void PrintTo(const GoogleCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoogleFailure : public SignInFlowsTest, public ::testing::WithParamInterface<GoogleCase> { };

TEST_P(GoogleFailure, EndsAsTheTableSays)
{
    backend.route("POST", "/token", GetParam().reply);
    signInWith(GetParam().query, fetch());
    EXPECT_TRUE(auth->calls.isEmpty()) << "nothing reaches the backend";
    EXPECT_EQ(model.state(), GetParam().state ? AccountState::failed(*GetParam().state) : AccountState::signedOut());
}

// A 401 from the token endpoint blames the callback, a 500 gives unavailable. `access_denied` is
// OAuth's answer when consent is refused, so it counts as no failure and the model stays signed
// out.
INSTANTIATE_TEST_SUITE_P(Table, GoogleFailure,
    ::testing::Values(
        GoogleCase { "wrong_state", QStringLiteral("x&code=4/code"), loopbackReply(200, "{}"), Kind::invalidCallback },
        GoogleCase { "access_denied", QStringLiteral("&error=access_denied"), loopbackReply(200, "{}"), std::nullopt },
        GoogleCase { "refused_401", QStringLiteral("&code=4/code"), loopbackReply(401, "{}"), Kind::invalidCallback },
        GoogleCase { "server_500", QStringLiteral("&code=4/code"), loopbackReply(500, "{}"), Kind::unavailable }),
    [](const ::testing::TestParamInfo<GoogleCase>& info) { return std::string(info.param.name); });

TEST_F(SignInFlowsTest, GoogleOfflineIsOffline)
{
    signInWith(QStringLiteral("&code=4/code"), [](HttpRequest) -> QCoro::Task<HttpReply> {
        throw HttpFailure { HttpFailure::Kind::offline };
        // Not reached, but co_return makes the lambda a coroutine: the exception is stored in the
        // task and appears when that is awaited, not at the call.
        co_return HttpReply {};
    });
    EXPECT_EQ(model.state(), AccountState::failed(Kind::offline));
}

TEST_F(SignInFlowsTest, ACancelledSheetKeepsNothingAndChangesNothing)
{
    ASSERT_TRUE(model.prepareGoogleSignIn());
    test::waitFor(model.signInWithGoogle(WebSignInOutcome::cancelled(), fetch()));
    EXPECT_EQ(model.state(), AccountState::signedOut());
    // The cancelled sheet has already consumed the prepared request, so even a malformed callback
    // has nothing to be checked against and the state stays signed out.
    test::waitFor(model.signInWithGoogle(WebSignInOutcome::callbackAt(QStringLiteral("x")), fetch()));
    EXPECT_EQ(model.state(), AccountState::signedOut()) << "the request was used up";
}

TEST_F(SignInFlowsTest, TheHostedFlowSignsInThroughItsCallback)
{
    test::waitFor(model.restoreSession());
    const std::optional<QUrl> url = test::waitFor(model.beginHostedGoogleSignIn());
    ASSERT_TRUE(url);
    // Set after the restore, so that the restore finds no session and the sign-in must come from
    // the callback.
    auth->session = CloudEditingSession { QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("aaaa.bbbb.cccc"),
        clock.date() + 3600, std::nullopt };
    // There is no task to await here, so the test pumps events until the state changes.
    model.finishWebSignIn(WebSignInOutcome::callbackAt(QStringLiteral("cantomelle://auth/callback?code=abc")));
    EXPECT_TRUE(processEventsUntil([&] { return model.state().kind() == AccountState::Kind::signedIn; }));
    // A URL that isn't the sign-in callback fails at once, without pumping events, and replaces
    // the signed-in state.
    model.finishWebSignIn(WebSignInOutcome::callbackAt(QStringLiteral("cantomelle://import?item=1")));
    EXPECT_EQ(model.state(), AccountState::failed(Kind::unavailable));
}

TEST_F(SignInFlowsTest, TheEmailLinkAwaitsTheMailAndIgnoresASecondRequestMeanwhile)
{
    auth->held.holding = true;
    QCoro::Task<void> sending = model.sendSignInLink(QStringLiteral(" person@example.test "));
    // Waits until the first request is inside the held authenticator, so the second one surely
    // arrives while it is pending. The second returns without error and leaves no trace in the
    // call log.
    EXPECT_TRUE(processEventsUntil([&] { return !auth->calls.isEmpty(); }));
    test::waitFor(model.sendSignInLink(QStringLiteral("other@example.test")));
    auth->held.release();
    test::waitFor(sending);
    EXPECT_EQ(auth->calls, QStringList({ "sendSignInLink person@example.test" }));
    EXPECT_EQ(model.state(), AccountState::awaitingEmail());
    EXPECT_EQ(model.status().title, QStringLiteral("Check your email"));
}

} // namespace
