#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace cantomelle::test {

// A small media file to write with FFmpeg's own encoders: a container with an audio stream, a
// video stream, or both.
struct MediaFixture {
    std::string container;  // muxer name: "wav", "ipod" (M4A), "flac", "matroska", "mp4"
    std::string audioCodec; // encoder name ("pcm_s16le", "aac", "flac"); empty: no audio stream
    bool video = false;     // adds a small grey video stream
    int sampleRate = 44100;
    int channels = 2;
    double seconds = 1.0;
};

// Sample for (frame, channel), full scale ±1.
using MediaSignal = std::function<double(long frame, int channel)>;

// A sine of `hertz` at `level` on every channel.
MediaSignal sineSignal(double hertz, double level, int sampleRate);

// Writes `fixture` to `path`; an empty string when it worked, else what failed.
std::string writeMediaFile(const QString& path, const MediaFixture& fixture, const MediaSignal& signal);

// The bytes of a 16-bit PCM WAV file, a header and a little silence, that claims any rate and
// channel count: FFmpeg's own encoders refuse what no recording can be.
QByteArray wavClaiming(std::uint32_t rate, std::uint16_t channels);
// A WAV file of under a kilobyte whose info list claims 4 GB and holds an item claiming 2 GB.
QByteArray wavWithGiantInfoItem();

} // namespace cantomelle::test
