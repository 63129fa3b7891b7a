/*
 * Checks three functions that take locale identifiers written with hyphens or underscores: one
 * gives the language code, one the tag with hyphens, and one a name to show to people in a chosen
 * language.
 */
#include "runtime/LocaleNames.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(LocaleNamesTest, LanguageCodeOfEitherIdentifierForm)
{
    EXPECT_EQ(localeLanguageCode(QStringLiteral("en-US")), QStringLiteral("en"));
    EXPECT_EQ(localeLanguageCode(QStringLiteral("en_GB")), QStringLiteral("en"));
    EXPECT_EQ(localeLanguageCode(QStringLiteral("EN")), QStringLiteral("en"));
    EXPECT_EQ(localeLanguageCode(QStringLiteral("zh-Hans-CN")), QStringLiteral("zh"));
    EXPECT_EQ(localeLanguageCode(QString()), QString());
    // "und" is the standard code for an undetermined language, so the answer is empty even though
    // a region follows it.
    EXPECT_EQ(localeLanguageCode(QStringLiteral("und-US")), QString());
}

TEST(LocaleNamesTest, DisplayNamesInTheGivenLocale)
{
    // The second argument sets the language of the answer, as the French result below shows. The
    // region appears in brackets only when the identifier has one.
    EXPECT_EQ(localeDisplayName(QStringLiteral("de-DE"), QStringLiteral("en_US")), QStringLiteral("German (Germany)"));
    EXPECT_EQ(localeDisplayName(QStringLiteral("de-DE"), QStringLiteral("fr_FR")), QStringLiteral("allemand (Allemagne)"));
    EXPECT_EQ(localeDisplayName(QStringLiteral("ja"), QStringLiteral("en_US")), QStringLiteral("Japanese"));
}

TEST(LocaleNamesTest, NoNameForAnUnknownLanguage)
{
    // An unknown or empty language gives no name at all; the code is not handed back in its place.
    EXPECT_EQ(localeDisplayName(QStringLiteral("xx-YY"), QStringLiteral("en_US")), std::nullopt);
    EXPECT_EQ(localeDisplayName(QStringLiteral("qq"), QStringLiteral("en_US")), std::nullopt);
    EXPECT_EQ(localeDisplayName(QString(), QStringLiteral("en_US")), std::nullopt);
}

TEST(LocaleNamesTest, LanguageTagOfEitherIdentifierForm)
{
    EXPECT_EQ(localeLanguageTag(QStringLiteral("en_US")), QStringLiteral("en-US"));
    EXPECT_EQ(localeLanguageTag(QStringLiteral("en-US")), QStringLiteral("en-US"));
    // Each underscore becomes a hyphen, and the script and region stay in place.
    EXPECT_EQ(localeLanguageTag(QStringLiteral("zh_Hans_CN")), QStringLiteral("zh-Hans-CN"));
    EXPECT_EQ(localeLanguageTag(QStringLiteral("de")), QStringLiteral("de"));
    EXPECT_EQ(localeLanguageTag(QString()), QString());
}

} // namespace
