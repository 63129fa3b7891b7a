/*
 * Checks the last step applied to a cleanup result, which turns an outcome and the prepared
 * transcript into the final text and state. Accepted edits may get small repairs, refused replies
 * may be merged with the spoken words, and the rest falls back to the transcript. For other
 * languages the text stays as it came and just the state changes. Two further tests cover spoken
 * take-backs and the set of states that count as edited.
 */
#include "cleanup/OutcomeRepair.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::CleanupRepair;

namespace {

struct RepairCase {
    // Names the row in failure output; the comparison itself does not use it.
    const char* name;
    CleanupOutcome outcome;
    // The transcript the repair compares against; outcome.text is the text that came out of the
    // cleanup.
    const char16_t* prepared;
    bool english;
    CleanupOutcome repaired;
};

std::ostream& operator<<(std::ostream& os, const RepairCase& c)
{
    return os << c.name;
}

class RepairOutcomeTest : public ::testing::TestWithParam<RepairCase> { };

TEST_P(RepairOutcomeTest, Repairs)
{
    // Every row runs in the light style and without a take-back context; take-backs have their own
    // test below.
    const CleanupOutcome repaired = repairOutcome(GetParam().outcome, QString::fromUtf16(GetParam().prepared),
        CleanupStyle::light, GetParam().english, std::nullopt);
    EXPECT_EQ(repaired.text, GetParam().repaired.text);
    EXPECT_EQ(repaired.state, GetParam().repaired.state);
    EXPECT_EQ(repaired.milliseconds, GetParam().repaired.milliseconds);
    // Compared with nullopt and not with the row, because a candidate must never leave the repair.
    // The first row passes "x" in to prove it.
    EXPECT_EQ(repaired.candidate, std::nullopt);
    EXPECT_EQ(repaired.errorKind, GetParam().repaired.errorKind);
}

// Arguments follow the field order of CleanupOutcome, which is filled as an aggregate. The two
// optional ones default to empty, so a row names them only where they matter.
CleanupOutcome outcome(const char16_t* text, const char* state, qint64 milliseconds,
    std::optional<QString> candidate = std::nullopt, std::optional<QString> errorKind = std::nullopt)
{
    return { QString::fromUtf16(text), QString::fromUtf8(state), milliseconds, std::move(candidate),
        std::move(errorKind) };
}

// Shared error kind. An accepted edit drops it, while a failed outcome has to hand it on.
const QString failure = QStringLiteral("GenerationError.rateLimited");

// Outside English no text is repaired or merged. An accepted outcome keeps its state, while the
// others get "original:" in front, so "timeout" becomes "original:timeout". The milliseconds pass
// through.
INSTANTIATE_TEST_SUITE_P(OtherLanguages, RepairOutcomeTest,
    ::testing::Values(
        RepairCase { "cleaned", outcome(u"Wir gehen. Heute.", "cleaned", 420, QStringLiteral("x"), failure),
            u"wir gehen heute", false, outcome(u"Wir gehen. Heute.", "cleaned", 420) },
        RepairCase { "timeout", outcome(u"wir gehen heute", "timeout", 4000), u"wir gehen heute", false,
            outcome(u"wir gehen heute", "original:timeout", 4000) },
        RepairCase { "failed", outcome(u"wir gehen", "failed", 12, std::nullopt, failure), u"wir gehen", false,
            outcome(u"wir gehen", "original:failed", 12, std::nullopt, failure) },
        RepairCase { "rejected", outcome(u"wir gehen", "rejected", 30, QStringLiteral("Wir gehen.")), u"wir gehen",
            false, outcome(u"wir gehen", "original:rejected", 30) }));

// The merge row shows how both sides combine: the reply "So, we meet at noon. Eat." supplies the
// punctuation, the transcript supplies the missing "and", and the result is "And eat." with state
// "merged". Where no merge is possible, the rules work on the outcome's text, turning "um so. we
// went home" into "So, we went home", and the state stays as it was.
INSTANTIATE_TEST_SUITE_P(English, RepairOutcomeTest,
    ::testing::Values(RepairCase { "accepted edit gets spoken casing and word repairs",
                          outcome(u"So. We bought an Iphone.", "cleaned", 800), u"so we bought an iPhone", true,
                          outcome(u"So, we bought an iPhone.", "cleaned", 800) },
        RepairCase { "accepted edit without repairs", outcome(u"We bought it.", "contextual:edited", 5),
            u"we bought it", true, outcome(u"We bought it.", "contextual:edited", 5) },
        RepairCase { "accepted edit that dropped words keeps no word repair",
            outcome(u"So. We went home on Wednesday.", "cleaned", 9), u"so we went home on tuesday no wait wednesday",
            true, outcome(u"So. We went home on Wednesday.", "cleaned", 9) },
        RepairCase { "refused reply close to the spoken words is merged",
            outcome(u"so we meet at noon and eat", "rejected", 700, QStringLiteral("So, we meet at noon. Eat.")),
            u"so we meet at noon and eat", true, outcome(u"So, we meet at noon. And eat.", "merged", 700) },
        RepairCase { "refused reply without candidate falls back to the rules",
            outcome(u"um so. we went home", "rejected", 700), u"um so. we went home", true,
            outcome(u"So, we went home", "rejected", 700) },
        RepairCase { "refused reply far from the spoken words falls back",
            outcome(u"so we went home", "rejected", 70, QStringLiteral("Totally different words here.")),
            u"so we went home", true, outcome(u"so we went home", "rejected", 70) },
        RepairCase { "failure falls back and keeps its kind",
            outcome(u"uh we went home", "failed", 3, std::nullopt, failure), u"uh we went home", true,
            outcome(u"We went home", "failed", 3, std::nullopt, failure) },
        RepairCase { "timeout falls back", outcome(u"we went home", "timeout", 4000), u"we went home", true,
            outcome(u"we went home", "timeout", 4000) },
        RepairCase { "cancellation falls back", outcome(u"we went home um", "cancelled", 1), u"we went home um", true,
            outcome(u"we went home", "cancelled", 1) }));

TEST(RepairOutcomeTest, EditThatCarriedOutATakeBackKeepsItsRepairsOnlyWithTakeBacksOn)
{
    // The edit leaves out "Tuesday, no wait," and so no longer has all the spoken words. Whether
    // that is acceptable depends on the take-back context.
    const QString prepared = QStringLiteral("so let's meet on Tuesday, no wait, Wednesday at noon");
    const CleanupOutcome edited = outcome(u"So. Let's meet on Wednesday at noon.", "cleaned", 640);
    const SpokenTakeBack::Context takeBacks({}, false);
    // With the context the missing words are explained, so the repair from "So. Let's" to "So,
    // let's" goes ahead.
    EXPECT_EQ(repairOutcome(edited, prepared, CleanupStyle::light, true, takeBacks).text,
        QStringLiteral("So, let's meet on Wednesday at noon."));
    // The same edit without the context looks like one that lost words, and its text is returned
    // unchanged.
    EXPECT_EQ(repairOutcome(edited, prepared, CleanupStyle::light, true, std::nullopt).text, edited.text);

    // The take-back itself is fine here, but "$25" turned into "25$". "So. The" therefore stays as
    // it is, even with take-backs on.
    const CleanupOutcome signMoved = outcome(u"So. The total is 25$.", "cleaned", 640);
    EXPECT_EQ(repairOutcome(
                  signMoved, QStringLiteral("so the total is $20, no wait, $25"), CleanupStyle::light, true, takeBacks)
                  .text,
        signMoved.text)
        << "no repair where a sign in front of a number changed";
}

TEST(EditedOutcomeStatesTest, ExactKeys)
{
    // Keys are listed in full because the test is for whole strings, not for a common ending or
    // prefix.
    for (const char* state : { "cleaned", "merged", "contextual:edited", "contextual:onDevice:edited",
             "contextual:cloud:edited", "keyboard:cloud:edited", "keyboard:late" })
        EXPECT_TRUE(isEditedOutcomeState(QString::fromUtf8(state))) << state;
    // Near misses: a different case, an edited key behind "original:", and the empty state.
    for (const char* state : { "Cleaned", "rejected", "keyboard:first", "original:cleaned", "" })
        EXPECT_FALSE(isEditedOutcomeState(QString::fromUtf8(state))) << state;
}

} // namespace
