#pragma once

#include "notecapture/NoteError.h"
#include "notecapture/NoteTimeRange.h"
#include "platform/AudioFileReader.h"
#include "platform/LiveTranscription.h"
#include "runtime/TaskHandle.h"

#include <QLocale>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

// The on-device transcriber of one note stream: a live input that a relay feeds, or a whole
// file it reads itself. It hands back final results only, on the main thread. Main thread.
class NoteTranscriber : public std::enable_shared_from_this<NoteTranscriber> {
public:
    // The case order is the code the note session logs.
    enum class Failure { unavailable, modelNotInstalled, unsupportedAudio, alreadyStarted, unexpectedVolatileResult };
    using Error = NoteError<Failure>;

    // May throw: the error goes back to the transcriber, which ends with it.
    using ResultHandler = std::function<void(NoteTimeRange range, QString text)>;
    using FailureHandler = std::function<void(std::exception_ptr error)>;

    // How much decoded file audio may wait for the engine.
    static constexpr double fileBacklogSeconds = 30;

    // Prepares a transcriber for `locale` over `source`. Throws Error (unavailable,
    // modelNotInstalled, unsupportedAudio), SpeechEngineError "EARErrorDomain" 210 when the
    // model will not load, or Cancelled once `token` is.
    static QCoro::Task<std::shared_ptr<NoteTranscriber>> start(LiveTranscriberSource source, QLocale locale,
                                                               CancelToken token = {});

    // 16-bit signed integer PCM, one channel, a whole number of hertz from 1,000 to 192,000.
    static bool isUsableFormat(const AudioFormat& format);

    NoteTranscriber(std::shared_ptr<LiveTranscription> transcription, AudioFormat outputFormat);

    // What live input must be converted to.
    const AudioFormat& outputFormat() const { return m_outputFormat; }

    // Starts live analysis of `input` and returns once it runs. Faults found later reach
    // `onFailure` once, and cancel the transcriber.
    QCoro::Task<void> analyze(AnalyzerInputStream input, ResultHandler onResult, FailureHandler onFailure);
    // Transcribes everything fed until the input ended, delivers it, then returns. Throws
    // Cancelled when not analysing, or when cancelled meanwhile.
    QCoro::Task<void> finish();
    // Stops at once; results not yet delivered are dropped. Any time, more than once.
    QCoro::Task<void> cancel();

    // Reads the whole file at `path` through `open` in `outputFormat` and returns, once every
    // result is delivered, the time of its last sample in seconds (nothing for a file without
    // audio). Throws Error, AudioFileReadError, Cancelled (after `cancel`) or what `onResult`
    // threw.
    QCoro::Task<std::optional<double>> transcribeFile(AudioFileOpener open, QString path, ResultHandler onResult);

private:
    // After a failure or a cancellation: cancels, then throws the failure or Cancelled.
    QCoro::Task<void> cancelAfterFailure(std::exception_ptr failed);
    void markFinished();
    void startResults(ResultHandler onResult, FailureHandler onFailure, bool fileMode);
    static QCoro::Task<void> readResults(std::weak_ptr<NoteTranscriber> self, AsyncStream<LiveTranscriptPiece> pieces,
                                         ResultHandler onResult, FailureHandler onFailure, bool fileMode,
                                         CancelToken token);
    static std::function<std::optional<double>()> fileFeeder(AudioFileOpener open, QString path,
                                                             AnalyzerInputStream input, AudioFormat format,
                                                             CancelToken token);
    static std::optional<double> feedFile(const AudioFileOpener& open, const QString& path,
                                          const AnalyzerInputStream& input, const AudioFormat& format,
                                          const CancelToken& token);

    std::shared_ptr<LiveTranscription> m_transcription;
    AudioFormat m_outputFormat;
    TaskHandle<void> m_results;
    // Stops the reading of a file.
    CancelToken m_feeding;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_finishing = false;
    bool m_finished = false;
};

} // namespace cantomelle
