/*
 * Feeds constant or computed samples to AudioMeter and checks the levels in its ring of twelve. A
 * level is written once a twentieth of a second of frames has been gathered, and it is 1.7 times
 * the fourth root of their mean square, capped at 1. Appended buffers add to running totals, which
 * are cleared when a level is written.
 */
#include "dictation/AudioMeter.h"
#include "support/platform/AudioSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace cantomelle;

namespace {

float newestLevel(const AudioMeter& meter)
{
    EXPECT_EQ(meter.newestLevel(), meter.levels().back()) << "the newest level ends the ring";
    return meter.newestLevel();
}

struct LevelCase {
    const char* name;
    AudioFormat format;
    double value; // every sample
    float level;
};

void PrintTo(const LevelCase& c, std::ostream* out)
{
    *out << c.name;
}

class AudioMeterLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AudioMeterLevelTest, OneTwentiethOfASecondGivesTheLevel)
{
    const auto& c = GetParam();
    AudioMeter meter;
    // Just enough frames for one level: 2400 at 48 kHz, 2205 at 44.1 kHz, 800 at 16 kHz.
    meter.append(*test::constantBuffer(c.format, std::uint32_t(c.format.sampleRate / 20), c.value));
    EXPECT_NEAR(newestLevel(meter), c.level, 0.002);
}

// A constant 0.1 has a mean square of 0.01, whose fourth root is about 0.316, giving a level near
// 0.538. Squaring drops the sign, so -4.0 ends at the cap like any loud input.
INSTANTIATE_TEST_SUITE_P(
    Levels, AudioMeterLevelTest,
    ::testing::Values(LevelCase{"fullScaleFloat", test::floatFormat(48000, 1), 1.0, 1.0f},
                      LevelCase{"silence", test::floatFormat(48000, 1), 0.0, 0.0f},
                      LevelCase{"constantTenth", test::floatFormat(16000, 1), 0.1, float(1.7 * std::sqrt(0.1))},
                      LevelCase{"int16Tenth", test::int16Format(16000, 1), 0.1, float(1.7 * std::sqrt(0.1))},
                      LevelCase{"int32Tenth", AudioFormat{AudioSampleType::int32, 44100, 2, true}, 0.1,
                                float(1.7 * std::sqrt(0.1))},
                      LevelCase{"negativeFullScaleClamped", test::floatFormat(48000, 1), -4.0, 1.0f}),
    [](const auto& info) { return info.param.name; });

TEST(AudioMeterTest, At48kHzTheThirdBufferOfATapWritesTheFirstLevel)
{
    AudioMeter meter;
    auto loud = test::constantBuffer(test::floatFormat(48000, 1), 1024, 1.0);
    // A level needs 2400 frames at this rate. Two buffers make 2048, and the third brings 3072.
    meter.append(*loud);
    meter.append(*loud);
    EXPECT_EQ(newestLevel(meter), 0.0f);
    meter.append(*loud);
    EXPECT_EQ(newestLevel(meter), 1.0f);
    meter.append(*loud);
    // Without clearing, the fourth buffer would write a second level at once and push the first
    // one into slot 10.
    EXPECT_EQ(meter.levels()[10], 0.0f) << "the accumulators were cleared";
}

TEST(AudioMeterTest, UnreadableBuffersChangeNothing)
{
    AudioMeter meter;
    meter.append(*test::constantBuffer(AudioFormat{AudioSampleType::float64, 48000, 1, false}, 4800, 1.0));
    AudioBuffer noData(test::floatFormat(48000, 1), 4800, AudioBuffer::Data::absent);
    // Gives the buffer a length, so that the missing sample data is the sole reason to ignore it.
    noData.setFrameLength(4800);
    meter.append(noData);
    meter.append(*test::constantBuffer(AudioFormat{AudioSampleType::float32, 0, 1, false}, 4800, 1.0));
    EXPECT_EQ(meter.levels(), std::vector<float>(12, 0.0f));
    // Nothing was accumulated either: a quiet buffer now makes a quiet level.
    meter.append(*test::constantBuffer(test::floatFormat(48000, 1), 2400, 0.0));
    EXPECT_EQ(newestLevel(meter), 0.0f);
}

TEST(AudioMeterTest, InterleavedAndSeparateChannelsGiveTheSameLevel)
{
    // The channel number shifts the phase, so the two channels carry different samples and a
    // mistake in the stride would show.
    auto wave = [](std::uint32_t frame, int channel) { return std::sin(frame * 0.05 + channel) * 0.3; };
    AudioMeter interleaved;
    AudioMeter separate;
    interleaved.append(*test::makeBuffer(test::floatFormat(48000, 2, true), 4096, wave));
    separate.append(*test::makeBuffer(test::floatFormat(48000, 2, false), 4096, wave));
    // Keeps the comparison below from passing on two silent meters.
    EXPECT_GT(newestLevel(separate), 0.1f);
    EXPECT_FLOAT_EQ(newestLevel(interleaved), newestLevel(separate));
}

TEST(AudioMeterTest, NonFiniteSamplesCountAsSilenceForTheirShare)
{
    AudioMeter meter;
    // Every other sample is NaN, the rest full scale: half the mean square.
    meter.append(*test::makeBuffer(test::floatFormat(48000, 1), 2400, [](std::uint32_t frame, int) {
        return frame % 2 ? std::numeric_limits<double>::quiet_NaN() : 1.0;
    }));
    // A NaN adds nothing to the sum but still counts as a frame, so the mean square is 0.5. The
    // formula gives about 1.43, which the cap brings to 1; a NaN let into the sum would spoil the
    // level.
    EXPECT_NEAR(newestLevel(meter), std::min(1.0, 1.7 * std::pow(0.5, 0.25)), 1e-6);
}

TEST(AudioMeterTest, TheRingReadsOldestFirstAndResetClearsIt)
{
    AudioMeter meter;
    const auto format = test::floatFormat(16000, 1);
    // Each buffer of 800 frames writes one level, and dividing by 1.7 squared cancels the meter's
    // scaling. Thirteen levels go into twelve slots, so level 1 drops out and index 0 holds level
    // 2, sqrt(2/13).
    for (int i = 1; i <= 13; ++i)
        meter.append(*test::constantBuffer(format, 800, i / 13.0 / (1.7 * 1.7))); // level i is sqrt(i / 13)
    auto levels = meter.levels();
    ASSERT_EQ(levels.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(levels[std::size_t(i)], float(std::sqrt((i + 2) / 13.0)), 1e-5) << "level " << i + 2;
    meter.reset();
    EXPECT_EQ(meter.levels(), std::vector<float>(12, 0.0f));
}

} // namespace
