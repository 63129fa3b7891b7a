#pragma once

#include "platform/LiveTranscription.h"
#include "platform/SpeechAuthorization.h"
#include "platform/SpeechRecognizer.h"
#include "runtime/Clock.h"

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle::test {

// A newer-engine transcription the test drives: it keeps the input stream it was started on
// and reports the pieces the test gives it.
class FakeLiveTranscription final : public LiveTranscription {
public:
    explicit FakeLiveTranscription(AudioFormat format = AudioFormat::speech16k()) : m_format(format) {}

    AudioFormat audioFormat() const override { return m_format; }
    AsyncStream<LiveTranscriptPiece> pieces() const override { return m_pieces; }
    QCoro::Task<void> start(AnalyzerInputStream input) override;
    QCoro::Task<void> finish() override;
    QCoro::Task<void> cancel() override;

    void report(LiveTranscriptPiece piece) { m_pieces.yield(std::move(piece)); }
    void fail(const SpeechEngineError& error) { m_pieces.finish(std::make_exception_ptr(error)); }
    // The engine ends its pieces by itself, without an error.
    void end() { m_pieces.finish(); }

    std::optional<AnalyzerInputStream> input;
    // When set, finishing (finalizing after Stop) throws it instead.
    std::optional<SpeechEngineError> finishFails;
    int starts = 0;
    int finishes = 0;
    int cancels = 0;

private:
    AudioFormat m_format;
    AsyncStream<LiveTranscriptPiece> m_pieces;
};

// A source whose prepare takes `delay` on the clock, then gives `transcription` or throws.
struct FakeLiveTranscriberSource {
    Seconds delay{0};
    std::shared_ptr<FakeLiveTranscription> transcription = std::make_shared<FakeLiveTranscription>();
    std::optional<LiveTranscriptionUnavailable> refusal;
    bool throwsOtherError = false;
    // Each prepare gives a transcription of its own, kept in `made`, instead of `transcription`.
    bool freshEach = false;
    std::vector<std::shared_ptr<FakeLiveTranscription>> made;
    int prepares = 0;

    // The source's prepare over this script; the script must outlive the calls.
    LiveTranscriberSource source();
    // Prepares still waiting out `delay` end with Cancelled, so none is left asleep when the
    // test ends.
    void abandonPrepares() const { m_abandoned.cancel(); }

private:
    CancelToken m_abandoned;
};

// An older-engine recognizer whose tasks the test drives through the handler they were given.
class FakeSpeechRecognizer final : public SpeechRecognizer {
public:
    class Task final : public SpeechRecognitionTask {
    public:
        void finish() override { ++finishes; }
        void cancel() override { ++cancels; }
        std::shared_ptr<SpeechAudioBufferRecognitionRequest> request;
        SpeechRecognitionResultHandler handler;
        int finishes = 0;
        int cancels = 0;
    };

    bool supportsOnDeviceRecognition() const override { return onDevice; }
    bool isAvailable() const override { return available; }
    std::unique_ptr<SpeechRecognitionTask> recognitionTask(std::shared_ptr<SpeechAudioBufferRecognitionRequest> request,
                                                           SpeechRecognitionResultHandler handler) override;

    bool onDevice = true;
    bool available = true;
    Task* lastTask = nullptr; // owned by the caller of recognitionTask
};

// Answers what the test sets; requests answer at once with the set status, or, while
// `holdsAnswers`, when the test calls `answerHeld`.
class FakePermissions final : public SpeechAuthorization {
public:
    AuthorizationStatus speechRecognitionStatus() const override { return speech; }
    void requestSpeechRecognition(std::function<void(AuthorizationStatus)> answer) override
    {
        ++speechRequests;
        respond([answer, status = speechAnswer] { answer(status); });
    }
    AuthorizationStatus microphoneStatus() const override { return microphone; }
    void requestMicrophone(std::function<void(bool)> answer) override
    {
        ++microphoneRequests;
        respond([answer, granted = microphoneGranted] { answer(granted); });
    }

    void answerHeld()
    {
        for (auto& answer : std::exchange(held, {}))
            answer();
    }

    bool holdsAnswers = false;
    std::vector<std::function<void()>> held;

    AuthorizationStatus speech = AuthorizationStatus::authorized;
    AuthorizationStatus speechAnswer = AuthorizationStatus::authorized;
    AuthorizationStatus microphone = AuthorizationStatus::authorized;
    bool microphoneGranted = true;
    int speechRequests = 0;
    int microphoneRequests = 0;

private:
    void respond(std::function<void()> answer)
    {
        if (holdsAnswers)
            held.push_back(std::move(answer));
        else
            answer();
    }
};

} // namespace cantomelle::test
