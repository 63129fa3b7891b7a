#pragma once

#include "dictation/LiveTranscriberStart.h"
#include "dictation/RecorderClosures.h"
#include "dictation/RecorderServices.h"
#include "platform/AnalyzerInput.h"
#include "platform/LiveTranscription.h"
#include "platform/SpeechRecognizer.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace cantomelle {

class CapturePerformance;
class DictationSession;
class LivePreview;
class RecognitionFeed;
class SpeechEngineEvents;
class SpeculationControl;

// The speech engines of the dictation in progress: the check of the older engine at start,
// the choice between the engines, the feed the microphone fills, and the results of the
// engine that listens until it hands over or the dictation ends.
class SpeechEngines final : public QObject {
public:
    using OlderEngineAnswer = SpeechEngineAnswer<std::shared_ptr<SpeechRecognizer>>;
    using OlderEngineCheck = std::shared_ptr<TaskHandle<OlderEngineAnswer>>;

    struct EngineChoice {
        enum class Kind { newer, older, backupOnly };
        Kind kind = Kind::backupOnly;
        std::shared_ptr<LiveTranscription> transcription;
        std::shared_ptr<SpeechRecognizer> recognizer;
        std::optional<LiveTranscriptionUnavailable> unavailable;
    };
    // The engine chosen at start, or why the start fails: `failure` is the status text and
    // `notice` the speech failure shown with it.
    struct ChoiceAnswer {
        std::optional<EngineChoice> choice;
        std::optional<QString> failure;
        std::optional<QString> notice;
    };
    struct EngineFeed {
        std::shared_ptr<RecognitionFeed> feed;
        std::shared_ptr<SpeechAudioBufferRecognitionRequest> request;
        std::optional<AnalyzerInputStream> analyzerInput;
    };

    SpeechEngines(const RecorderServices& services, RecorderClosures& closures, DictationSession& session,
        LivePreview& preview, SpeculationControl& speculation);
    // The stop side, which hears how recognition ends; set before any dictation starts.
    void setEvents(SpeechEngineEvents& events) { m_events = &events; }

    bool recognizerResponded() const { return m_recognizerResponded; }
    bool backupOnly() const { return m_backupOnly; }
    void setBackupOnly(bool backupOnly) { m_backupOnly = backupOnly; }
    // The older engine's check at start has answered.
    bool olderEngineAnswered() const { return m_olderEngineAnswer && m_olderEngineAnswer->isFinished(); }
    const std::shared_ptr<LiveTranscription>& transcription() const { return m_transcription; }
    bool transcriptionAnswered() const { return m_transcriptionAnswered; }
    bool transcriptionFailing() const { return m_transcriptionFailing; }
    const std::shared_ptr<RecognitionFeed>& feed() const { return m_feed; }
    const std::shared_ptr<SpeechAudioBufferRecognitionRequest>& request() const { return m_request; }
    SpeechRecognitionTask* recognitionTask() const { return m_task.get(); }

    // Start.
    OlderEngineCheck launchOlderEngineCheck(const QString& locale);
    // None when the start was cancelled or replaced meanwhile.
    QCoro::Task<std::optional<ChoiceAnswer>> chooseEngine(
        QUuid generation, LiveTranscriberStart::Answer newer, OlderEngineCheck olderEngine);
    EngineFeed makeFeed(const EngineChoice& choice) const;
    // The chosen engine starts listening to `made`; its results are measured in `performance`.
    void start(const EngineChoice& choice, const EngineFeed& made, const QUuid& generation,
        std::shared_ptr<CapturePerformance> performance);

    // One result of either engine into the live preview.
    void updateLivePreview(const QString& text, double start, double end, bool noTiming, bool endOfUtterance);

    // Stop: the older engine is finished, not cancelled, so it still delivers its final result.
    void finishAtStop();
    void finishNewerEngineAtStop();
    // After Stop: finalises the newer engine through the end of its input, then ends
    // recognition with its last result, or hands the audio to the older engine when it
    // never answered.
    QCoro::Task<void> finishNewerEngine(std::shared_ptr<LiveTranscription> transcription, QUuid generation);
    void dropNewerEngine();
    // The engines hear no more audio.
    void endInput();
    // Cancels both engines and lets everything go.
    void cancelAll();
    // The engines ended before Stop: only the backup's recording goes on.
    void switchToBackupOnly();

private:
    void startNewerEngine(
        std::shared_ptr<LiveTranscription> transcription, AnalyzerInputStream input, const QUuid& generation);
    QCoro::Task<void> readNewerEnginePieces(QPointer<SpeechEngines> self,
        std::shared_ptr<LiveTranscription> transcription, QUuid generation,
        std::shared_ptr<CapturePerformance> performance, CancelToken token);
    void handleNewerEnginePiece(const QUuid& generation, const LiveTranscriptPiece& piece, double arrival,
        CapturePerformance& performance);
    SpeechRecognitionResultHandler olderEngineHandler(const QUuid& generation);
    void handleRecognitionResult(const QUuid& generation, const std::optional<SpeechRecognitionResult>& result,
        const std::optional<SpeechEngineError>& error, double arrival, CapturePerformance& performance);
    void newerEngineEnded(const QUuid& generation);
    void newerEngineFailed(const QUuid& generation, const SpeechEngineError& error);
    QCoro::Task<bool> trySilentHandOver(
        QPointer<SpeechEngines> self, std::shared_ptr<LiveTranscription> transcription, QUuid generation);
    QCoro::Task<bool> handOverToOlderEngine(QPointer<SpeechEngines> self, QUuid generation);
    std::shared_ptr<SpeechAudioBufferRecognitionRequest> makeOlderEngineRequest() const;

    const RecorderServices& m_services;
    RecorderClosures& m_closures;
    DictationSession& m_session;
    LivePreview& m_preview;
    SpeculationControl& m_speculation;
    SpeechEngineEvents* m_events = nullptr;

    bool m_recognizerResponded = false;
    bool m_backupOnly = false;
    // The capture performance of the microphone start the handlers report to.
    std::shared_ptr<CapturePerformance> m_performance;
    std::shared_ptr<SpeechAudioBufferRecognitionRequest> m_request;
    std::shared_ptr<RecognitionFeed> m_feed;
    std::unique_ptr<SpeechRecognitionTask> m_task;
    std::shared_ptr<LiveTranscription> m_transcription;
    TaskHandle<void> m_transcriptionResults;
    bool m_transcriptionAnswered = false;
    bool m_transcriptionFailing = false;
    OlderEngineCheck m_olderEngineAnswer;
};

} // namespace cantomelle
