/*
 * Tests the usage page in two parts: the static functions that format pace and duration, and the
 * page itself, driven by a manual clock and a loader the fixture controls. Creating the page or
 * calling refresh schedules a load a tenth of a second later, so a test sets answer or fails first
 * and then advances the clock. The loads counter tells how often the page really asked.
 */
#include "history/UsagePage.h"

#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ManualClock.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

// Pace is words per minute, words * 60 / seconds. The ties show the rounding: 1 word in 24 seconds
// is 2.5 and gives 2, while 7 in 120 seconds is 3.5 and gives 4. With zero words or zero seconds
// there is no pace, and a text stands in for the number.
struct PaceCase {
    qint64 words;
    double seconds;
    const char* shown;
};

class UsagePace : public ::testing::TestWithParam<PaceCase> { };

TEST_P(UsagePace, RoundsHalfToEvenInTheLocale)
{
    UsageSummary summary;
    summary.recognizedWords = GetParam().words;
    summary.recordedSeconds = GetParam().seconds;
    EXPECT_EQ(UsagePage::paceText(summary, QLocale(QLocale::English, QLocale::UnitedStates)),
        QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, UsagePace,
    ::testing::Values(PaceCase { 150, 60, "150" }, PaceCase { 100, 40, "150" }, PaceCase { 1, 24, "2" },
        PaceCase { 7, 120, "4" }, PaceCase { 20'000, 60, "20,000" }, PaceCase { 0, 60, "Not measured yet" },
        PaceCase { 10, 0, "Not measured yet" }));

TEST(UsageDurationTest, HoursThenTwoDigitMinutesAndSeconds)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(UsagePage::durationText(0, english), QStringLiteral("0:00:00"));
    // 3600 + 2 * 60 + 5.4 seconds: the hour is not padded, and the fraction is not shown. A
    // negative length below counts as zero.
    EXPECT_EQ(UsagePage::durationText(3'725.4, english), QStringLiteral("1:02:05"));
    EXPECT_EQ(UsagePage::durationText(-1, english), QStringLiteral("0:00:00"));
}

class UsagePageTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        page = std::make_unique<UsagePage>([this](CancelToken token) { return load(token); });
    }
    void TearDown() override
    {
        // The page's loader captures this fixture, so the page is destroyed while the fixture's
        // members are still alive.
        page.reset();
        runUntilIdle();
        ManualClockTest::TearDown();
    }

    QCoro::Task<UsageSummary> load(CancelToken)
    {
        ++loads;
        if (fails)
            throw std::runtime_error("unavailable");
        co_return answer;
    }
    QStringList texts() const
    {
        QStringList shown;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // The page is never shown, so isVisible would be false for its labels. isHidden is
            // true just for a label that was itself hidden.
            if (!label->isHidden())
                shown << label->text();
        }
        return shown;
    }

    std::unique_ptr<UsagePage> page;
    UsageSummary answer;
    bool fails = false;
    int loads = 0;
};

// The wait restarts with each refresh. Refreshes at 0.05 and 0.10 seconds push the load to 0.20,
// so nothing has loaded at 0.19 even though the page is older than a tenth of a second.
TEST_F(UsagePageTest, ABurstOfChangesWithinATenthOfASecondCostsOneLoad)
{
    clock.advance(0.05s);
    page->refresh();
    clock.advance(0.05s);
    page->refresh();
    page->refresh();
    EXPECT_TRUE(texts().contains(UsagePage::countingText));
    clock.advance(0.09s);
    EXPECT_EQ(loads, 0);
    clock.advance(0.01s);
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(page->summary());
}

TEST_F(UsagePageTest, AnEmptyLibraryShowsZeroesAndNoPace)
{
    clock.advance(0.1s);
    const QStringList shown = texts();
    for (const QString& expected : { QStringLiteral("Words written"), QStringLiteral("History entries"),
             QStringLiteral("Not measured yet"), QStringLiteral("0:00:00"), QStringLiteral("Timed entries") })
        EXPECT_TRUE(shown.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(shown.contains(UsagePage::blankLabel));
}

TEST_F(UsagePageTest, AFailedLoadSaysSoAndARefreshCountsAgain)
{
    fails = true;
    clock.advance(0.1s);
    EXPECT_TRUE(page->failed());
    EXPECT_TRUE(texts().contains(UsagePage::failedText));
    fails = false;
    answer.entries = 3;
    // One blank entry is enough to bring up the blank label, which stays away when the count is
    // zero.
    answer.blankEntries = 1;
    page->findChild<QPushButton*>(QStringLiteral("usage.refresh"))->click();
    runUntilIdle();
    EXPECT_TRUE(texts().contains(UsagePage::countingText)) << "a reload from failed shows loading";
    clock.advance(0.1s);
    EXPECT_FALSE(page->failed());
    EXPECT_TRUE(texts().contains(UsagePage::blankLabel));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("usage.pace"))->accessibleName(), UsagePage::paceLabel);
}

// Unlike a reload after a failure, which goes back to the counting text, a reload over good totals
// leaves them in place: 12 stays through the wait and 15 replaces it once loaded.
TEST_F(UsagePageTest, AReloadKeepsTheTotalsShownUntilItsOwnArrive)
{
    answer.words = 12;
    clock.advance(0.1s);
    answer.words = 15;
    page->refresh();
    runUntilIdle();
    EXPECT_EQ(page->summary()->words, 12);
    clock.advance(0.1s);
    EXPECT_EQ(page->summary()->words, 15);
}

} // namespace
} // namespace cantomelle::test
