/*
 * Pins down the rules that decide whether a session may be used, and the endpoints and limits of
 * the two cloud functions. The checks take the time as an argument, so no clock or backend is
 * involved. A session needs both a well-formed token and an expiry still ahead, while its identity
 * rests on the account and the sign-in.
 */
#include "livecleanup/cloud/CloudEditingSession.h"
#include "livecleanup/cloud/CloudExchangeSettings.h"
#include "net/AccessToken.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;

namespace {

struct TokenCase {
    const char* name;
    QString token;
    bool usable;
};

void PrintTo(const TokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccessToken : public ::testing::TestWithParam<TokenCase> { };

TEST_P(AccessToken, IsUsableOnlyInItsForm)
{
    EXPECT_EQ(isUsableAccessToken(GetParam().token), GetParam().usable);
}

// A token has 20 to 8192 characters, and both ends are tested with their neighbours 19 and 8193.
// The rows with a forbidden character are 20 or 21 long, so the length cannot be what rejects
// them. The allowed row samples the ends of each range, a, z, A, Z, 0 and 9, with the dot,
// underscore and hyphen.
INSTANTIATE_TEST_SUITE_P(Table, AccessToken,
    ::testing::Values(TokenCase { "twenty_bytes", QString(20, u'a'), true },
        TokenCase { "nineteen_bytes", QString(19, u'a'), false },
        TokenCase { "largest", QString(8192, u'Z'), true },
        TokenCase { "one_byte_more", QString(8193, u'Z'), false },
        TokenCase { "every_allowed_character", QStringLiteral("azAZ09._-azAZ09._-azAZ"), true },
        TokenCase { "equals_sign", QStringLiteral("abcdefghijklmnopqrs="), false },
        TokenCase { "space", QStringLiteral("abcdefghij klmnopqrst"), false },
        TokenCase { "plus", QStringLiteral("abcdefghij+klmnopqrst"), false },
        TokenCase { "slash", QStringLiteral("abcdefghij/klmnopqrst"), false },
        TokenCase { "non_ascii_letter", QStringLiteral("abcdefghij\u00e9klmnopqrst"), false },
        TokenCase { "empty", QString(), false }),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

CloudEditingSession sessionOf(QUuid account, QUuid signIn, double expiresAt)
{
    // 24 letters pass the token check, so a test that wants an unusable session has to spoil it on
    // purpose.
    return { account, signIn, QString(24, u't'), expiresAt, std::nullopt };
}

TEST(CloudSession, IsTheSameSessionByAccountAndSignInOnly)
{
    const QUuid account = QUuid::createUuid();
    const QUuid signIn = QUuid::createUuid();
    // Differs from the first session in expiry, token and email, as after a renewal, and must
    // still count as the same one.
    CloudEditingSession renewed = sessionOf(account, signIn, 2000);
    renewed.accessToken = QString(30, u'r');
    renewed.email = QStringLiteral("someone@example.com");
    EXPECT_TRUE(isSameSession(sessionOf(account, signIn, 1000), renewed));
    EXPECT_FALSE(isSameSession(std::nullopt, renewed));
    EXPECT_FALSE(isSameSession(sessionOf(account, QUuid::createUuid(), 1000), renewed));
    EXPECT_FALSE(isSameSession(sessionOf(QUuid::createUuid(), signIn, 1000), renewed));
}

TEST(CloudSession, ExpiringAtNowIsUnusable)
{
    const CloudEditingSession session = sessionOf(QUuid::createUuid(), QUuid::createUuid(), 1000);
    EXPECT_TRUE(isUsableSession(session, 999.999));
    // The expiry must lie strictly after now: with 1000 as the end, 999.999 passes and 1000 does
    // not.
    EXPECT_FALSE(isUsableSession(session, 1000));
    CloudEditingSession badToken = session;
    badToken.accessToken = QString(19, u't');
    // At time 0 there are 1000 seconds left, so the 19-character token is the sole reason for the
    // refusal.
    EXPECT_FALSE(isUsableSession(badToken, 0));
}

TEST(CloudExchangeSettings, NameTheFunctionsAndTheirLimits)
{
    const std::optional<QUrl> base = QUrl(QStringLiteral("https://backend.example"));
    const CloudExchangeSettings cleanup = CloudExchangeSettings::cleanup(base);
    EXPECT_EQ(cleanup.endpoint, QUrl(QStringLiteral("https://backend.example/functions/v1/cleanup-dictation")));
    EXPECT_EQ(cleanup.idleTimeout, Seconds(10.0));
    EXPECT_EQ(cleanup.wholeTimeout, Seconds(15.0));
    EXPECT_EQ(cleanup.replyLimit, 24'576);
    const CloudExchangeSettings gate = CloudExchangeSettings::gate(base);
    EXPECT_EQ(gate.endpoint, QUrl(QStringLiteral("https://backend.example/functions/v1/dictation-gate")));
    // The gate is given far less time and room than the cleanup: 3 and 4 seconds against 10 and
    // 15, and 1,024 bytes of reply against 24,576.
    EXPECT_EQ(gate.idleTimeout, Seconds(3.0));
    EXPECT_EQ(gate.wholeTimeout, Seconds(4.0));
    EXPECT_EQ(gate.replyLimit, 1'024);
    // Without a base address the endpoint stays empty instead of becoming a bare path.
    EXPECT_TRUE(CloudExchangeSettings::cleanup(std::nullopt).endpoint.isEmpty());
}

} // namespace
