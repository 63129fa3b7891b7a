/*
 * Checks the repeating of an import's status line: a line goes out at once, and again every 30
 * seconds only if the stage has moved since the last time. Movement is reported by calling the
 * function that advance() returns.
 */
#include "notecapture/NoteImportProgress.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

class NoteImportProgressTest : public test::ManualClockTest {
protected:
    QStringList sent;
    NoteImportProgress progress { [this](const QString& line) { sent.append(line); } };

    // The repeats end before the clock goes, so that no sleep is left waiting.
    void TearDown() override
    {
        progress.stop();
        test::ManualClockTest::TearDown();
    }

    // The first drain lets a pending repeat begin its wait before the clock moves; the second runs
    // what the move woke.
    void after(double seconds)
    {
        test::runUntilIdle();
        clock.advance(Seconds(seconds));
        test::runUntilIdle();
    }
};

TEST_F(NoteImportProgressTest, aStageThatMovesRepeatsItsLineEveryThirtySeconds)
{
    progress.send(QStringLiteral("Opening the recording…"));
    const auto advance = progress.advance();
    advance();
    after(29.9);
    EXPECT_EQ(sent.size(), 1);
    after(0.1);
    EXPECT_EQ(sent, QStringList({ QStringLiteral("Opening the recording…"), QStringLiteral("Opening the recording…") }));
    // Two movements within one period still give one repeat, so the count goes from 2 to 3.
    advance();
    advance();
    after(30);
    EXPECT_EQ(sent.size(), 3);
}

// One movement pays for one repeat; the 150 seconds after it stay silent.
TEST_F(NoteImportProgressTest, aStalledStageSendsNothingMore)
{
    progress.send(QStringLiteral("Opening the recording…"));
    progress.advance()();
    after(30);
    after(30);
    after(120);
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(NoteImportProgressTest, aNewLineCountsFromWhereTheStageWas)
{
    progress.send(QStringLiteral("Opening the recording…"));
    progress.advance()();
    // The earlier movement belonged to the old line and earns the new one no repeat.
    progress.send(QStringLiteral("Preparing on-device transcription…"));
    after(30);
    EXPECT_EQ(sent.size(), 2);
    progress.advance()();
    after(30);
    EXPECT_EQ(sent.back(), QStringLiteral("Preparing on-device transcription…"));
    EXPECT_EQ(sent.size(), 3);
}

TEST_F(NoteImportProgressTest, nothingIsRepeatedOnceStopped)
{
    progress.send(QStringLiteral("Opening the recording…"));
    progress.advance()();
    progress.stop();
    after(60);
    EXPECT_EQ(sent.size(), 1);
}

} // namespace
} // namespace cantomelle
