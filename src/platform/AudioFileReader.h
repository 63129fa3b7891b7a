#pragma once

#include "platform/AudioBuffer.h"
#include "runtime/CancelToken.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// Why a file cannot be read as audio.
enum class AudioFileError {
    unreadable,        // not a media file, or damaged past opening
    noAudioStream,     // a media file with neither sound nor a video that decodes
    videoWithoutSound, // a video stream decodes, but there is no audio stream
    undecodable,       // an audio stream whose codec is missing or will not open
    readFailed,        // the file could not be read further (an input/output error)
    librariesMissing,  // the media libraries of this computer could not be loaded: no file opens
};

struct AudioFileReadError : std::exception {
    explicit AudioFileReadError(AudioFileError reason) : reason(reason) {}
    const char* what() const noexcept override
    {
        return reason == AudioFileError::librariesMissing ? "the media libraries could not be loaded"
                                                          : "audio file unreadable";
    }
    AudioFileError reason;
};

// The audio stream of a media file, as it is stored.
struct AudioFileInfo {
    // 32-bit float, not interleaved, at the stream's own rate and channel count.
    AudioFormat fileFormat;
    // At the stream's rate: from the stream's duration, else from a pass over its packets.
    std::int64_t frames = 0;
    // A video stream other than cover art.
    bool hasVideo = false;

    double seconds() const { return fileFormat.sampleRate > 0 ? double(frames) / fileFormat.sampleRate : 0; }
};

// Reads the first audio stream of an audio or video file from the start, decoded and converted
// to one output format, in buffers of at most `maxFramesPerRead` frames. One thread at a time.
class AudioFileReader {
public:
    static constexpr std::uint32_t maxFramesPerRead = 1024;

    virtual ~AudioFileReader() = default;

    virtual const AudioFileInfo& info() const = 0;
    virtual const AudioFormat& outputFormat() const = 0;
    // The next frames, or nothing at the end of the stream (a truncated file ends where its
    // audio does). Throws AudioFileReadError (readFailed), or Cancelled once `token` is.
    virtual std::shared_ptr<AudioBuffer> read(const CancelToken& token = {}) = 0;
    // Seconds of output read so far: progress by time.
    virtual double position() const = 0;
};

// Opens a file to be read in `output`, or in `info().fileFormat` without one. Blocking; throws
// AudioFileReadError, or Cancelled once `token` is.
using AudioFileOpener = std::function<std::unique_ptr<AudioFileReader>(
    const QString& path, std::optional<AudioFormat> output, const CancelToken& token)>;

} // namespace cantomelle
