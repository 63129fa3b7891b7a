#pragma once

#include "dictation/AudioMeter.h"
#include "dictation/InputDevice.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteCaptureDriving.h"
#include "notecapture/NoteCaptureFailure.h"
#include "notecapture/NoteCaptureMode.h"
#include "notecapture/NoteInputHealth.h"
#include "platform/AudioConverter.h"
#include "platform/AudioEngine.h"
#include "platform/LiveTranscription.h"
#include "platform/MeetingAudio.h"
#include "runtime/TaskHandle.h"

#include <QLocale>

#include <map>
#include <memory>

namespace cantomelle {

class AudioHardware;
class AudioInput;
class MeetingAudio;
class MeetingPicker;
class MeetingSourceSelection;
class NoteAudioPump;
class NoteStreamLifecycle;
class NoteAudioRelay;
class NoteSpeakerTap;
class NoteTranscriber;
class SpeechAuthorization;

// What a live capture works with; the composition root owns the referenced objects.
struct NoteCaptureDriverServices {
    AudioInput& input;
    AudioHardware& hardware;
    SpeechAuthorization& permissions;
    LiveTranscriberSource transcriber;
    AudioConverterFactory makeConverter;
    QLocale locale;
    // Both sides: the application's choice, the sound server and the picker a start may show.
    // Without them a both-sides note cannot start.
    MeetingSourceSelection* meeting = nullptr;
    MeetingAudio* meetingAudio = nullptr;
    std::function<std::unique_ptr<MeetingPicker>()> makePicker;
};

// Records one live note: the microphone through an audio engine (my voice), or the microphone
// and one application's sound through the sound server (both sides); each source through its
// own relay and transcriber, with the input watched while it records. One capture per driver.
// Main thread; the audio threads see only what they are handed when audio starts.
class NoteCaptureDriver final : public NoteCaptureDriving, public std::enable_shared_from_this<NoteCaptureDriver> {
public:
    static constexpr std::uint32_t tapFrames = 1'024;
    static constexpr std::size_t pumpBuffers = 16;
    static constexpr std::uint32_t pumpFrames = 16'384;
    static constexpr double firstAudioSeconds = 3;
    static constexpr double firstAudioPollSeconds = 0.04;
    static constexpr double liveAgeSeconds = 2;
    static constexpr double silentAgeSeconds = 3;
    static constexpr double monitorSeconds = 1;

    NoteCaptureDriver(NoteCaptureMode mode, NoteCaptureDriverServices services, NoteCaptureCallbacks callbacks);
    ~NoteCaptureDriver() override;

    AudioMeter& meter() override { return *m_meter; }
    NoteSourceReading sourceReading(NoteSource source) const override;
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop(bool finalize) override;
    std::optional<std::vector<int>> speakerLabels(const std::vector<Range>& ranges) override;
    std::optional<double> importSeconds() const override { return std::nullopt; }
    std::optional<NoteImportReading> importReading() const override { return std::nullopt; }

    // When each source last delivered good audio.
    const NoteInputHealth& health() const { return *m_health; }

private:
    using AudioFailureHandler = std::function<void(std::exception_ptr error)>;

    void throwIfEnded() const;
    QCoro::Task<void> askPermissions();
    void openEngine();
    QCoro::Task<void> prepareTranscriber(NoteSource source);
    QCoro::Task<void> startMicrophone();
    QCoro::Task<void> chooseMeetingApp();
    QCoro::Task<void> startMeetingStream();
    void meetingStreamStopped(std::exception_ptr error);
    QCoro::Task<void> endMeetingStream();
    QCoro::Task<void> awaitFirstAudio();
    AudioFailureHandler audioFailureHandler();
    static QCoro::Task<void> runMonitor(std::weak_ptr<NoteCaptureDriver> self, CancelToken token);
    std::optional<NoteCaptureFailure> monitorFinding() const;
    QCoro::Task<void> endTranscription(bool finalize);

    NoteCaptureMode m_mode;
    NoteCaptureDriverServices m_services;
    NoteCaptureCallbacks m_callbacks;
    std::shared_ptr<AudioMeter> m_meter = std::make_shared<AudioMeter>();
    std::map<NoteSource, std::shared_ptr<AudioMeter>> m_sourceMeters;
    QString m_microphoneName = QStringLiteral("Microphone");
    QString m_appName = QStringLiteral("App audio");
    std::shared_ptr<NoteInputHealth> m_health = std::make_shared<NoteInputHealth>();
    std::shared_ptr<NoteSpeakerTap> m_speakers;
    std::map<NoteSource, std::shared_ptr<NoteTranscriber>> m_analyzers;
    std::map<NoteSource, std::shared_ptr<NoteAudioRelay>> m_relays;
    std::shared_ptr<AudioEngine> m_engine;
    std::unique_ptr<NoteAudioPump> m_pump;
    std::unique_ptr<MeetingPicker> m_picker;
    std::shared_ptr<MeetingAudioStream> m_stream;
    std::unique_ptr<NoteStreamLifecycle> m_streamLifecycle;
    // The application recorded (both sides).
    std::optional<RunningMeetingApp> m_capturedApp;
    AudioFormat m_captureFormat;
    InputDevice m_captureDevice;
    // Where the capture time line starts.
    Seconds m_epoch{0};
    bool m_tapInstalled = false;
    bool m_ended = false;
    bool m_starting = false;
    bool m_stopping = false;
    TaskHandle<void> m_monitor;
};

} // namespace cantomelle
