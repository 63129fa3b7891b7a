/*
 * Synthesises the two cues as arithmetic on doubles and wraps the result in a WAVE file held in
 * memory. Each sample is the sum of two overlapping decaying notes; the finished run is scaled to
 * a set peak, converted to 16-bit integers and given a header.
 */
#include "recordingfeedback/RecordingSounds.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

namespace cantomelle {

namespace {

constexpr quint32 kSampleRate = 44100;
constexpr double kAttack = 0.0035;
constexpr double kRelease = 0.012;
constexpr double kGlide = 0.018;
constexpr double kPi = std::numbers::pi;

// One note of a cue: it sounds from `onset` for `length` seconds, decaying, while its pitch
// glides from `startHz` towards `endHz`.
struct Partial {
    double onset;
    double length;
    double decay;
    double startHz;
    double endHz;
    double gain;
    double secondHarmonic;
};

// Sample count and notes must agree: 5733 / 44100 is 0.13 s, just where the second start note ends
// (0.036 + 0.094).
struct CueShape {
    int sampleCount;
    double peakTarget;
    Partial partials[2];
};

constexpr CueShape kStartCue { 5733, 0.74,
    { { 0, 0.062, 0.020, 415.30, 523.25, 0.62, 0.18 }, { 0.036, 0.094, 0.030, 622.25, 698.46, 0.74, 0.15 } } };
constexpr CueShape kStopCue { 5292, 0.68,
    { { 0, 0.056, 0.019, 587.33, 493.88, 0.58, 0.14 }, { 0.032, 0.088, 0.028, 392.00, 329.63, 0.68, 0.12 } } };

double partialValue(const Partial& partial, double t)
{
    const double u = t - partial.onset;
    if (u < 0 || u > partial.length)
        return 0;
    double envelope = std::exp(-u / partial.decay);
    // A raised cosine lifts the note from 0 to full level, since starting at full level would
    // click.
    if (u < kAttack)
        envelope *= (1 - std::cos(kPi * u / kAttack)) / 2;
    // The mirror image of the attack: the factor falls from 1 to 0 over the last 12 ms.
    if (u > partial.length - kRelease) {
        const double r = std::max((partial.length - u) / kRelease, 0.0);
        envelope *= (1 - std::cos(kPi * r)) / 2;
    }
    // The integral of a pitch that nears `endHz` exponentially. Multiplying the momentary pitch by
    // time instead would bend the glide. The first start note begins at 415.30 Hz and is near
    // 483.5 Hz after 18 ms.
    const double phase
        = 2 * kPi * (partial.endHz * u + (partial.startHz - partial.endHz) * kGlide * (1 - std::exp(-u / kGlide)));
    envelope *= partial.gain;
    return envelope * (std::sin(phase) + partial.secondHarmonic * std::sin(2 * phase));
}

QByteArray pcm16(std::span<const double> samples, double scale)
{
    QByteArray bytes(qsizetype(samples.size() * 2), Qt::Uninitialized);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The first and last samples are forced to zero, so the cue joins silence without a step.
        const bool edge = i == 0 || i + 1 == samples.size();
        const double value = edge ? 0 : std::clamp(std::round(samples[i] * scale * 32767), -32767.0, 32767.0);
        qToLittleEndian<qint16>(qint16(value), bytes.data() + 2 * i);
    }
    return bytes;
}

void append16(QByteArray& bytes, quint16 value)
{
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

void append32(QByteArray& bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

} // namespace

QByteArray RecordingSounds::synthesizedCue(RecordingCue cue)
{
    const CueShape& shape = cue == RecordingCue::start ? kStartCue : kStopCue;
    std::vector<double> samples(std::size_t(shape.sampleCount), 0.0);
    double peak = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kSampleRate;
        samples[i] = partialValue(shape.partials[0], t) + partialValue(shape.partials[1], t);
        peak = std::max(peak, std::abs(samples[i]));
    }
    // Scales the loudest sample to the target: 0.74 gives about 24248 of 32767. The floor avoids
    // dividing by zero if all samples are silent.
    const double scale = shape.peakTarget / std::max(peak, 1e-9);
    // Both cue sizes always fit the header; an empty result would only make the cue silent.
    return waveFile(pcm16(samples, scale), kSampleRate).value_or(QByteArray());
}

std::optional<QByteArray> RecordingSounds::waveFile(const QByteArray& samples, quint32 sampleRate)
{
    constexpr quint64 kFieldMax = std::numeric_limits<quint32>::max();
    const quint64 dataSize = quint64(samples.size());
    // Checked in 64 bits, where neither the sum nor the product can wrap before the comparison.
    if (36 + dataSize > kFieldMax || quint64(sampleRate) * 2 > kFieldMax)
        return std::nullopt;
    QByteArray file;
    file.reserve(qsizetype(44 + dataSize));
    file.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44: the start cue's 11466
    // data bytes give 11502.
    append32(file, quint32(36 + dataSize));
    file.append("WAVE");
    file.append("fmt ");
    append32(file, 16);
    append16(file, 1); // integer PCM
    append16(file, 1); // one channel
    append32(file, sampleRate);
    // Bytes per second, at two bytes for each mono sample; the next field is that frame size.
    append32(file, sampleRate * 2);
    append16(file, 2);
    append16(file, 16);
    file.append("data");
    append32(file, quint32(dataSize));
    file.append(samples);
    return file;
}

} // namespace cantomelle
