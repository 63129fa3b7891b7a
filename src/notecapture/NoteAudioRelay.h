#pragma once

#include "notecapture/AudioBacklog.h"
#include "notecapture/NoteError.h"
#include "platform/AnalyzerInput.h"
#include "platform/AudioConverter.h"

#include <mutex>
#include <optional>

namespace cantomelle {

// Checks each captured buffer of one audio source, converts it into the transcriber's format,
// stamps it with its place on the capture time line and yields it into the stream the
// transcriber reads. Its backlog is bounded by audio time: the reader is never waited for.
class NoteAudioRelay {
public:
    // The case order is the code the note session logs.
    enum class Failure { unsupportedFormat, formatChanged, oversizedBuffer, conversion, overflow, invalidTimestamp };
    using Error = NoteError<Failure>;

    static constexpr std::uint32_t largestBuffer = 32'768;
    static constexpr std::uint32_t outputBufferFrames = 4'096;
    static constexpr double sameSegmentSlack = 0.05;
    // How much converted audio may wait for the transcriber: pocketsphinx lags this far behind
    // a busy machine.
    static constexpr double liveBacklogSeconds = 30;
    static constexpr double largestBacklogSeconds = 3600;

    // Throws Error (unsupportedFormat) unless `output` is mono 16-bit integer at a whole rate of
    // 1,000 to 192,000 Hz, `startTime` is finite and not negative, and `backlogSeconds` is
    // above 0 and at most an hour.
    NoteAudioRelay(const AudioFormat& output, double startTime, double backlogSeconds,
                   AudioConverterFactory makeConverter);

    AnalyzerInputStream stream() const { return m_stream; }

    // Converts and yields the buffer, or says why not. Once inactive: the stored failure.
    std::optional<Failure> accept(const AudioBuffer& buffer, double time);
    // Converts what is left and ends the stream normally.
    std::optional<Failure> finish();
    // Ends the stream with a cancellation.
    void cancel();

    // Frames yielded and not yet let go by the reader.
    std::int64_t backlogFrames() const { return m_backlog.frames(); }

private:
    std::optional<Failure> fail(Failure failure);
    std::optional<Failure> convertLocked(const AudioBuffer* buffer);
    std::optional<Failure> yieldLocked(std::shared_ptr<AudioBuffer> output);
    void endLocked();

    std::mutex m_lock;
    AnalyzerInputStream m_stream;
    std::optional<AudioFormat> m_inputFormat;
    AudioFormat m_outputFormat;
    AudioConverterFactory m_makeConverter;
    std::unique_ptr<AudioConverter> m_converter;
    bool m_active = true;
    std::int64_t m_outputFrames = 0;
    std::int64_t m_inputFrames = 0;
    double m_startTime = 0;
    bool m_receivedInput = false;
    std::optional<Failure> m_storedFailure;
    AudioBacklog m_backlog;
    std::int64_t m_backlogLimit = 0;
};

} // namespace cantomelle
