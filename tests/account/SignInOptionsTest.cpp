/*
 * Pins down how SignInOptions::make turns a settings map into a Google flag, an Apple flag and an
 * optional Google client. One table drives one parameterised test: a row gives the map and the
 * Google flag and client ID expected from it, while the Apple flag must be false in every row. A
 * separate test covers equality, which has to weigh the client as well as the flags.
 */
#include "account/SignInOptions.h"

#include <QStringList>

#include <cmath>

#include <gtest/gtest.h>

#include <ostream>

using namespace cantomelle;

namespace {

const QString kDomain = QStringLiteral("apps.googleusercontent.com");
// Ends in kDomain, the suffix handed to make(). The malformed row uses an ID without that ending
// and expects no client.
const QString kClientID = QStringLiteral("123456789-abc123def.apps.googleusercontent.com");
const QString kGoogle = QStringLiteral("CantomelleSignInWithGoogle");
const QString kApple = QStringLiteral("CantomelleSignInWithApple");
const QString kClient = QStringLiteral("CantomelleGoogleClientID");

struct OptionsCase {
    // Also becomes the suffix of the generated test's name, so it must be unique in the table and
    // hold just letters, digits and underscores.
    const char* name;
    QVariantMap info;
    bool google;
    std::optional<QString> client;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionsCase. Failures then show the row's name instead of raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out)
{
    *out << c.name;
}

class SignInOptionsTable : public ::testing::TestWithParam<OptionsCase> { };

TEST_P(SignInOptionsTable, ReadsTheFlagsAndTheClient)
{
    const SignInOptions options = SignInOptions::make(GetParam().info, kDomain);
    EXPECT_FALSE(options.apple) << "no Apple authorisation on Linux";
    EXPECT_EQ(options.google, GetParam().google);
    // Reduces the optional client to an optional ID, so a missing client compares as nullopt and
    // is not dereferenced.
    EXPECT_EQ(options.googleClient ? std::optional(options.googleClient->clientID()) : std::nullopt, GetParam().client);
}

// Numbers count as true when they are not zero, without rounding to an integer first: 0.5 is true,
// 0.0 and NaN are false. Text is trimmed and compared without regard to case, so "  YES \n" is
// true, but "on" and "2" are not accepted. Bytes and lists are false even when they hold "yes". A
// client is kept only when the Google flag is true, and its ID is trimmed too.
INSTANTIATE_TEST_SUITE_P(Table, SignInOptionsTable,
    ::testing::Values(OptionsCase { "empty", {}, false, std::nullopt },
        OptionsCase { "google_true", { { kGoogle, true } }, true, std::nullopt },
        OptionsCase { "google_false", { { kGoogle, false } }, false, std::nullopt },
        OptionsCase { "google_one", { { kGoogle, 1 } }, true, std::nullopt },
        OptionsCase { "google_zero", { { kGoogle, 0 } }, false, std::nullopt },
        OptionsCase { "google_a_half", { { kGoogle, 0.5 } }, true, std::nullopt },
        OptionsCase { "google_zero_point_zero", { { kGoogle, 0.0 } }, false, std::nullopt },
        OptionsCase { "google_not_a_number", { { kGoogle, std::nan("") } }, false, std::nullopt },
        OptionsCase {
            "google_yes_in_capitals_with_spaces", { { kGoogle, QStringLiteral("  YES \n") } }, true, std::nullopt },
        OptionsCase { "google_true_as_text", { { kGoogle, QStringLiteral("True") } }, true, std::nullopt },
        OptionsCase { "google_one_as_text", { { kGoogle, QStringLiteral("1") } }, true, std::nullopt },
        OptionsCase { "google_on_as_text", { { kGoogle, QStringLiteral("on") } }, false, std::nullopt },
        OptionsCase { "google_two_as_text", { { kGoogle, QStringLiteral("2") } }, false, std::nullopt },
        OptionsCase { "google_empty_text", { { kGoogle, QString() } }, false, std::nullopt },
        OptionsCase { "google_as_bytes", { { kGoogle, QByteArray("yes") } }, false, std::nullopt },
        OptionsCase { "google_as_a_list", { { kGoogle, QStringList { QStringLiteral("yes") } } }, false, std::nullopt },
        OptionsCase { "google_with_a_client", { { kGoogle, true }, { kClient, kClientID } }, true, kClientID },
        OptionsCase { "google_with_a_padded_client",
            { { kGoogle, QStringLiteral("yes") }, { kClient, kClientID + QStringLiteral(" \t") } }, true, kClientID },
        OptionsCase { "google_with_a_malformed_client",
            { { kGoogle, true }, { kClient, QStringLiteral("123abc.example.test") } }, true, std::nullopt },
        OptionsCase { "google_with_a_client_of_another_type", { { kGoogle, true }, { kClient, kClientID.toUtf8() } },
            true, std::nullopt },
        OptionsCase { "client_without_google", { { kGoogle, false }, { kClient, kClientID } }, false, std::nullopt },
        OptionsCase { "client_alone", { { kClient, kClientID } }, false, std::nullopt },
        OptionsCase { "apple_true", { { kApple, true } }, false, std::nullopt },
        OptionsCase { "apple_yes", { { kApple, QStringLiteral("yes") } }, false, std::nullopt },
        OptionsCase { "apple_on_as_text", { { kApple, QStringLiteral("on") } }, false, std::nullopt },
        OptionsCase { "apple_and_google", { { kApple, 1 }, { kGoogle, 1 }, { kClient, kClientID } }, true, kClientID }),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(SignInOptions, AreEqualByFlagsAndClient)
{
    const QVariantMap withClient { { kGoogle, true }, { kClient, kClientID } };
    EXPECT_EQ(SignInOptions::make(withClient, kDomain), SignInOptions::make(withClient, kDomain));
    // Both sides have the Google flag set, so only the client can make them differ.
    EXPECT_NE(SignInOptions::make(withClient, kDomain), SignInOptions::make({ { kGoogle, true } }, kDomain));
    EXPECT_EQ(SignInOptions::make({}, kDomain), SignInOptions {});
}

} // namespace
