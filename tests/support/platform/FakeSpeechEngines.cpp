/*
 * Plays the live and the older speech engines, with outcomes set by the test and counters for it
 * to read. A prepare waits out its delay, then checks for a refusal, then for the other error, and
 * only then gives a transcription, so a refusal wins when both are set.
 */
#include "support/platform/FakeSpeechEngines.h"

#include <stdexcept>

namespace cantomelle::test {

QCoro::Task<void> FakeLiveTranscription::start(AnalyzerInputStream stream)
{
    ++starts;
    input = std::move(stream);
    co_return;
}

QCoro::Task<void> FakeLiveTranscription::finish()
{
    ++finishes;
    // Thrown before the pieces are finished, so their stream stays open after a failed finish.
    if (finishFails)
        throw *finishFails;
    m_pieces.finish();
    co_return;
}

QCoro::Task<void> FakeLiveTranscription::cancel()
{
    ++cancels;
    m_pieces.finish();
    co_return;
}

LiveTranscriberSource FakeLiveTranscriberSource::source()
{
    return {[this](QLocale, QStringList) -> QCoro::Task<std::shared_ptr<LiveTranscription>> {
        ++prepares;
        co_await clock().sleepFor(delay, m_abandoned);
        if (refusal)
            throw LiveTranscriptionUnavailableError(*refusal);
        if (throwsOtherError)
            throw std::runtime_error("the analyzer could not be prepared");
        if (freshEach) {
            // Takes over the format of the shared transcription, so a test sets it in one place.
            made.push_back(std::make_shared<FakeLiveTranscription>(transcription->audioFormat()));
            co_return std::shared_ptr<LiveTranscription>(made.back());
        }
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return std::shared_ptr<LiveTranscription>(transcription);
    }};
}

std::unique_ptr<SpeechRecognitionTask> FakeSpeechRecognizer::recognitionTask(
    std::shared_ptr<SpeechAudioBufferRecognitionRequest> request, SpeechRecognitionResultHandler handler)
{
    auto task = std::make_unique<Task>();
    task->request = std::move(request);
    task->handler = std::move(handler);
    // Points at a task the caller owns, so it is good only as long as the caller keeps it.
    lastTask = task.get();
    return task;
}

} // namespace cantomelle::test
