/*
 * Drives the sign-in code with replies and addresses it must refuse. The first table shapes the
 * answers of the token and user endpoints and checks how a Google sign-in ends. The second hands
 * fetchAuth a request for a wrong address and checks that no server sees it. The last two call the
 * URL checks directly, without a server, with addresses that mostly differ from an accepted one in
 * a single part.
 */
#include "AdapterFixture.h"

#include "account/AuthFetch.h"
#include "account/AuthUrlChecks.h"
#include "runtime/ReferenceDate.h"
#include "support/net/TokenMint.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Mode = LoopbackReply::Mode;

namespace {

const std::string kGoogleEmail = "google.person@example.test";

// What the token endpoint and the user read answer, built once the backend's issuer is known.
struct Hostile {
    // Each member bends one part of an otherwise valid exchange, and the defaults leave it valid,
    // so a row names just what it changes. The "well_formed" row uses the defaults and proves that
    // the other rows fail for their stated reason.
    bool foreignIssuer = false;
    bool expired = false;
    bool anonymous = false;
    // Makes the user read name a random account while the token still names the expected one, so
    // the two replies disagree.
    bool wrongAccount = false;
    // The reply's body grown to this many bytes with spaces; 0 keeps it as it is.
    std::size_t padTo = 0;
    // Rows set members by name, and C++ requires those names in declaration order, so moving a
    // member here can break the table's rows.
    Mode mode = Mode::whole;
    // Length to announce in place of the real one. It lets a short body claim to be over the limit
    // without sending that many bytes.
    std::size_t declaredLength = 0;
    int status = 200;
    bool redirect = false;
    // Sent in place of the generated token reply when not empty. As empty means "generate one", a
    // row cannot use it to ask for an empty body.
    std::string rawBody;
};

struct ReplyCase {
    const char* name;
    Hostile hostile;
    // The expected failure, or no value when the sign-in must succeed.
    std::optional<Kind> outcome;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class TokenReply : public AdapterTest, public ::testing::WithParamInterface<ReplyCase> {
protected:
    // Builds a complete token reply and bends only what the row asks for. The account id is the
    // one LoopbackAuth derives from the e-mail address, so it agrees with userReply unless
    // wrongAccount is set.
    std::string tokenReply(const Hostile& h) const
    {
        const QUuid account = LoopbackAuth::accountOf(kGoogleEmail);
        // The test clock counts from another epoch than the token's claims, which are in Unix
        // time, so the difference is added.
        const double now = clock.date() + ReferenceDate::secondsFrom1970;
        MintedClaims claims;
        claims.sub = account;
        claims.sessionID = QUuid::createUuid();
        claims.iss = h.foreignIssuer ? QStringLiteral("https://elsewhere.example.test/auth/v1")
                                     : backend.url(QStringLiteral("/auth/v1")).toString();
        // Only the claim inside the token moves into the past. The reply's own expires_at stays an
        // hour ahead, so the "expired" row passes only if the claim itself is checked.
        claims.exp = h.expired ? now - 1 : now + 3600;
        const Json body { { "access_token", mintAccessToken(claims).toStdString() }, { "token_type", "bearer" },
            { "expires_in", 3600 }, { "expires_at", now + 3600 }, { "refresh_token", "hostile-refresh" },
            { "user", Json { { "id", uuidString(account).toLower().toStdString() }, { "email", kGoogleEmail } } } };
        std::string text = body.dump();
        // Trailing spaces are legal after a JSON value, so the padded reply still parses and its
        // size is the one thing that can get it refused. A padTo below the natural size changes
        // nothing.
        if (h.padTo > text.size())
            text.append(h.padTo - text.size(), ' ');
        return text;
    }

    std::string userReply(const Hostile& h) const
    {
        const QUuid account = h.wrongAccount ? QUuid::createUuid() : LoopbackAuth::accountOf(kGoogleEmail);
        return Json {
            { "id", uuidString(account).toLower().toStdString() }, { "email", kGoogleEmail },
            { "is_anonymous", h.anonymous }
        }.dump();
    }
};

// Both routes are set before the sign-in starts, because the adapter asks the token endpoint first
// and then reads the user.
TEST_P(TokenReply, EndsAsTheTableSays)
{
    const Hostile& h = GetParam().hostile;
    LoopbackReply reply = h.redirect ? aimedAt(redirectElsewhere(), other)
                                     : loopbackReply(h.status, h.rawBody.empty() ? tokenReply(h) : h.rawBody, h.mode);
    reply.declaredLength = h.declaredLength;
    backend.route("POST", "/auth/v1/token", reply);
    backend.route("GET", "/auth/v1/user", loopbackReply(200, userReply(h)));
    EXPECT_EQ(failureOf(adapter->signInWithGoogleIDToken(QStringLiteral("a.b.c"), QStringLiteral("nonce"), {})),
        GetParam().outcome);
    // The redirect points at the second server, so a hit there would mean that the client went
    // after it.
    EXPECT_EQ(other.hits("/landed"), 0) << "a redirect was followed";
    // These rows fail on the token reply itself, so the user endpoint must not be asked. Rows
    // ending in invalidSession are left out, as some of them can be judged only after that read.
    if (GetParam().outcome == Kind::unavailable) {
        EXPECT_EQ(backend.hits("/auth/v1/user"), 0);
    }
}

// Converted once to the unsigned type of padTo and declaredLength, so the rows can write kLimit +
// 1 without a narrowing error.
constexpr std::size_t kLimit = std::size_t(authReplyLimit);

// The limit is inclusive: a body of kLimit bytes signs in and one more byte is refused. The
// chunked row repeats the oversize body without a length header, so the limit has to hold for the
// bytes received too. Unusable replies end as unavailable, while readable ones with wrong contents
// end as invalidSession.
INSTANTIATE_TEST_SUITE_P(Table, TokenReply,
    ::testing::Values(ReplyCase { "well_formed", {}, std::nullopt },
        ReplyCase { "exactly_the_limit", { .padTo = kLimit }, std::nullopt },
        ReplyCase { "one_over_the_limit", { .padTo = kLimit + 1 }, Kind::unavailable },
        ReplyCase { "one_over_without_a_length", { .padTo = kLimit + 1, .mode = Mode::chunked }, Kind::unavailable },
        ReplyCase { "declared_over_the_limit", { .mode = Mode::closedMidBody, .declaredLength = kLimit + 1 },
            Kind::unavailable },
        ReplyCase { "redirect_not_followed", { .redirect = true }, Kind::unavailable },
        ReplyCase { "server_error", { .status = 500 }, Kind::unavailable },
        ReplyCase { "refused", { .status = 400 }, Kind::unavailable },
        ReplyCase { "not_json", { .rawBody = "<html>" }, Kind::unavailable },
        ReplyCase { "foreign_issuer", { .foreignIssuer = true }, Kind::invalidSession },
        ReplyCase { "expired", { .expired = true }, Kind::invalidSession },
        ReplyCase { "anonymous", { .anonymous = true }, Kind::invalidSession },
        ReplyCase { "wrong_account", { .wrongAccount = true }, Kind::invalidSession }),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

struct ForeignCase {
    const char* name;
    // Where the request goes, as a path on `backend` or on `other`.
    QString path;
    // Sends the path to the second server, while the base address given to fetchAuth stays that of
    // the first.
    bool onOther = false;
};

void PrintTo(const ForeignCase& c, std::ostream* out)
{
    *out << c.name;
}

class ForeignRequest : public LoopbackTest, public ::testing::WithParamInterface<ForeignCase> { };

// Checks the outcome and also that neither server logged a request, since a refusal after sending
// would already have given the request away.
TEST_P(ForeignRequest, IsRefusedBeforeAnythingIsSent)
{
    const ForeignCase& c = GetParam();
    HttpRequest request;
    request.url = (c.onOther ? other : backend).url(c.path);
    const std::optional<Kind> outcome
        = failureOf(fetchAuth(HttpExchange(HttpTrust { { backend.certificate() } }), backend.url(QString()), request));
    EXPECT_EQ(outcome, Kind::invalidConfiguration);
    EXPECT_EQ(backend.requests().size(), 0u);
    EXPECT_EQ(other.requests().size(), 0u);
}

// "trailing_slash" shows that paths are matched exactly and not by prefix. The last row uses an
// accepted path, so only the server it points at can cause the refusal.
INSTANTIATE_TEST_SUITE_P(Table, ForeignRequest,
    ::testing::Values(ForeignCase { "other_auth_path", QStringLiteral("/auth/v1/admin/users") },
        ForeignCase { "trailing_slash", QStringLiteral("/auth/v1/token/") },
        ForeignCase { "authorize", QStringLiteral("/auth/v1/authorize") },
        ForeignCase { "function", QStringLiteral("/functions/v1/cleanup-dictation") },
        ForeignCase { "other_port_and_scheme", QStringLiteral("/auth/v1/token"), true }),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

const QUrl kBase(QStringLiteral("https://project.example.test"));

// Shared by the two URL suites below; accepted is the answer expected from whichever check the
// suite calls.
struct UrlCase {
    const char* name;
    QString url;
    bool accepted;
};

void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << c.name;
}

class AuthEndpointCheck : public ::testing::TestWithParam<UrlCase> { };

TEST_P(AuthEndpointCheck, TakesOnlyTheFourPathsOfTheBackend)
{
    EXPECT_EQ(isAuthEndpoint(QUrl(GetParam().url), kBase), GetParam().accepted);
}

// The accepted rows for otp and logout carry a query, so a query does not matter to this check.
// The port, scheme, user info and fragment rows keep an accepted path and still must fail.
INSTANTIATE_TEST_SUITE_P(Table, AuthEndpointCheck,
    ::testing::Values(UrlCase { "otp", QStringLiteral("https://project.example.test/auth/v1/otp?x=1"), true },
        UrlCase { "token", QStringLiteral("https://project.example.test/auth/v1/token"), true },
        UrlCase { "user", QStringLiteral("https://project.example.test/auth/v1/user"), true },
        UrlCase { "logout", QStringLiteral("https://project.example.test/auth/v1/logout?scope=local"), true },
        UrlCase { "other_path", QStringLiteral("https://project.example.test/auth/v1/admin"), false },
        UrlCase { "other_host", QStringLiteral("https://other.example.test/auth/v1/token"), false },
        UrlCase { "port", QStringLiteral("https://project.example.test:8443/auth/v1/token"), false },
        UrlCase { "http", QStringLiteral("http://project.example.test/auth/v1/token"), false },
        UrlCase { "user_info", QStringLiteral("https://me@project.example.test/auth/v1/token"), false },
        UrlCase { "fragment", QStringLiteral("https://project.example.test/auth/v1/token#x"), false }),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

class AuthorizeUrlCheck : public ::testing::TestWithParam<UrlCase> { };

TEST_P(AuthorizeUrlCheck, TakesOnlyTheHostedGoogleSignIn)
{
    // The scheme is passed bare, without "://", and the redirect_to item must lead back to it.
    EXPECT_EQ(isGoogleAuthorizeURL(QUrl(GetParam().url), kBase, QStringLiteral("cantomelle")), GetParam().accepted);
}

const QString kAuthorize = QStringLiteral("https://project.example.test/auth/v1/authorize?");
// The redirect is percent-encoded, so rows that edit it must search for the encoded text, such as
// auth%2Fcallback.
const QString kGood = QStringLiteral(
    "provider=google&redirect_to=cantomelle%3A%2F%2Fauth%2Fcallback&code_challenge=abc&code_challenge_method=s256");

// Rows copy kGood before editing, because QString::replace changes the string it is called on.
// Replacing "=abc" with "=" leaves an item that is present but empty, which must be refused. So
// must a second provider item, even with the same value, and the method spelt S256.
INSTANTIATE_TEST_SUITE_P(Table, AuthorizeUrlCheck,
    ::testing::Values(UrlCase { "good", kAuthorize + kGood, true },
        UrlCase { "extra_item", kAuthorize + kGood + "&scopes=email", false },
        UrlCase { "method_in_capitals", kAuthorize + QString(kGood).replace("s256", "S256"), false },
        UrlCase { "second_provider", kAuthorize + kGood + "&provider=google", false },
        UrlCase { "other_provider", kAuthorize + QString(kGood).replace("google", "github"), false },
        UrlCase { "other_redirect", kAuthorize + QString(kGood).replace("auth%2Fcallback", "auth%2Fother"), false },
        UrlCase { "empty_challenge", kAuthorize + QString(kGood).replace("=abc", "="), false },
        UrlCase { "other_path", QStringLiteral("https://project.example.test/auth/v1/authorise?") + kGood, false },
        UrlCase { "other_host", QStringLiteral("https://other.example.test/auth/v1/authorize?") + kGood, false },
        UrlCase { "fragment", kAuthorize + kGood + "#x", false },
        UrlCase { "no_query", QStringLiteral("https://project.example.test/auth/v1/authorize"), false }),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

} // namespace
