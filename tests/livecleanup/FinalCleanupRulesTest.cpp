/*
 * Runs each text through two rule-only routes and compares both results with the expected strings
 * of its table row. A row sets the text, style and locale, and says whether take-backs are on. The
 * same four inputs go to `literalRouteText` and `fallbackRuleChain`, so a row shows where the two
 * routes agree and where they part.
 */
#include "livecleanup/final/FinalCleanupRules.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

const QString english = QStringLiteral("en-US");
// `std::in_place` builds the context inside the optional, so it holds a value even though its word
// list is empty. Having a value is what turns take-backs on; `std::nullopt` turns them off.
const std::optional<SpokenTakeBack::Context> takeBacksOn { std::in_place, QStringList {}, false };
const QString spoken
    = QStringLiteral("um, so we meet on Monday, excuse me, Tuesday at john dot smith at example dot com");
const QString takenBack = QStringLiteral("we meet on Monday, no wait, Tuesday");

struct RuleCase {
    const char* name;
    QString text;
    CleanupStyle style;
    QString locale;
    bool takeBacks;
    QString literal;
    QString fallback;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name when a
// case fails, instead of the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class FinalCleanupRulesTest : public ::testing::TestWithParam<RuleCase> { };

TEST_P(FinalCleanupRulesTest, LiteralAndFallbackChains)
{
    const auto& c = GetParam();
    const auto takeBacks = c.takeBacks ? takeBacksOn : std::nullopt;
    EXPECT_EQ(literalRouteText(c.text, c.style, c.locale, takeBacks), c.literal);
    EXPECT_EQ(fallbackRuleChain(c.text, c.style, c.locale, takeBacks), c.fallback);
}

INSTANTIATE_TEST_SUITE_P(Texts, FinalCleanupRulesTest,
    ::testing::Values(
        // A fragment's start is not capitalised; the fallback treats the text as a sentence.
        RuleCase { "take-backs off", spoken, CleanupStyle::light, english, false,
            QStringLiteral("so we meet on Tuesday at john.smith@example.com"),
            QStringLiteral("So we meet on Tuesday at john.smith@example.com") },
        // The take-back edits replace the weekday pass.
        RuleCase { "take-backs on, weekday phrase", spoken, CleanupStyle::light, english, true,
            QStringLiteral("so we meet on Monday, excuse me, Tuesday at john.smith@example.com"),
            QStringLiteral("So we meet on Monday, excuse me, Tuesday at john.smith@example.com") },
        RuleCase { "take-backs on, cue", takenBack, CleanupStyle::message, english, true,
            QStringLiteral("we meet on Tuesday"), QStringLiteral("we meet on Tuesday") },
        RuleCase { "take-backs off, cue kept", takenBack, CleanupStyle::message, english, false, takenBack, takenBack },
        RuleCase { "punctuation left at the start", QStringLiteral("erm, . so we go"), CleanupStyle::light, english,
            false, QStringLiteral("so we go"), QStringLiteral("So we go") },
        RuleCase { "plural verb", QStringLiteral("they is ready um and they is here"), CleanupStyle::light, english,
            false, QStringLiteral("they are ready and they is here"),
            QStringLiteral("they are ready and they is here") },
        // The literal route leaves an unchanged style alone; the fallback does not look at it.
        RuleCase { "unchanged style", spoken, CleanupStyle::unchanged, english, false, spoken,
            QStringLiteral("So we meet on Tuesday at john.smith@example.com") },
        RuleCase { "another language", spoken, CleanupStyle::light, QStringLiteral("fr-FR"), true, spoken, spoken }));

} // namespace
