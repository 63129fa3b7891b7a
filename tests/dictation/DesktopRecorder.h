#pragma once

#include "dictation/AudioInput.h"
#include "dictation/DeliveryReceipt.h"
#include "dictation/LiveText.h"
#include "dictation/Recorder.h"
#include "input/insertion/InsertionPlatform.h"
#include "livecleanup/cloud/CloudEditingProvider.h"
#include "livecleanup/live/RecorderLiveCleanup.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "recordingfeedback/RecordingSounds.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/LinuxLanguageModel.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/FakeHapticPerformer.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSpellChecker.h"
#include "support/FakeStyleRules.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeSpeechEngines.h"

#include <QTemporaryDir>

#include <memory>

namespace cantomelle::test {

// The recorder as the application builds it, over the real desktop layers (X11, AT-SPI,
// XTest, the clipboard), pocketsphinx and the rule path of the cleanup, with a library in a
// temporary folder. Only the microphone (a fake that plays recordings), the sounds, the spell
// checker and the permissions are stand-ins. Needs an X session with its buses.
class DesktopRecorder {
public:
    // Pocketsphinx behind both engines, or engines that take the audio and never answer.
    enum class Engines { pocketsphinx, silent };

    // With `warmUpAtStart` the decoder loads as the application loads it once it is ready;
    // without it the first dictation loads it, as every dictation did before it was kept.
    // With `cloud`, a dictation takes the cloud route while the provider holds a grant.
    explicit DesktopRecorder(bool warmUpAtStart = true, Engines engines = Engines::pocketsphinx,
        std::weak_ptr<CloudEditingProvider> cloud = {});
    ~DesktopRecorder();

    // Why the desktop layers are not there, if they are not.
    const std::optional<QString>& unavailableReason() const { return services.unavailableReason; }
    QString libraryFile() const { return folder.filePath(QStringLiteral("Cantomelle/mac-library.json")); }
    FakeAudioEngine& microphone() { return *hardware.lastEngine(); }

    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    LinuxInputServices services;
    FakeStyleRules styleRules;
    DeliveryReceipt receipt;
    InputDiagnostics diagnostics;
    std::unique_ptr<InsertionPlatform> platform;
    std::unique_ptr<TargetCapture> capture;
    PendingClipboardRestore clipboardRestore;
    std::unique_ptr<TextInsertion> insertion;
    NotificationCenter notifications;
    FakeSpellChecker spellChecker;
    std::unique_ptr<LibraryStore> store;
    FakeSoundOutput soundOutput;
    FakeHapticPerformer haptics;
    std::unique_ptr<RecordingSounds> sounds;
    LiveText liveText;
    FakeAudioHardware hardware;
    std::unique_ptr<AudioInput> audioInput;
    FakePermissions permissions;
    LinuxLanguageModel languageModel;
    SpeechEngineProbe<std::shared_ptr<SpeechRecognizer>> probe;
    // The one decoder both engines borrow, kept between dictations.
    std::shared_ptr<WarmSphinxDecoder> decoders = std::make_shared<WarmSphinxDecoder>(SphinxModel::installed());
    FakeLiveTranscriberSource silentNewer;
    std::shared_ptr<FakeSpeechRecognizer> silentOlder = std::make_shared<FakeSpeechRecognizer>();
    std::unique_ptr<Recorder> recorder;
    // The recorder's live cleanup, a child of the recorder.
    RecorderLiveCleanup* liveCleanup = nullptr;
};

} // namespace cantomelle::test
