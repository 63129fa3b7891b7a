#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace cantomelle {

// Linear PCM taken out of a WAVE file.
struct WaveAudio {
    // 24-bit files are widened to int32 on reading.
    enum class SampleFormat { uint8, int16, int32, float32 };

    quint32 sampleRate = 0;
    int channelCount = 0;
    SampleFormat sampleFormat = SampleFormat::int16;
    // Whole interleaved frames, little-endian.
    QByteArray samples;

    int bytesPerFrame() const;

    // Integer PCM of 8, 16, 24 or 32 bits or 32-bit float, in one or two channels, with at
    // least one whole frame; anything else, or a damaged file, gives nothing.
    static std::optional<WaveAudio> read(const QByteArray& bytes);
};

} // namespace cantomelle
