/*
 * Checks WaveAudio::read() on wave files put together in memory. One table lists files that must
 * be read, with the exact rate, channels, format and sample bytes expected; the other lists files
 * that must give nothing. Each table feeds one parameterised test, so a new case is a new row.
 */
#include "platform/WaveAudio.h"
#include "support/WaveFixtures.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

using Format = WaveAudio::SampleFormat;

// 0x8000 is -32768 in 16 bits, so these are the bytes of pcm16Wave({ 1, 2, 3, -32768 }). Later
// constants and rows use this one, so it has to stay above them.
const QByteArray kFourMonoSamples = le16(1) + le16(2) + le16(3) + le16(0x8000);

// `bytes` is the file and the fields after it are the expected result. `name` becomes part of the
// test's name, so it may hold only letters and digits.
struct ReadableCase {
    const char* name;
    QByteArray bytes;
    quint32 sampleRate;
    int channels;
    Format format;
    QByteArray samples;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ReadableCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaveAudioReadable : public ::testing::TestWithParam<ReadableCase> { };

TEST_P(WaveAudioReadable, GivesFormatAndWholeFrames)
{
    const ReadableCase& c = GetParam();
    const auto audio = WaveAudio::read(c.bytes);
    // Asserted because the checks below dereference the result.
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, c.sampleRate);
    EXPECT_EQ(audio->channelCount, c.channels);
    EXPECT_EQ(audio->sampleFormat, c.format);
    EXPECT_EQ(audio->samples, c.samples);
}

// CutOffData loses three of its eight data bytes; the five left hold the samples 1 and 2, and the
// odd byte is dropped. Pcm24Widened turns 01 02 83 into 00 01 02 83: the new low byte is zero, so
// the sign stays in the top byte. Extensible takes the format fields without their 8-byte chunk
// header and adds the 22-byte extension, whose le16(1) names the real format, PCM. Arrays with
// zero bytes are given a length, as they would otherwise end at the first zero.
INSTANTIATE_TEST_SUITE_P(Files, WaveAudioReadable,
    ::testing::Values(
        ReadableCase { "Mono16", pcm16Wave({ 1, 2, 3, -32768 }), 44100, 1, Format::int16, kFourMonoSamples },
        ReadableCase { "Stereo8",
            riffWave({ formatChunk(1, 2, 22050, 8), riffChunk("data", QByteArray("\x80\x7f\x01\xff", 4)) }), 22050, 2,
            Format::uint8, QByteArray("\x80\x7f\x01\xff", 4) },
        ReadableCase { "Float32", riffWave({ formatChunk(3, 1, 48000, 32), riffChunk("data", le32(0x3f800000)) }),
            48000, 1, Format::float32, le32(0x3f800000) },
        ReadableCase { "Pcm32", riffWave({ formatChunk(1, 1, 8000, 32), riffChunk("data", le32(7)) }), 8000, 1,
            Format::int32, le32(7) },
        // 24-bit samples are widened into the top three bytes of 32-bit ones.
        ReadableCase { "Pcm24Widened", riffWave({ formatChunk(1, 1, 44100, 24), riffChunk("data", "\x01\x02\x83") }),
            44100, 1, Format::int32, QByteArray("\x00\x01\x02\x83", 4) },
        ReadableCase { "Extensible",
            riffWave({ riffChunk("fmt ",
                           formatChunk(0xFFFE, 1, 44100, 16).mid(8) + le16(22) + le16(16) + le32(4) + le16(1)
                               + QByteArray(14, '\x01')),
                riffChunk("data", kFourMonoSamples) }),
            44100, 1, Format::int16, kFourMonoSamples },
        // An odd-sized chunk before the format is skipped with its pad byte.
        ReadableCase { "OddChunkFirst",
            riffWave({ riffChunk("LIST", "abc"), formatChunk(1, 1, 44100, 16), riffChunk("data", kFourMonoSamples) }),
            44100, 1, Format::int16, kFourMonoSamples },
        ReadableCase { "DataBeforeFormat",
            riffWave({ riffChunk("data", kFourMonoSamples), formatChunk(1, 1, 44100, 16) }), 44100, 1, Format::int16,
            kFourMonoSamples },
        ReadableCase { "WrongRiffSize", pcm16Wave({ 1, 2, 3, -32768 }).replace(4, 4, le32(0)), 44100, 1, Format::int16,
            kFourMonoSamples },
        // A file cut off inside its data keeps the whole frames that arrived.
        ReadableCase {
            "CutOffData", pcm16Wave({ 1, 2, 3, -32768 }).chopped(3), 44100, 1, Format::int16, le16(1) + le16(2) }),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaveAudioRefused : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(WaveAudioRefused, GivesNothing)
{
    EXPECT_FALSE(WaveAudio::read(GetParam().bytes));
}

// A valid data chunk, so that a row using it is refused for its format and not for its samples.
const QByteArray kData = riffChunk("data", kFourMonoSamples);

// LessThanAFrame has two bytes where a 16-bit stereo frame needs four. ShortFormat keeps 14 of the
// 16 format bytes. WrongBlockAlign claims 4 bytes a frame where 16-bit mono has 2. ShortExtensible
// uses the extensible tag without the extension that would name its real format. HeaderOnly needs
// its length of 12 because the text contains zero bytes.
INSTANTIATE_TEST_SUITE_P(Files, WaveAudioRefused,
    ::testing::Values(RefusedCase { "Empty", QByteArray() },
        RefusedCase { "HeaderOnly", QByteArray("RIFF\0\0\0\0WAVE", 12) },
        RefusedCase { "Text", QByteArray("this is not a sound file at all, only words") },
        RefusedCase { "BigEndianRiff", pcm16Wave({ 1, 2 }).replace(0, 4, "RIFX") },
        RefusedCase { "NotWave", pcm16Wave({ 1, 2 }).replace(8, 4, "AVI ") },
        RefusedCase { "NoFormat", riffWave({ kData }) },
        RefusedCase { "NoData", riffWave({ formatChunk(1, 1, 44100, 16) }) },
        RefusedCase { "EmptyData", riffWave({ formatChunk(1, 1, 44100, 16), riffChunk("data", {}) }) },
        RefusedCase { "LessThanAFrame", riffWave({ formatChunk(1, 2, 44100, 16), riffChunk("data", "\1\2") }) },
        RefusedCase { "ShortFormat", riffWave({ riffChunk("fmt ", formatChunk(1, 1, 44100, 16).mid(8, 14)), kData }) },
        RefusedCase { "CutInFormat", riffWave({ formatChunk(1, 1, 44100, 16) }).chopped(4) },
        RefusedCase { "Compressed", riffWave({ formatChunk(2, 1, 44100, 4, 2), kData }) },
        RefusedCase { "TwelveBits", riffWave({ formatChunk(1, 1, 44100, 12, 2), kData }) },
        RefusedCase { "Float64", riffWave({ formatChunk(3, 1, 44100, 64), kData }) },
        RefusedCase { "NoChannels", riffWave({ formatChunk(1, 0, 44100, 16, 2), kData }) },
        RefusedCase { "ThreeChannels", riffWave({ formatChunk(1, 3, 44100, 16), kData }) },
        RefusedCase { "RateZero", riffWave({ formatChunk(1, 1, 0, 16), kData }) },
        RefusedCase { "WrongBlockAlign", riffWave({ formatChunk(1, 1, 44100, 16, 4), kData }) },
        RefusedCase { "ShortExtensible", riffWave({ formatChunk(0xFFFE, 1, 44100, 16), kData }) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
