#pragma once

#include "notecapture/NoteSpeakerFeatures.h"
#include "platform/AudioConverter.h"
#include "platform/AudioFileReader.h"

#include <mutex>
#include <optional>

namespace cantomelle {

// True when `mono` (one float channel, holding at least `input`'s length) now holds the
// average of `input`'s float channels.
bool mixToMono(const AudioBuffer& input, AudioBuffer& mono);

// The thread-safe entry to a recording's speaker features: takes audio of any format from
// the capture queue or a whole file, and after capture numbers the speakers of time ranges.
class NoteSpeakerTap {
public:
    static constexpr std::int64_t maxFrames = 1'080'000;
    static constexpr float largestAmbiguity = 0.05f;

    explicit NoteSpeakerTap(AudioConverterFactory makeConverter);

    // Audio of any PCM format at `time` seconds on the capture time line.
    void append(const AudioBuffer& buffer, double time);
    // Feeds the whole file at `path`; the peak sample over all its channels (at most 1), or
    // nothing when no audio could be read; 0 when cancelled before the first read. Blocking:
    // the import runs it off the main thread beside the transcription.
    std::optional<float> feedFile(const AudioFileOpener& open, const QString& path, const CancelToken& token);
    // One speaker index per range, numbered from 0 in order of first appearance; nothing when
    // the voices cannot be told apart with confidence.
    std::optional<std::vector<int>> speakerLabels(const NoteSpeakerFeatures::Ranges& ranges) const;

    bool hasFailed() const;

private:
    mutable std::mutex m_lock;
    NoteSpeakerFeatures m_features{maxFrames};
    AudioConverterFactory m_makeConverter;
    std::unique_ptr<AudioConverter> m_converter;
    std::optional<AudioFormat> m_converterInput;
    bool m_failed = false;
    const AudioFormat m_output{AudioSampleType::float32, NoteSpeakerFeatures::sampleRate, 1, false};
};

} // namespace cantomelle
