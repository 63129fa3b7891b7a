/*
 * Builds meetings of known voices on one time line, feeds them to a NoteSpeakerTap, and compares
 * the labels it gives with the ones the meeting was built from. Audio reaches the tap either as
 * live buffers with a start time in seconds, or as a media file read by feedFile, and
 * speakerLabels is asked once the audio is in. The voice tests need installed recordings and are
 * skipped without them. The other tests use generated buffers to pin down converters, peaks and
 * mixing.
 */
#include "notecapture/NoteSpeakerTap.h"

#include "platform/linux/FfmpegAudioFileReader.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/Fixtures.h"
#include "support/SkipWhenMissing.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/MediaFixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace cantomelle {
namespace {

const QString kData = QStringLiteral("/usr/share/pocketsphinx/test/data");
const QString kReader = kData + QStringLiteral("/librivox/sense_and_sensibility_01_austen_64kb-0870.wav");

// A meeting on one time line: a LibriVox reader, and "go forward ten meters" said by another
// speaker.
struct Meeting {
    // Mono at 16 kHz, in -1 to 1. Its length is also the clock of the time line: sample 16000 is
    // at 1 s.
    std::vector<float> samples;
    NoteSpeakerFeatures::Ranges ranges;
    // One label for each entry of ranges, in the same order, so the two must grow together.
    std::vector<int> speakers;

    void add(const test::Recording& clip, int speaker, bool oneSegment)
    {
        // Read before the clip is appended, so that it is the clip's own start: after 40,000
        // samples the next clip begins at 2.5 s.
        const double at = double(samples.size()) / 16000;
        for (std::int16_t s : clip.samples)
            samples.push_back(float(s) / 32768.0f);
        // 2-second segments, as a transcript's results would be.
        if (oneSegment) {
            // One range of 2 s that leaves out the first 0.4 s of the clip. It is not cut to the
            // clip's length, so the clip should last at least 2.4 s.
            ranges.emplace_back(at + 0.4, at + 2.4);
            speakers.push_back(speaker);
        } else {
            // Whole segments only: a clip of 7 s gives 0–2, 2–4 and 4–6, and its last second
            // belongs to no range.
            for (double start = 0; start + 2 <= clip.seconds(); start += 2) {
                ranges.emplace_back(at + start, at + start + 2);
                speakers.push_back(speaker);
            }
        }
        // Half a second of silence keeps the clips apart. It comes after the ranges are made, so
        // it moves only the clips that follow.
        samples.insert(samples.end(), 8000, 0.0f);
    }
};

// The reader comes first and has label 0, because the test compares the label numbers themselves
// and not just the grouping.
Meeting twoVoices()
{
    const auto goForward = test::readRaw16kFile(kData + QStringLiteral("/goforward.raw"));
    Meeting meeting;
    meeting.add(test::readWavFile(kReader), 0, false);
    for (int i = 0; i < 3; ++i)
        meeting.add(goForward, 1, true);
    return meeting;
}

// The parameter picks the road: true writes the meeting to a file, false feeds it live.
class NoteSpeakerTapVoices : public ::testing::TestWithParam<bool> {};

TEST_P(NoteSpeakerTapVoices, theReaderAndTheOtherSpeakerAreTwoSpeakers)
{
    if (!QFileInfo::exists(kData + QStringLiteral("/goforward.raw")))
        CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-testdata is not installed");
    const Meeting meeting = twoVoices();
    NoteSpeakerTap tap(&SwrAudioConverter::make);
    test::TemporaryFolder folder;
    if (GetParam()) {
        const QString path = folder.file("meeting.wav");
        const auto& samples = meeting.samples;
        // The file has the rate and channel count of the time line, so a frame number is an index
        // into samples and no resampling is needed in the callback.
        ASSERT_EQ(test::writeMediaFile(path, {"wav", "pcm_s16le", false, 16000, 1, double(samples.size()) / 16000},
                                       [&](long frame, int) { return double(samples[std::size_t(frame)]); }),
                  "");
        const auto peak = tap.feedFile(ffmpegAudioFileOpener(), path, {});
        ASSERT_TRUE(peak);
        // A peak well above zero shows that speech was read from the file and not silence.
        EXPECT_GT(*peak, 0.1f);
    } else {
        // Live: 1,024-frame 16-bit buffers on the capture time line.
        const AudioFormat format = test::int16Format(16000, 1);
        for (std::size_t at = 0; at < meeting.samples.size(); at += 1024) {
            // The last buffer holds what is left: 2,500 samples give buffers of 1,024, 1,024 and
            // 452 frames.
            const auto frames = std::uint32_t(std::min<std::size_t>(1024, meeting.samples.size() - at));
            const auto buffer = test::makeBuffer(format, frames, [&](std::uint32_t i, int) { return meeting.samples[at + i]; });
            // The stamp comes from the sample index and not from a running sum, so it stays on the
            // clock the ranges use.
            tap.append(*buffer, double(at) / 16000);
        }
    }
    EXPECT_EQ(tap.speakerLabels(meeting.ranges), meeting.speakers);
}

INSTANTIATE_TEST_SUITE_P(Roads, NoteSpeakerTapVoices, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "file" : "live"; });

TEST(NoteSpeakerTapTest, oneVoiceGivesNoNumbering)
{
    if (!QFileInfo::exists(kData + QStringLiteral("/goforward.raw")))
        CANTOMELLE_SKIP_WHEN_MISSING("pocketsphinx-testdata is not installed");
    Meeting meeting;
    for (int i = 0; i < 2; ++i)
        meeting.add(test::readWavFile(kReader), 0, false);
    NoteSpeakerTap tap(&SwrAudioConverter::make);
    const AudioFormat format = test::floatFormat(16000, 1);
    const auto buffer = test::makeBuffer(format, std::uint32_t(meeting.samples.size()),
                                         [&](std::uint32_t i, int) { return meeting.samples[i]; });
    tap.append(*buffer, 0);
    // One voice gives no labels at all, which is different from a list of zeros.
    EXPECT_EQ(tap.speakerLabels(meeting.ranges), std::nullopt);
}

TEST(NoteSpeakerTapTest, aConverterIsMadePerFormatAndOneThatCannotBeMadeTurnsTheTapOff)
{
    // Counts each request for a converter, also one answered with null.
    int made = 0;
    NoteSpeakerTap tap([&](const AudioFormat& from, const AudioFormat& to) {
        ++made;
        return from.channels > 2 ? nullptr : SwrAudioConverter::make(from, to);
    });
    tap.append(*test::constantBuffer(test::floatFormat(48000, 2), 480, 0.1), 0);
    // The same format as before, so the first converter is used again.
    tap.append(*test::constantBuffer(test::floatFormat(48000, 2), 480, 0.1), 0.01);
    // A buffer without frames, and below it a new format stamped with an undefined time, are both
    // passed over before a converter is asked for. That is why the count is still 1.
    tap.append(*test::constantBuffer(test::floatFormat(48000, 2), 0, 0.1), 0.02);
    tap.append(*test::constantBuffer(test::floatFormat(44100, 1), 441, 0.1), std::nan(""));
    EXPECT_EQ(made, 1);
    // The same 44.1 kHz format with a usable time does ask for a converter.
    tap.append(*test::constantBuffer(test::floatFormat(44100, 1), 441, 0.1), 0.02);
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(tap.hasFailed());
    // Six channels make the factory return null, and that puts the tap in its failed state.
    tap.append(*test::constantBuffer(test::floatFormat(48000, 6), 480, 0.1), 0.03);
    EXPECT_TRUE(tap.hasFailed());
    EXPECT_EQ(tap.speakerLabels({{0, 1}}), std::nullopt);
}

TEST(NoteSpeakerTapTest, aFileGivesItsPeakOrNothing)
{
    test::TemporaryFolder folder;
    NoteSpeakerTap tap(&SwrAudioConverter::make);
    EXPECT_EQ(tap.feedFile(ffmpegAudioFileOpener(), folder.file("missing.m4a"), {}), std::nullopt);

    const QString path = folder.file("tone.flac");
    // A single negative sample in the second channel is the loudest. A peak taken from the first
    // channel, without the sign removed, or after averaging (0.1 and -0.75 give -0.325) would miss
    // 0.75.
    ASSERT_EQ(test::writeMediaFile(path, {"flac", "flac", false, 44100, 2, 0.5},
                                   [](long frame, int channel) { return channel == 1 && frame == 100 ? -0.75 : 0.1; }),
              "");
    CancelToken cancelled;
    cancelled.cancel();
    // Cancelled before the first read: the peak is 0 and not nothing, which tells a cancelled read
    // from a file that cannot be opened.
    EXPECT_EQ(tap.feedFile(ffmpegAudioFileOpener(), path, cancelled), 0.0f);
    const auto peak = tap.feedFile(ffmpegAudioFileOpener(), path, {});
    ASSERT_TRUE(peak);
    EXPECT_NEAR(*peak, 0.75f, 1e-3);
}

TEST(NoteSpeakerTapTest, mixingAveragesTheFloatChannels)
{
    // At frame 3 the channels are 0.5 and -0.3, so the mix is 0.1.
    const auto stereo = test::makeBuffer(test::floatFormat(16000, 2), 4, [](std::uint32_t i, int c) { return c == 0 ? 0.5 : -0.1 * i; });
    AudioBuffer mono(test::floatFormat(16000, 1), 4);
    ASSERT_TRUE(mixToMono(*stereo, mono));
    EXPECT_EQ(mono.frameLength(), 4u);
    EXPECT_FLOAT_EQ(mono.samples<float>(0)[3], (0.5f - 0.3f) / 2);
    // Room for 3 frames when 4 are needed: the mix is refused, not cut short.
    AudioBuffer small(test::floatFormat(16000, 1), 3);
    EXPECT_FALSE(mixToMono(*stereo, small));
    // Refused for its 16-bit samples, since the 4 frames would fit.
    EXPECT_FALSE(mixToMono(*test::constantBuffer(test::int16Format(16000, 1), 4, 0.1), mono));
}

} // namespace
} // namespace cantomelle
