/*
 * Runs one speech transcription, either live from a stream of input or from a file. start prepares
 * the engine and checks its audio format; after that an object serves one analyze followed by
 * finish, or one transcribeFile. Either way startResults spawns a reader that passes final pieces
 * to the caller while audio goes in, and finish and transcribeFile wait for that reader so that
 * the last text arrives. Failure and cancellation meet in cancelAfterFailure, which stops the
 * engine before the error goes on.
 */
#include "notecapture/NoteTranscriber.h"

#include "notecapture/AudioBacklog.h"
#include "runtime/Background.h"

#include <cmath>

namespace cantomelle {

namespace {

NoteTranscriber::Failure failureOf(LiveTranscriptionUnavailable reason)
{
    switch (reason) {
    case LiveTranscriptionUnavailable::modelNotInstalled:
        return NoteTranscriber::Failure::modelNotInstalled;
    case LiveTranscriptionUnavailable::format:
        return NoteTranscriber::Failure::unsupportedAudio;
    default:
        return NoteTranscriber::Failure::unavailable;
    }
}

} // namespace

// Whole-number rates from 1000 to 192000 Hz pass; 22050.5 does not.
bool NoteTranscriber::isUsableFormat(const AudioFormat& format)
{
    return format.sampleType == AudioSampleType::int16 && format.channels == 1 && std::isfinite(format.sampleRate)
        && format.sampleRate >= 1000 && format.sampleRate <= 192000 && format.sampleRate == std::floor(format.sampleRate);
}

QCoro::Task<std::shared_ptr<NoteTranscriber>> NoteTranscriber::start(LiveTranscriberSource source, QLocale locale,
                                                                     CancelToken token)
{
    token.throwIfCancelled();
    std::shared_ptr<LiveTranscription> transcription;
    std::optional<LiveTranscriptionUnavailable> refused;
    try {
        transcription = co_await source.prepare(locale, {});
    } catch (const LiveTranscriptionUnavailableError& error) {
        refused = error.reason;
    }
    // A model that is installed but will not load is the engine's own fault, as the platform
    // reports it.
    if (refused == LiveTranscriptionUnavailable::failed)
        throw SpeechEngineError(QStringLiteral("EARErrorDomain"), 210,
                                QStringLiteral("The on-device speech model could not be loaded."));
    if (refused)
        throw Error(failureOf(*refused));
    // The engine is already prepared when a cancellation is noticed here, so it has to be stopped
    // before leaving.
    if (token.isCancelled()) {
        co_await transcription->cancel();
        throw Cancelled{};
    }
    const AudioFormat format = transcription->audioFormat();
    if (!isUsableFormat(format)) {
        co_await transcription->cancel();
        throw Error(Failure::unsupportedAudio);
    }
    // Has to be owned by a shared_ptr, because analyze, finish, transcribeFile and cancel call
    // shared_from_this.
    co_return std::make_shared<NoteTranscriber>(std::move(transcription), format);
}

NoteTranscriber::NoteTranscriber(std::shared_ptr<LiveTranscription> transcription, AudioFormat outputFormat)
    : m_transcription(std::move(transcription)), m_outputFormat(outputFormat)
{
}

void NoteTranscriber::startResults(ResultHandler onResult, FailureHandler onFailure, bool fileMode)
{
    // A weak reference, so the running reader does not keep the transcriber alive.
    m_results = spawn([self = weak_from_this(), pieces = m_transcription->pieces(), onResult = std::move(onResult),
                       onFailure = std::move(onFailure), fileMode](CancelToken token) {
        return readResults(self, pieces, onResult, onFailure, fileMode, std::move(token));
    });
}

// Reads pieces until the stream ends or fails. In live mode it stops quietly once the transcriber
// is cancelled or gone, and reports a failure through onFailure; in file mode it hands on each
// final piece and leaves errors to transcribeFile, which awaits it.
QCoro::Task<void> NoteTranscriber::readResults(std::weak_ptr<NoteTranscriber> self,
                                               AsyncStream<LiveTranscriptPiece> pieces, ResultHandler onResult,
                                               FailureHandler onFailure, bool fileMode, CancelToken token)
{
    for (;;) {
        // co_await is not allowed inside a catch handler, so the error is stored and dealt with
        // after it.
        std::exception_ptr error;
        try {
            const auto piece = co_await pieces.next(token);
            if (!piece)
                co_return;
            if (!fileMode) {
                const auto alive = self.lock();
                if (!alive || alive->m_cancelled || token.isCancelled())
                    co_return;
            }
            if (!piece->isFinal)
                throw Error(Failure::unexpectedVolatileResult);
            // The piece has a start and an end, the range a start and a duration: 2.0 to 3.5
            // becomes 2.0 with 1.5.
            onResult(NoteTimeRange{piece->start, piece->end - piece->start}, piece->text);
        } catch (const Cancelled&) {
            if (!fileMode)
                co_return;
            error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error)
            continue;
        if (!fileMode) {
            // Holds the transcriber until cancel has returned. The flags are checked again since a
            // cancel may have come while the reader waited.
            const auto alive = self.lock();
            if (alive && !alive->m_cancelled && !token.isCancelled()) {
                onFailure(error);
                co_await alive->cancel();
            }
        }
        // Rethrown so that whoever awaits m_results, such as finish, fails too.
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> NoteTranscriber::analyze(AnalyzerInputStream input, ResultHandler onResult, FailureHandler onFailure)
{
    if (m_started || m_cancelled)
        throw Error(Failure::alreadyStarted);
    // Keeps the object alive while the coroutine is suspended, even if the caller drops it.
    const auto self = shared_from_this();
    m_started = true;
    startResults(std::move(onResult), std::move(onFailure), false);
    std::exception_ptr failed;
    try {
        co_await m_transcription->start(std::move(input));
    } catch (...) {
        failed = std::current_exception();
    }
    co_await cancelAfterFailure(failed);
}

QCoro::Task<void> NoteTranscriber::finish()
{
    if (!m_started || m_cancelled || m_finishing || m_finished)
        throw Cancelled{};
    const auto self = shared_from_this();
    m_finishing = true;
    std::exception_ptr failed;
    try {
        co_await m_transcription->finish();
        // Waits until the reader has handed on the last pieces. A cancel may have reset the handle
        // meanwhile, hence the test.
        if (m_results)
            co_await m_results.value();
    } catch (...) {
        failed = std::current_exception();
    }
    co_await cancelAfterFailure(failed);
    markFinished();
}

// Passes quietly when nothing failed and nobody cancelled. Otherwise it stops the engine and
// throws, the original error in preference to Cancelled, so the callers do not reach markFinished.
QCoro::Task<void> NoteTranscriber::cancelAfterFailure(std::exception_ptr failed)
{
    if (!failed && !m_cancelled)
        co_return;
    co_await cancel();
    if (failed)
        std::rethrow_exception(failed);
    throw Cancelled{};
}

void NoteTranscriber::markFinished()
{
    m_results = {};
    m_finishing = false;
    m_finished = true;
}

QCoro::Task<void> NoteTranscriber::cancel()
{
    const auto self = shared_from_this();
    // Set before the first suspension, so the reader and the waiting methods see the cancel when
    // they resume.
    m_cancelled = true;
    m_feeding.cancel();
    m_results.reset();
    co_await m_transcription->cancel();
}

QCoro::Task<std::optional<double>> NoteTranscriber::transcribeFile(AudioFileOpener open, QString path,
                                                                   ResultHandler onResult)
{
    if (m_started || m_cancelled)
        throw Error(Failure::alreadyStarted);
    const auto self = shared_from_this();
    m_started = true;
    // Makes finish refuse with Cancelled, since this method finishes the engine itself.
    m_finishing = true;
    // File mode does not call the failure handler, so an empty one will do.
    startResults(std::move(onResult), {}, true);
    AnalyzerInputStream input;
    std::optional<double> lastSample;
    std::exception_ptr failed;
    try {
        co_await m_transcription->start(input);
        // Made outside the coroutine: GCC 12 miscounts captures of a lambda built in one.
        std::function<std::optional<double>()> feeding = fileFeeder(std::move(open), std::move(path), input, m_outputFormat, m_feeding);
        // feedFile blocks while it decodes and while the backlog is full, so it runs in the
        // background.
        lastSample = co_await runInBackground(std::move(feeding));
        // Without audio there is nothing to finalise: the engine is stopped at once.
        if (lastSample)
            co_await m_transcription->finish();
        else
            co_await m_transcription->cancel();
        if (m_results)
            co_await m_results.value();
    } catch (...) {
        failed = std::current_exception();
    }
    co_await cancelAfterFailure(failed);
    markFinished();
    co_return lastSample;
}

std::function<std::optional<double>()> NoteTranscriber::fileFeeder(AudioFileOpener open, QString path,
                                                                   AnalyzerInputStream input, AudioFormat format,
                                                                   CancelToken token)
{
    return [open = std::move(open), path = std::move(path), input = std::move(input), format, token = std::move(token)] {
        return feedFile(open, path, input, format, token);
    };
}

std::optional<double> NoteTranscriber::feedFile(const AudioFileOpener& open, const QString& path,
                                                const AnalyzerInputStream& input, const AudioFormat& format,
                                                const CancelToken& token)
{
    try {
        const auto reader = open(path, format, token);
        // Decoding runs ahead of the engine by a bounded stretch, not by the whole file.
        AudioBacklog backlog;
        const auto limit = std::int64_t(fileBacklogSeconds * format.sampleRate);
        // Just the first buffer carries a time, 0.0; later ones go in without one.
        bool first = true;
        while (auto buffer = reader->read(token)) {
            backlog.waitBelow(limit, token);
            // The file's time line starts at its first sample. An engine that stops taking audio
            // tells why when it is finished.
            if (!input.yield(AnalyzerInput{backlog.counted(std::move(buffer)), first ? std::optional(0.0) : std::nullopt}))
                break;
            first = false;
        }
        input.finish();
        // Zero means no audio was read; transcribeFile then cancels the engine instead of
        // finishing it.
        const double end = reader->position();
        return end > 0 ? std::optional(end) : std::nullopt;
    } catch (...) {
        // Ends the input with the error, so the engine is not left waiting for more audio; the
        // rethrow reaches transcribeFile.
        input.finish(std::current_exception());
        throw;
    }
}

} // namespace cantomelle
