#pragma once

#include "dictation/MicrophoneTap.h"
#include "dictation/RecorderServices.h"
#include "platform/AudioEngine.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace cantomelle {

class AudioMeter;
class CapturePerformance;
class DictationSession;
class MicrophoneEvents;
class RecognitionFeed;
class SpeechEngines;
class StartAudioHold;

// The microphone of the dictation in progress: its audio engine and tap, which fill the
// speech engines' feed, the meter, the backup audio and the capture performance, and the
// rebuilding of the engine when the input route changes while recording.
class MicrophoneCapture final : public QObject {
public:
    MicrophoneCapture(
        const RecorderServices& services, DictationSession& session, SpeechEngines& engines, MicrophoneEvents& events);

    AudioMeter& audioMeter() { return *m_audioMeter; }
    const std::shared_ptr<CapturePerformance>& capturePerformance() const { return m_capturePerformance; }
    AudioEngine* engine() const { return m_engine.get(); }
    bool tapInstalled() const { return m_tapInstalled; }
    bool observesRouteChanges() const { return m_routeObserver; }
    int routeResumes() const { return m_routeResumes; }
    bool backupCapturedFromStart() const { return m_backupCapturedFromStart; }

    // A new capture: the meter, the backup audio and the capture performance start over.
    void beginCapture();
    // At the shortcut: opens the input and starts it, its audio held until `handOver`; the
    // failure when it cannot open. The events hear when it captures, or that it did not start.
    std::optional<MicrophoneFailure> openHeld(const QUuid& generation);
    // The engine's feed takes everything captured since the open, and what comes after; the
    // events hear that it listens once the input has started too.
    void handOver(const QUuid& generation, std::shared_ptr<RecognitionFeed> feed);
    // The start failed: nothing captured is kept, and the input closes.
    void discardHeld();
    const std::shared_ptr<StartAudioHold>& hold() const { return m_hold; }
    // The input captures (the start cue has played) while its audio is still held.
    bool capturesHeld() const;
    // Removes the tap and the route observer and resets the meter; the engine keeps running.
    void release();
    // The tap goes at once, so no buffer reaches the closed feed; the engine stops on its worker.
    void stopEngine();
    // At Stop: the engine stops on its worker, handing the tap what it captured before the
    // Stop, and only then does the tap go. On a busy machine the capture runs behind, and a
    // tap gone at once would cut the last words.
    static QCoro::Task<void> stopEngineAfterDelivery(QPointer<MicrophoneCapture> self);
    void forgetEngine() { m_engine.reset(); }

private:
    // Awaits the engine's start off the main thread, then reports it.
    static QCoro::Task<void> listen(QPointer<MicrophoneCapture> self, QUuid generation);
    TapContext tapContext() const;
    void observeRouteChanges(const QUuid& generation);
    void handleRouteChange(const QUuid& generation);
    static QCoro::Task<void> followRouteChange(
        QPointer<MicrophoneCapture> self, QUuid generation, std::shared_ptr<AudioEngine> stopped);
    // False when no engine could be started on the new route while the dictation went on.
    static QCoro::Task<bool> resumeAfterRouteChange(QPointer<MicrophoneCapture> self, QUuid generation);

    const RecorderServices& m_services;
    DictationSession& m_session;
    SpeechEngines& m_engines;
    MicrophoneEvents& m_events;

    std::shared_ptr<AudioMeter> m_audioMeter;
    std::shared_ptr<CapturePerformance> m_capturePerformance;
    std::shared_ptr<AudioEngine> m_engine;
    bool m_tapInstalled = false;
    bool m_routeObserver = false;
    int m_routeResumes = 0;
    bool m_backupCapturedFromStart = false;
    std::shared_ptr<StartAudioHold> m_hold;
    // The engine of this open has started capturing.
    bool m_capturing = false;
};

} // namespace cantomelle
