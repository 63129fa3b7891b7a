/*
 * Checks the account input rules with tables: callback URL, token shape, ID token with nonce,
 * access token claims, email and query items. A table row pairs a name and an input with the
 * expected outcome, and a TEST_P body hands that row to the function under test. Access tokens
 * start from one good set of claims, which a row then alters, so a refusal can be traced to the
 * altered part. Expiry is judged against the fixed kNow passed into the call, so the rows give the
 * same result whatever the real clock says.
 */
#include "support/net/TokenMint.h"

#include "net/AccountError.h"
#include "account/AuthBoundary.h"
#include "account/AuthCallback.h"
#include "account/QueryItems.h"
#include "account/TokenShape.h"
#include "runtime/ReferenceDate.h"

#include <gtest/gtest.h>

#include <string>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

const QString kScheme = QStringLiteral("cantomelle");
const QString kIssuer = QStringLiteral("https://project.example.test/auth/v1");
const QUuid kAccount = QUuid::fromString(QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100"));
const QUuid kSession = QUuid::fromString(QStringLiteral("a1a2a3a4-b1b2-4c1c-8d1d-e1e2e3e4e5e6"));
// Seconds since 2001 and the same moment since 1970.
constexpr double kNow = 800'000'000;
// The exp claim counts from 1970, while verifyAccessToken takes the present moment and gives back
// expiresAt counted from 2001. Claims are therefore built from this constant and expected sessions
// from kNow; mixing the two would shift an expiry by the whole offset.
constexpr double kNow1970 = kNow + ReferenceDate::secondsFrom1970;

// For an ASCII character the count is also the length in UTF-8 bytes, which the length limits
// tested below rely on.
QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

// One row for the callback, token shape and nonce tables; text is whichever of these the suite
// judges. GoogleTest builds the test's name from name, so it may hold only letters, digits and
// underscores and must be unique within its table.
struct TextCase {
    const char* name;
    QString text;
    bool accepted;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of TextCase.
// Without it a failure would print the raw bytes of the row instead of its name.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

class CallbackCheck : public ::testing::TestWithParam<TextCase> { };

TEST_P(CallbackCheck, TakesOnlyTheOneForm)
{
    EXPECT_EQ(isValidAuthCallbackURL(GetParam().text, kScheme), GetParam().accepted);
}

// Rows append a code to this prefix; used as it stands, it is the case of a code that is present
// but empty.
const QString kCallback = QStringLiteral("cantomelle://auth/callback?code=");

// The refused rows mostly differ from a good URL in one part, so each pins one rule. The match is
// exact: capitals in the scheme or host are refused, although URLs usually ignore case there. The
// code is judged as written: "ab%41c" would decode to the harmless "abAc" and is still refused.
// The longest code accepted has 2,048 characters.
INSTANTIATE_TEST_SUITE_P(Table, CallbackCheck,
    ::testing::Values(TextCase { "plain_code", kCallback + "aZ09-_xy", true },
        TextCase { "second_item", kCallback + "abc&state=xyz", false },
        TextCase { "fragment", kCallback + "abc#frag", false },
        TextCase { "port", QStringLiteral("cantomelle://auth:8080/callback?code=abc"), false },
        TextCase { "trailing_slash", QStringLiteral("cantomelle://auth/callback/?code=abc"), false },
        TextCase { "other_host", QStringLiteral("cantomelle://other/callback?code=abc"), false },
        TextCase { "host_in_capitals", QStringLiteral("cantomelle://AUTH/callback?code=abc"), false },
        TextCase { "user", QStringLiteral("cantomelle://me@auth/callback?code=abc"), false },
        TextCase { "empty_code", kCallback, false },
        TextCase { "bare_code", QStringLiteral("cantomelle://auth/callback?code"), false },
        TextCase { "no_query", QStringLiteral("cantomelle://auth/callback"), false },
        TextCase { "full_stop", kCallback + "ab.c", false }, TextCase { "percent_escape", kCallback + "ab%41c", false },
        TextCase { "code_of_2048", kCallback + repeated('a', 2048), true },
        TextCase { "code_of_2049", kCallback + repeated('a', 2049), false },
        TextCase { "another_scheme", QStringLiteral("other://auth/callback?code=abc"), false },
        TextCase { "scheme_in_capitals", QStringLiteral("Cantomelle://auth/callback?code=abc"), false },
        TextCase { "repeated_code", kCallback + "abc&code=abc", false }),
    caseName);

TEST(CallbackCheck, RefusesAnOverlongUrlBeforeSplittingIt)
{
    const QString padding = QStringLiteral("&x=") + repeated('a', 8192);
    EXPECT_FALSE(isValidAuthCallbackURL(kCallback + "abc" + padding, kScheme));
    // 8,193 bytes with a valid code: only the length refuses it.
    const QString exact = kCallback + repeated('a', 8192 - int(kCallback.size()));
    EXPECT_EQ(exact.toUtf8().size(), 8192);
    EXPECT_FALSE(isValidAuthCallbackURL(exact, kScheme)) << "the code itself is over 2,048 bytes";
    EXPECT_FALSE(isValidAuthCallbackURL(exact + "a", kScheme));
}

class TokenShapeCheck : public ::testing::TestWithParam<TextCase> { };

TEST_P(TokenShapeCheck, JudgesOnlyTheShape)
{
    EXPECT_EQ(isWellFormedJWT(GetParam().text), GetParam().accepted);
}

// The fixed parts "a." and ".c" take 4 bytes, so 16,384 asks for a filler of 16,380. The argument
// must be at least 5, since 4 would leave the middle piece empty and fail for its shape rather
// than its length.
QString tokenOfBytes(int bytes)
{
    const int filler = bytes - 4;
    return QStringLiteral("a.") + repeated('b', filler) + QStringLiteral(".c");
}

// All three pieces must be non-empty and use letters, digits, '-' or '_'. Padding with '=' and the
// '+' of ordinary base64 are refused, and 16,384 bytes is the last length accepted.
INSTANTIATE_TEST_SUITE_P(Table, TokenShapeCheck,
    ::testing::Values(TextCase { "three_pieces", QStringLiteral("aB0.c-_.d9"), true },
        TextCase { "two_pieces", QStringLiteral("a.b"), false },
        TextCase { "four_pieces", QStringLiteral("a.b.c.d"), false },
        TextCase { "empty_first", QStringLiteral(".b.c"), false },
        TextCase { "empty_middle", QStringLiteral("a..c"), false },
        TextCase { "empty_last", QStringLiteral("a.b."), false },
        TextCase { "padding", QStringLiteral("a.b.c="), false }, TextCase { "plus", QStringLiteral("a.b+.c"), false },
        TextCase { "non_ascii", QStringLiteral("a.b\u00e9.c"), false },
        TextCase { "exactly_16384", tokenOfBytes(16'384), true }, TextCase { "16385", tokenOfBytes(16'385), false }),
    caseName);

class NonceCheck : public ::testing::TestWithParam<TextCase> { };

// The token is fixed at a well-formed "a.b.c", so the nonce alone decides the outcome.
TEST_P(NonceCheck, TakesARawNonceOfTheTokenAlphabet)
{
    EXPECT_EQ(isValidIDTokenRequest(QStringLiteral("a.b.c"), GetParam().text), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, NonceCheck,
    ::testing::Values(TextCase { "of_256", repeated('n', 256), true }, TextCase { "of_257", repeated('n', 257), false },
        TextCase { "empty", QString(), false }, TextCase { "padding", QStringLiteral("abc="), false },
        TextCase { "space", QStringLiteral("ab c"), false }),
    caseName);

// The reverse of the table above: the nonce is acceptable and the two-piece token causes the
// refusal.
TEST(NonceCheck, NeedsAWellFormedIDToken)
{
    EXPECT_FALSE(isValidIDTokenRequest(QStringLiteral("a.b"), QStringLiteral("nonce")));
}

// The baseline that verifyAccessToken accepts for kAccount and kIssuer at kNow, with an hour left
// to run. The audience is not set here, so it keeps the value MintedClaims starts with.
MintedClaims goodClaims()
{
    MintedClaims claims;
    claims.sub = kAccount;
    claims.sessionID = kSession;
    claims.iss = kIssuer;
    claims.exp = kNow1970 + 3600;
    return claims;
}

// The flag anonymous is passed to verifyAccessToken beside the token and is not part of the
// claims. It defaults to false, so just the row that tests it has to name it.
struct AccessCase {
    const char* name;
    QString token;
    bool accepted;
    bool anonymous = false;
};

void PrintTo(const AccessCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes any callable that accepts MintedClaims&. Every call starts from fresh good claims, so a
// change made for one row can't leak into another; an empty lambda gives the good token.
template <class Change> QString minted(Change change)
{
    MintedClaims claims = goodClaims();
    change(claims);
    return mintAccessToken(claims);
}

class AccessTokenCheck : public ::testing::TestWithParam<AccessCase> { };

// A refused row must throw AccountError with the kind invalidSession; a token that gets through is
// reported by ADD_FAILURE, and an exception of another type fails the test as uncaught. An
// accepted row must carry the account, session id, token and email over unchanged, with the expiry
// moved to the 2001 scale.
TEST_P(AccessTokenCheck, BuildsTheSessionOnlyForItsUser)
{
    const AccessCase& c = GetParam();
    const std::optional<QString> email = QStringLiteral("person@example.test");
    if (!c.accepted) {
        try {
            AuthBoundary::verifyAccessToken(c.token, kAccount, c.anonymous, email, kNow, kIssuer);
            ADD_FAILURE() << "accepted";
        } catch (const AccountError& error) {
            EXPECT_EQ(error.kind(), AccountError::Kind::invalidSession);
        }
        // Keeps a refused row from reaching the call below, which would throw outside the try
        // block.
        return;
    }
    const CloudEditingSession session
        = AuthBoundary::verifyAccessToken(c.token, kAccount, c.anonymous, email, kNow, kIssuer);
    EXPECT_EQ(session.accountID, kAccount);
    EXPECT_EQ(session.sessionID, kSession);
    EXPECT_EQ(session.accessToken, c.token);
    EXPECT_EQ(session.expiresAt, kNow + 3600);
    EXPECT_EQ(session.email, email);
}

// The "anonymous" row uses the good token, so only the flag refuses it. Expiry must lie after the
// present moment: exp equal to kNow1970 is already too late. The issuer is compared exactly, down
// to a trailing slash. "abcde" has five characters, and 5 mod 4 leaves 1, a remainder no base64
// text can have.
INSTANTIATE_TEST_SUITE_P(Table, AccessTokenCheck,
    ::testing::Values(AccessCase { "good", minted([](MintedClaims&) {}), true },
        AccessCase { "anonymous", minted([](MintedClaims&) {}), false, true },
        AccessCase { "no_session_id", minted([](MintedClaims& c) { c.sessionID.reset(); }), false },
        AccessCase { "no_sub", minted([](MintedClaims& c) { c.sub.reset(); }), false },
        AccessCase { "no_exp", minted([](MintedClaims& c) { c.exp.reset(); }), false },
        AccessCase { "exp_as_text", minted([](MintedClaims& c) {
                        // The number is dropped first so that the text is the only expiry left in
                        // the claims.
                        c.exp.reset();
                        c.expText = QStringLiteral("1");
                    }),
            false },
        AccessCase { "other_audience", minted([](MintedClaims& c) { c.aud = QStringLiteral("anon"); }), false },
        AccessCase { "issuer_with_trailing_slash", minted([](MintedClaims& c) { c.iss = kIssuer + '/'; }), false },
        AccessCase { "foreign_issuer",
            minted([](MintedClaims& c) { c.iss = QStringLiteral("https://other.example.test/auth/v1"); }), false },
        AccessCase { "expiring_now", minted([](MintedClaims& c) { c.exp = kNow1970; }), false },
        AccessCase { "expired", minted([](MintedClaims& c) { c.exp = kNow1970 - 1; }), false },
        AccessCase { "other_user", minted([](MintedClaims& c) { c.sub = QUuid::createUuid(); }), false },
        AccessCase { "payload_remainder_one", tokenWithPayload(QStringLiteral("abcde")), false },
        AccessCase { "payload_not_json", tokenWithPayload(QStringLiteral("bm90IGpzb24")), false },
        AccessCase { "two_pieces", QStringLiteral("abc.def"), false },
        AccessCase { "padded_piece", minted([](MintedClaims&) {}) + '=', false },
        AccessCase { "over_8192", minted([](MintedClaims&) {}) + repeated('a', 8192), false }),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

// A bad email is dropped instead of refusing the token: the session is still built, with email
// empty. The token itself must be good, or the call would throw before this could be seen.
TEST(AccessTokenCheck, KeepsTheSessionWithoutAMalformedEmail)
{
    const QString token = mintAccessToken(goodClaims());
    const CloudEditingSession session
        = AuthBoundary::verifyAccessToken(token, kAccount, false, QStringLiteral("two@@example.test"), kNow, kIssuer);
    EXPECT_EQ(session.email, std::nullopt);
}

// An empty normalized means that the address is refused; otherwise it is the exact text expected
// back.
struct EmailCase {
    const char* name;
    QString email;
    std::optional<QString> normalized;
};

void PrintTo(const EmailCase& c, std::ostream* out)
{
    *out << c.name;
}

class EmailNormalisation : public ::testing::TestWithParam<EmailCase> { };

TEST_P(EmailNormalisation, KeepsOnlyAnAddressOfOnePiece)
{
    EXPECT_EQ(AuthBoundary::normalizedEmail(GetParam().email), GetParam().normalized);
}

// Outer white space is trimmed, but the case of the letters stays. White space or an invisible
// format character inside the address refuses it. "@example.test" has 13 characters, so 241 before
// it make 254, the longest accepted, and 242 make 255.
INSTANTIATE_TEST_SUITE_P(Table, EmailNormalisation,
    ::testing::Values(EmailCase { "trimmed_case_kept", QStringLiteral("  Person@Example.test \n"),
                          QStringLiteral("Person@Example.test") },
        EmailCase { "two_ats", QStringLiteral("a@b@c"), std::nullopt },
        EmailCase { "leading_at", QStringLiteral("@example.test"), std::nullopt },
        EmailCase { "trailing_at", QStringLiteral("person@"), std::nullopt },
        EmailCase { "inner_space", QStringLiteral("per son@example.test"), std::nullopt },
        EmailCase { "format_character", QStringLiteral("per\u200bson@example.test"), std::nullopt },
        EmailCase { "of_254", repeated('a', 241) + QStringLiteral("@example.test"),
            repeated('a', 241) + QStringLiteral("@example.test") },
        EmailCase { "of_255", repeated('a', 242) + QStringLiteral("@example.test"), std::nullopt }),
    [](const ::testing::TestParamInfo<EmailCase>& info) { return std::string(info.param.name); });

TEST(EmailNormalisation, NothingStaysNothing)
{
    EXPECT_EQ(AuthBoundary::normalizedEmail(std::nullopt), std::nullopt);
}

// One result, nullopt, covers three situations: an absent item (e), an item without '=' (c) and a
// repeated one (b), where neither value is picked. A single item comes back percent-decoded, so
// "%20" gives a space.
TEST(QueryItemValue, CountsARepeatedItemAsMissing)
{
    const std::vector<QueryItem> items = queryItems(QUrl(QStringLiteral("x://h/p?a=1&b=2&b=3&c&d=%20")));
    EXPECT_EQ(queryItemValue(QStringLiteral("a"), items), QStringLiteral("1"));
    EXPECT_EQ(queryItemValue(QStringLiteral("b"), items), std::nullopt);
    EXPECT_EQ(queryItemValue(QStringLiteral("c"), items), std::nullopt);
    EXPECT_EQ(queryItemValue(QStringLiteral("d"), items), QStringLiteral(" "));
    EXPECT_EQ(queryItemValue(QStringLiteral("e"), items), std::nullopt);
}

} // namespace
