/*
 * Checks how `BackendConfiguration::make` turns a base URL, a key, a local endpoint and a bundle
 * name into an origin, an auth URL and secret service names, and which keys
 * `validatePublishableKey` accepts. A local endpoint takes the place of the base URL and also
 * switches the service names. One table covers the origins and another the keys, with single tests
 * for the names, the unset build and the stored key.
 */
#include "net/BackendConfiguration.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace cantomelle;

namespace {

const QString kBundle = QStringLiteral("org.cantomelle.Cantomelle");

struct OriginCase {
    const char* name;
    const char* baseUrl;
    const char* localEndpoint;
    // Holds the exact text of the origin, or nothing when `make` must leave the base URL unset, be
    // it for missing or for refused input.
    std::optional<const char*> expected;
};

void PrintTo(const OriginCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackendOrigin : public ::testing::TestWithParam<OriginCase> { };

TEST_P(BackendOrigin, IsReadAsBuilt)
{
    const OriginCase& c = GetParam();
    const BackendConfiguration configuration = BackendConfiguration::make(
        QString::fromUtf8(c.baseUrl), std::nullopt, QString::fromUtf8(c.localEndpoint), kBundle);
    if (!c.expected) {
        // The message dereferences `baseUrl`, which works because gtest evaluates it only when the
        // check fails, that is when a URL is there. The return then keeps the refused rows away
        // from the dereferences below.
        EXPECT_FALSE(configuration.baseUrl) << configuration.baseUrl->toString().toStdString();
        EXPECT_FALSE(configuration.authBaseUrl());
        return;
    }
    ASSERT_TRUE(configuration.baseUrl);
    EXPECT_EQ(configuration.baseUrl->toString().toStdString(), *c.expected);
    EXPECT_EQ(configuration.authBaseUrl()->toString().toStdString(), std::string(*c.expected) + "/auth/v1");
}

INSTANTIATE_TEST_SUITE_P(Table, BackendOrigin,
    ::testing::Values(OriginCase { "https_origin", "https://project.example.org", "", "https://project.example.org" },
        OriginCase {
            "https_origin_with_port", "https://project.example.org:8443", "", "https://project.example.org:8443" },
        OriginCase { "unset", "", "", std::nullopt },
        OriginCase { "trailing_slash", "https://project.example.org/", "", std::nullopt },
        OriginCase { "path", "https://project.example.org/api", "", std::nullopt },
        OriginCase { "query", "https://project.example.org?x=1", "", std::nullopt },
        OriginCase { "user_info", "https://user@project.example.org", "", std::nullopt },
        OriginCase { "no_host", "https://", "", std::nullopt },
        OriginCase { "not_a_url", "project.example.org", "", std::nullopt },
        OriginCase { "http_to_a_host", "http://project.example.org", "", std::nullopt },
        OriginCase { "http_to_loopback_without_override", "http://127.0.0.1:54321", "", std::nullopt },
        OriginCase { "http_to_loopback_with_override", "https://project.example.org", "http://127.0.0.1:54321",
            "http://127.0.0.1:54321" },
        OriginCase { "http_to_ipv6_loopback_with_override", "", "http://[::1]:54321", "http://[::1]:54321" },
        OriginCase { "http_to_a_host_with_override", "", "http://project.example.org:54321", std::nullopt },
        OriginCase { "http_to_localhost_name_with_override", "", "http://localhost:54321", std::nullopt },
        OriginCase { "https_override", "", "https://staging.example.org", "https://staging.example.org" },
        OriginCase { "override_with_path", "", "http://127.0.0.1:54321/x", std::nullopt }),
    [](const ::testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

TEST(BackendConfiguration, ServiceNamesFollowTheOverride)
{
    const BackendConfiguration shipped
        = BackendConfiguration::make(QStringLiteral("https://project.example.org"), std::nullopt, QString(), kBundle);
    EXPECT_FALSE(shipped.localEndpoint);
    EXPECT_EQ(shipped.accountSecretService, QStringLiteral("org.cantomelle.native-account.v1"));
    EXPECT_EQ(shipped.speechBackupSecretService, QStringLiteral("org.cantomelle.speech-backup"));
    EXPECT_EQ(BackendConfiguration::urlScheme, QStringLiteral("cantomelle"));

    // A build for a local backend never touches the shipped program's items, even when its
    // endpoint is refused.
    for (const char* endpoint : { "http://127.0.0.1:54321", "http://project.example.org" }) {
        // The second endpoint is http to a named host, which the origin table refuses.
        // `localEndpoint` is still set and the names still change, so they depend on an endpoint
        // being given, not on its being accepted.
        const BackendConfiguration local = BackendConfiguration::make(
            QStringLiteral("https://project.example.org"), std::nullopt, QString::fromUtf8(endpoint), kBundle);
        EXPECT_TRUE(local.localEndpoint);
        EXPECT_EQ(local.accountSecretService, QStringLiteral("org.cantomelle.native-account.local-e2e.v1"));
        EXPECT_EQ(local.speechBackupSecretService, QStringLiteral("org.cantomelle.speech-backup.local-e2e"));
    }
}

TEST(BackendConfiguration, ATestBuildHasNoBackend)
{
    // Tests give their loopback origins whole; the build settings stay unset for them.
    const BackendConfiguration built = BackendConfiguration::fromBundle();
    EXPECT_FALSE(built.baseUrl);
    EXPECT_FALSE(built.localEndpoint);
    // With no local endpoint the account name is the shipped one, even though there is no base URL
    // either.
    EXPECT_EQ(built.accountSecretService, QStringLiteral("org.cantomelle.native-account.v1"));
}

TEST(BackendConfiguration, KeepsThePublishableKeyAsBuilt)
{
    const BackendConfiguration configuration = BackendConfiguration::make(
        QStringLiteral("https://project.example.org"), QStringLiteral("sb_publishable_abc"), QString(), kBundle);
    EXPECT_EQ(configuration.publishableKey, QStringLiteral("sb_publishable_abc"));
    // A key that was not given stays unset and does not become an empty string.
    EXPECT_FALSE(BackendConfiguration::make(QString(), std::nullopt, QString(), kBundle).publishableKey);
}

struct KeyCase {
    const char* name;
    QString key;
    bool valid;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

// `bytes` is the length of the whole key, prefix included, and must be at least the prefix's 15.
// For 512 the result is the prefix and 497 letters. As the text is ASCII, characters and UTF-8
// bytes count the same.
QString keyOfBytes(qsizetype bytes)
{
    const QString prefix = QStringLiteral("sb_publishable_");
    return prefix + QString(bytes - prefix.size(), QLatin1Char('a'));
}

class PublishableKey : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PublishableKey, IsChecked)
{
    EXPECT_EQ(validatePublishableKey(GetParam().key), GetParam().valid);
}

// The longest accepted key has 512 bytes and 513 is refused. After the prefix, letters, digits,
// hyphen and underscore pass, while a space, a full stop and a non-ASCII letter do not. The prefix
// is compared with regard to case.
INSTANTIATE_TEST_SUITE_P(Table, PublishableKey,
    ::testing::Values(KeyCase { "plain", QStringLiteral("sb_publishable_AbC-123_x"), true },
        KeyCase { "bytes_512", keyOfBytes(512), true }, KeyCase { "bytes_513", keyOfBytes(513), false },
        KeyCase { "a_space", QStringLiteral("sb_publishable_abc def"), false },
        KeyCase { "a_full_stop", QStringLiteral("sb_publishable_abc.def"), false },
        KeyCase { "non_ascii", QStringLiteral("sb_publishable_abc\u00e9"), false },
        KeyCase { "another_prefix", QStringLiteral("sb_secret_abcdef"), false },
        KeyCase { "prefix_in_capitals", QStringLiteral("SB_PUBLISHABLE_abc"), false },
        KeyCase { "empty", QString(), false }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

} // namespace
