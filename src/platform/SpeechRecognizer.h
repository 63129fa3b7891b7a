#pragma once

#include "platform/LiveTranscription.h"
#include "platform/RecognitionSink.h"

#include <QLocale>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// One recognised word of the older engine, with its place in the audio (seconds).
struct SpeechTranscriptionSegment {
    QString substring;
    double timestamp = 0;
    double duration = 0;
};

struct SpeechTranscription {
    QString formattedString;
    std::vector<SpeechTranscriptionSegment> segments;
};

// One result of the older engine: the whole request's text so far. An utterance has closed
// when the result carries speech-recognition metadata; the last result is final.
struct SpeechRecognitionResult {
    SpeechTranscription bestTranscription;
    bool isFinal = false;
    bool hasSpeechRecognitionMetadata = false;
};

// The older engine's request: audio buffers handed over one by one, then the end of audio.
// Appending only queues the buffer for the engine's own thread.
class SpeechAudioBufferRecognitionRequest final : public RecognitionSink {
public:
    bool requiresOnDeviceRecognition = true;
    bool shouldReportPartialResults = true;
    bool addsPunctuation = true;
    QStringList contextualStrings;

    void append(AudioBufferPtr buffer) override { m_audio.yield(std::move(buffer)); }
    void endAudio() override { m_audio.finish(); }

    // The engine's side: blocks until a buffer comes; nothing once the audio has ended.
    std::optional<AudioBufferPtr> takeAudio() const { return m_audio.take(); }
    // The engine's side: stop waiting for audio.
    void abandon() const { m_audio.terminate(); }

private:
    AsyncStream<AudioBufferPtr> m_audio;
};

// A running recognition of one request.
class SpeechRecognitionTask {
public:
    virtual ~SpeechRecognitionTask() = default;

    // Takes no more audio and delivers the final result for what was received.
    virtual void finish() = 0;
    // Stops at once; no result follows.
    virtual void cancel() = 0;
};

// Called on the engine's thread with a result, an error, or both.
using SpeechRecognitionResultHandler =
    std::function<void(std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> error)>;

// The older engine for one locale.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    virtual bool supportsOnDeviceRecognition() const = 0;
    virtual bool isAvailable() const = 0;
    virtual std::unique_ptr<SpeechRecognitionTask> recognitionTask(
        std::shared_ptr<SpeechAudioBufferRecognitionRequest> request, SpeechRecognitionResultHandler handler) = 0;
};

// Nothing when the engine has no recognizer for the locale.
using SpeechRecognizerFactory = std::function<std::shared_ptr<SpeechRecognizer>(const QLocale& locale)>;

} // namespace cantomelle
