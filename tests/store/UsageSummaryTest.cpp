/*
 * Checks how dictations are added up into entries, words and the figures for speaking pace. Each
 * capture counts as an entry with the words of its final text, but it adds recognised words and
 * recorded seconds only when its time, original text and cleanup state all qualify. Summarising a
 * list also counts each identifier once and stops when cancelled.
 */
#include "store/UsageSummary.h"
#include "store/CaptureResult.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cantomelle;

namespace {

struct PaceCase {
    const char* name;
    std::optional<double> recordingSeconds;
    std::optional<QString> originalText;
    std::optional<QString> cleanupState;
    bool timed;
};

class UsagePace : public ::testing::TestWithParam<PaceCase> { };

TEST_P(UsagePace, CountsOnlyFinishedTimedDictations)
{
    const PaceCase& c = GetParam();
    // Has three words while the original text in the cases has two, so the totals below reveal
    // which text was counted.
    CaptureResult capture { QUuid::createUuid(), QStringLiteral("Final text here"), 1 };
    capture.recordingSeconds = c.recordingSeconds;
    capture.originalText = c.originalText;
    capture.cleanupState = c.cleanupState;
    UsageSummary summary;
    summary.add(capture);
    EXPECT_EQ(summary.entries, 1);
    EXPECT_EQ(summary.words, 3);
    EXPECT_EQ(summary.timedEntries, c.timed ? 1 : 0);
    EXPECT_EQ(summary.recognizedWords, c.timed ? 2 : 0);
    // The recorded time is dereferenced only for timed cases, since one of the others has none.
    EXPECT_EQ(summary.recordedSeconds, c.timed ? *c.recordingSeconds : 0);
}

const QString kOriginal = QStringLiteral("final text");
const QString kCleaned = QStringLiteral("cleaned");

// The time must be above 0 and at most 86,400 seconds, so half a second more is refused, as is a
// value that is not a number. The cleanup state must be present and finished: "original:timeout"
// counts, but "original:incompleteRecognition" does not.
INSTANTIATE_TEST_SUITE_P(Cases, UsagePace,
    ::testing::Values(PaceCase { "aWholeDay", 86400, kOriginal, kCleaned, true },
        PaceCase { "overADay", 86400.5, kOriginal, kCleaned, false },
        PaceCase { "zero", 0, kOriginal, kCleaned, false }, PaceCase { "negative", -3, kOriginal, kCleaned, false },
        PaceCase { "notANumber", std::nan(""), kOriginal, kCleaned, false },
        PaceCase { "noRecordingTime", std::nullopt, kOriginal, kCleaned, false },
        PaceCase { "noOriginalText", 5, std::nullopt, kCleaned, false },
        PaceCase { "emptyOriginalText", 5, QString(), kCleaned, false },
        PaceCase { "olderImportWithoutState", 5, kOriginal, std::nullopt, false },
        PaceCase { "pending", 5, kOriginal, QStringLiteral("pending"), false },
        PaceCase { "cancelled", 5, kOriginal, QStringLiteral("cancelled"), false },
        PaceCase { "incomplete", 5, kOriginal, QStringLiteral("original:incompleteRecognition"), false },
        PaceCase { "keptAsRecognised", 5, kOriginal, QStringLiteral("original:timeout"), true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UsageSummaryTest, BlankTextsCountAsEntriesWithoutWords)
{
    UsageSummary summary;
    // Whitespace alone gives an entry with no words, and it is tallied as blank as well.
    summary.add(CaptureResult { QUuid::createUuid(), QStringLiteral(" \n\t "), 1 });
    summary.add(CaptureResult { QUuid::createUuid(), QStringLiteral("Hello, world."), 2 });
    EXPECT_EQ(summary.entries, 2);
    EXPECT_EQ(summary.words, 2);
    EXPECT_EQ(summary.blankEntries, 1);
}

TEST(UsageSummaryTest, AListCountsEachIdOnceAndACancelledFoldGivesNothing)
{
    const CaptureResult one { QUuid::createUuid(), QStringLiteral("one two"), 1 };
    const CaptureResult other { QUuid::createUuid(), QStringLiteral("three"), 2 };
    EXPECT_EQ(UsageSummary::summarize({}), UsageSummary {});
    // The last item repeats the first identifier, so the totals are 2 entries and 2 + 1 = 3 words.
    const UsageSummary totals = UsageSummary::summarize({ one, other, one });
    EXPECT_EQ(totals.entries, 2);
    EXPECT_EQ(totals.words, 3);

    CancelToken token;
    // Cancelled before the call, so the fold must throw and not return an empty or partial total.
    token.cancel();
    EXPECT_THROW(UsageSummary::summarize({ one }, token), Cancelled);
}

} // namespace
