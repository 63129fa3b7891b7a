/*
 * Checks the synthesized start and stop cues and the wave file header around them. Each cue is
 * described by two overlapping notes, from which referenceSamples() computes the expected curve
 * independently in long double. The parameterized tests compare header bytes, samples and peak
 * with that description, and the last two tests cover waveFile() with other rates.
 */
#include "recordingfeedback/RecordingSounds.h"
#include "support/WaveFixtures.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cantomelle;
using namespace cantomelle::test;

namespace {

// Onset, length and decay are in seconds, from and to in hertz. The harmonic is the strength of
// the doubled frequency relative to the base tone.
struct Note {
    long double onset, length, decay, from, to, gain, harmonic;
};

// The sizes follow from the notes: Start ends at 0.036 + 0.094 = 0.130 s, which at 44100 Hz is
// 5733 samples, and 44 + 2 * 5733 = 11510 bytes.
struct CueCase {
    const char* name;
    RecordingCue cue;
    qsizetype fileSize;
    int sampleCount;
    long double target;
    Note notes[2];
};

// GoogleTest finds this by argument type and uses it to print the parameter by name.
void PrintTo(const CueCase& c, std::ostream* out)
{
    *out << c.name;
}

// The cue computed straight from its description, in extended precision.
std::vector<long double> referenceSamples(const CueCase& c)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<long double> values(std::size_t(c.sampleCount));
    long double peak = 0;
    for (int i = 0; i < c.sampleCount; ++i) {
        const long double t = i / 44100.0L;
        long double sum = 0;
        for (const Note& n : c.notes) {
            const long double u = t - n.onset;
            if (u < 0 || u > n.length)
                continue;
            long double e = std::exp(-u / n.decay);
            // Raised cosine fade-in over 3.5 ms: 0 at the onset, 0.5 at 1.75 ms, 1 at the end, so
            // the note starts without a click.
            if (u < 0.0035L)
                e *= (1 - std::cos(pi * u / 0.0035L)) / 2;
            if (u > n.length - 0.012L)
                e *= (1 - std::cos(pi * std::max((n.length - u) / 0.012L, 0.0L))) / 2;
            // The integral of a frequency gliding from one pitch to the other with an 18 ms time
            // constant. Start's first note goes from 415.30 towards 523.25 Hz and is near 483.5 Hz
            // after 18 ms. Multiplying the current frequency by u instead would bend the pitch
            // wrongly.
            const long double phase = 2 * pi * (n.to * u + (n.from - n.to) * 0.018L * (1 - std::exp(-u / 0.018L)));
            sum += n.gain * e * (std::sin(phase) + n.harmonic * std::sin(2 * phase));
        }
        values[std::size_t(i)] = sum;
        peak = std::max(peak, std::abs(sum));
    }
    std::vector<long double> scaled;
    // A second pass, since the peak is known only after the whole sum. Start's loudest sample
    // becomes 0.74 * 32767, about 24248.
    for (long double v : values)
        scaled.push_back(v * (c.target / peak) * 32767);
    return scaled;
}

qint16 sampleAt(const QByteArray& file, int index)
{
    return qFromLittleEndian<qint16>(file.constData() + 44 + 2 * index);
}

class SynthesizedCueTest : public ::testing::TestWithParam<CueCase> { };

TEST_P(SynthesizedCueTest, HeaderDescribesMono16BitAt44100)
{
    const CueCase& c = GetParam();
    const QByteArray file = RecordingSounds::synthesizedCue(c.cue);
    ASSERT_EQ(file.size(), c.fileSize);
    // For Start this is 11466, and the RIFF size 11502 is the file size less the first eight
    // bytes.
    const quint32 dataSize = quint32(c.sampleCount * 2);
    const QByteArray header = "RIFF" + le32(dataSize + 36) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(44100)
        + le32(88200) + le16(2) + le16(16) + "data" + le32(dataSize);
    EXPECT_EQ(file.left(44).toHex(' '), header.toHex(' '));
}

TEST_P(SynthesizedCueTest, SamplesFollowTheNotesWithinRounding)
{
    const CueCase& c = GetParam();
    const QByteArray file = RecordingSounds::synthesizedCue(c.cue);
    ASSERT_EQ(file.size(), 44 + 2 * c.sampleCount);
    const std::vector<long double> expected = referenceSamples(c);
    EXPECT_EQ(sampleAt(file, 0), 0);
    EXPECT_EQ(sampleAt(file, c.sampleCount - 1), 0);
    int peak = 0;
    int mismatches = 0;
    for (int i = 1; i + 1 < c.sampleCount; ++i) {
        const int actual = sampleAt(file, i);
        peak = std::max(peak, std::abs(actual));
        // The reference is not rounded, so a difference up to one step passes. Every larger one is
        // counted, but only the first five are printed.
        if (std::abs(actual - expected[std::size_t(i)]) > 1.0L && ++mismatches <= 5)
            ADD_FAILURE() << "sample " << i << " is " << actual << ", not " << double(expected[std::size_t(i)]);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_NEAR(peak, double(c.target * 32767), 1.0);
}

TEST_P(SynthesizedCueTest, IsTheSameEveryTime)
{
    EXPECT_EQ(RecordingSounds::synthesizedCue(GetParam().cue), RecordingSounds::synthesizedCue(GetParam().cue));
}

INSTANTIATE_TEST_SUITE_P(Cues, SynthesizedCueTest,
    ::testing::Values(CueCase { "Start", RecordingCue::start, 11510, 5733, 0.74L,
                          { { 0, 0.062L, 0.020L, 415.30L, 523.25L, 0.62L, 0.18L },
                              { 0.036L, 0.094L, 0.030L, 622.25L, 698.46L, 0.74L, 0.15L } } },
        CueCase { "Stop", RecordingCue::stop, 10628, 5292, 0.68L,
            { { 0, 0.056L, 0.019L, 587.33L, 493.88L, 0.58L, 0.14L },
                { 0.032L, 0.088L, 0.028L, 392.00L, 329.63L, 0.68L, 0.12L } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveFileTest, WrapsSamplesAtTheGivenRate)
{
    // The samples 1 and -1 take four bytes, hence the sizes 4 and 36 + 4 = 40 below.
    const QByteArray samples = le16(1) + le16(0xFFFF);
    const auto file = RecordingSounds::waveFile(samples, 8000);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->toHex(' '),
        QByteArray("RIFF" + le32(40) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2)
            + le16(16) + "data" + le32(4) + samples)
            .toHex(' '));
}

TEST(WaveFileTest, RefusesARateWhoseByteRateOverflowsItsField)
{
    // The byte rate is twice the sample rate: 0x7FFFFFFF gives 0xFFFFFFFE, which still fits 32
    // bits, while 0x80000000 gives 0x100000000, which does not.
    EXPECT_TRUE(RecordingSounds::waveFile(le16(1), 0x7FFFFFFF));
    EXPECT_FALSE(RecordingSounds::waveFile(le16(1), 0x80000000));
}

} // namespace
