/*
 * Drives two speech engines behind one dictation: a newer streaming engine that runs first, and an
 * older recognizer that can take over the same audio. Pieces and results from either feed the live
 * preview, and both end in the same final-result or error handling. The generation drawn for each
 * dictation is compared on entry and after waits, so late answers from an earlier one are dropped.
 * Two flags steer the newer engine: answered means it has produced a piece, after which the replay
 * audio is gone and no hand-over is tried; failing means a hand-over or failure is being dealt
 * with, and holds off further pieces, ends and errors.
 */
#include "dictation/Recorder.h"

#include "dictation/CapturePerformance.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/SpeechFailureText.h"
#include "input/panel/RecordingSounds.h"
#include "platform/SpeechAuthorization.h"
#include "runtime/Logging.h"

#include <cmath>

namespace cantomelle {

namespace {

using End = DeliveryReceipt::RecognitionEnd;

// Domains outside these two are logged as "other" and marked as foreign in the receipt.
bool isSpeechRecognitionDomain(const QString& domain)
{
    return domain == SpeechEngineError::lsrDomain || domain == SpeechEngineError::assistantDomain;
}

// Turns whatever was thrown into one error type, so the failure path needs a single form. Anything
// but an engine error gets an empty domain and code 0, which matches none of the special cases in
// handleRecognitionError.
SpeechEngineError engineErrorOf(std::exception_ptr thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const SpeechEngineError& error) {
        return error;
    } catch (const std::exception& error) {
        return SpeechEngineError(QString(), 0, QString::fromUtf8(error.what()));
    } catch (...) {
        return SpeechEngineError(QString(), 0, QString());
    }
}

} // namespace

// Sets the flags back before either task starts, because both tasks report through methods that
// read them. One task reads pieces and can be cancelled through its handle; the other starts the
// engine and only reports a failure.
void Recorder::startNewerEngine(
    std::shared_ptr<LiveTranscription> transcription, AnalyzerInputStream input, const QUuid& generation)
{
    m_transcription = transcription;
    m_transcriptionAnswered = false;
    m_transcriptionFailing = false;
    QPointer<Recorder> self(this);
    m_transcriptionResults = spawn(
        [self, transcription, generation, performance = m_capturePerformance](CancelToken token) -> QCoro::Task<void> {
            if (self)
                co_await self->readNewerEnginePieces(self, transcription, generation, performance, token);
        });
    spawnDetached([self, transcription, input, generation]() -> QCoro::Task<void> {
        std::exception_ptr failed;
        try {
            co_await transcription->start(input);
        } catch (...) {
            failed = std::current_exception();
        }
        // Reading and starting may both fail for the same cause. The failing flag set by the first
        // report makes newerEngineFailed ignore the second.
        if (failed && self)
            self->newerEngineFailed(generation, engineErrorOf(failed));
    });
    m_services.receipt.setSpeechEngine(DeliveryReceipt::SpeechEngine::analyzer, std::nullopt, m_session.captureID());
}

// Reads until the stream ends or throws, then reports exactly one of the two. A cancelled reader
// reports neither, since whoever cancelled it has already decided what comes next.
QCoro::Task<void> Recorder::readNewerEnginePieces(QPointer<Recorder> self,
    std::shared_ptr<LiveTranscription> transcription, QUuid generation,
    std::shared_ptr<CapturePerformance> performance, CancelToken token)
{
    const AsyncStream<LiveTranscriptPiece> pieces = transcription->pieces();
    std::exception_ptr failed;
    try {
        while (auto piece = co_await pieces.next(token)) {
            // Taken before the piece is handled, so the performance record can measure the delay
            // from arrival to handling.
            const double arrival = systemUptime();
            if (token.isCancelled())
                co_return;
            if (self)
                handleNewerEnginePiece(generation, *piece, arrival, *performance);
        }
    } catch (...) {
        failed = std::current_exception();
    }
    if (token.isCancelled() || !self)
        co_return;
    if (failed)
        newerEngineFailed(generation, engineErrorOf(failed));
    else
        newerEngineEnded(generation);
}

void Recorder::handleNewerEnginePiece(
    const QUuid& generation, const LiveTranscriptPiece& piece, double arrival, CapturePerformance& performance)
{
    if (generation != m_session.generation() || m_backupOnly || !m_transcription || m_transcriptionFailing)
        return;
    performance.recordHandoff(arrival, systemUptime());
    if (!m_transcriptionAnswered) {
        // The older engine will not be needed.
        m_transcriptionAnswered = true;
        // From here on a failure can no longer be covered by replaying the audio to the older
        // engine.
        if (m_feed)
            m_feed->dropReplay();
    }
    // A piece with a missing, infinite or empty range counts as untimed: start 1.2 and end 1.2
    // gives 0, 0 and the untimed flag, while 1.2 to 1.9 is passed on as it is.
    const bool timed = std::isfinite(piece.start) && std::isfinite(piece.end) && piece.start < piece.end;
    updateLivePreview(piece.text, timed ? piece.start : 0, timed ? piece.end : 0, !timed, piece.isFinal);
}

// Builds the callback handed to the older engine. It touches no recorder state itself but posts to
// the main thread, where the recorder is checked and used.
SpeechRecognitionResultHandler Recorder::olderEngineHandler(const QUuid& generation)
{
    return [self = QPointer<Recorder>(this), generation, performance = m_capturePerformance](
               std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> error) {
        // Read before the post, so the time spent waiting in the main queue is part of the
        // measured hand-off.
        const double arrival = systemUptime();
        postToMain([self, generation, performance, result = std::move(result), error = std::move(error), arrival] {
            if (self)
                self->handleRecognitionResult(generation, result, error, arrival, *performance);
        });
    };
}

// One call may carry a result, an error or both. A partial result updates the preview before the
// error is handled; a final result returns first, so an error beside it is ignored.
void Recorder::handleRecognitionResult(const QUuid& generation, const std::optional<SpeechRecognitionResult>& result,
    const std::optional<SpeechEngineError>& error, double arrival, CapturePerformance& performance)
{
    if (generation != m_session.generation() || m_backupOnly)
        return;
    performance.recordHandoff(arrival, systemUptime());
    if (result) {
        m_recognizerResponded = true;
        const SpeechTranscription& best = result->bestTranscription;
        const bool endOfUtterance = result->hasSpeechRecognitionMetadata || result->isFinal;
        const auto& segments = best.segments;
        const bool timed = !segments.empty();
        const double start = timed ? segments.front().timestamp : 0;
        // The span runs from the first segment's start to the last one's end: a first timestamp of
        // 0.4 and a last of 2.0 lasting 0.5 give 0.4 to 2.5.
        const double end = timed ? segments.back().timestamp + segments.back().duration : 0;
        updateLivePreview(best.formattedString, start, end, !timed, endOfUtterance);
        if (result->isFinal) {
            handleFinalResult(generation);
            return;
        }
    }
    if (error)
        handleRecognitionError(*error);
}

// Serves both engines. While recording, the backup gets the first chance to carry on; otherwise
// the recording is closed as if stopped. After Stop, it only notes the end and finishes
// recognition.
void Recorder::handleFinalResult(const QUuid& generation)
{
    if (generation != m_session.generation() || m_backupOnly)
        return;
    if (m_session.recording()) {
        // The engine ended before the user pressed Stop.
        if (continueForBackup(End::earlyFinal))
            return;
        m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());
        m_session.beginFinishing(std::nullopt);
        m_services.sounds.playCue(RecordingCue::stop);
        completeRecognition(generation, End::earlyFinal, std::nullopt, false);
        return;
    }
    m_services.receipt.end(End::final, m_session.captureID());
    recognitionFinished(generation);
}

void Recorder::handleRecognitionError(const SpeechEngineError& error)
{
    // Set on every error, so an error other than this pair also clears a flag left by an earlier
    // one.
    m_session.setNeedsDictationSettings(error.domain == SpeechEngineError::lsrDomain && error.code == 201);
    const bool speechDomain = isSpeechRecognitionDomain(error.domain);
    qCWarning(lcRecognition(), "Recognition failed domain=%s code=%lld",
        speechDomain ? qUtf8Printable(error.domain) : "other", static_cast<long long>(error.code));
    if (continueForBackup(End::error))
        return;
    // Without a capture there is no dictation to finish, so the session is cancelled with the
    // message, and the restart notice is set or cleared after that.
    if (!m_session.captureID()) {
        cancel(speechFailureMessage(error));
        setSpeechFailure(speechEngineNeedsRestart(error) ? std::optional(speechRestartNotice()) : std::nullopt);
        return;
    }
    if (m_session.recording()) {
        if (m_destination->captureAutomatic() && m_closures.captureTarget)
            readDestinationAfterRecording(false, std::nullopt);
        m_services.receipt.mark(DeliveryReceipt::Stage::stopped, m_session.captureID());
        m_services.sounds.playCue(RecordingCue::stop);
    }
    // The engine has stopped, so the session moves to finishing before the wait for the
    // destination. The generation is captured after this step and handed to completeRecognition.
    m_session.beginFinishing(std::nullopt);
    m_services.receipt.setRecognitionError(error.code, speechDomain, m_session.captureID());
    afterStopDestination([this, generation = m_session.generation(), error] {
        completeRecognition(generation, End::error, std::nullopt,
            error.domain == SpeechEngineError::assistantDomain && error.code == 1110);
        // The restart notice replaces a failure only if completing the recognition left one set.
        if (m_session.speechFailure() && speechEngineNeedsRestart(error))
            setSpeechFailure(speechRestartNotice());
    });
}

// Acts only on an end that comes during recording. After Stop, finishNewerEngine draws the
// conclusion itself once the reader has ended.
void Recorder::newerEngineEnded(const QUuid& generation)
{
    if (generation != m_session.generation() || !m_session.recording() || !m_transcription || m_transcriptionFailing)
        return;
    if (m_transcriptionAnswered) {
        handleFinalResult(generation);
        return;
    }
    // The engine ended without a single piece, so the older engine is offered the audio before the
    // dictation is treated as final.
    spawnDetached(
        [self = QPointer<Recorder>(this), generation, transcription = m_transcription]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            const bool handedOver = co_await self->trySilentHandOver(self, transcription, generation);
            // Everything is compared again because the wait may have let a new dictation, another
            // engine or a failure in.
            if (!handedOver && self && self->m_session.generation() == generation && self->m_transcription == transcription
                && !self->m_transcriptionFailing)
                self->handleFinalResult(generation);
        });
}

QCoro::Task<bool> Recorder::trySilentHandOver(
    QPointer<Recorder> self, std::shared_ptr<LiveTranscription> transcription, QUuid generation)
{
    if (generation != m_session.generation() || m_backupOnly || m_transcription != transcription || m_transcriptionAnswered
        || m_transcriptionFailing)
        co_return false;
    // Raised before the wait so that no piece or error of the silent engine is acted on meanwhile.
    // It is lowered again if the hand-over fails, because the callers go on to the final result
    // only while it is down.
    m_transcriptionFailing = true;
    qCInfo(lcRecognition(), "Newer speech engine ended without words; handing its audio to the older engine");
    const bool handedOver = co_await handOverToOlderEngine(self, generation);
    if (self && !handedOver && m_session.generation() == generation && m_transcription == transcription)
        m_transcriptionFailing = false;
    co_return handedOver;
}

void Recorder::newerEngineFailed(const QUuid& generation, const SpeechEngineError& error)
{
    if (generation != m_session.generation() || m_backupOnly || !m_transcription || m_transcriptionFailing)
        return;
    m_transcriptionFailing = true;
    qCWarning(lcRecognition(), "Newer speech engine failed answered=%s code=%lld",
        m_transcriptionAnswered ? "true" : "false", static_cast<long long>(error.code));
    // Once a piece has arrived the replay is gone, so the error goes straight to the common
    // handling. Without one, the older engine is tried first and the error is handled only if it
    // cannot take over.
    if (m_transcriptionAnswered) {
        dropNewerEngine();
        handleRecognitionError(error);
        return;
    }
    spawnDetached([self = QPointer<Recorder>(this), generation, error]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        const bool handedOver = co_await self->handOverToOlderEngine(self, generation);
        if (!handedOver && self && self->m_session.generation() == generation) {
            self->dropNewerEngine();
            self->handleRecognitionError(error);
        }
    });
}

// Returns true only when the older engine's task is running on the replayed audio. A false leaves
// the newer engine's members in place, and the caller decides what to do with them.
QCoro::Task<bool> Recorder::handOverToOlderEngine(QPointer<Recorder> self, QUuid generation)
{
    if (generation != m_session.generation() || !m_feed || !m_olderEngineAnswer)
        co_return false;
    const std::shared_ptr<RecognitionFeed> feed = m_feed;
    const OlderEngineCheck check = m_olderEngineAnswer;
    // A cancelled check leaves this silent answer in place.
    OlderEngineAnswer answer = OlderEngineAnswer::silent();
    try {
        answer = co_await check->value();
    } catch (const Cancelled&) {
    }
    // The feed must still be the one seen before the wait, and the permission is read now because
    // it may have changed in the meantime.
    if (!self || generation != m_session.generation() || m_feed != feed || answer.kind != OlderEngineAnswer::Kind::ready
        || !answer.value || m_services.permissions.speechRecognitionStatus() != AuthorizationStatus::authorized)
        co_return false;
    auto request = makeOlderEngineRequest();
    // The replay comes before the newer engine is dropped, so a refusal here costs nothing.
    if (!feed->replayToRecognizer(request))
        co_return false;
    dropNewerEngine();
    m_request = request;
    m_task = (*answer.value)->recognitionTask(request, olderEngineHandler(generation));
    // Stop came already: the final result covers the audio replayed so far.
    if (!m_session.recording())
        m_task->finish();
    m_services.receipt.setSpeechEngine(
        DeliveryReceipt::SpeechEngine::recognizerAfterAnalyzer, std::nullopt, m_session.captureID());
    qCInfo(lcRecognition(), "Newer speech engine failed at start; the older engine took over the same audio");
    co_return true;
}

// Runs the end of the newer engine after Stop: finish it, wait for its reader, then give the final
// result. A failure to finish goes through newerEngineFailed, which may still hand the audio over.
QCoro::Task<void> Recorder::finishNewerEngine(std::shared_ptr<LiveTranscription> transcription, QUuid generation)
{
    QPointer<Recorder> self(this);
    // Taken before the wait on finish, since the member may be reset while that runs.
    std::optional<QCoro::Task<void>> resultsEnded;
    if (m_transcriptionResults)
        resultsEnded.emplace(m_transcriptionResults.value());
    std::exception_ptr failed;
    try {
        co_await transcription->finish();
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        if (self)
            newerEngineFailed(generation, engineErrorOf(failed));
        co_return;
    }
    // The last pieces must reach the preview before the final result is handled. An exception here
    // is dropped, as the reader reports engine failures itself.
    if (resultsEnded) {
        try {
            co_await *resultsEnded;
        } catch (...) {
        }
    }
    const auto current = [&] {
        return self && m_session.generation() == generation && m_transcription == transcription && !m_transcriptionFailing;
    };
    if (!current())
        co_return;
    if (!m_transcriptionAnswered) {
        // After a successful hand-over the older engine gives the final result, so this path must
        // not give one as well.
        if (co_await trySilentHandOver(self, transcription, generation) || !current())
            co_return;
    }
    // The analyzer has finished: it is let go, not cancelled.
    m_transcriptionResults = {};
    m_transcription.reset();
    handleFinalResult(generation);
}

void Recorder::dropNewerEngine()
{
    m_transcriptionResults.reset();
    // The member is emptied before the cancel begins, so pieces and errors that still arrive meet
    // a null transcription and are ignored.
    if (auto transcription = std::exchange(m_transcription, nullptr)) {
        spawnDetached([transcription]() -> QCoro::Task<void> { co_await transcription->cancel(); });
    }
    m_transcriptionAnswered = false;
    m_transcriptionFailing = false;
}

} // namespace cantomelle
