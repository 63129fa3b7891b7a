/*
 * Checks how recorded levels become a row of bars on a canvas. Each test builds a waveform from a
 * list of levels and compares the rectangles, or only their heights. The expected values follow
 * one formula: a bar is 2 high at level 0 and grows linearly to the full canvas height at level 1.
 */
#include "recordingfeedback/RecordingWaveform.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;

namespace {

const QSizeF kCanvas(96, 24);

// Keeps the bars in the order they were given, so an index in the result is a position along the
// row.
std::vector<qreal> heights(const RecordingWaveform& waveform, QSizeF size = kCanvas)
{
    std::vector<qreal> result;
    for (const QRectF& bar : waveform.bars(size))
        result.push_back(bar.height());
    return result;
}

TEST(RecordingWaveformTest, NoLevelsGiveNoBars)
{
    EXPECT_TRUE(RecordingWaveform {}.bars(kCanvas).empty());
    EXPECT_TRUE((RecordingWaveform { {}, true }).bars(kCanvas).empty());
}

TEST(RecordingWaveformTest, SilenceIsARowOfDotsAcrossTheCanvas)
{
    const auto bars = RecordingWaveform { std::vector<float>(12, 0.0f) }.bars(kCanvas);
    ASSERT_EQ(bars.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        // The last bar has to end at the right edge: 96 minus a width of 2 leaves 94, shared among
        // 23 gaps.
        EXPECT_DOUBLE_EQ(bars[std::size_t(i)].x(), i * 94.0 / 23) << i;
        // A dot 2 high is centred on a canvas of 24, so its top is at (24 - 2) / 2 = 11.
        EXPECT_EQ(bars[std::size_t(i)].y(), 11);
        EXPECT_EQ(bars[std::size_t(i)].width(), 2);
        EXPECT_EQ(bars[std::size_t(i)].height(), 2);
    }
    EXPECT_EQ(bars.front().x(), 0);
    EXPECT_DOUBLE_EQ(bars.back().x(), 94);
}

TEST(RecordingWaveformTest, TwelveMeterLevelsAreInterpolatedOldestFirst)
{
    // Level j is j / 11, so a bar's level is its position along the row.
    std::vector<float> levels;
    for (int j = 0; j < 12; ++j)
        levels.push_back(float(j) / 11);
    const auto bars = RecordingWaveform { levels }.bars(kCanvas);
    ASSERT_EQ(bars.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        const double level = i / 23.0;
        EXPECT_NEAR(bars[std::size_t(i)].height(), 2 + level * 22, 1e-5) << i;
        EXPECT_NEAR(bars[std::size_t(i)].center().y(), 12, 1e-9) << "centred";
    }

    // Bar 1 sits at 11/23 of the way from the first level to the second.
    std::vector<float> step(12, 0.0f);
    // Only the second level is raised, which gives bar 1 a height of about 12.5, while bar 0 stays
    // exactly on the first level.
    step[1] = 1;
    EXPECT_NEAR(heights(RecordingWaveform { step })[1], 2 + 22 * (11.0 / 23), 1e-5);
    EXPECT_EQ(heights(RecordingWaveform { step })[0], 2);
}

TEST(RecordingWaveformTest, OneLevelFillsEveryBar)
{
    // 2 + 0.5 * 22 = 13.
    EXPECT_EQ(heights(RecordingWaveform { { 0.5f } }), std::vector<qreal>(24, 13));
}

TEST(RecordingWaveformTest, LevelsOutsideTheRangeAreClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(heights(RecordingWaveform { { 1.7f, 3.0f } }), std::vector<qreal>(24, 24)) << "full height";
    EXPECT_EQ(heights(RecordingWaveform { { -0.5f, -2.0f } }), std::vector<qreal>(24, 2));
    // NaN fails every ordinary comparison, so it needs its own check: it has to end up as silence.
    EXPECT_EQ(heights(RecordingWaveform { { nan } }), std::vector<qreal>(24, 2));
}

TEST(RecordingWaveformTest, ReduceMotionShowsTheNewestLevelOnEveryBar)
{
    std::vector<float> levels(12, 0.0f);
    levels.back() = 0.25f;
    // The canvas is 26 high here, so the newest level gives 2 + 0.25 * 24 = 8; the eleven silent
    // levels before it have no effect.
    EXPECT_EQ(heights(RecordingWaveform { levels, true }, QSizeF(96, 26)), std::vector<qreal>(24, 8));
}

} // namespace
