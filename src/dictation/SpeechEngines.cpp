/*
 * Puts a dictation's audio through the newer speech engine, the older one or neither, and passes
 * the words to the live preview. The older engine's check is launched first, chooseEngine() picks,
 * makeFeed() builds the audio path and start() sets both to work. Results carry the session
 * generation they began with and are dropped once it has changed. If the newer engine fails or
 * ends before giving words, the older one can take over the audio the feed has kept. The end of
 * recognition goes to m_events as a final result or an error.
 */
#include "dictation/SpeechEngines.h"

#include "dictation/CapturePerformance.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/DictationSession.h"
#include "dictation/LivePreview.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/RecognitionHints.h"
#include "dictation/SpeculationControl.h"
#include "dictation/SpeechBackupSetting.h"
#include "dictation/SpeechEngineEvents.h"
#include "dictation/SpeechFailureText.h"
#include "platform/SpeechAuthorization.h"
#include "runtime/LocaleNames.h"
#include "runtime/Logging.h"

#include <QLocale>

#include <cmath>

namespace cantomelle {

namespace {

// `thrown` must hold an exception, as rethrowing a null pointer is undefined; the callers test for
// that. Exceptions of other types become an engine error with 0 and, where there is one, their
// message.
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

QString unavailableLanguageText(const QString& locale)
{
    // The language is named in the language of the default locale; a locale without a display name
    // is shown by its code.
    const QString name = localeDisplayName(locale, QLocale().bcp47Name()).value_or(locale);
    return QStringLiteral("On-device recognition is unavailable for ") + name
        + QStringLiteral(". Choose another language in Settings.");
}

} // namespace

SpeechEngines::SpeechEngines(const RecorderServices& services, RecorderClosures& closures,
    DictationSession& session, LivePreview& preview, SpeculationControl& speculation)
    : m_services(services), m_closures(closures), m_session(session), m_preview(preview), m_speculation(speculation)
{
}

// The answer is both returned and kept, since a hand-over later in the dictation awaits the same
// check. The closure and locale are copied into the check, so its thread touches no member of this
// object.
SpeechEngines::OlderEngineCheck SpeechEngines::launchOlderEngineCheck(const QString& locale)
{
    // The probe runs the check on a thread of its own, so the recognizer is made there.
    auto check = [makeRecognizer = m_closures.makeRecognizer,
                     locale = QLocale(locale)]() -> std::optional<std::shared_ptr<SpeechRecognizer>> {
        std::shared_ptr<SpeechRecognizer> recognizer = makeRecognizer ? makeRecognizer(locale) : nullptr;
        // A recognizer that can't work on the device, or isn't available now, counts as none: the
        // probe turns the empty value into `unavailable`, while a missed deadline gives `silent`.
        if (recognizer && recognizer->supportsOnDeviceRecognition() && recognizer->isAvailable())
            return recognizer;
        return std::nullopt;
    };
    auto* probe = &m_services.engineProbe;
    m_olderEngineAnswer = std::make_shared<TaskHandle<OlderEngineAnswer>>(
        spawn([probe, deadline = m_services.engineDeadline, check]() -> QCoro::Task<OlderEngineAnswer> {
            co_return co_await probe->ask(deadline, check);
        }));
    return m_olderEngineAnswer;
}

// The newer engine wins at once, without waiting for the older engine's check. An empty result
// means that the start is no longer current and the caller has nothing to show; otherwise the
// answer holds either a choice or an error text.
QCoro::Task<std::optional<SpeechEngines::ChoiceAnswer>> SpeechEngines::chooseEngine(
    QUuid generation, LiveTranscriberStart::Answer newer, OlderEngineCheck olderEngine)
{
    const QPointer<SpeechEngines> self(this);
    if (newer.transcription) {
        // Held before start() is called, so cancelAll() in between also cancels this
        // transcription.
        m_transcription = newer.transcription;
        co_return ChoiceAnswer { EngineChoice { EngineChoice::Kind::newer, newer.transcription, nullptr, std::nullopt },
            std::nullopt, std::nullopt };
    }
    if (newer.reason != LiveTranscriptionUnavailable::off)
        qCInfo(lcRecognition(), "Newer speech engine not used reason=%s", qUtf8Printable(rawValue(newer.reason)));

    OlderEngineAnswer older = OlderEngineAnswer::silent();
    try {
        // A cancelled check leaves the answer at `silent`.
        older = co_await olderEngine->value();
    } catch (const Cancelled&) {
    }
    // `self` is tested before any member is read: this object may have been destroyed during the
    // wait.
    if (!self || !m_session.isStartCurrent(generation))
        co_return std::nullopt;

    switch (older.kind) {
    case OlderEngineAnswer::Kind::ready:
        co_return ChoiceAnswer { EngineChoice { EngineChoice::Kind::older, nullptr, *older.value, newer.reason },
            std::nullopt, std::nullopt };
    // A definite no ends the start with the language message, even when the online backup is
    // ready. The backup is considered only for an engine that gave no answer.
    case OlderEngineAnswer::Kind::unavailable:
        co_return ChoiceAnswer { std::nullopt, unavailableLanguageText(m_session.captureLocale()), std::nullopt };
    case OlderEngineAnswer::Kind::silent:
        break;
    }
    if (SpeechBackupSetting::ready(m_services.defaults, m_closures))
        co_return ChoiceAnswer { EngineChoice { EngineChoice::Kind::backupOnly, nullptr, nullptr, newer.reason },
            std::nullopt, std::nullopt };
    qCWarning(lcRecognition(), "Speech engine gave no answer at start");
    co_return ChoiceAnswer { std::nullopt,
        QStringLiteral("The speech engine didn’t answer. Restart the computer, or turn on the online speech backup "
                       "in Settings."),
        speechRestartNotice() };
}

// Fills the parts that start() expects for the same choice: an analyzer input for the newer
// engine, a request for the older one, and a feed for all three.
SpeechEngines::EngineFeed SpeechEngines::makeFeed(const EngineChoice& choice) const
{
    EngineFeed made;
    switch (choice.kind) {
    case EngineChoice::Kind::newer: {
        AnalyzerInputStream input;
        made.feed
            = RecognitionFeed::forNewerEngine(choice.transcription->audioFormat(), input, m_services.makeConverter);
        made.analyzerInput = input;
        break;
    }
    case EngineChoice::Kind::older:
        made.request = makeOlderEngineRequest();
        made.feed = RecognitionFeed::forOlderEngine(made.request, m_services.makeConverter);
        break;
    case EngineChoice::Kind::backupOnly:
        // The feed is made with a null request, as no recognizer takes part.
        made.feed = RecognitionFeed::forOlderEngine(nullptr, m_services.makeConverter);
        break;
    }
    return made;
}

std::shared_ptr<SpeechAudioBufferRecognitionRequest> SpeechEngines::makeOlderEngineRequest() const
{
    auto request = std::make_shared<SpeechAudioBufferRecognitionRequest>();
    // Recognition stays on this computer; the online backup is a separate route.
    request->requiresOnDeviceRecognition = true;
    // Partial results give the preview words while the user is still speaking.
    request->shouldReportPartialResults = true;
    request->addsPunctuation = true;
    request->contextualStrings = recognitionHints(m_services.store, 100);
    return request;
}

void SpeechEngines::start(const EngineChoice& choice, const EngineFeed& made, const QUuid& generation,
    std::shared_ptr<CapturePerformance> performance)
{
    // Set before the switch, because the reader of the newer engine and the handler of the older
    // one both capture this object when they are made.
    m_performance = std::move(performance);
    m_request = made.request;
    m_feed = made.feed;
    m_recognizerResponded = false;
    switch (choice.kind) {
    case EngineChoice::Kind::newer:
        m_backupOnly = false;
        // makeFeed() supplies this input for the newer engine; without it nothing is started here.
        if (made.analyzerInput)
            startNewerEngine(choice.transcription, *made.analyzerInput, generation);
        break;
    case EngineChoice::Kind::backupOnly:
        m_backupOnly = true;
        m_services.receipt.setSpeechEngine(
            DeliveryReceipt::SpeechEngine::backup, choice.unavailable, m_session.captureID());
        break;
    case EngineChoice::Kind::older:
        m_backupOnly = false;
        m_services.receipt.setSpeechEngine(
            DeliveryReceipt::SpeechEngine::recognizer, choice.unavailable, m_session.captureID());
        // The request is the one the feed was built with, so the recognizer hears what the feed
        // appends.
        m_task = choice.recognizer->recognitionTask(m_request, olderEngineHandler(generation));
        break;
    }
}

void SpeechEngines::updateLivePreview(
    const QString& text, double start, double end, bool noTiming, bool endOfUtterance)
{
    m_recognizerResponded = true;
    // The revision is passed as a callback and runs when the preview calls it; it cancels the
    // speculative cleanup of the earlier words.
    m_preview.update(text, start, end, noTiming, endOfUtterance, [this] { m_speculation.textRevised(); });
}

void SpeechEngines::finishAtStop()
{
    // A task exists only when the older engine was started or took over, so this does nothing for
    // the newer engine.
    if (m_task)
        m_task->finish();
}

void SpeechEngines::finishNewerEngineAtStop()
{
    if (!m_transcription)
        return;
    // The transcription and generation are taken now, at Stop. If either has changed by the time
    // the engine finishes, its end is not reported for the wrong dictation.
    spawnDetached([self = QPointer<SpeechEngines>(this), transcription = m_transcription,
                      generation = m_session.generation()]() -> QCoro::Task<void> {
        if (self)
            co_await self->finishNewerEngine(transcription, generation);
    });
}

void SpeechEngines::endInput()
{
    // The feed closes first, so that the request isn't told its audio has ended while the feed is
    // still open.
    if (m_feed)
        m_feed->close();
    if (m_request)
        m_request->endAudio();
}

// Cancels both engines and lets the feed go. The older engine's answer and the backup-only flag
// stay until the next launch and start replace them.
void SpeechEngines::cancelAll()
{
    if (m_task)
        m_task->cancel();
    dropNewerEngine();
    m_request.reset();
    m_task.reset();
    m_feed.reset();
}

void SpeechEngines::switchToBackupOnly()
{
    // The generation stays the same here, so this flag is what makes late results and errors of
    // either engine drop out.
    m_backupOnly = true;
    m_recognizerResponded = false;
    if (m_task)
        m_task->cancel();
    // The feed is closed but kept, unlike in cancelAll().
    if (m_feed)
        m_feed->close();
    m_request.reset();
    m_task.reset();
    dropNewerEngine();
    m_services.receipt.setSpeechEngine(DeliveryReceipt::SpeechEngine::backup, std::nullopt, m_session.captureID());
}

// Two tasks share the transcription: one reads its pieces, the other starts it on the input. The
// reader's handle is kept so that it can be cancelled and awaited; the start is detached.
void SpeechEngines::startNewerEngine(
    std::shared_ptr<LiveTranscription> transcription, AnalyzerInputStream input, const QUuid& generation)
{
    m_transcription = transcription;
    m_transcriptionAnswered = false;
    m_transcriptionFailing = false;
    QPointer<SpeechEngines> self(this);
    m_transcriptionResults = spawn(
        [self, transcription, generation, performance = m_performance](CancelToken token) -> QCoro::Task<void> {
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
        // The reader may report a failure of the same engine too. newerEngineFailed() acts on the
        // first and ignores the second, through the failing flag or the transcription already
        // dropped.
        if (failed && self)
            self->newerEngineFailed(generation, engineErrorOf(failed));
    });
    m_services.receipt.setSpeechEngine(DeliveryReceipt::SpeechEngine::analyzer, std::nullopt, m_session.captureID());
}

// Reads pieces until the stream ends, then reports either a failure or an end. A cancelled reader
// reports neither, so dropping the engine isn't mistaken for its end.
QCoro::Task<void> SpeechEngines::readNewerEnginePieces(QPointer<SpeechEngines> self,
    std::shared_ptr<LiveTranscription> transcription, QUuid generation,
    std::shared_ptr<CapturePerformance> performance, CancelToken token)
{
    const AsyncStream<LiveTranscriptPiece> pieces = transcription->pieces();
    std::exception_ptr failed;
    try {
        while (auto piece = co_await pieces.next(token)) {
            // Taken before the piece is handled, so the recorded hand-off covers the time from
            // arrival to handling.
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

void SpeechEngines::handleNewerEnginePiece(
    const QUuid& generation, const LiveTranscriptPiece& piece, double arrival, CapturePerformance& performance)
{
    // While a failure is being dealt with, pieces are ignored too: the older engine may be about
    // to recognise the same audio from its beginning.
    if (generation != m_session.generation() || m_backupOnly || !m_transcription || m_transcriptionFailing)
        return;
    performance.recordHandoff(arrival, systemUptime());
    if (!m_transcriptionAnswered) {
        // The older engine will not be needed.
        m_transcriptionAnswered = true;
        // From the first piece on, the audio kept for a hand-over is given up, so a later failure
        // is reported as an error instead.
        if (m_feed)
            m_feed->dropReplay();
    }
    // A piece from 1.2 to 1.2, or with a NaN bound, has no usable span and goes on as 0 to 0 with
    // noTiming true. A final piece ends an utterance here, not the recognition.
    const bool timed = std::isfinite(piece.start) && std::isfinite(piece.end) && piece.start < piece.end;
    updateLivePreview(piece.text, timed ? piece.start : 0, timed ? piece.end : 0, !timed, piece.isFinal);
}

SpeechRecognitionResultHandler SpeechEngines::olderEngineHandler(const QUuid& generation)
{
    return [self = QPointer<SpeechEngines>(this), generation, performance = m_performance](
               std::optional<SpeechRecognitionResult> result, std::optional<SpeechEngineError> error) {
        // The arrival is noted before the post to the main thread, so the hand-off includes the
        // wait in its queue. `self` is tested on the main thread, where the result is used.
        const double arrival = systemUptime();
        postToMain([self, generation, performance, result = std::move(result), error = std::move(error), arrival] {
            if (self)
                self->handleRecognitionResult(generation, result, error, arrival, *performance);
        });
    };
}

void SpeechEngines::handleRecognitionResult(const QUuid& generation, const std::optional<SpeechRecognitionResult>& result,
    const std::optional<SpeechEngineError>& error, double arrival, CapturePerformance& performance)
{
    if (generation != m_session.generation() || m_backupOnly)
        return;
    performance.recordHandoff(arrival, systemUptime());
    if (result) {
        m_recognizerResponded = true;
        const SpeechTranscription& best = result->bestTranscription;
        // Either sign closes the utterance, but only isFinal ends the recognition below.
        const bool endOfUtterance = result->hasSpeechRecognitionMetadata || result->isFinal;
        const auto& segments = best.segments;
        const bool timed = !segments.empty();
        const double start = timed ? segments.front().timestamp : 0;
        // The span runs from the first segment's start to the last one's end: a last segment at
        // 2.0 lasting 0.5 gives 2.5. Without segments the text goes on untimed.
        const double end = timed ? segments.back().timestamp + segments.back().duration : 0;
        updateLivePreview(best.formattedString, start, end, !timed, endOfUtterance);
        if (result->isFinal) {
            m_events->finalResult(generation);
            // A final result settles the recognition, so an error that comes with it is not
            // reported as well.
            return;
        }
    }
    if (error)
        m_events->recognitionError(*error);
}

void SpeechEngines::newerEngineEnded(const QUuid& generation)
{
    // Acts only while recording. After Stop, finishNewerEngine() waits for the reader itself and
    // reports the end; without this test the end could be reported twice.
    if (generation != m_session.generation() || !m_session.recording() || !m_transcription || m_transcriptionFailing)
        return;
    if (m_transcriptionAnswered) {
        m_events->finalResult(generation);
        return;
    }
    // The stream ended without a word, so the older engine gets a chance at the audio before the
    // recognition counts as over.
    spawnDetached(
        [self = QPointer<SpeechEngines>(this), generation, transcription = m_transcription]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            const bool handedOver = co_await self->trySilentHandOver(self, transcription, generation);
            // Everything is checked again after the wait: a new dictation, a dropped engine or a
            // failure being handled means this end is no longer the one to report.
            if (!handedOver && self && self->m_session.generation() == generation && self->m_transcription == transcription
                && !self->m_transcriptionFailing)
                self->m_events->finalResult(generation);
        });
}

QCoro::Task<bool> SpeechEngines::trySilentHandOver(
    QPointer<SpeechEngines> self, std::shared_ptr<LiveTranscription> transcription, QUuid generation)
{
    if (generation != m_session.generation() || m_backupOnly || m_transcription != transcription || m_transcriptionAnswered
        || m_transcriptionFailing)
        co_return false;
    // Raised during the wait, so that pieces, errors and a second hand-over are turned away
    // meanwhile.
    m_transcriptionFailing = true;
    qCInfo(lcRecognition(), "Newer speech engine ended without words; handing its audio to the older engine");
    const bool handedOver = co_await handOverToOlderEngine(self, generation);
    // Lowered again when nobody took over, since the callers report the final result only while it
    // is down. After a hand-over dropNewerEngine() has already lowered it.
    if (self && !handedOver && m_session.generation() == generation && m_transcription == transcription)
        m_transcriptionFailing = false;
    co_return handedOver;
}

void SpeechEngines::newerEngineFailed(const QUuid& generation, const SpeechEngineError& error)
{
    if (generation != m_session.generation() || m_backupOnly || !m_transcription || m_transcriptionFailing)
        return;
    m_transcriptionFailing = true;
    qCWarning(lcRecognition(), "Newer speech engine failed answered=%s code=%lld",
        m_transcriptionAnswered ? "true" : "false", static_cast<long long>(error.code));
    // With words already given, the kept audio is gone and no hand-over is possible. The engine is
    // dropped before the error goes out.
    if (m_transcriptionAnswered) {
        dropNewerEngine();
        m_events->recognitionError(error);
        return;
    }
    spawnDetached([self = QPointer<SpeechEngines>(this), generation, error]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        const bool handedOver = co_await self->handOverToOlderEngine(self, generation);
        // The error is reported only if the older engine couldn't take over; otherwise the
        // dictation goes on and the failure stays in the log.
        if (!handedOver && self && self->m_session.generation() == generation) {
            self->dropNewerEngine();
            self->m_events->recognitionError(error);
        }
    });
}

// Returns true once the older engine is recognising the audio kept by the feed. Until the replay
// succeeds nothing is changed, so on false the caller still holds the newer engine and decides
// what to report.
QCoro::Task<bool> SpeechEngines::handOverToOlderEngine(QPointer<SpeechEngines> self, QUuid generation)
{
    if (generation != m_session.generation() || !m_feed || !m_olderEngineAnswer)
        co_return false;
    const std::shared_ptr<RecognitionFeed> feed = m_feed;
    const OlderEngineCheck check = m_olderEngineAnswer;
    OlderEngineAnswer answer = OlderEngineAnswer::silent();
    try {
        answer = co_await check->value();
    } catch (const Cancelled&) {
    }
    // The wait may last until the check's deadline. A feed replaced in that time belongs to
    // another start, and its audio must not be mixed with this one; the older engine also needs
    // the speech permission.
    if (!self || generation != m_session.generation() || m_feed != feed || answer.kind != OlderEngineAnswer::Kind::ready
        || !answer.value || m_services.permissions.speechRecognitionStatus() != AuthorizationStatus::authorized)
        co_return false;
    auto request = makeOlderEngineRequest();
    if (!feed->replayToRecognizer(request))
        co_return false;
    // Dropping the newer engine clears m_transcription, so its late pieces and errors no longer
    // pass the guards. The feed stays, now tied to the new request.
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

QCoro::Task<void> SpeechEngines::finishNewerEngine(std::shared_ptr<LiveTranscription> transcription, QUuid generation)
{
    QPointer<SpeechEngines> self(this);
    std::optional<QCoro::Task<void>> resultsEnded;
    // The reader's end is taken before the first wait, because dropNewerEngine() may reset the
    // member while finish() runs.
    if (m_transcriptionResults)
        resultsEnded.emplace(m_transcriptionResults.value());
    std::exception_ptr failed;
    try {
        co_await transcription->finish();
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        // A failure at Stop takes the usual path, so an engine that gave no words can still hand
        // its audio to the older one.
        if (self)
            newerEngineFailed(generation, engineErrorOf(failed));
        co_return;
    }
    if (resultsEnded) {
        try {
            // The last pieces must reach the preview before the final result is reported.
            // Exceptions are ignored here because the reader passes engine failures on itself.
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
        // After a hand-over the older engine reports the end, so nothing more is done here. If it
        // fails, the state is checked again and the empty recognition ends normally.
        if (co_await trySilentHandOver(self, transcription, generation) || !current())
            co_return;
    }
    // The analyzer has finished: it is let go, not cancelled.
    m_transcriptionResults = {};
    m_transcription.reset();
    m_events->finalResult(generation);
}

void SpeechEngines::dropNewerEngine()
{
    // The reader is cancelled first, so that it doesn't report the cancelled stream as an end or a
    // failure.
    m_transcriptionResults.reset();
    // The member is emptied at once, while the detached task keeps the transcription alive until
    // its cancel has completed.
    if (auto transcription = std::exchange(m_transcription, nullptr)) {
        spawnDetached([transcription]() -> QCoro::Task<void> { co_await transcription->cancel(); });
    }
    m_transcriptionAnswered = false;
    m_transcriptionFailing = false;
}

} // namespace cantomelle
