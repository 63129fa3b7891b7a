/*
 * Checks the search over recent dictations, from setHistory and setQuery to the limited list that
 * matches returns. Text and query are compared after folding case and accents by a locale, spaces
 * count as typed, and the original wording is searched besides the cleaned text. Results keep the
 * history's order, and hasMoreThan tells whether a limit cuts any off.
 */
#include "context/ContextRecentMatch.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

CaptureResult record(const char* text, std::optional<const char*> original = std::nullopt)
{
    CaptureResult made;
    made.id = QUuid::createUuid();
    made.text = QString::fromUtf8(text);
    if (original)
        made.originalText = QString::fromUtf8(*original);
    return made;
}

struct MatchCase {
    const char* name;
    const char* locale;
    const char* text;
    std::optional<const char*> original;
    const char* query;
    bool found;
};

class RecentMatchCases : public ::testing::TestWithParam<MatchCase> { };

TEST_P(RecentMatchCases, FoldsCaseAndAccentsByTheLocaleAndKeepsSpaces)
{
    ContextRecentMatch match { LocaleFold(QLocale(QString::fromLatin1(GetParam().locale))) };
    match.setHistory({ record(GetParam().text, GetParam().original) });
    match.setQuery(QString::fromUtf8(GetParam().query));
    // The history holds one record, so the size is 1 or 0.
    EXPECT_EQ(match.matches(100).size(), GetParam().found ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentMatchCases,
    ::testing::Values(MatchCase { "caseIgnored", "en_US", "Budget Review", {}, "budget", true },
        MatchCase { "accentsIgnored", "en_US", "Café con Zoë", {}, "CAFE CON ZOE", true },
        MatchCase { "turkishDottedCapital", "tr_TR", "İstanbul ofisi", {}, "istanbul", true },
        MatchCase { "turkishDotlessIsNotDotted", "tr_TR", "KAPI", {}, "kapi", false },
        MatchCase { "originalWording", "en_US", "cleaned text", "um the raw words", "RAW", true },
        MatchCase { "spacesAreLiteral", "en_US", "plan", {}, " plan", false },
        MatchCase { "onlySpacesFindSpaces", "en_US", "a  b", {}, "  ", true },
        MatchCase { "emptyFindsAll", "en_US", "anything", {}, "", true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextRecentMatch, KeepsHistoryOrderAndTellsWhetherMoreThanTheLimitMatch)
{
    std::vector<CaptureResult> history;
    // The even indexes from 0 to 298 give 150 matches.
    for (int index = 0; index < 300; ++index)
        history.push_back(record(index % 2 ? "odd" : "even"));
    ContextRecentMatch match;
    match.setHistory(history);
    match.setQuery(QStringLiteral("even"));
    const std::vector<const CaptureResult*> shown = match.matches(100);
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown.front()->id, history[0].id);
    // The hundredth match stands at index 2 * 99 = 198.
    EXPECT_EQ(shown.back()->id, history[198].id);
    EXPECT_TRUE(match.hasMoreThan(100));
    EXPECT_FALSE(match.hasMoreThan(150));
    EXPECT_EQ(match.matches(200).size(), 150u);
}

TEST(ContextRecentMatch, AnEditedRecordIsFoldedAgain)
{
    std::vector<CaptureResult> history { record("first words") };
    ContextRecentMatch match;
    match.setHistory(history);
    match.setQuery(QStringLiteral("second"));
    EXPECT_TRUE(match.matches(100).empty());
    history[0].text = QStringLiteral("Second words");
    // The edited record keeps its id, so a folded text remembered by id alone would still miss the
    // new word.
    match.setHistory(history);
    EXPECT_EQ(match.matches(100).size(), 1u);
}

} // namespace
