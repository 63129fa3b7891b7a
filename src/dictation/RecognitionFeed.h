#pragma once

#include "platform/AnalyzerInput.h"
#include "platform/AudioConverter.h"
#include "platform/RecognitionSink.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace cantomelle {

// The one path of a dictation's microphone buffers to a speech engine. It brings each buffer
// into the engine's format and passes it to the newer engine's input stream, keeping what it
// fed (at most 60 seconds) so that the older engine can take over the same audio, or to the
// older engine's request. `append` runs on the audio thread; the rest on the main thread.
class RecognitionFeed {
public:
    // The longest replay held.
    static constexpr double replaySeconds = 60;

    // Feeds the newer engine in its `format`, holding a replay.
    static std::shared_ptr<RecognitionFeed> forNewerEngine(const AudioFormat& format, AnalyzerInputStream analyzerInput,
                                                              AudioConverterFactory makeConverter);
    // Feeds the older engine's request; without one (backup only) it passes nothing on.
    static std::shared_ptr<RecognitionFeed> forOlderEngine(std::shared_ptr<RecognitionSink> request,
                                                              AudioConverterFactory makeConverter);

    void append(const AudioBuffer& buffer);
    // May be called more than once; the held replay survives it.
    void close();
    // The hand-over to the older engine: false when no replay is held. The replayed buffers are
    // handed to the request under the lock, each append a constant-time hand-off.
    bool replayToRecognizer(std::shared_ptr<RecognitionSink> request);
    // The newer engine answered: the older one will not be needed.
    void dropReplay();

    std::int64_t replayFrames() const;
    bool holdsReplay() const;
    // The buffers held for the replay, in the order they came; none when no replay is held.
    std::vector<AudioBufferPtr> replayBuffers() const;

private:
    explicit RecognitionFeed(AudioConverterFactory makeConverter);

    std::shared_ptr<AudioBuffer> convertLocked(const AudioBuffer& buffer, const AudioFormat& target);
    void keepForReplayLocked(const std::shared_ptr<AudioBuffer>& buffer);

    mutable std::mutex m_lock;
    std::shared_ptr<RecognitionSink> m_request;
    std::optional<AudioFormat> m_format;
    std::unique_ptr<AudioConverter> m_converter;
    std::optional<AnalyzerInputStream> m_analyzerInput;
    std::optional<std::vector<AudioBufferPtr>> m_replay;
    std::int64_t m_replayFrames = 0;
    bool m_closed = false;
    AudioConverterFactory m_makeConverter;
};

} // namespace cantomelle
