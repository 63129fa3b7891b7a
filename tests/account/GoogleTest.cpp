/*
 * Drives the Google sign-in from client identifier to ID token. The first tests are pure: they
 * check the identifier's form, the authorization URL, the parsing of the redirect, the token
 * request and the random tokens, with fixed state, verifier and nonce so that results can be
 * compared exactly. The exchange tests then send the token request to a loopback server whose
 * address replaces the token endpoint, and check both the outcome and what the server received. A
 * row's optional failure kind is empty where the step should succeed.
 */
#include "AccountOutcome.h"

#include "account/GoogleSignInRequest.h"
#include "account/GoogleTokenTransport.h"
#include "account/QueryItems.h"
#include "account/RandomToken.h"
#include "account/TokenShape.h"
#include "support/net/LoopbackReplies.h"
#include "support/net/LoopbackTest.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;
using Kind = AccountError::Kind;
using Mode = LoopbackReply::Mode;

namespace {

const QString kDomain = QStringLiteral("apps.googleusercontent.com");
const QString kClientID = QStringLiteral("123456789-abc123def.apps.googleusercontent.com");

struct ClientCase {
    // Doubles as the suffix of the generated test's name, so it has to be unique within its table
    // and made of letters, digits and underscores.
    const char* name;
    std::optional<QString> id;
    // The identifier as the client should hold it, or nullopt where `make` should refuse.
    std::optional<QString> kept;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the bytes of the struct.
void PrintTo(const ClientCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoogleClientCheck : public ::testing::TestWithParam<ClientCase> { };

TEST_P(GoogleClientCheck, KeepsOnlyAnIdentifierOfGooglesForm)
{
    const std::optional<GoogleClient> client = GoogleClient::make(GetParam().id, kDomain);
    // A refused client is mapped to nullopt, so one comparison catches a wrong refusal, a wrong
    // acceptance and a wrongly trimmed identifier.
    EXPECT_EQ(client ? std::optional<QString>(client->clientID()) : std::nullopt, GetParam().kept);
}

// Trailing spaces and tabs are trimmed, but a trailing line break is refused. The length limit is
// met from both sides: "1-" is 2 bytes and the domain with its leading dot 27, so 171 letters make
// 200 bytes, which pass, and 172 make 201, which do not.
INSTANTIATE_TEST_SUITE_P(Table, GoogleClientCheck,
    ::testing::Values(ClientCase { "good", kClientID, kClientID },
        ClientCase { "trailing_space_dropped", kClientID + QStringLiteral(" \t"), kClientID },
        ClientCase { "trailing_line_break", kClientID + QStringLiteral("\n"), std::nullopt },
        ClientCase { "upper_case_key", QStringLiteral("123-aBc.apps.googleusercontent.com"), std::nullopt },
        ClientCase { "second_dash", QStringLiteral("123-ab-c.apps.googleusercontent.com"), std::nullopt },
        ClientCase { "no_dash", QStringLiteral("123abc.apps.googleusercontent.com"), std::nullopt },
        ClientCase { "starts_with_dash", QStringLiteral("-abc.apps.googleusercontent.com"), std::nullopt },
        ClientCase { "letters_in_project", QStringLiteral("12a-abc.apps.googleusercontent.com"), std::nullopt },
        ClientCase { "other_domain", QStringLiteral("123-abc.example.test"), std::nullopt },
        ClientCase { "of_201_bytes",
            QStringLiteral("1-") + QString(172, QLatin1Char('a')) + QStringLiteral(".apps.googleusercontent.com"),
            std::nullopt },
        ClientCase { "of_200_bytes",
            QStringLiteral("1-") + QString(171, QLatin1Char('a')) + QStringLiteral(".apps.googleusercontent.com"),
            QStringLiteral("1-") + QString(171, QLatin1Char('a')) + QStringLiteral(".apps.googleusercontent.com") },
        ClientCase { "missing", std::nullopt, std::nullopt }),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

// Uses the same identifier as the table's `good` row, so if `make` stops accepting it, that row
// points to the cause.
GoogleClient client()
{
    return *GoogleClient::make(kClientID, kDomain);
}

// Fixed values rather than random ones, because the callback rows must quote the state and the URL
// test must recompute the hash of the nonce.
const QString kState = QStringLiteral("state-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
const QString kVerifier = QString(64, QLatin1Char('v'));
const QString kNonce = QStringLiteral("nonce-BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");

// The endpoints are a parameter so that the exchange tests can point the token URL at the loopback
// server while the pure tests keep the standard ones.
GoogleSignInRequest request(GoogleEndpoints endpoints = GoogleEndpoints::standard())
{
    return GoogleSignInRequest::make(client(), kState, kVerifier, kNonce, std::move(endpoints));
}

TEST(GoogleSignInRequest, TheRedirectIsTheReversedClientIdentifier)
{
    // The labels between the dots are reversed, not the characters: 123456789-abc123def moves from
    // first to last. A single slash follows the scheme, so the redirect has no host, and the
    // callback table refuses one that has.
    EXPECT_EQ(client().redirectScheme(), QStringLiteral("com.googleusercontent.apps.123456789-abc123def"));
    EXPECT_EQ(client().redirectURI(), QStringLiteral("com.googleusercontent.apps.123456789-abc123def:/oauth2redirect"));
}

TEST(GoogleSignInRequest, TheUrlHasTheNineItemsInOrder)
{
    const QUrl url = request().url();
    EXPECT_EQ(
        url.scheme() + "://" + url.host() + url.path(), QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    const std::vector<QueryItem> items = queryItems(url);
    QStringList names;
    for (const QueryItem& item : items)
        names << item.name;
    // Compares the whole list, so an added, missing, repeated or reordered item fails here.
    EXPECT_EQ(names,
        QStringList({ "client_id", "redirect_uri", "response_type", "scope", "code_challenge", "code_challenge_method",
            "state", "nonce", "prompt" }));
    EXPECT_EQ(queryItemValue(QStringLiteral("client_id"), items), kClientID);
    EXPECT_EQ(queryItemValue(QStringLiteral("response_type"), items), QStringLiteral("code"));
    EXPECT_EQ(queryItemValue(QStringLiteral("code_challenge_method"), items), QStringLiteral("S256"));
    EXPECT_EQ(queryItemValue(QStringLiteral("state"), items), kState);
    EXPECT_EQ(queryItemValue(QStringLiteral("prompt"), items), QStringLiteral("select_account"));
    // The URL carries a hash of the nonce, not the raw value: SHA-256 gives 32 bytes, written as
    // 64 lower-case hex digits.
    const QString nonce = *queryItemValue(QStringLiteral("nonce"), items);
    EXPECT_EQ(nonce.size(), 64);
    EXPECT_EQ(nonce, nonce.toLower());
    EXPECT_EQ(
        nonce, QString::fromLatin1(QCryptographicHash::hash(kNonce.toUtf8(), QCryptographicHash::Sha256).toHex()));
    // The S256 challenge is a 32-byte hash in URL-safe base64. Its 256 bits need 43 characters of
    // 6 bits each, and PKCE leaves off the "=" padding.
    const QString challenge = *queryItemValue(QStringLiteral("code_challenge"), items);
    EXPECT_EQ(challenge.size(), 43);
    EXPECT_FALSE(challenge.contains(QLatin1Char('=')));
    // Checks the encoded text, since the parsed items would hide how it was written: a space in
    // the scope must be %20, while the colon and slash of the redirect stay bare. The closing "&"
    // proves that the redirect value ends there.
    const QString written = url.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(written.contains(QStringLiteral("scope=openid%20email%20profile")));
    EXPECT_TRUE(written.contains(
        QStringLiteral("redirect_uri=com.googleusercontent.apps.123456789-abc123def:/oauth2redirect&")));
}

struct CallbackCase {
    const char* name;
    QString callback;
    // The kind of error expected, or nullopt where the callback should give up its code.
    std::optional<Kind> failure;
};

void PrintTo(const CallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoogleCallback : public ::testing::TestWithParam<CallbackCase> { };

TEST_P(GoogleCallback, GivesTheCodeOnlyForTheRequestsOwnRedirect)
{
    const GoogleSignInRequest signIn = request();
    // Both ways out are checked. A callback that wrongly yields a code meets a non-empty `failure`
    // and fails the second expectation; one that wrongly throws has its kind compared with nullopt
    // in the handler.
    try {
        EXPECT_EQ(signIn.authorizationCode(GetParam().callback), QStringLiteral("4/code-xyz"));
        EXPECT_EQ(GetParam().failure, std::nullopt);
    } catch (const AccountError& error) {
        EXPECT_EQ(std::optional<Kind>(error.kind()), GetParam().failure);
    }
}

// Ends in "?" so that rows can append their query directly; the `no_query` row chops that
// character off again.
const QString kRedirect = QStringLiteral("com.googleusercontent.apps.123456789-abc123def:/oauth2redirect?");
// Has to stay below `kState`: namespace-scope variables with dynamic initialization are set up in
// order of definition within a file.
const QString kGoodState = QStringLiteral("state=") + kState;

// The rows also fix which check wins. With the right state, access_denied means the user
// cancelled, but with a wrong state the same error is an invalid callback, so the state is judged
// first. A state given twice is refused even when both copies are right. The scheme is matched
// without regard to case. Codes are judged after percent-decoding, so a%20b fails for its space
// and a%C3%A9 for its non-ASCII letter.
INSTANTIATE_TEST_SUITE_P(Table, GoogleCallback,
    ::testing::Values(CallbackCase { "good", kRedirect + kGoodState + "&code=4/code-xyz", std::nullopt },
        CallbackCase { "scheme_in_other_case",
            QStringLiteral("com.GoogleUserContent.apps.123456789-abc123def:/oauth2redirect?") + kGoodState
                + "&code=4/code-xyz",
            std::nullopt },
        CallbackCase { "with_a_host",
            QStringLiteral("com.googleusercontent.apps.123456789-abc123def://host/oauth2redirect?") + kGoodState
                + "&code=4/code-xyz",
            Kind::invalidCallback },
        CallbackCase { "other_path",
            QStringLiteral("com.googleusercontent.apps.123456789-abc123def:/other?") + kGoodState + "&code=4/code-xyz",
            Kind::invalidCallback },
        CallbackCase { "fragment", kRedirect + kGoodState + "&code=4/code-xyz#x", Kind::invalidCallback },
        CallbackCase { "no_query", kRedirect.chopped(1), Kind::invalidCallback },
        CallbackCase {
            "state_twice", kRedirect + kGoodState + "&" + kGoodState + "&code=4/code-xyz", Kind::invalidCallback },
        CallbackCase { "wrong_state", kRedirect + "state=other&code=4/code-xyz", Kind::invalidCallback },
        CallbackCase { "access_denied", kRedirect + kGoodState + "&error=access_denied", Kind::cancelled },
        CallbackCase {
            "access_denied_wrong_state", kRedirect + "state=other&error=access_denied", Kind::invalidCallback },
        CallbackCase { "other_error", kRedirect + kGoodState + "&error=server_error", Kind::unavailable },
        CallbackCase { "code_of_2049", kRedirect + kGoodState + "&code=" + QString(2049, QLatin1Char('c')),
            Kind::invalidCallback },
        CallbackCase { "empty_code", kRedirect + kGoodState + "&code=", Kind::invalidCallback },
        CallbackCase { "code_with_space", kRedirect + kGoodState + "&code=a%20b", Kind::invalidCallback },
        CallbackCase { "non_ascii_code", kRedirect + kGoodState + "&code=a%C3%A9", Kind::invalidCallback },
        CallbackCase { "other_scheme", QStringLiteral("cantomelle:/oauth2redirect?") + kGoodState + "&code=4/code-xyz",
            Kind::invalidCallback }),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

TEST(GoogleSignInRequest, TheTokenRequestBodyIsExact)
{
    // The code contains a slash, a space and a plus to exercise the escaping. The plus must become
    // %2B, because a form decoder reads a bare plus as a space. Unlike in the authorization URL,
    // the redirect's colon and slash are escaped here as well.
    const HttpRequest token = request().tokenRequest(QStringLiteral("4/code xyz+"));
    EXPECT_EQ(token.method, "POST");
    EXPECT_EQ(token.url, QUrl(QStringLiteral("https://oauth2.googleapis.com/token")));
    EXPECT_EQ(token.body,
        "grant_type=authorization_code&code=4%2Fcode%20xyz%2B&client_id=123456789-abc123def.apps.googleusercontent.com"
        "&redirect_uri=com.googleusercontent.apps.123456789-abc123def%3A%2Foauth2redirect&code_verifier="
            + kVerifier.toLatin1());
    const std::vector<std::pair<QByteArray, QByteArray>> headers {
        { "Content-Type", "application/x-www-form-urlencoded" }, { "Accept", "application/json" }
    };
    // Vectors compare in order, so the sequence of the headers counts as well as their content.
    EXPECT_EQ(token.headers, headers);
}

struct TokenUrlCase {
    const char* name;
    QString url;
    bool accepted;
};

void PrintTo(const TokenUrlCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoogleTokenUrl : public ::testing::TestWithParam<TokenUrlCase> { };

TEST_P(GoogleTokenUrl, IsTheTokenEndpointExactly)
{
    EXPECT_EQ(isGoogleTokenURL(QUrl(GetParam().url), GoogleEndpoints::standard().token), GetParam().accepted);
}

// An explicit port is refused even when it is 443, the default for https, and so is a lone
// trailing slash: an equivalent or similar URL is not enough.
INSTANTIATE_TEST_SUITE_P(Table, GoogleTokenUrl,
    ::testing::Values(TokenUrlCase { "token", QStringLiteral("https://oauth2.googleapis.com/token"), true },
        TokenUrlCase { "http", QStringLiteral("http://oauth2.googleapis.com/token"), false },
        TokenUrlCase { "other_host", QStringLiteral("https://accounts.google.com/token"), false },
        TokenUrlCase { "port", QStringLiteral("https://oauth2.googleapis.com:443/token"), false },
        TokenUrlCase { "user", QStringLiteral("https://me@oauth2.googleapis.com/token"), false },
        TokenUrlCase { "query", QStringLiteral("https://oauth2.googleapis.com/token?x=1"), false },
        TokenUrlCase { "fragment", QStringLiteral("https://oauth2.googleapis.com/token#x"), false },
        TokenUrlCase { "other_path", QStringLiteral("https://oauth2.googleapis.com/token/"), false }),
    [](const ::testing::TestParamInfo<TokenUrlCase>& info) { return std::string(info.param.name); });

TEST(RandomURLSafeToken, HasTheLengthsTheSignInUses)
{
    const QString state = *randomURLSafeToken(GoogleSignInRequest::stateBytes);
    const QString verifier = *randomURLSafeToken(GoogleSignInRequest::verifierBytes);
    // Both lengths fall within the 43 to 128 characters that PKCE allows for a verifier.
    EXPECT_EQ(state.size(), 43);
    EXPECT_EQ(verifier.size(), 64);
    EXPECT_EQ(randomURLSafeToken(GoogleSignInRequest::nonceBytes)->size(), 43);
    EXPECT_TRUE(isTokenText(state) && isTokenText(verifier));
    // A second draw must differ from the first, which a constant or a reseeded generator would
    // fail.
    EXPECT_NE(state, *randomURLSafeToken(GoogleSignInRequest::stateBytes));
    // Asking for no bytes gives nullopt rather than an empty token.
    EXPECT_EQ(randomURLSafeToken(0), std::nullopt);
}

struct ExchangeCase {
    const char* name;
    LoopbackReply reply;
    std::optional<Kind> failure;
};

void PrintTo(const ExchangeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Three pieces separated by dots, the shape the exchange accepts; a table row with two pieces is
// refused.
const std::string kIDToken = "eyJh.eyJz.c2ln";

// Pads with spaces after the closing brace, which JSON permits, so the body still parses at any
// size and a refusal one byte over the limit comes from its length alone. A `padTo` no larger than
// the body, such as the default 0, adds nothing.
std::string tokenBody(std::size_t padTo = 0)
{
    std::string body = R"({"id_token":")" + kIDToken + R"(","token_type":"Bearer"})";
    if (padTo > body.size())
        body.append(padTo - body.size(), ' ');
    return body;
}

class GoogleExchange : public LoopbackTest, public ::testing::WithParamInterface<ExchangeCase> {
protected:
    // Changes the token endpoint alone. The request and the transport must both be built from this
    // value, since the transport refuses a URL that differs from its own token endpoint with
    // invalidConfiguration.
    GoogleEndpoints endpoints() const
    {
        GoogleEndpoints loopback = GoogleEndpoints::standard();
        loopback.token = backend.url(QStringLiteral("/token"));
        return loopback;
    }

    // This is a plain function, not a coroutine, so its locals are gone once it returns the task.
    // The lambda therefore captures `http` and `at` by value, and the caller keeps `signIn` alive
    // until the task has ended.
    QCoro::Task<QString> exchange(const GoogleSignInRequest& signIn)
    {
        const HttpExchange http(HttpTrust { { backend.certificate() } });
        const GoogleEndpoints at = endpoints();
        return signIn.exchangeCode(QStringLiteral("4/code"),
            [http, at](HttpRequest r) { return sendGoogleTokenRequest(http, at, std::move(r)); });
    }
};

TEST_P(GoogleExchange, EndsAsTheTableSays)
{
    // The route has to be in place before the exchange starts. `other` is a second server that a
    // redirect could lead to.
    backend.route("POST", "/token", aimedAt(GetParam().reply, other));
    const GoogleSignInRequest signIn = request(endpoints());
    std::optional<QString> token;
    std::optional<Kind> failure;
    try {
        token = test::waitFor(exchange(signIn));
    } catch (const AccountError& error) {
        failure = error.kind();
    }
    // Compared for successes too: nullopt on both sides means that a token was expected and
    // nothing was thrown.
    EXPECT_EQ(failure, GetParam().failure);
    if (!failure) {
        EXPECT_EQ(token, QString::fromStdString(kIDToken));
    }
    // No request may reach the redirect's target, as following it could carry the code and
    // verifier to another server.
    EXPECT_EQ(other.hits("/landed"), 0);
    // Fatal, unlike the checks above, because the next line indexes the first request. It also
    // shows that a failed exchange is not retried.
    ASSERT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(backend.requests()[0].body, signIn.tokenRequest(QStringLiteral("4/code")).body.toStdString());
}

constexpr std::size_t kLimit = 65'536;

// Announces `declared` bytes but has only the short token body to send, and the connection closes
// midway.
LoopbackReply declaring(std::size_t declared)
{
    LoopbackReply r = loopbackReply(200, tokenBody(), Mode::closedMidBody);
    r.declaredLength = declared;
    return r;
}

// The 500 row carries a perfectly good token, so a body cannot make up for a bad status. A 401
// counts as an invalid callback, while malformed or oversized replies and the redirect count as
// unavailable.
INSTANTIATE_TEST_SUITE_P(Table, GoogleExchange,
    ::testing::Values(ExchangeCase { "token", loopbackReply(200, tokenBody()), std::nullopt },
        ExchangeCase { "exactly_the_limit", loopbackReply(200, tokenBody(kLimit)), std::nullopt },
        ExchangeCase { "one_over_the_limit", loopbackReply(200, tokenBody(kLimit + 1)), Kind::unavailable },
        ExchangeCase { "declared_over_the_limit", declaring(kLimit + 1), Kind::unavailable },
        ExchangeCase { "refused", loopbackReply(401, R"({"error":"invalid_grant"})"), Kind::invalidCallback },
        ExchangeCase { "server_error", loopbackReply(500, tokenBody()), Kind::unavailable },
        ExchangeCase { "redirect", redirectElsewhere(), Kind::unavailable },
        ExchangeCase { "token_a_number", loopbackReply(200, R"({"id_token":12})"), Kind::unavailable },
        ExchangeCase { "token_of_two_pieces", loopbackReply(200, R"({"id_token":"a.b"})"), Kind::unavailable },
        ExchangeCase { "not_an_object", loopbackReply(200, R"(["a.b.c"])"), Kind::unavailable }),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

class GoogleTransport : public LoopbackTest { };

// Each request breaks one condition: the first has the right method but another path, the second
// the right URL but the method HttpRequest starts with. The empty request log shows that both are
// refused before anything is sent.
TEST_F(GoogleTransport, SendsNothingToAnotherUrlOrWithAnotherMethod)
{
    GoogleEndpoints at = GoogleEndpoints::standard();
    at.token = backend.url(QStringLiteral("/token"));
    const HttpExchange http(HttpTrust { { backend.certificate() } });
    HttpRequest elsewhere;
    elsewhere.method = "POST";
    elsewhere.url = backend.url(QStringLiteral("/other"));
    EXPECT_EQ(failureOf(sendGoogleTokenRequest(http, at, elsewhere)), Kind::invalidConfiguration);
    HttpRequest got;
    got.url = at.token;
    EXPECT_EQ(failureOf(sendGoogleTokenRequest(http, at, got)), Kind::invalidConfiguration);
    EXPECT_EQ(backend.requests().size(), 0u);
}

} // namespace
