/*
 * Timings go in as seconds and come back from snapshot() as whole milliseconds, keyed by name next
 * to the plain counters. The counters are present from the start, while a maximum appears once a
 * usable measurement has been recorded.
 */
#include "dictation/CapturePerformance.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cantomelle;

namespace {

using Figures = std::map<QString, std::int64_t>;

TEST(CapturePerformanceTest, OneCallbackReportsItsTimesButNoArrivalGap)
{
    CapturePerformance performance;
    // The buffer figure is derived from the duration: 1024 / 48000 s is 21.33 ms, kept as 21. A
    // gap needs two arrivals, so no gap key is expected yet.
    performance.recordAudio(1024 / 48000.0, 10.0, 10.0015, 10.002);
    EXPECT_EQ(performance.snapshot(), (Figures{{QStringLiteral("audioCallbacks"), 1},
                                               {QStringLiteral("waveformUpdates"), 0},
                                               {QStringLiteral("recognitionCallbacks"), 0},
                                               {QStringLiteral("maxAudioTapMs"), 2},
                                               {QStringLiteral("maxSpeechFeedMs"), 2},
                                               {QStringLiteral("maxAudioBufferMs"), 21}}));
    // A callback without a duration still counts as an arrival: 10.1 - 10.0 s gives the 100 ms
    // gap.
    performance.recordAudio(std::nullopt, 10.1, 10.1, 10.1);
    EXPECT_EQ(performance.snapshot().at(QStringLiteral("maxAudioArrivalGapMs")), 100);
}

TEST(CapturePerformanceTest, TimesThatRunBackwardsOrADayApartAreIgnored)
{
    CapturePerformance performance;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each rejected call must leave no trace, not even in the counters: here one time precedes the
    // arrival, the next lies 99990 s after it, and the third arrival is not a number.
    performance.recordAudio(0.02, 10.0, 9.0, 11.0);
    performance.recordAudio(0.02, 10.0, 10.0, 100000.0);
    performance.recordAudio(0.02, nan, 10.0, 11.0);
    performance.recordHandoff(5.0, 4.0);
    performance.recordShortcutDelay(1.0, 90000.0);
    performance.recordDisplay(0.05, nan);
    EXPECT_EQ(performance.snapshot(), (Figures{{QStringLiteral("audioCallbacks"), 0},
                                               {QStringLiteral("waveformUpdates"), 0},
                                               {QStringLiteral("recognitionCallbacks"), 0}}));

    // Milliseconds are rounded to the nearest, not cut: 12.5 becomes 13 and 30.6 becomes 31.
    performance.recordHandoff(4.0, 4.0125);
    performance.recordShortcutDelay(1.0, 1.0306);
    performance.recordDisplay(0.05, 1.0);
    // Without an interval the update still moves the gap: 1.2 - 1.0 s is 200 ms, while the largest
    // interval stays at 50.
    performance.recordDisplay(std::nullopt, 1.2);
    const auto figures = performance.snapshot();
    EXPECT_EQ(figures.at(QStringLiteral("maxRecognitionHandoffMs")), 13);
    EXPECT_EQ(figures.at(QStringLiteral("stopShortcutHandoffMs")), 31);
    EXPECT_EQ(figures.at(QStringLiteral("maxWaveformIntervalMs")), 50);
    EXPECT_EQ(figures.at(QStringLiteral("maxWaveformUpdateGapMs")), 200);
}

} // namespace
