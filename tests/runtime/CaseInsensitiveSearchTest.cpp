/*
 * Tests a search that ignores case but not accents, and that must give the same answer however the
 * text is held: as a QString, as a StoredText, or as steps from another text. A table of cases
 * runs through all three forms. Further tests check a dictation's text and original searched
 * together, a needle at every position of a long text, and the Turkish rules for the letter i,
 * where lower case depends on the locale.
 */
#include "runtime/CaseInsensitiveSearch.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// The strings are UTF-8. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits.
struct SearchCase {
    const char* name;
    const char* needle;
    const char* text;
    bool found;
};

class CaseInsensitiveSearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CaseInsensitiveSearchCases, FindsTheNeedleAcrossCaseOnly)
{
    const SearchCase& c = GetParam();
    // The locale is fixed so that the results do not depend on the machine's settings.
    const CaseInsensitiveSearch search(QString::fromUtf8(c.needle), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(search.isFoundIn(QString::fromUtf8(c.text)), c.found);
    // Stored texts, ASCII ones searched in their bytes, find the same.
    EXPECT_EQ(search.isFoundIn(StoredText::fromUtf8(c.text)), c.found);
    // And a text held as its steps from another, as a dictation's original is.
    const OptionalStoredText derived = OptionalStoredText::derivedFrom(
        StoredText::fromUtf8(QByteArray(c.text).toUpper() + " and more"), StoredText::fromUtf8(c.text));
    // The base text is the same one with its ASCII letters in capitals and " and more" added. Only
    // the derived text may be matched, not the words that the base has beyond it.
    EXPECT_EQ(search.isFoundIn(derived), c.found);
    // An absent text matches nothing.
    EXPECT_FALSE(search.isFoundIn(OptionalStoredText()));
}

// A dictation's original, held as steps from its text, is searched in the text's bytes read
// once; one held from another text is read on its own.
TEST(CaseInsensitiveSearchTest, FindsANeedleInEitherTextOfADictation)
{
    const StoredText text(QStringLiteral("Send the budget to Sarah on Friday."));
    const StoredText other(QStringLiteral("send the budget to sarah on friday um before noon"));
    const OptionalStoredText original = OptionalStoredText::derivedFrom(text, StoredText(QStringLiteral("um send the budget to sarah on friday")));
    const OptionalStoredText fromOther = OptionalStoredText::derivedFrom(other, StoredText(QStringLiteral("send the budget to sarah um on friday before noon")));
    // Without these two checks the texts might be held whole, and the cases below would pass
    // without touching the steps.
    ASSERT_TRUE(original.isHeldAsSteps());
    ASSERT_TRUE(fromOther.isHeldAsSteps());
    // A null pointer stands for a dictation without an original. "um before" occurs in `other` but
    // not in the text derived from it, which has "um on friday before noon", so a search that read
    // the base would wrongly find it. "um send" is only in the original, so it shows that the
    // second text is searched at all.
    const std::vector<std::tuple<const char*, const OptionalStoredText*, bool>> cases {
        { "BUDGET", &original, true },
        { "um send", &original, true },
        { "noon", &original, false },
        { "um on", &fromOther, true },
        { "um before", &fromOther, false },
        { "noon", nullptr, false },
    };
    for (const auto& [needle, second, found] : cases) {
        const CaseInsensitiveSearch search(QString::fromUtf8(needle));
        EXPECT_EQ(search.isFoundInEither(text, second ? *second : OptionalStoredText()), found) << needle;
    }
}

// A packed text is searched a stretch at a time as it unpacks: a needle is found wherever it
// lies, across the seams between stretches too.
TEST(CaseInsensitiveSearchTest, FindsANeedleAnywhereInALongText)
{
    // 51 characters repeated 8 times make 408, with no z and no exclamation mark among them, so
    // any match comes from the inserted words.
    const QString filler = QStringLiteral("the meeting is on tuesday and the notes are ready. ").repeated(8);
    const CaseInsensitiveSearch zebra(QStringLiteral("zebra crossing"));
    // Differs from the inserted words only in its last character, so each position also tries a
    // match that fails at the very end.
    const CaseInsensitiveSearch absent(QStringLiteral("zebra crossing!"));
    const CaseInsensitiveSearch letter(QStringLiteral("z"));
    // The end is included, so the words also stand after the last character: 409 texts of 422
    // characters each.
    for (qsizetype at = 0; at <= filler.size(); ++at) {
        const StoredText text(filler.left(at) + QStringLiteral("Zebra Crossing") + filler.mid(at));
        // Makes sure that the ASCII way of searching is the one under test.
        ASSERT_TRUE(text.isAscii());
        EXPECT_TRUE(zebra.isFoundIn(text)) << at;
        EXPECT_FALSE(absent.isFoundIn(text)) << at;
        EXPECT_TRUE(letter.isFoundIn(text)) << at;
        // The first text has no match, so a hit must come from the second.
        EXPECT_TRUE(zebra.isFoundInEither(StoredText(filler), OptionalStoredText(text))) << at;
    }
}

// "\xcc\x81" is a combining acute accent: E followed by it equals é, while a plain "cafe" must not
// match the accented word. ß folds to ss and the Kelvin sign to k, so ASCII and other text can
// match each other. "`" is 0x60 and "@" is 0x40, apart by the same bit, 0x20, that separates x
// from X, so ignoring that bit everywhere would mix them up. "Stra\xc3\x9f" is split from "e"
// because a hex escape would swallow the e.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseInsensitiveSearchCases,
    ::testing::Values(SearchCase{"sameCase", "world", "hello world", true},
                      SearchCase{"otherCase", "WORLD", "hello world", true},
                      SearchCase{"accentedCapitals", "élan", "Quel ÉLAN!", true},
                      SearchCase{"accentsStillCount", "elan", "Quel élan", false},
                      SearchCase{"decomposedText", "café", "CAFE\xcc\x81 noir", true},
                      SearchCase{"greek", "σοφία", "ΣΟΦΊΑ", true},
                      SearchCase{"cyrillic", "москва", "Привет, МОСКВА", true},
                      SearchCase{"emptyNeedle", "", "anything", false},
                      SearchCase{"emptyText", "a", "", false},
                      SearchCase{"sqlWildcards", "50%_off", "Now 50%_OFF today", true},
                      SearchCase{"wildcardIsLiteral", "5_%", "50%", false},
                      SearchCase{"needleFoldsToAscii", "Stra\xc3\x9f" "e", "STRASSE", true},
                      SearchCase{"textFoldsToAscii", "k", "\xe2\x84\xaa" "elvin", true},
                      SearchCase{"asciiNeedleInComposedText", "cafe", "Cafe\xcc\x81", false},
                      SearchCase{"accentedNeedleInAsciiText", "caf\xc3\xa9", "CAFE CAFE", false},
                      SearchCase{"asciiAtTheEnd", "END", "the end", true},
                      SearchCase{"longerThanText", "the ends", "the end", false},
                      SearchCase{"acrossSixteenBytes", "meeting", "tomorrow's team MEETing moved", true},
                      SearchCase{"lastBytesOfALongText", "ay", "we will talk again on thursDAY", true},
                      SearchCase{"firstLetterOftenThenFound", "tea", "tt tu tx ty tz tq tr ts TEAm", true},
                      SearchCase{"firstLetterOftenNeverFound", "tea", "tt tu tx ty tz tq tr ts team!"
                                 "ta tb tc td te tf", true},
                      SearchCase{"nearMissInALongText", "teams", "the team said the teamwork was done", false},
                      SearchCase{"caseBitOfAPunctuationMark", "`x", "a long text with @x in it", false},
                      SearchCase{"punctuationFirst", "@x", "a long text with @X in it", true},
                      SearchCase{"caseBitOfAPunctuationMarkLast", "x`", "a long text with x@ in it", false},
                      SearchCase{"punctuationLast", "x@", "a long text with X@ in it", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseInsensitiveSearchTest, TurkishLocaleFoldsDottedAndDotlessI)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    EXPECT_TRUE(CaseInsensitiveSearch(QStringLiteral("istanbul"), turkish).isFoundIn(QStringLiteral("İSTANBUL")));
    EXPECT_FALSE(CaseInsensitiveSearch(QStringLiteral("istanbul"), turkish).isFoundIn(QStringLiteral("ISTANBUL")));
    EXPECT_TRUE(CaseInsensitiveSearch(QStringLiteral("ırmak"), turkish).isFoundIn(QStringLiteral("IRMAK")));
    EXPECT_TRUE(CaseInsensitiveSearch(QStringLiteral("istanbul"), QLocale(QLocale::English)).isFoundIn(QStringLiteral("ISTANBUL")));
    EXPECT_FALSE(CaseInsensitiveSearch(QStringLiteral("istanbul"), turkish).isFoundIn(StoredText(QStringLiteral("ISTANBUL"))));
    EXPECT_TRUE(CaseInsensitiveSearch(QStringLiteral("Istanbul"), turkish).isFoundIn(StoredText(QStringLiteral("ISTANBUL"))));
}

} // namespace
