/*
 * Checks the removal of spoken hesitations such as "um" and "uh" in two forms: one for whole
 * dictations, which also repairs the capital at the start, and one for fragments, which leaves
 * case alone. Both tables feed a text in and compare the complete result, so spacing and
 * punctuation around the removed sound are checked along with the words. A separate test runs the
 * first form on a long text.
 */
#include "cleanup/HesitationSounds.h"

#include "TextCase.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using cantomelle::test::TextCase;

namespace {

class HesitationSoundsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(HesitationSoundsTest, Removes)
{
    EXPECT_EQ(removeHesitationSounds(GetParam().in()), GetParam().out());
}

INSTANTIATE_TEST_SUITE_P(
    Dictations, HesitationSoundsTest,
    ::testing::Values(TextCase{u"Um, so we start at nine", u"So we start at nine"},
                      TextCase{u"I was, um, thinking", u"I was, thinking"},
                      TextCase{u"Yes, um.", u"Yes."},
                      // No blank is left before the punctuation that followed the sound.
                      TextCase{u"Thanks um.", u"Thanks."},
                      TextCase{u"Can you send it uh?", u"Can you send it?"},
                      TextCase{u"so um, um. Next", u"so. Next"},
                      TextCase{u"(see the file uh) and [ask Sam um]", u"(see the file) and [ask Sam]"},
                      TextCase{u"We could uhm ; maybe", u"We could; maybe"},
                      TextCase{u"Ummm, okay. Erm, let's go", u"Okay. let's go"},
                      TextCase{u"uhh\twe need the, uh, Q3 numbers", u"We need the, Q3 numbers"},
                      TextCase{u"umm\n\nhi there", u"Hi there"},
                      TextCase{u"1. um, first item\n2. uh second item", u"1. first item\n2. second item"},
                      TextCase{u"It costs 5 um dollars", u"It costs 5 dollars"},
                      TextCase{u"Привет um мир", u"Привет мир"},
                      TextCase{u"😀 um 👍", u"😀 👍"},
                      TextCase{u"um éclair", u"Éclair"},
                      TextCase{u"uh.", u""},
                      TextCase{u"um, . so we go", u"So we go"},
                      TextCase{u"um sam@example.com is my address", u"sam@example.com is my address"},
                      // Not a hesitation sound.
                      TextCase{u"forum", nullptr},
                      TextCase{u"um-hmm", nullptr},
                      TextCase{u"UM", nullptr},
                      TextCase{u"Uhmerica", nullptr},
                      TextCase{u"see v2.um and x/um", nullptr},
                      // Protected: links, addresses, code and quotes.
                      TextCase{u"Uhh we need `um` here", u"We need `um` here"},
                      TextCase{u"He said \"um\" twice", nullptr},
                      TextCase{u"He said “uh” twice", nullptr},
                      TextCase{u"open www.um.com now", nullptr},
                      TextCase{u"mail um@site.org", nullptr}));

TEST(HesitationSoundsTest, NoSizeLimit)
{
    // The text begins with "um hello", so mid(4) skips "um h" and the expected result puts "H" in
    // its place. Whatever padding follows must come back untouched.
    const QString text = test::paddedToBytes(QStringLiteral("um hello"), 5001);
    EXPECT_EQ(removeHesitationSounds(text), QStringLiteral("H") + text.mid(4));
}

class FragmentHesitationsTest : public ::testing::TestWithParam<TextCase> {};

// A fragment may continue a sentence, so "Um okay" has to give "okay" without a new capital.
TEST_P(FragmentHesitationsTest, RemovesWithoutCapitalising)
{
    EXPECT_EQ(removeHesitationsInFragment(GetParam().in()), GetParam().out());
}

// After a leading sound the whole run of punctuation and blanks goes: "uh. ; , and then" leaves
// "and then". A closing bracket is not part of that run, so "um) so" keeps it. A sound at the end
// gives up its blank but not the period, as in "and then."
INSTANTIATE_TEST_SUITE_P(
    Fragments, FragmentHesitationsTest,
    ::testing::Values(TextCase{u"um, so we go", u"so we go"},
                      TextCase{u"um, . so we go", u"so we go"},
                      TextCase{u"uh. ; , and then", u"and then"},
                      TextCase{u"um.", u""},
                      TextCase{u"  um", u""},
                      TextCase{u"Um okay", u"okay"},
                      TextCase{u"uh, sam@example.com", u"sam@example.com"},
                      TextCase{u"so um we go", u"so we go"},
                      TextCase{u"and then um.", u"and then."},
                      TextCase{u"well, um, ok", u"well, ok"},
                      TextCase{u"um) so", u") so"},
                      // Leading punctuation stays when the fragment did not begin with a sound.
                      TextCase{u". so um we go", u". so we go"},
                      TextCase{u", right", nullptr},
                      TextCase{u"", u""}));

} // namespace
