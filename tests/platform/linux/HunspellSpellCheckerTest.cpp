/*
 * Runs the shared spell checker contract against the Hunspell checker, then checks how it finds
 * its dictionaries: one that is installed, one that is missing and a language name shaped like a
 * path.
 */
#include "platform/linux/HunspellSpellChecker.h"
#include "../SpellCheckerContract.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace cantomelle::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Hunspell, SpellCheckerContract, HunspellSpellChecker);

namespace {

TEST(HunspellSpellChecker, HasDebiansEnglishDictionary)
{
    HunspellSpellChecker checker;
    EXPECT_TRUE(checker.hasLanguage(QStringLiteral("en_US")));
}

TEST(HunspellSpellChecker, LanguageWithoutDictionaryFindsNothing)
{
    HunspellSpellChecker checker;
    const ExpectWarning warning(QStringLiteral("Spell checker unavailable language=xx_XX"));
    EXPECT_EQ(checker.firstMisspelledRange(QStringLiteral("qwzzk"), QStringLiteral("xx_XX")), std::nullopt);
    // The second call has to remember that the lookup failed; looking again would log a second
    // warning.
    EXPECT_EQ(checker.firstMisspelledRange(QStringLiteral("qwzzk"), QStringLiteral("xx_XX")), std::nullopt);
    EXPECT_EQ(warning.seen(), 1) << "the missing dictionary is looked for once";
}

TEST(HunspellSpellChecker, LanguageIsNeverAPath)
{
    TemporaryFolder folder;
    HunspellSpellChecker checker(folder.path());
    const ExpectWarning warning(QStringLiteral("Spell checker unavailable"));
    // Joined to the folder as it stands, this name would climb out of it to a dictionary
    // elsewhere.
    EXPECT_FALSE(checker.hasLanguage(QStringLiteral("../hunspell/en_US")));
    EXPECT_FALSE(checker.hasLanguage(QStringLiteral("en_US")));
}

} // namespace

} // namespace cantomelle::test
