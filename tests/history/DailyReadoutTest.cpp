/*
 * Checks the texts of the daily readout, its word and dictation counts for the current day and
 * what it says when the store has an error. The counting tests set the clock and fill the store
 * before they make the readout, then change the clock or the store under it. Texts are read
 * through shown(), which lets pending work finish first, except where the state before counting is
 * wanted.
 */
#include "../dictation/RecorderFixture.h"

#include "history/DailyReadout.h"
#include "runtime/ReferenceDate.h"
#include "support/EventLoop.h"
#include "support/FixedZone.h"

#include <gtest/gtest.h>

#include <ctime>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

class DailyReadoutTest : public RecorderTest {
protected:
    // The readout was built on the fixture's store, so it goes first, and work it left in the
    // event loop runs out before the base class tears down.
    void TearDown() override
    {
        readout.reset();
        runUntilIdle();
        RecorderTest::TearDown();
    }
    // A time in March 2026 in the zone held by the fixture, so the day borders do not depend on
    // the machine. local(4, 23, 58) is two minutes before the 5th begins.
    static double local(int day, int hour, int minute)
    {
        return ReferenceDate::fromDateTime(QDateTime(QDate(2026, 3, day), QTime(hour, minute)));
    }
    void dictate(const QString& text, double createdAt)
    {
        CaptureResult capture { QUuid::createUuid(), text, createdAt };
        capture.cleanupState = QStringLiteral("cleaned");
        store->upsertCapture(capture, false);
    }
    QStringList shown()
    {
        runUntilIdle();
        return readout->shownTexts();
    }

    // Declared before the readout, so the zone is still in force while the readout is destroyed.
    FixedZone zone { "Europe/Berlin" };
    std::unique_ptr<DailyReadout> readout;
};

TEST_F(DailyReadoutTest, CountsTodaysDictationsUntilMidnightPasses)
{
    clock.setDate(local(4, 23, 58));
    dictate(QStringLiteral("one two three"), local(4, 23, 57));
    dictate(QStringLiteral("yesterday"), local(3, 12, 0));
    readout = std::make_unique<DailyReadout>(*store);
    // Read without running the event loop, because shown() would already bring the finished count.
    EXPECT_EQ(readout->shownTexts(), QStringList { DailyReadout::counting });
    EXPECT_EQ(shown(), (QStringList { QStringLiteral("3 words"), QStringLiteral("1 dictation") }));

    // From 23:58:00 this reaches 23:59:59, still the same day; the one second added below reaches
    // midnight.
    clock.advance(119s);
    EXPECT_EQ(shown(), (QStringList { QStringLiteral("3 words"), QStringLiteral("1 dictation") }));
    clock.advance(1s);
    EXPECT_EQ(shown(), (QStringList { QStringLiteral("0 words"), QStringLiteral("0 dictations") }));
}

TEST_F(DailyReadoutTest, CountsInTheLocalesDigitsAndFollowsDeletions)
{
    clock.setDate(local(4, 12, 0));
    // 1200 words, and the trailing space adds none. With the one word of the second dictation the
    // sum is 1201, enough to need the grouping mark.
    QString words;
    for (int n = 0; n < 1200; ++n)
        words += QStringLiteral("word ");
    dictate(words, local(4, 9, 0));
    const QUuid gone = QUuid::createUuid();
    store->upsertCapture(CaptureResult { gone, QStringLiteral("gone"), local(4, 10, 0) }, false);
    readout = std::make_unique<DailyReadout>(*store);
    EXPECT_EQ(shown(), (QStringList { QStringLiteral("1,201 words"), QStringLiteral("2 dictations") }));
    test::waitFor(store->removeHistory(gone));
    EXPECT_EQ(shown(), (QStringList { QStringLiteral("1,200 words"), QStringLiteral("1 dictation") }));
}

TEST_F(DailyReadoutTest, AStoreErrorReadsHistoryUnavailable)
{
    readout = std::make_unique<DailyReadout>(*store);
    store->setError(QStringLiteral("The library is busy."));
    EXPECT_EQ(shown(), QStringList { DailyReadout::unavailable });
    // Clearing the error has to bring the counts back; they are zero because this test saves no
    // dictation.
    store->setError(std::nullopt);
    EXPECT_EQ(shown(), (QStringList { QStringLiteral("0 words"), QStringLiteral("0 dictations") }));
}

} // namespace
} // namespace cantomelle::test
