/*
 * Pins down how a text is cut into tokens and what is then read off them: cue phrases, protected
 * stretches, sentence starts and the signs in front of a word. Small helpers turn most results
 * into strings, so a failed comparison shows words rather than offsets. Token numbers count words
 * and digit runs from 0; punctuation, spaces and emoji get no number and survive only as the gaps
 * between tokens. The tests share no state, and each hands its own text to the code.
 */
#include "cleanup/SpokenTakeBackOccurrence.h"
#include "cleanup/SpokenTakeBackProtectedTerms.h"
#include "cleanup/SpokenTakeBackToken.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::SpokenTakeBack;
using namespace Qt::StringLiterals;

namespace {

QStringList keysOf(const QString& text)
{
    QStringList keys;
    for (const Token& token : tokens(text))
        keys << token.key;
    return keys;
}

// Each occurrence as its cue's words and its first token.
QStringList occurrencesOf(const QString& text)
{
    const TokenizedText tokenized(text);
    QStringList found;
    for (const Occurrence& occurrence : occurrences(tokenized))
        found << occurrence.cue->words.join(u' ') + u'@' + QString::number(occurrence.first);
    return found;
}

QStringList protectedTexts(const QString& text, const QStringList& terms)
{
    QStringList found;
    for (const TextRange range : protectedRanges(text, ProtectedTerms(terms)))
        found << text.mid(range.start, range.length);
    return found;
}

QString signsBefore(const QString& text, int token)
{
    // The range holds plain positions, so it outlives the temporary TokenizedText and can be cut
    // from the caller's text.
    const TextRange range = TokenizedText(text).signPrefixRange(token);
    return text.mid(range.start, range.length);
}

TEST(SpokenTakeBackTokenTest, KeysAreLowercaseWithStraightApostrophes)
{
    const std::vector<Token> list = tokens(u"It’s fine"_s);
    // Stops the test on a wrong count, before the lines below index into the list.
    ASSERT_EQ(list.size(), 2u);
    // Only the key is folded; text and range keep the writing. The curly apostrophe is one UTF-16
    // unit, so the first word covers 0 to 3, the space is 4 and the second word starts at 5.
    EXPECT_EQ(list[0].key, u"it's"_s);
    EXPECT_EQ(list[0].text, u"It’s"_s);
    EXPECT_EQ(list[0].range, (TextRange{0, 4}));
    EXPECT_EQ(list[1].range, (TextRange{5, 4}));
    // An apostrophe inside a word joins it, while a hyphen or full stop splits: 3.5 gives the two
    // tokens 3 and 5. The currency sign and the emoji end up in no key.
    EXPECT_EQ(keysOf(u"e-mail 3.5 $20 don't ÉTÉ 😀x"_s),
              (QStringList{u"e"_s, u"mail"_s, u"3"_s, u"5"_s, u"20"_s, u"don't"_s, u"été"_s, u"x"_s}));
    EXPECT_TRUE(tokens(u" … !? 👍"_s).empty());
}

TEST(SpokenTakeBackTokenTest, CueOccurrences)
{
    EXPECT_EQ(occurrencesOf(u"well, scratch, that"_s), (QStringList{u"scratch that@1"_s}));
    // A comma with no space after it still joins the words of a cue. A full stop, a spaced dash or
    // a line break between them does not, as the next four cases show.
    EXPECT_EQ(occurrencesOf(u"Tuesday no,wait Wednesday"_s), (QStringList{u"no wait@1"_s}));
    EXPECT_EQ(occurrencesOf(u"so scratch. that"_s), QStringList());
    EXPECT_EQ(occurrencesOf(u"so no - wait"_s), QStringList());
    EXPECT_EQ(occurrencesOf(u"so no\nwait"_s), QStringList());
    EXPECT_EQ(occurrencesOf(u"so no \nwait"_s), QStringList());
    // The longer cue wins where both fit. In the next case "this" follows instead of "that", so
    // only the shorter cue is left.
    EXPECT_EQ(occurrencesOf(u"ok let me rephrase that"_s), (QStringList{u"let me rephrase that@1"_s}));
    EXPECT_EQ(occurrencesOf(u"ok let me rephrase, this"_s), (QStringList{u"let me rephrase@1"_s}));
    EXPECT_EQ(occurrencesOf(u"Tuesday, sorry I meant Wednesday"_s), (QStringList{u"sorry i meant@1"_s}));
    // Occurrences do not overlap. Here "wait no" at token 1 is not reported because "no wait" has
    // taken tokens 0 and 1; in the next case "wait no" takes them, so "no wait" at 1 is dropped.
    EXPECT_EQ(occurrencesOf(u"no wait no wait"_s), (QStringList{u"no wait@0"_s, u"no wait@2"_s}));
    EXPECT_EQ(occurrencesOf(u"wait no wait"_s), (QStringList{u"wait no@0"_s}));
    // An ordinary use of a cue word is still reported, so telling it from a real take-back is left
    // to a later step.
    EXPECT_EQ(occurrencesOf(u"the correction is due"_s), (QStringList{u"correction@1"_s}));
    EXPECT_TRUE(occurrencesOf(u""_s).isEmpty());
}

TEST(SpokenTakeBackTokenTest, CueStartsIgnoresGaps)
{
    const TokenizedText text(u"so no. wait"_s);
    // The words alone decide here, although the full stop would keep the same pair out of the
    // occurrences. Token 2 fails because "wait" has no "no" after it.
    EXPECT_TRUE(cueStarts(text, 1));
    EXPECT_FALSE(cueStarts(text, 0));
    EXPECT_FALSE(cueStarts(text, 2));
}

TEST(SpokenTakeBackTokenTest, ProtectedTermsMatchWholeWordsInAnyCase)
{
    const QStringList terms{u"New York"_s};
    EXPECT_EQ(protectedTexts(u"New York, new york and NEW  YORK"_s, terms),
              (QStringList{u"New York"_s, u"new york"_s, u"NEW  YORK"_s}));
    EXPECT_TRUE(protectedTexts(u"New Yorker and New\nYork and New, York"_s, terms).isEmpty());
    // The term is matched literally. Read as a regular expression, it would match "11 total"
    // instead of itself.
    EXPECT_EQ(protectedTexts(u"it was 1+1 (total), not 11 total"_s, {u"1+1 (total)"_s}), (QStringList{u"1+1 (total)"_s}));
    EXPECT_EQ(protectedTexts(u"a.b and axb"_s, {u"a.b"_s}), (QStringList{u"a.b"_s}));
    // Outer space around a term is dropped, a line break inside it counts as a space, and a blank
    // term protects nothing.
    EXPECT_EQ(protectedTexts(u"x\tMacBook  Pro"_s, {u" MacBook\nPro "_s, u"   "_s}), (QStringList{u"MacBook  Pro"_s}));
    // Any space separator joins the words; a letter, digit or combining mark next to the
    // term makes it part of a longer word.
    EXPECT_EQ(protectedTexts(u"New\u00A0York and New\u3000York"_s, terms), (QStringList{u"New\u00A0York"_s, u"New\u3000York"_s}));
    EXPECT_TRUE(protectedTexts(u"Cafe\u0301 and 2Cafe and Cafe😀"_s, {u"Cafe"_s}).size() == 1);
    // A match inside a longer word does not hide one that starts within it.
    const QString text = u"ba-a-a"_s;
    // The match at 1 is rejected because "b" stands before it. The search must then try 3, inside
    // the rejected match, and not jump to its end at 4.
    const std::vector<TextRange> ranges = protectedRanges(text, ProtectedTerms({u"a-a"_s}));
    EXPECT_EQ(ranges, (std::vector<TextRange>{{3, 3}}));
}

TEST(SpokenTakeBackTokenTest, ProtectedStretchesBeforeTerms)
{
    const QString text =
        u"see https://x.io/a, \"quoted\", sam@example.com, quote as is unquote and Alex"_s;
    // A written address is found as written and again as an address with an at sign.
    EXPECT_EQ(protectedTexts(text, {u"alex"_s}),
              (QStringList{u"https://x.io/a,"_s, u"\"quoted\""_s, u"sam@example.com"_s, u"sam@example.com"_s,
                           u"quote as is unquote"_s, u"Alex"_s}));
    EXPECT_EQ(protectedTexts(u"email it to john at example dot com today"_s, {}),
              (QStringList{u"john at example dot com"_s}));
    // A spoken "quote" that is never closed protects everything up to the end of the text.
    EXPECT_EQ(protectedTexts(u"so quote it runs to the end"_s, {}), (QStringList{u"quote it runs to the end"_s}));
}

TEST(SpokenTakeBackTokenTest, SentenceStarts)
{
    // The tokens are Hi 0, there 1, Now 2, 3 and 5 as 3 and 4, and 5, more 6. The point inside 3.5
    // starts no sentence, while a line break does so without any stop.
    const TokenizedText text(u" \nHi there. Now 3.5 and\nmore"_s);
    EXPECT_TRUE(text.startsSentence(0));
    EXPECT_FALSE(text.startsSentence(1));
    EXPECT_TRUE(text.startsSentence(2));
    EXPECT_FALSE(text.startsSentence(4));
    EXPECT_TRUE(text.startsSentence(6));
    EXPECT_FALSE(TokenizedText(u"(Hi"_s).startsSentence(0));
}

TEST(SpokenTakeBackTokenTest, SignsThatBelongToAToken)
{
    EXPECT_EQ(signsBefore(u"$20"_s, 0), u"$"_s);
    EXPECT_EQ(signsBefore(u"about ~$20"_s, 1), u"~$"_s);
    EXPECT_EQ(signsBefore(u"-5"_s, 0), u"-"_s);
    EXPECT_EQ(signsBefore(u"it was -5"_s, 2), u"-"_s);
    // A hyphen directly after a letter joins two words and is no minus. A currency sign after
    // letters is still taken, as in US$5 below, but a space cuts a sign off from its number.
    EXPECT_EQ(signsBefore(u"well-5"_s, 1), u""_s);
    EXPECT_EQ(signsBefore(u"$ 20"_s, 0), u""_s);
    EXPECT_EQ(signsBefore(u"$-5"_s, 0), u"$-"_s);
    EXPECT_EQ(signsBefore(u"#4"_s, 0), u"#"_s);
    EXPECT_EQ(signsBefore(u"US$5"_s, 1), u"$"_s);
    EXPECT_EQ(signsBefore(u"≈−5"_s, 0), u"≈−"_s);
    // Number signs only in front of numbers; currency signs in front of anything.
    EXPECT_EQ(signsBefore(u"+five"_s, 0), u""_s);
    EXPECT_EQ(signsBefore(u"€five"_s, 0), u"€"_s);
    EXPECT_EQ(signsBefore(u"😀-5"_s, 0), u""_s);
}

} // namespace
