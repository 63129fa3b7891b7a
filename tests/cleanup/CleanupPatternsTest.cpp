/*
 * Checks the regular expressions that find words, email addresses, protected spans and greetings
 * in dictated text. The list tests collect all matches through one helper and compare the matched
 * texts in order. A table covers the greeting pattern, whose two capture groups are read
 * separately. Ranges count UTF-16 units, as QString does, and not visible characters.
 */
#include "cleanup/CleanupPatterns.h"

#include <QStringList>

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Returns the whole match, not a capture group, in text order. An empty list means that nothing
// matched.
QStringList matchedTexts(const Regex& pattern, const QString& text)
{
    QStringList out;
    for (const RegexMatch& m : pattern.allMatches(text))
        out << m.captured(text);
    return out;
}

TEST(CleanupPatternsTest, WordsJoinApostrophesButNotHyphens)
{
    // Straight and curly apostrophes both join a word, while the hyphen splits "e-mail" in two.
    // Digits count as word characters, so "3pm" stays whole.
    EXPECT_EQ(matchedTexts(wordPattern(), QStringLiteral("it’s 3pm, don't e-mail Zoë's café")),
              (QStringList{"it’s", "3pm", "don't", "e", "mail", "Zoë's", "café"}));
    // An apostrophe joins only between word characters, so the ones around "'n'" are left out.
    EXPECT_EQ(matchedTexts(wordPattern(), QStringLiteral("Привет, 東京! rock 'n' roll")),
              (QStringList{"Привет", "東京", "rock", "n", "roll"}));
    EXPECT_TRUE(matchedTexts(wordPattern(), QStringLiteral("👍 … !?")).isEmpty());
}

TEST(CleanupPatternsTest, RangesOfWordsAreUtf16Units)
{
    // Each emoji takes two units: "party" starts at 2 + 1 = 3 and ends at 8, the second emoji
    // fills 9 and 10, and "time" starts at 11.
    const QString text = QStringLiteral("🎉 party 😀time");
    const auto matches = wordPattern().allMatches(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range(), (TextRange{3, 5}));
    EXPECT_EQ(matches[1].range(), (TextRange{11, 4}));
}

TEST(CleanupPatternsTest, EmailAddresses)
{
    // The full stop that ends the sentence stays outside the address, and letters beyond ASCII are
    // allowed in the domain.
    EXPECT_EQ(matchedTexts(emailAddressPattern(), QStringLiteral("write to anna.b+x@mail.example.org or jo@zürich.ch.")),
              (QStringList{"anna.b+x@mail.example.org", "jo@zürich.ch"}));
    // An address needs a name before the @ sign and a dot in the domain.
    EXPECT_TRUE(matchedTexts(emailAddressPattern(), QStringLiteral("me@localhost and @home")).isEmpty());
    EXPECT_TRUE(startsWithEmailAddress(u"sam@example.com is mine"));
    // The match has to begin at the first character; leading spaces aren't skipped.
    EXPECT_FALSE(startsWithEmailAddress(u" sam@example.com"));
    EXPECT_FALSE(startsWithEmailAddress(u"mail sam@example.com"));
    EXPECT_FALSE(startsWithEmailAddress(u""));
}

TEST(CleanupPatternsTest, ProtectedSpans)
{
    const QString text = QStringLiteral(
        "see HTTPS://x.io/a?b=1 and WWW.site.com, `code here`, \"quoted text\", “curly”, ‘single’ and 'plain' "
        "but not don't or Sam's");
    // A web address runs to the next space, so it takes the comma with it. The apostrophes in
    // "don't" and "Sam's" follow a letter and open no quote, or the text between them would become
    // protected.
    EXPECT_EQ(matchedTexts(protectedSpanPattern(), text),
              (QStringList{"HTTPS://x.io/a?b=1", "WWW.site.com,", "`code here`", "\"quoted text\"", "“curly”",
                           "‘single’", "'plain'"}));
    // A quote without its closing mark protects nothing, so one stray mark can't shield the rest
    // of the text.
    EXPECT_TRUE(matchedTexts(protectedSpanPattern(), QStringLiteral("an \"open quote and don't stop")).isEmpty());
}

TEST(CleanupPatternsTest, TitleAndGreetingClauses)
{
    EXPECT_EQ(honorificTitles(), QStringLiteral("(?:Dr|Mr|Mrs|Ms|Mx|Prof|St|Rev|Fr|Capt|Sgt|Lt|Gen|Sen|Rep|Gov|Pres|Hon)\\."));
    EXPECT_EQ(greetingWordClause(),
              QStringLiteral("(?i:thanks|thank|just|following|checking|welcome|please|sorry|i|we|can)\\b"));
    // The clauses are built from each other, and these checks hold the exact composition. A title
    // counts as part of a name unless a greeting word follows it.
    EXPECT_EQ(greetingTitleClause(), honorificTitles() + QStringLiteral("[ \\t]+(?!") + greetingWordClause() + ")");
    // The guard is the reverse: it stops a title from being read as a plain name, except in front
    // of a greeting word. So "Hi Dr. Lee." runs on to "Lee", while "Hi Dr. Thanks" ends at "Dr".
    EXPECT_EQ(greetingNameGuard(),
              "(?!" + honorificTitles() + QStringLiteral("(?![ \\t]+") + greetingWordClause() + "))");
}

struct GreetingCase {
    const char16_t* text;
    const char16_t* greeting; // nullptr: no match
    const char16_t* separator;
};

class GreetingPeriodTest : public ::testing::TestWithParam<GreetingCase> {};

TEST_P(GreetingPeriodTest, GreetingAndSeparator)
{
    const QString text = QString::fromUtf16(GetParam().text);
    const auto match = greetingPeriodPattern().firstMatch(text);
    // Rows without an expected greeting must not match at all, and there is no capture to compare.
    if (!GetParam().greeting) {
        EXPECT_FALSE(match) << text.toStdString();
        return;
    }
    ASSERT_TRUE(match) << text.toStdString();
    EXPECT_EQ(match->captured(text, 1), QString::fromUtf16(GetParam().greeting));
    EXPECT_EQ(match->captured(text, 2), QString::fromUtf16(GetParam().separator));
}

// The period belongs to neither group, and the separator keeps its spaces and line breaks exactly.
// Text must follow, so "Hi Sam. " doesn't match. Up to three name words fit; "Anna Maria Lopez
// Diaz" is one too many. A name needs its capital, though "team" passes without one. The greeting
// must open the text, but leading spaces are allowed and kept in the first group.
INSTANTIATE_TEST_SUITE_P(
    Greetings, GreetingPeriodTest,
    ::testing::Values(GreetingCase{u"Hi Sam. Thanks for the notes", u"Hi Sam", u" "},
                      GreetingCase{u"hey team.\nSee you", u"hey team", u"\n"},
                      GreetingCase{u"hey team.  \n\n  See you", u"hey team", u"  \n\n  "},
                      GreetingCase{u"Hi Sam.", nullptr, nullptr},
                      GreetingCase{u"Hi Sam. ", nullptr, nullptr},
                      GreetingCase{u"Hi Dr. Lee. See you", u"Hi Dr. Lee", u" "},
                      GreetingCase{u"Hi Dr. Thanks", u"Hi Dr", u" "},
                      GreetingCase{u"  HELLO Anna Maria Lopez. Quick one", u"  HELLO Anna Maria Lopez", u" "},
                      GreetingCase{u"Hello Anna Maria Lopez Diaz. Quick one", nullptr, nullptr},
                      GreetingCase{u"Hi Zoë-O’Neil. Welcome", u"Hi Zoë-O’Neil", u" "},
                      GreetingCase{u"Hi sam. Thanks", nullptr, nullptr},
                      GreetingCase{u"So hi Sam. Thanks", nullptr, nullptr},
                      GreetingCase{u"Hi everyone.Thanks", nullptr, nullptr}));

} // namespace
