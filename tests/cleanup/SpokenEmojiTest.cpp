/*
 * Checks the replacement of a dictated name followed by "emoji" with its glyph. The text is
 * searched for the trigger word, up to five words before it are collected, and the longest run
 * that is a known name is replaced along with the trigger. Names come from the built-in table or
 * the catalog, and a skin tone stored in the user defaults can then take the place of the base
 * glyph. The last tests cover the word and name helpers on their own.
 */
#include "cleanup/SpokenEmoji.h"
#include "support/Fixtures.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace Qt::StringLiterals;

namespace {

struct SpokenCase {
    const char* spoken;
    const char* typed;
};

void PrintTo(const SpokenCase& c, std::ostream* os)
{
    *os << "«" << c.spoken << "»";
}

class SpokenEmojiTest : public ::testing::Test {
protected:
    QString apply(const char* text) { return SpokenEmoji::apply(QString::fromUtf8(text), *defaults); }

    // GoogleTest builds a new fixture for each test, so tones stored by one test do not reach the
    // next. The table rows therefore expect glyphs without a tone.
    test::TemporaryUserDefaults defaults;
};

// WithParamInterface adds the parameter to the existing fixture, which lets the table tests and
// the TEST_F tests share apply() and the defaults.
class SpokenEmojiApplyTest : public SpokenEmojiTest, public ::testing::WithParamInterface<SpokenCase> {};

TEST_P(SpokenEmojiApplyTest, ReplacesTheSpokenName)
{
    EXPECT_EQ(apply(GetParam().spoken), QString::fromUtf8(GetParam().typed));
}

// The longest name wins: "big smile emoji" gives its own glyph and not "big" followed by the one
// for "smile". In "on fire heart on fire emoji" just the last name is used and the words before it
// stay. "MOG" also works as a trigger, but in capitals only.
const SpokenCase byName[] = {
    {"great job thumbs up emoji", "great job 👍"},
    {"so I love red heart emoji", "so I love ❤️"},
    {"big smile emoji", "😃"},
    {"smile emoji", "😊"},
    {"Hearts Emojis", "💕"},
    {"rocket EMOJI", "🚀"},
    {"sad MOG", "😢"},
    {"100 emoji", "💯"},
    {"thumbs-up emoji", "👍"},
    {"heart on fire emoji", "\u2764\uFE0F\u200D\U0001F525"},
    {"on fire heart on fire emoji", "on fire \u2764\uFE0F\u200D\U0001F525"},
    {"pensive emoji", "😔"},
    {"flag Japan emoji", "🇯🇵"},
    {"one o’clock emoji", "🕐"},
    {"crying laughing emoji", "😂"},
};

// The replaced part runs from the start of the name to the end of the trigger. In "Ship it  rocket
// emoji now" the two spaces before the name therefore stay, and the three inside disappear. Five
// other words before "rocket" do no harm, because shorter runs are tried as well.
const SpokenCase inRunningText[] = {
    {"fire emoji and rocket emoji", "🔥 and 🚀"},
    {"we shipped it rocket emoji and then celebrated", "we shipped it 🚀 and then celebrated"},
    {"one two three four five rocket emoji", "one two three four five 🚀"},
    {"спасибо heart emoji", "спасибо ❤️"},
    {"Ship it  rocket   emoji now", "Ship it  🚀 now"},
};

// A full stop after the trigger is dropped before a space or at the end of the text, but kept in
// "emoji.Next". Other marks stay. A comma directly after the name is removed with the trigger.
const SpokenCase nextToPunctuation[] = {
    {"heart, emoji", "❤️"},
    {"that was fun smiley face emoji.", "that was fun 😊"},
    {"great job thumbs up emoji. See you", "great job 👍 See you"},
    {"party emoji.Next", "🥳.Next"},
    {"thumbs up emoji!", "👍!"},
    {"thumbs up emoji, thanks", "👍, thanks"},
    {"(rocket emoji)", "(🚀)"},
    {"Done. rocket emoji", "Done. 🚀"},
};

// The trigger has to be a whole word with a known name before it. A comma set off by a space, a
// line break, or an attached "'s" or digit prevents the match, and the text comes back unchanged.
const SpokenCase mustNotTrigger[] = {
    {"heart , emoji", "heart , emoji"},
    {"emojis", "emojis"},
    {"emoji at the very start", "emoji at the very start"},
    {"sad mog", "sad mog"},
    {"heartemoji", "heartemoji"},
    {"heart emoji's colour", "heart emoji's colour"},
    {"heart emojis2", "heart emojis2"},
    {"Done\nemoji", "Done\nemoji"},
    {"florp emoji", "florp emoji"},
    {"I love pizza and thumbs up", "I love pizza and thumbs up"},
    {"Mr. emoji", "Mr. emoji"},
    {"", ""},
};

INSTANTIATE_TEST_SUITE_P(ByName, SpokenEmojiApplyTest, ::testing::ValuesIn(byName));
INSTANTIATE_TEST_SUITE_P(InRunningText, SpokenEmojiApplyTest, ::testing::ValuesIn(inRunningText));
INSTANTIATE_TEST_SUITE_P(NextToPunctuation, SpokenEmojiApplyTest, ::testing::ValuesIn(nextToPunctuation));
INSTANTIATE_TEST_SUITE_P(MustNotTrigger, SpokenEmojiApplyTest, ::testing::ValuesIn(mustNotTrigger));

TEST_F(SpokenEmojiTest, StoredSkinToneReplacesTheBaseGlyph)
{
    // The keys are catalog ids and the values complete glyphs. "high five" and "raising hands"
    // both lead to the entry "1f64c", so one stored choice serves both names.
    defaults->setDictionary(u"emoji.tones"_s, Json{{"1f44d", "👍🏽"}, {"1f64c", "🙌🏿"}});
    EXPECT_EQ(apply("thumbs up emoji"), u"👍🏽");
    EXPECT_EQ(apply("high five emoji and raising hands emoji"), u"🙌🏿 and 🙌🏿") << "built-in and catalog names alike";
    EXPECT_EQ(apply("rocket emoji"), u"🚀");

    // This replaces the whole dictionary, so the choice for "1f64c" is gone from here on.
    defaults->setDictionary(u"emoji.tones"_s, Json{{"1f44d", "👍🏻"}});
    EXPECT_EQ(apply("thumbs up emoji"), u"👍🏻") << "a changed choice counts at the next lookup";
}

TEST_F(SpokenEmojiTest, ToneChoicesInOtherShapesAreIgnored)
{
    const Json ignored[] = {
        Json{{"1f44d", "🍕"}},                   // not a variant of the entry
        Json{{"1f44d", "👍🏽"}, {"1f64c", 3}},    // one value not a string spoils the whole
        Json{{"thumbs up", "👍🏽"}},              // keyed by name, not by id
    };
    for (const Json& tones : ignored) {
        defaults->setDictionary(u"emoji.tones"_s, tones);
        EXPECT_EQ(apply("thumbs up emoji"), u"👍") << tones.dump();
    }
    // The same key now holds a value that is no dictionary at all. As with wrong entries, the
    // plain glyph is used.
    defaults->setArray(u"emoji.tones"_s, Json::array({"👍🏽"}));
    EXPECT_EQ(apply("thumbs up emoji"), u"👍");
    defaults->setString(u"emoji.tones"_s, u"👍🏽"_s);
    EXPECT_EQ(apply("thumbs up emoji"), u"👍");
    EXPECT_TRUE(SpokenEmoji::storedTones(*defaults).isEmpty());
}

TEST_F(SpokenEmojiTest, WithoutACatalogOnlyBuiltInNamesAndNoTones)
{
    const SpokenEmoji::Catalog missing = SpokenEmoji::loadCatalog(u"/nonexistent/emoji-catalog.json"_s);
    // The tone is stored but has no effect: it is found through the catalog entry of the glyph,
    // and this catalog has none.
    defaults->setDictionary(u"emoji.tones"_s, Json{{"1f44d", "👍🏽"}});
    EXPECT_EQ(SpokenEmoji::apply(u"rocket emoji, thumbs up emoji"_s, *defaults, missing), u"🚀, 👍");
    // "pensive" is known from the catalog alone, so without one the words stay as dictated.
    EXPECT_EQ(SpokenEmoji::apply(u"pensive emoji"_s, *defaults, missing), u"pensive emoji");
}

TEST_F(SpokenEmojiTest, CatalogNameMatchesWithoutItsFinalFace)
{
    const SpokenEmoji::Catalog catalog = SpokenEmoji::loadCatalog(QStringLiteral(CANTOMELLE_TEST_DATA "/catalog-with-ties.json"));
    // The entry is called "pensive face", and the spoken name may leave out the last word. Casing
    // does not matter either, because the name is normalised first.
    EXPECT_EQ(SpokenEmoji::glyphWithTones(u"Pensive"_s, {}, catalog), u"😔");
    EXPECT_EQ(SpokenEmoji::glyphWithTones(u"pensive face"_s, {}, catalog), u"😔");
    EXPECT_EQ(SpokenEmoji::glyphWithTones(u"thumbs up"_s, {{u"thumbs"_s, u"👍🏿"_s}}, catalog), u"👍🏿")
        << "the built-in glyph takes the tone of the catalog entry that holds it";
    // The name finds "approval", but the tone is looked up through the glyph, which belongs to
    // "thumbs". No tone is given for that id, so the plain thumb is returned.
    EXPECT_EQ(SpokenEmoji::glyphWithTones(u"approval"_s, {{u"approval"_s, u"👍🏻"_s}}, catalog), u"👍")
        << "the glyph belongs to the first entry that lists it";
    EXPECT_FALSE(SpokenEmoji::glyphWithTones(u"  "_s, {}, catalog));
}

TEST(SpokenEmojiNamesTest, NormalisedNames)
{
    EXPECT_EQ(SpokenEmoji::normalizedName(u"  Thumbs-Up "_s), u"thumbs up");
    // The colon and the underscore act as separators like the hyphen, and a run of separators
    // becomes one space: ": " does not leave two.
    EXPECT_EQ(SpokenEmoji::normalizedName(u"flag: United_States"_s), u"flag united states");
    EXPECT_EQ(SpokenEmoji::normalizedName(u"ONE O’CLOCK"_s), u"one o'clock");
    EXPECT_EQ(SpokenEmoji::normalizedName(u"red\theart"_s), u"red\theart") << "only spaces separate pieces";
    // A name made of separators alone ends up empty, so callers have to expect an empty key.
    EXPECT_EQ(SpokenEmoji::normalizedName(u"-:_"_s), u"");
}

TEST(SpokenEmojiWordsTest, EndOfPreviousWord)
{
    EXPECT_EQ(SpokenEmoji::endOfPreviousWord(u"ab  cd"_s, 4), 2);
    // The result is the end of the word without the comma, so a replacement starting from it
    // swallows the comma.
    EXPECT_EQ(SpokenEmoji::endOfPreviousWord(u"ab, cd"_s, 4), 2) << "a comma right after the word";
    // A full stop counts as part of the word: the result is 3, behind the stop, and not 2.
    EXPECT_EQ(SpokenEmoji::endOfPreviousWord(u"ab. cd"_s, 4), 3);
    // Zero is a real result here, reached by skipping spaces back to the start of the text. It
    // differs from the empty results below, where no space stands directly before the position.
    EXPECT_EQ(SpokenEmoji::endOfPreviousWord(u"  cd"_s, 2), 0);
    EXPECT_FALSE(SpokenEmoji::endOfPreviousWord(u"abcd"_s, 2));
    EXPECT_FALSE(SpokenEmoji::endOfPreviousWord(u"ab\tcd"_s, 3));
    EXPECT_FALSE(SpokenEmoji::endOfPreviousWord(u"cd"_s, 0));
}

TEST(SpokenEmojiWordsTest, WordsBeforeAPosition)
{
    const QString text = u"one two, three four five six seven emoji"_s;
    const auto words = SpokenEmoji::wordsBefore(text, text.indexOf(u"emoji"));
    QStringList spelled;
    for (TextRange r : words)
        spelled << text.mid(r.start, r.length);
    // At most five words are returned, in text order. "one" and "two" fall outside, and a comma
    // after a word would not be part of its range.
    EXPECT_EQ(spelled, (QStringList{"three", "four", "five", "six", "seven"}));

    const QString marked = u"\u2764\uFE0F nai\u0308ve emoji"_s;
    const auto markedWords = SpokenEmoji::wordsBefore(marked, marked.indexOf(u"emoji"));
    ASSERT_EQ(markedWords.size(), 1u) << "a variation selector does not make the heart a word";
    // The combining mark belongs to the word, so the range covers six UTF-16 units for five
    // visible letters.
    EXPECT_EQ(marked.mid(markedWords[0].start, markedWords[0].length), u"nai\u0308ve");

    const QString stopped = u"see. thumbs up emoji"_s;
    // A word that ends in a full stop closes the search. "see." is left out although there is room
    // for it, which keeps names from reaching back into the previous sentence.
    EXPECT_EQ(SpokenEmoji::wordsBefore(stopped, stopped.indexOf(u"emoji")).size(), 2u);
}

} // namespace
