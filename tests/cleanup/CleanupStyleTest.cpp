/*
 * Checks that each cleanup style turns into its raw string and back, and that a locale counts as
 * English by its language code alone.
 */
#include "cleanup/CleanupStyle.h"
#include "cleanup/EnglishLocale.h"

#include "TextPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(CleanupStyleTest, RawValuesInListOrderRoundTrip)
{
    QStringList raws;
    for (CleanupStyle style : allCases<CleanupStyle>()) {
        raws << rawValue(style);
        EXPECT_EQ(fromRawValue<CleanupStyle>(rawValue(style)), style);
    }
    // Comparing the whole list fixes the order of allCases as well as the strings, so a new or
    // moved style fails here.
    EXPECT_EQ(raws, (QStringList{"unchanged", "light", "email", "message", "social", "notes"}));
}

TEST(CleanupStyleTest, OnlyAnExactRawValueMakesAStyle)
{
    // The match is exact: a capital or a stray space already gives nullopt.
    for (const char16_t* raw : {u"Light", u" light", u"light ", u"EMAIL", u"", u"plain"})
        EXPECT_EQ(fromRawValue<CleanupStyle>(raw), std::nullopt) << QString::fromUtf16(raw).toStdString();
}

struct LocaleCase {
    const char* locale;
    bool english;
};

class EnglishLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(EnglishLocaleTest, LanguageCodeDecides)
{
    EXPECT_EQ(isEnglishLocale(QString::fromLatin1(GetParam().locale)), GetParam().english);
}

// "english" fails although it starts with "en", and "und-US" fails because the region has no say.
INSTANTIATE_TEST_SUITE_P(Locales, EnglishLocaleTest,
                         ::testing::Values(LocaleCase{"en-US", true}, LocaleCase{"en_GB", true}, LocaleCase{"en", true},
                                           LocaleCase{"en-Latn-IN", true}, LocaleCase{"fr-FR", false},
                                           LocaleCase{"de", false}, LocaleCase{"english", false},
                                           LocaleCase{"und-US", false}, LocaleCase{"", false}));

} // namespace
