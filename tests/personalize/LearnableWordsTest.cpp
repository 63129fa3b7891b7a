/*
 * Checks, one table row per test, which words may be learned as spellings.
 */
#include "personalize/LearnableWords.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct WordCase {
    // Becomes the end of the test's name through the lambda below, so it must be unique and free
    // of spaces and punctuation.
    const char* name;
    const char* word;
    bool learnable;
};

class LearnableWords : public ::testing::TestWithParam<WordCase> { };

TEST_P(LearnableWords, AreOneWordOfLetters)
{
    EXPECT_EQ(learnableWords(QString::fromUtf8(GetParam().word)), GetParam().learnable);
}

// The rows mark the edges: one letter is too short and two are enough, 64 pass and 65 do not. An
// apostrophe or hyphen counts only singly between letters, so "don't" passes while "dogs'" and
// "well--known" fail.
INSTANTIATE_TEST_SUITE_P(Cases, LearnableWords,
    ::testing::Values(WordCase { "plain", "Zoë", true }, WordCase { "oneLetter", "a", false },
        WordCase { "twoLetters", "ok", true }, WordCase { "digits", "abc1", false },
        WordCase { "twoWords", "New York", false }, WordCase { "trailingApostrophe", "dogs'", false },
        WordCase { "contraction", "don't", true }, WordCase { "typographicApostrophe", "don’t", true },
        WordCase { "hyphenated", "well-known", true }, WordCase { "doubleHyphen", "well--known", false },
        WordCase { "leadingHyphen", "-ab", false }, WordCase { "combiningMark", "Zoe\xcc\x88", true },
        WordCase { "cyrillic", "Москва", true }, WordCase { "empty", "", false },
        WordCase { "sixtyFour", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true },
        WordCase { "sixtyFive", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
