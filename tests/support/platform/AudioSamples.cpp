/*
 * Makes audio buffers for tests, either computed sample by sample from a function or cut from a
 * 16-bit recording read from disk. Computed values go through one writer that hides the difference
 * between interleaved and planar layouts. The file readers load the whole file into memory and
 * throw a runtime error when it cannot be opened. Their recordings can then be split into buffers
 * to be fed in one after another.
 */
#include "support/platform/AudioSamples.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace cantomelle::test {

namespace {

template <class Sample>
void put(AudioBuffer& buffer, std::uint32_t frame, int channel, Sample sample)
{
    const AudioFormat& f = buffer.format();
    // Interleaved samples share plane 0, so with two channels frame 3, channel 1 is at index 3 * 2
    // + 1 = 7. Otherwise each channel has its own plane, indexed by frame.
    if (f.interleaved)
        buffer.samples<Sample>(0)[std::size_t(frame) * std::size_t(f.channels) + std::size_t(channel)] = sample;
    else
        buffer.samples<Sample>(channel)[frame] = sample;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    return file.readAll();
}

} // namespace

std::shared_ptr<AudioBuffer> makeBuffer(const AudioFormat& format, std::uint32_t frames,
                                        const std::function<double(std::uint32_t, int)>& value)
{
    auto buffer = std::make_shared<AudioBuffer>(format, frames);
    buffer->setFrameLength(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < format.channels; ++c) {
            const double v = value(i, c);
            switch (format.sampleType) {
            case AudioSampleType::float32:
                put<float>(*buffer, i, c, float(v));
                break;
            case AudioSampleType::float64:
                put<double>(*buffer, i, c, v);
                break;
            case AudioSampleType::int16:
                // Scaling by 32768 makes -1.0 exactly -32768, but 1.0 would give 32768, one more
                // than the type holds, so it is clamped to 32767. 0.5 becomes 16384.
                put<std::int16_t>(*buffer, i, c, std::int16_t(std::clamp(std::lround(v * 32768.0), -32768L, 32767L)));
                break;
            case AudioSampleType::int32:
                // Same scheme with 64-bit rounding, because full scale times 2147483648 does not
                // fit in 32 bits before the clamp.
                put<std::int32_t>(*buffer, i, c,
                                  std::int32_t(std::clamp(std::llround(v * 2147483648.0), -2147483648LL, 2147483647LL)));
                break;
            }
        }
    }
    return buffer;
}

std::shared_ptr<AudioBuffer> constantBuffer(const AudioFormat& format, std::uint32_t frames, double value)
{
    return makeBuffer(format, frames, [value](std::uint32_t, int) { return value; });
}

AudioFormat floatFormat(double rate, int channels, bool interleaved)
{
    return AudioFormat{AudioSampleType::float32, rate, channels, interleaved};
}

AudioFormat int16Format(double rate, int channels, bool interleaved)
{
    return AudioFormat{AudioSampleType::int16, rate, channels, interleaved};
}

Recording readWavFile(const QString& path)
{
    const QByteArray bytes = readAll(path);
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw std::runtime_error("not a WAV file: " + path.toStdString());
    // Walk the chunks for "fmt " and "data".
    Recording recording;
    // The first chunk follows the 12 bytes of RIFF tag, file size and WAVE tag. Each chunk has an
    // 8-byte head, a tag and a little-endian size, before its body.
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray tag = bytes.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + at + 4));
        const char* body = bytes.constData() + at + 8;
        if (tag == "fmt ") {
            // Within the body, the encoding is at offset 0 (1 is PCM), the channel count at 2, the
            // sample rate at 4 and the bits per sample at 14.
            if (qFromLittleEndian<quint16>(body) != 1 || qFromLittleEndian<quint16>(body + 14) != 16)
                throw std::runtime_error("not 16-bit PCM: " + path.toStdString());
            recording.format = int16Format(qFromLittleEndian<quint32>(body + 4), qFromLittleEndian<quint16>(body + 2));
        } else if (tag == "data") {
            // The declared size may exceed what the file holds, so it is cut to the bytes that are
            // left; an odd last byte is dropped by the halving below.
            const qsizetype available = std::min(size, bytes.size() - (at + 8));
            recording.samples.resize(std::size_t(available / 2));
            std::memcpy(recording.samples.data(), body, recording.samples.size() * 2);
        }
        // Chunk bodies are padded to an even length and the size does not count the pad byte: a
        // size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (recording.format.channels != 1)
        throw std::runtime_error("not mono: " + path.toStdString());
    return recording;
}

Recording readRaw16kFile(const QString& path)
{
    const QByteArray bytes = readAll(path);
    Recording recording{int16Format(16000, 1), {}};
    recording.samples.resize(std::size_t(bytes.size() / 2));
    std::memcpy(recording.samples.data(), bytes.constData(), recording.samples.size() * 2);
    return recording;
}

std::vector<std::shared_ptr<AudioBuffer>> chunked(const Recording& recording, std::uint32_t frames)
{
    std::vector<std::shared_ptr<AudioBuffer>> buffers;
    // The frame count is the step of this loop and must be above zero. With 1000 samples and 400
    // frames the buffers hold 400, 400 and 200; an empty recording gives none.
    for (std::size_t at = 0; at < recording.samples.size(); at += frames) {
        const auto length = std::uint32_t(std::min<std::size_t>(frames, recording.samples.size() - at));
        auto buffer = std::make_shared<AudioBuffer>(recording.format, length);
        buffer->setFrameLength(length);
        std::memcpy(buffer->data(0), recording.samples.data() + at, std::size_t(length) * 2);
        buffers.push_back(std::move(buffer));
    }
    return buffers;
}

} // namespace cantomelle::test
