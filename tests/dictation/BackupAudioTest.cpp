/*
 * Checks how BackupAudio gathers microphone buffers, converts them to 16 kHz mono 16-bit samples
 * and hands them out as a WAV file. Its constructor takes a limit in seconds and a converter
 * factory, here mostly the real SwrAudioConverter. Audio past the limit marks the recording
 * truncated, and wavData then returns nothing until reset starts over.
 */
#include "dictation/BackupAudio.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/platform/AudioSamples.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace cantomelle;

namespace {

const AudioFormat kSpeech = AudioFormat::speech16k();

std::int64_t samplesIn(const QByteArray& wav)
{
    // Skips the 44-byte header; each mono sample takes two bytes.
    return (wav.size() - 44) / 2;
}

TEST(BackupAudioTest, OneSecondOfSilenceMakesTheExactWavFile)
{
    BackupAudio audio(360, SwrAudioConverter::make);
    // 360 seconds of 16000 samples at two bytes each.
    EXPECT_EQ(audio.maximumBytes(), 11520000);
    for (int i = 0; i < 16; ++i)
        audio.append(*test::constantBuffer(kSpeech, 1000, 0.0));
    auto wav = audio.wavData();
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->size(), 32044);
    const char* h = wav->constData();
    EXPECT_EQ(QByteArray(h, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 32044 - 8.
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 4), 32036u);
    EXPECT_EQ(QByteArray(h + 8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 16), 16u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 20), 1u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 22), 1u);
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 24), 16000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 28), 32000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 32), 2u);
    EXPECT_EQ(qFromLittleEndian<quint16>(h + 34), 16u);
    EXPECT_EQ(QByteArray(h + 36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(h + 40), 32000u);
    EXPECT_EQ(BackupAudio::peakPercent(*wav), 0);
}

TEST(BackupAudioTest, FortyEightKilohertzStereoBecomesAThirdAsManyMonoFrames)
{
    BackupAudio audio(360, SwrAudioConverter::make);
    const auto stereo = test::makeBuffer(test::floatFormat(48000, 2), 4800,
                                         [](std::uint32_t frame, int) { return 0.5 * std::sin(frame * 0.01); });
    for (int i = 0; i < 10; ++i)
        audio.append(*stereo);
    auto wav = audio.wavData();
    ASSERT_TRUE(wav);
    // Ten buffers of 4800 frames are one second, so 16000 samples, with two to spare for rounding
    // in the resampler.
    EXPECT_NEAR(double(samplesIn(*wav)), 16000, 2);
    EXPECT_NEAR(BackupAudio::peakPercent(*wav), 50, 2);
}

TEST(BackupAudioTest, AChangeOfFormatDrainsTheOldConverterFirst)
{
    BackupAudio audio(360, SwrAudioConverter::make);
    // Half a second at 44.1 kHz, which becomes 8000 samples. Some of them may still sit in the
    // converter when the format changes, so it must be emptied before it is replaced.
    for (int i = 0; i < 5; ++i)
        audio.append(*test::constantBuffer(test::floatFormat(44100, 1), 4410, 0.2));
    audio.append(*test::constantBuffer(kSpeech, 8000, 0.2)); // another microphone
    auto wav = audio.wavData();
    ASSERT_TRUE(wav);
    EXPECT_NEAR(double(samplesIn(*wav)), 8000 + 8000, 2) << "the resampler's tail is kept";
}

TEST(BackupAudioTest, TheCapIsExactAndAnyMoreAudioMarksTheRecordingTruncated)
{
    BackupAudio audio(360, SwrAudioConverter::make);
    const auto buffer = test::constantBuffer(kSpeech, 1024, 0.1);
    // Divides evenly into 5625 buffers, so the recording ends exactly on the limit without going
    // over.
    for (int i = 0; i < 360 * 16000 / 1024; ++i)
        audio.append(*buffer);
    EXPECT_EQ(audio.byteCount(), 11520000);
    EXPECT_FALSE(audio.truncated());
    // Has room for 1024 frames but no frame length set.
    audio.append(AudioBuffer(kSpeech, 1024));
    EXPECT_FALSE(audio.truncated()) << "an empty buffer is no audio";
    audio.append(*buffer);
    EXPECT_TRUE(audio.truncated());
    EXPECT_FALSE(audio.wavData()) << "a recording over the limit is never sent";
    audio.reset();
    EXPECT_FALSE(audio.truncated());
    EXPECT_FALSE(audio.wavData()) << "no buffers, no file";
}

TEST(BackupAudioTest, ALastBufferThatPartlyFitsKeepsWhatFits)
{
    BackupAudio audio(0.1, SwrAudioConverter::make);
    audio.append(*test::constantBuffer(kSpeech, 1024, 0.1));
    audio.append(*test::constantBuffer(kSpeech, 1024, 0.1));
    // A tenth of a second is 1600 samples. The first buffer fills 1024, the second adds 576 and
    // its other 448 are dropped.
    EXPECT_EQ(audio.byteCount(), 3200);
    EXPECT_TRUE(audio.truncated());
}

TEST(BackupAudioTest, AConverterThatCannotBeMadeLeavesNothingToSend)
{
    BackupAudio audio(360, [](const AudioFormat&, const AudioFormat&) { return nullptr; });
    // The input already has the speech format, and still nothing is kept when the factory returns
    // null.
    audio.append(*test::constantBuffer(kSpeech, 1024, 0.1));
    EXPECT_FALSE(audio.wavData());
}

TEST(BackupAudioTest, PeakPercentReadsWholeSamplesAfterTheHeader)
{
    QByteArray wav(44, '\0');
    EXPECT_EQ(BackupAudio::peakPercent(wav + QByteArray(1, '\x7f')), 0) << "no complete sample";
    auto withSample = [&](qint16 sample) {
        QByteArray bytes = wav;
        // Low byte first, as WAV stores it, then a stray odd byte that must not be read as half a
        // sample.
        bytes.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff)).append('\x7f');
        return bytes;
    };
    // The magnitude 32768 does not fit in a qint16, so the peak has to be taken in a wider type.
    EXPECT_EQ(BackupAudio::peakPercent(withSample(-32768)), 100);
    // 655 is just under 2 percent of full scale and 656 just over, so the percentage is rounded
    // down.
    EXPECT_EQ(BackupAudio::peakPercent(withSample(655)), 1);
    EXPECT_EQ(BackupAudio::peakPercent(withSample(656)), 2);
    EXPECT_EQ(BackupAudio::peak(withSample(-300)), 300);
}

} // namespace
