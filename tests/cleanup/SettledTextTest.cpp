/*
 * Checks how an already cleaned text takes a new end mark, and how the word before a full stop is
 * recognised as an abbreviation. The exchange is done when the text ends in one clear mark;
 * otherwise the outcome is reported as unsettled. The two belong together because the stop in
 * "Dr." may be part of the word and not the end of a sentence.
 */
#include "cleanup/Abbreviations.h"
#include "cleanup/SettledText.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct SettleCase {
    const char16_t* text;
    const char16_t* endMark;
    const char16_t* settled; // nullptr: unsettled
};

class SettledTextTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettledTextTest, EndMarkTakesThePlaceOfTheCleanedOne)
{
    // The last two fields are filled on purpose: both branches below expect them empty, which
    // would prove nothing if they started empty. The number 412 has to survive in both.
    const CleanupOutcome reused{QString::fromUtf16(GetParam().text), QStringLiteral("cleaned"), 412,
                                QStringLiteral("candidate"), QStringLiteral("kind")};
    const CleanupOutcome result = splitSettledText(reused, QString::fromUtf16(GetParam().endMark));
    if (GetParam().settled) {
        EXPECT_EQ(result, (CleanupOutcome{QString::fromUtf16(GetParam().settled), QStringLiteral("cleaned"), 412, {}, {}}));
    } else {
        // An unsettled outcome returns the text exactly as it came, surrounding whitespace
        // included, whereas a settled one is trimmed.
        EXPECT_EQ(result, (CleanupOutcome{reused.text, QStringLiteral("unsettled"), 412, {}, {}}));
    }
}

// The old mark is removed before the new one is added, so "Meet at 3." with "?" gives "Meet at
// 3?". Two marks in a row, as in "Wait?!" or "Well...", are left unsettled, and so is a text
// without a mark or with nothing before it. An abbreviation matters just before a full stop: "Dr."
// is unsettled, but "Dr?" can become "Dr.".
INSTANTIATE_TEST_SUITE_P(
    Reuses, SettledTextTest,
    ::testing::Values(SettleCase{u"See you tomorrow.", u"?", u"See you tomorrow?"},
                      SettleCase{u"  See you tomorrow.\n", u"!", u"See you tomorrow!"},
                      SettleCase{u"Call me at noon?", u".", u"Call me at noon."},
                      SettleCase{u"Meet at 3.", u"?", u"Meet at 3?"},
                      SettleCase{u"Great work 👍🏽!", u".", u"Great work 👍🏽."},
                      SettleCase{u"Все готово.", u"!", u"Все готово!"},
                      SettleCase{u"See you tomorrow", u"?", nullptr},
                      SettleCase{u"Great work 👍🏽", u".", nullptr},
                      SettleCase{u"Wait?!", u".", nullptr},
                      SettleCase{u"Well...", u"?", nullptr},
                      SettleCase{u"Say hi to Dr.", u"?", nullptr},
                      SettleCase{u"Say hi to J.", u"?", nullptr},
                      SettleCase{u"Meet me on Main St.", u"!", nullptr},
                      SettleCase{u"Is it Dr?", u".", u"Is it Dr."},
                      SettleCase{u".", u"?", nullptr},
                      SettleCase{u"", u"?", nullptr},
                      SettleCase{u" \n ", u"?", nullptr}));

struct AbbreviationCase {
    const char16_t* text;
    bool abbreviation;
};

class AbbreviationTest : public ::testing::TestWithParam<AbbreviationCase> {};

TEST_P(AbbreviationTest, WordBeforeTheFullStop)
{
    // The text is streamed because the row type has no printer, and a failure would otherwise show
    // raw bytes.
    EXPECT_EQ(wordBeforeIsAbbreviation(QString::fromUtf16(GetParam().text)), GetParam().abbreviation)
        << QString::fromUtf16(GetParam().text).toStdString();
}

// Inputs come without their full stop. The last word is compared as a whole, so "Dr" matches and
// "Dra" does not, and a single letter counts even outside ASCII, as "Ł" does. A digit, a trailing
// space or an empty text gives false. Both spellings of "café", with a composed letter or a
// combining accent, must give the same answer.
INSTANTIATE_TEST_SUITE_P(
    Words, AbbreviationTest,
    ::testing::Values(AbbreviationCase{u"Say hi to Dr", true}, AbbreviationCase{u"Say hi to J", true},
                      AbbreviationCase{u"see e.g", true}, AbbreviationCase{u"due in Sept", true},
                      AbbreviationCase{u"at 5 PM", true}, AbbreviationCase{u"Thurs", true},
                      AbbreviationCase{u"Ł", true}, AbbreviationCase{u"the café", false},
                      AbbreviationCase{u"the cafe\u0301", false},
                      AbbreviationCase{u"at noon", false}, AbbreviationCase{u"at 3", false},
                      AbbreviationCase{u"see you ", false}, AbbreviationCase{u"", false},
                      AbbreviationCase{u"ask Sam", false}, AbbreviationCase{u"it's", true}, AbbreviationCase{u"Dra", false}));

} // namespace
