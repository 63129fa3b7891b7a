#pragma once

#include "dictation/AudioInput.h"
#include "dictation/BackupAudio.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/LiveText.h"
#include "dictation/Recorder.h"
#include "dictation/StoppedDictationFile.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "recordingfeedback/RecordingSounds.h"
#include "runtime/NotificationCenter.h"
#include "store/LibraryStore.h"
#include "support/FakeDesktop.h"
#include "support/FakeHapticPerformer.h"
#include "support/FakeLanguageModel.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSpellChecker.h"
#include "support/Fixtures.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeSpeechEngines.h"

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

namespace cantomelle::test {

// How the older engine's check answers: with the recognizer, with none, or only when the
// test releases it (so that the deadline passes first).
struct OlderEngineScript {
    enum class Answer { ready, unavailable, silent };

    Answer answer = Answer::ready;
    std::shared_ptr<FakeSpeechRecognizer> recognizer = std::make_shared<FakeSpeechRecognizer>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool releasedOnce = false;

    // Lets a held check return. Main thread.
    void releaseCheck()
    {
        if (!std::exchange(releasedOnce, true))
            release.set_value();
    }
};

// A recorder over fakes of everything it touches: a library in a temporary folder, a fake
// microphone with one input, scripted engines and permissions, a manual clock.
class RecorderTest : public ManualClockTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until `done` holds; the older engine's check answers from a thread.
    void pumpUntil(const std::function<bool()>& done);
    // Starts a dictation and lets the engines answer at once; `older` names what the older
    // engine's check says, the newer engine is ready unless it was scripted otherwise.
    void startListening();
    // The newer engine's start deadline passes.
    void passEngineDeadline() { clock.advance(Seconds(1.5)); }

    FakeAudioEngine& microphone() { return *hardware.lastEngine(); }
    // The microphone opened at the shortcut is closed again, no engine having heard it.
    bool microphoneClosedUnheard() const
    {
        const bool tapped = std::any_of(hardware.engines.begin(), hardware.engines.end(),
            [](FakeAudioEngine* engine) { return bool(engine->node().tap); });
        return !tapped && !recorder->engines().feed();
    }
    std::shared_ptr<FakeLiveTranscription> transcription() const { return newer.transcription; }
    FakeSpeechRecognizer::Task* olderTask() const { return older->recognizer->lastTask; }
    // The cues played so far.
    std::vector<RecordingCue> cues() const;
    std::shared_ptr<AudioBuffer> speechBuffer(std::uint32_t frames = 1024) const;
    // The receipt of the dictation: still collecting, or the last one stored.
    std::optional<Json> finishedReceipt();
    // A speculative cleanup held by the recorder, to see whether something cancels it.
    void holdSpeculation();
    bool speculationHeld() const { return recorder->speculation().key.has_value(); }

    TemporaryFolder folder;
    // The library's file, when set before SetUp; else one in `folder`.
    QString libraryFile;
    NotificationCenter notifications;
    FakeSpellChecker spellChecker;
    std::unique_ptr<LibraryStore> store;
    TemporaryUserDefaults defaults;
    DeliveryReceipt receipt { [this] { return clock.now().count(); } };
    PendingClipboardRestore clipboardRestore;
    InputDiagnostics diagnostics { false, [this](int code, const QUuid& id) {
                                      receipt.recordEvent(code, id.isNull() ? std::nullopt : std::optional(id));
                                  } };
    FakeSoundOutput soundOutput;
    FakeHapticPerformer haptics;
    std::unique_ptr<RecordingSounds> sounds;
    LiveText liveText;
    FakeAudioHardware hardware;
    // Real audio devices in place of the fake ones, when set before SetUp.
    std::unique_ptr<AudioHardware> realHardware;
    std::unique_ptr<AudioInput> audioInput;
    FakePermissions permissions;
    FakeWorkspace workspace;
    FakeSecureInput secureInput;
    FakeLanguageModel languageModel;
    SpeechEngineProbe<std::shared_ptr<SpeechRecognizer>> probe;
    std::shared_ptr<BackupAudio> backupAudio;
    std::shared_ptr<StoppedDictationFile> stoppedDictations;
    // The backup recording's cap, when set before SetUp.
    double backupSeconds = 360;
    FakeLiveTranscriberSource newer;
    std::shared_ptr<OlderEngineScript> older = std::make_shared<OlderEngineScript>();
    // Real engines in place of the scripted ones, when set before SetUp.
    std::optional<LiveTranscriberSource> liveTranscriber;
    SpeechRecognizerFactory recognizers;

    // What the closures answer.
    bool canBeginCapture = true;
    bool backupRouteReady = false;
    QString language = QStringLiteral("en-US");
    WritingPreferenceState preference;
    std::optional<Target> capturedTarget;
    int targetCaptures = 0;
    bool targetIsSecure = false;
    std::optional<FocusedField> focusedField;
    AutomaticRoute automaticRoute { CleanupStyle::message, false, false };
    std::vector<double> listeningUptimes;

    // When set, the target is captured through it instead of the answers above.
    std::function<QCoro::Task<std::optional<Target>>(QUuid captureID, std::function<void()> onSecureField)>
        captureTargetThrough;
    // When set, the focused field is read through it instead of `focusedField`.
    std::function<QCoro::Task<std::optional<FocusedField>>()> readFocusedFieldThrough;

    // What was inserted, and how the insertion goes.
    std::vector<std::pair<QString, std::optional<Target>>> insertions;
    std::vector<JoiningSpace> insertionSpacings;
    std::vector<CancelToken> insertionTokens;
    // When set, the text is inserted through it instead of the answers below.
    std::function<QCoro::Task<InsertionResult>(
        QString text, std::optional<Target> target, JoiningSpace spacing, CancelToken token)>
        insertThrough;
    InsertionOutcome insertionOutcome = InsertionOutcome::confirmed;
    Seconds insertionTakes { 0 };
    int speculationPasses = 0;
    std::unique_ptr<Recorder> recorder;
};

} // namespace cantomelle::test
