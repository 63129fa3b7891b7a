/*
 * A table of tokens is run through validateAccessToken against one fixed session, issuer and time,
 * without any network. Most rows start from the same good claims and change one thing, so a
 * refusal can be put down to that change. The claims are written as JSON, encoded as a payload and
 * wrapped into a three-piece token, or the finished token is altered as text. A good row must not
 * throw; a bad one must throw notAuthorized with a message that does not quote the token.
 */
#include "runtime/Json.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "runtime/ReferenceDate.h"
#include "syncrecords/SyncHTTPFailure.h"
#include "sync/http/SyncAccessToken.h"
#include "support/net/TokenMint.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Contains hex letters, so its upper-case and lower-case spellings differ and the row for an
// upper-case sub has something to test.
const QUuid kAccount("{6f1c2b4e-8a9d-4c3b-9e7f-1a2b3c4d5e6f}");
// Also serves as the wrong sub, just as kAccount serves as the wrong session, so those rows carry
// well-formed ids that simply do not match.
const QUuid kSession("{0d9e8f7a-6b5c-4d3e-8f2a-1b0c9d8e7f6a}");
const QString kIssuer = QStringLiteral("https://backend.example/auth/v1");
constexpr double kExpiresAt = 788'922'000.0;
// Ten minutes before the expiry, so rows that do not set their own time are judged well inside the
// session's life.
constexpr double kNow = kExpiresAt - 600;

Json goodClaims()
{
    // The sub is lower-cased while session_id keeps the form uuidString gives. The exp claim is
    // moved to seconds since 1970, whereas the session's expiry stays on the reference date.
    return { { "sub", uuidString(kAccount).toLower().toStdString() },
        { "session_id", uuidString(kSession).toStdString() }, { "exp", kExpiresAt + ReferenceDate::secondsFrom1970 },
        { "role", "authenticated" }, { "aud", "authenticated" }, { "iss", kIssuer.toStdString() } };
}

// Base64url without padding, the alphabet a token piece uses. The rows that add =, + or / step
// outside it and must be refused.
QString piece(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString tokenOf(const Json& claims)
{
    return tokenWithPayload(piece(JsonWriter::writeOrThrow(claims)));
}

// Starts from a fresh set of good claims each time, so one row's change cannot leak into another.
QString withClaims(const std::function<void(Json&)>& change)
{
    Json claims = goodClaims();
    change(claims);
    return tokenOf(claims);
}

// Three pieces of `bytes` UTF-8 bytes in all around a good payload: the first piece pads.
QString ofBytes(qsizetype bytes)
{
    // The token is cut at its first dot and the front is refilled with the letter h. If the rest
    // has 300 characters, a size of 8192 gets 7892 of them. All characters are ASCII, so
    // characters and bytes agree. The row of 8192 passes with such a front, so the first piece
    // need not hold readable JSON. The size asked for must exceed the rest.
    const QString good = tokenOf(goodClaims());
    const qsizetype dot = good.indexOf(QLatin1Char('.'));
    const QString rest = good.mid(dot);
    return QString(bytes - rest.size(), QLatin1Char('h')) + rest;
}

// The rows fill this by position, so the order of the members matters.
struct TokenCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    // A function, so the token is built when its test runs and not while the table is set up
    // during static initialization.
    std::function<QString()> token;
    bool passes;
    // Last and with a default, so only the rows about the expiry need to give a time.
    double now = kNow;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const TokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccessToken : public ::testing::TestWithParam<TokenCase> { };

TEST_P(AccessToken, IsCheckedAgainstTheSession)
{
    const TokenCase& c = GetParam();
    const SyncSessionIdentity identity { kAccount, kSession, kExpiresAt };
    // Built outside the try block, so an error while making the token cannot pass for a refusal.
    const QString token = c.token();
    if (c.passes) {
        EXPECT_NO_THROW(SyncHTTPTransport::validateAccessToken(token, identity, c.now, kIssuer));
        return;
    }
    // Written out by hand because the caught error is examined further. An exception of another
    // type is not caught here and fails the test.
    try {
        SyncHTTPTransport::validateAccessToken(token, identity, c.now, kIssuer);
        ADD_FAILURE() << "passed";
    } catch (const SyncHTTPFailureError& e) {
        EXPECT_EQ(e.failure(), SyncHTTPFailure::notAuthorized);
        // Searches for the first 20 characters only, so a partly quoted token is found too. The
        // 19-byte row is shorter than that and is searched for whole.
        EXPECT_EQ(QString::fromUtf8(e.what()).indexOf(token.left(20)), -1) << "the error names the token";
    }
}

// Limits are tried from both sides. A token of 8192 bytes passes and one of 8193 does not. An exp
// one second earlier or later than the session's expiry is refused, so it may not merely lie in
// the future. The session ends at the expiry itself: a time equal to it fails, one 0.001 seconds
// before passes. For is_anonymous, false and null are treated like a missing claim, and true is
// refused. Aud must be the plain string in exact case, not an array.
INSTANTIATE_TEST_SUITE_P(Table, AccessToken,
    ::testing::Values(TokenCase { "good", [] { return tokenOf(goodClaims()); }, true },
        TokenCase { "of_19_bytes", [] { return QStringLiteral("aaaaa.bbbbbb.cccccc"); }, false },
        TokenCase { "of_8192_bytes", [] { return ofBytes(8192); }, true },
        TokenCase { "of_8193_bytes", [] { return ofBytes(8193); }, false },
        TokenCase { "with_padding", [] { return tokenOf(goodClaims()) + QStringLiteral("="); }, false },
        TokenCase { "with_plus",
            [] { return tokenOf(goodClaims()).replace(QLatin1Char('-'), QLatin1Char('+')) + QStringLiteral("+"); },
            false },
        TokenCase { "with_a_slash", [] { return tokenOf(goodClaims()) + QStringLiteral("/"); }, false },
        TokenCase { "with_a_space", [] { return tokenOf(goodClaims()) + QStringLiteral(" "); }, false },
        TokenCase { "with_cr_lf", [] { return tokenOf(goodClaims()) + QStringLiteral("\r\n"); }, false },
        TokenCase { "empty_middle_piece", [] { return tokenWithPayload(QString()); }, false },
        TokenCase { "four_pieces", [] { return tokenOf(goodClaims()) + QStringLiteral(".dddd"); }, false },
        TokenCase { "payload_of_4k_plus_1", [] { return tokenWithPayload(piece(JsonWriter::writeOrThrow(goodClaims())) + "A"); },
            false },
        TokenCase { "payload_not_json", [] { return tokenWithPayload(piece("not json at all")); }, false },
        TokenCase { "sub_in_upper_case",
            [] { return withClaims([](Json& c) { c["sub"] = uuidString(kAccount).toStdString(); }); }, true },
        TokenCase { "another_sub",
            [] { return withClaims([](Json& c) { c["sub"] = uuidString(kSession).toStdString(); }); }, false },
        TokenCase { "without_sub", [] { return withClaims([](Json& c) { c.erase("sub"); }); }, false },
        TokenCase { "another_session",
            [] { return withClaims([](Json& c) { c["session_id"] = uuidString(kAccount).toStdString(); }); },
            false },
        TokenCase { "role_anon", [] { return withClaims([](Json& c) { c["role"] = "anon"; }); }, false },
        TokenCase { "aud_as_an_array",
            [] { return withClaims([](Json& c) { c["aud"] = Json::array({ "authenticated" }); }); }, false },
        TokenCase { "aud_in_capitals", [] { return withClaims([](Json& c) { c["aud"] = "Authenticated"; }); }, false },
        TokenCase { "issuer_with_a_trailing_slash",
            [] { return withClaims([](Json& c) { c["iss"] = kIssuer.toStdString() + "/"; }); }, false },
        TokenCase { "anonymous", [] { return withClaims([](Json& c) { c["is_anonymous"] = true; }); }, false },
        TokenCase { "not_anonymous", [] { return withClaims([](Json& c) { c["is_anonymous"] = false; }); }, true },
        TokenCase { "anonymous_null", [] { return withClaims([](Json& c) { c["is_anonymous"] = nullptr; }); }, true },
        TokenCase { "exp_as_text",
            [] { return withClaims([](Json& c) { c["exp"] = "1767229200"; }); }, false },
        TokenCase { "exp_one_second_late",
            [] { return withClaims([](Json& c) { c["exp"] = c["exp"].get<double>() + 1; }); }, false },
        TokenCase { "exp_one_second_early",
            [] { return withClaims([](Json& c) { c["exp"] = c["exp"].get<double>() - 1; }); }, false },
        TokenCase { "now_at_the_expiry", [] { return tokenOf(goodClaims()); }, false, kExpiresAt },
        TokenCase { "now_just_before_the_expiry", [] { return tokenOf(goodClaims()); }, true, kExpiresAt - 0.001 }),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

} // namespace
