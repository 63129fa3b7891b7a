/*
 * Checks two text steps behind the tail cleanup. tailSourceText applies the rule passes to spoken
 * text according to style, locale and take-back context, and gives none when a take-back fires.
 * settledText joins those finished chunks of an utterance buffer that the current partial result
 * no longer covers. Both are called here as plain functions, with no fixture or clock.
 */
#include "livecleanup/live/TailSourceText.h"
#include "livecleanup/live/UtteranceSettledText.h"

#include "support/TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

// A context under which a spoken correction fires, unlike the empty one with true used further
// down.
const SpokenTakeBack::Context takeBacksOn({ u"Acme"_s }, false);

TEST(TailSourceTextTest, EnglishTextsGetTheRulePasses)
{
    EXPECT_EQ(tailSourceText(u"they is ready"_s, CleanupStyle::light, u"en-US"_s, std::nullopt), u"they are ready"_s);
    EXPECT_EQ(tailSourceText(
                  u"email me at john dot smith at example dot com"_s, CleanupStyle::message, u"en-GB"_s, std::nullopt),
        u"email me at john.smith@example.com"_s);
    // With no take-back context the weekday correction is carried out in the text itself; the same
    // words with takeBacksOn give none.
    EXPECT_EQ(tailSourceText(u"see you Monday, excuse me, Tuesday"_s, CleanupStyle::light, u"en-US"_s, std::nullopt),
        u"see you Tuesday"_s);
}

// Skipping the passes returns the text as it came, not none, so a caller can tell it from a
// take-back that fired.
TEST(TailSourceTextTest, OtherLanguagesAndTheUnchangedStyleKeepTheText)
{
    EXPECT_EQ(tailSourceText(u"they is ready"_s, CleanupStyle::unchanged, u"en-US"_s, takeBacksOn), u"they is ready"_s);
    EXPECT_EQ(tailSourceText(u"they is ready"_s, CleanupStyle::light, u"fr-FR"_s, std::nullopt), u"they is ready"_s);
    EXPECT_EQ(tailSourceText(u"mardi, no wait, mercredi"_s, CleanupStyle::light, u"fr-FR"_s, takeBacksOn),
        u"mardi, no wait, mercredi"_s);
}

TEST(TailSourceTextTest, AFiringTakeBackMakesNoPreparedText)
{
    const QString spoken = u"let's meet on Tuesday, no wait, Wednesday at noon"_s;
    EXPECT_EQ(tailSourceText(spoken, CleanupStyle::light, u"en-US"_s, takeBacksOn), std::nullopt);
    // The "no wait" correction is left standing when there is no context, and also with the empty
    // one below.
    EXPECT_EQ(tailSourceText(spoken, CleanupStyle::light, u"en-US"_s, std::nullopt), spoken);
    EXPECT_EQ(tailSourceText(spoken, CleanupStyle::light, u"en-US"_s, SpokenTakeBack::Context({}, true)), spoken);
}

TEST(TailSourceTextTest, WithTakeBacksOnTheWeekdayCorrectionMakesNoPreparedText)
{
    EXPECT_EQ(tailSourceText(u"see you Monday, excuse me, Tuesday"_s, CleanupStyle::light, u"en-US"_s, takeBacksOn),
        std::nullopt);
    // A weekday alone is no correction, so the rule passes still run.
    EXPECT_EQ(tailSourceText(u"they is ready on Tuesday"_s, CleanupStyle::social, u"en-US"_s, takeBacksOn),
        u"they are ready on Tuesday"_s);
}

TEST(UtteranceSettledTextTest, ChunksUpToThePartialResultsAudio)
{
    SpeechUtteranceBuffer buffer;
    buffer.completed = { { 0.0, 1.0, u"one"_s }, { 1.0, 2.0, u"two"_s }, { 2.0, 3.5, u"three"_s } };
    buffer.partial = u"four"_s;
    buffer.partialSpan.emplace(2.0, 4.0);
    // A chunk counts when it ends no later than the partial begins. "two" ends at 2.0 and the
    // partial starts at 2.0, so it stays; "three" ends at 3.5 and drops out.
    EXPECT_EQ(settledText(buffer), u"one two"_s);
    // Moved to 1.9, the partial now reaches into "two", which ends at 2.0.
    buffer.partialSpan.emplace(1.9, 4.0);
    EXPECT_EQ(settledText(buffer), u"one"_s);
    // Without a span all completed chunks count, yet the partial's own "four" is still left out.
    buffer.partialSpan.reset();
    EXPECT_EQ(settledText(buffer), u"one two three"_s);
    // An empty chunk adds no second space between its neighbours.
    buffer.completed[1].text.clear();
    EXPECT_EQ(settledText(buffer), u"one three"_s);
    EXPECT_EQ(settledText(SpeechUtteranceBuffer {}), QString());
}

} // namespace
