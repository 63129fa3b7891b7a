/*
 * Defines typed tests for the answers a spelling checker gives on American English text.
 * misspelled() passes UTF-8 text on as a QString and returns the first unknown word's range, or
 * nothing when every word is known.
 */
#pragma once

#include "platform/SpellChecker.h"

#include <gtest/gtest.h>

namespace cantomelle::test {

// What every SpellChecker must answer in "en_US", run against the fake and Hunspell alike.
template <class Checker> class SpellCheckerContract : public ::testing::Test {
protected:
    std::optional<TextRange> misspelled(const char* text)
    {
        return checker.firstMisspelledRange(QString::fromUtf8(text), QStringLiteral("en_US"));
    }

    Checker checker;
};

TYPED_TEST_SUITE_P(SpellCheckerContract);

TYPED_TEST_P(SpellCheckerContract, KnownWordsAreSpelledCorrectly)
{
    EXPECT_EQ(this->misspelled("house"), std::nullopt);
    EXPECT_EQ(this->misspelled("House"), std::nullopt);
    EXPECT_EQ(this->misspelled("HOUSE"), std::nullopt);
    EXPECT_EQ(this->misspelled("Paris"), std::nullopt);
    EXPECT_EQ(this->misspelled("it's"), std::nullopt);
    // The typographic apostrophe must work like the plain one above.
    EXPECT_EQ(this->misspelled("it’s"), std::nullopt);
    // Numbers and punctuation are not words to be reported.
    EXPECT_EQ(this->misspelled("the house, 42 and the data."), std::nullopt);
    EXPECT_EQ(this->misspelled(""), std::nullopt);
}

TYPED_TEST_P(SpellCheckerContract, UnknownWordsAreMisspelled)
{
    EXPECT_EQ(this->misspelled("Zyntrex"), (TextRange { 0, 7 }));
    // The range is start and length: "zyntrex" follows four characters and has seven. "qwzzk" is
    // unknown too, but only the first is reported.
    EXPECT_EQ(this->misspelled("the zyntrex house qwzzk"), (TextRange { 4, 7 }));
    EXPECT_EQ(this->misspelled("paris"), (TextRange { 0, 5 })) << "a name is known only with its capital";
    EXPECT_EQ(this->misspelled("hous"), (TextRange { 0, 4 }));
}

REGISTER_TYPED_TEST_SUITE_P(SpellCheckerContract, KnownWordsAreSpelledCorrectly, UnknownWordsAreMisspelled);

} // namespace cantomelle::test
