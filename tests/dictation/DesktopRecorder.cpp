/*
 * Assembles a working recorder for tests from the desktop's input services, a library in a
 * temporary folder, and either pocketsphinx or engines that stay silent. The constructor goes in
 * dependency order: services, text insertion, the loaded store, sounds and audio input, then the
 * recorder built on them, and the live cleanup last. The destructor drops the recorder first and
 * then waits for background work to end.
 */
#include "DesktopRecorder.h"

#include "dictation/BackupAudio.h"
#include "dictation/RecorderStandardClosures.h"
#include "livecleanup/final/FinalCleanup.h"
#include "livecleanup/live/RecorderLiveCleanup.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/linux/WarmSphinxDecoder.h"
#include "support/EventLoop.h"

#include <QGuiApplication>

#include <thread>

namespace cantomelle::test {

DesktopRecorder::DesktopRecorder(bool warmUpAtStart, Engines engines, std::weak_ptr<CloudEditingProvider> cloud)
    : receipt([] { return clock().now().count(); }), diagnostics(false, [this](int code, const QUuid& id) {
          // A null id reaches the receipt as an empty optional. The receipt is declared before the
          // diagnostics, so it exists by the time this callback can run.
          receipt.recordEvent(code, id.isNull() ? std::nullopt : std::optional(id));
      })
{
    services = LinuxInputServices::make(LinuxSession::probe(), QGuiApplication::clipboard(), {});
    // Returning here leaves the store, the recorder and the rest null, so callers check
    // unavailableReason() before they use them.
    if (services.unavailableReason)
        return;
    platform = std::make_unique<InsertionPlatform>(InsertionPlatform { *services.accessibility, *services.workspace,
        *services.secureInput, *services.clipboard, *services.keyboard, styleRules, diagnostics });
    capture = std::make_unique<TargetCapture>(*platform);
    insertion = std::make_unique<TextInsertion>(*capture, clipboardRestore);
    store = std::make_unique<LibraryStore>(libraryFile(), notifications, spellChecker, defaults);
    // The recorder is built on a store that has finished loading, so a test never races the load.
    test::waitFor(store->whenLoaded());
    sounds = std::make_unique<RecordingSounds>(defaults, soundOutput, haptics, QString());
    hardware.addInput(1, QStringLiteral("mic-1"), QStringLiteral("Test Mic"));
    hardware.defaultDevice = 1;
    audioInput = std::make_unique<AudioInput>(hardware, defaults, false);
    RecorderServices recorderServices {
        .store = *store,
        .defaults = defaults,
        .receipt = receipt,
        .clipboardRestore = clipboardRestore,
        .diagnostics = diagnostics,
        .sounds = *sounds,
        .liveText = liveText,
        .audioInput = *audioInput,
        .audioHardware = hardware,
        .permissions = permissions,
        .workspace = *services.workspace,
        .secureInput = *services.secureInput,
        .languageModel = languageModel,
        .engineProbe = probe,
        .backupAudio = std::make_shared<BackupAudio>(360, SwrAudioConverter::make),
        .capturePerformance = nullptr,
        .liveTranscriber = engines == Engines::silent ? silentNewer.source() : sphinxTranscriberSource(decoders),
        .makeConverter = SwrAudioConverter::make,
    };
    SpeechRecognizerFactory older = sphinxRecognizerFactory(decoders, SwrAudioConverter::make);
    // The factory ignores the locale and hands out the same fake every time, the one tests can
    // reach as silentOlder.
    if (engines == Engines::silent)
        older = [recognizer = silentOlder](const QLocale&) -> std::shared_ptr<SpeechRecognizer> { return recognizer; };
    recorder = std::make_unique<Recorder>(std::move(recorderServices),
        standardRecorderClosures(defaults, *capture, *insertion, styleRules, std::move(older),
            WritingPreferenceLocation { folder.path(), QStringLiteral("cantomelle.test") }));
    RecorderCleanupHooks hooks;
    hooks.finalCleanup = runFinalCleanup;
    liveCleanup = &RecorderLiveCleanup::install(*recorder, hooks, std::move(cloud));
    // The hooks are moved away here, so install has to see them first.
    recorder->setCleanupHooks(std::move(hooks));
    // As the application does once it is ready.
    if (warmUpAtStart)
        decoders->warmUp();
}

DesktopRecorder::~DesktopRecorder()
{
    // Goes before the members it was given, which are still alive at this point. It takes
    // liveCleanup, its child, with it.
    recorder.reset();
    // The engine probe's thread may still be checking the older engine, and the decoder loading.
    while (probe.isWaiting() || decoders->isLoading())
        std::this_thread::yield();
}

} // namespace cantomelle::test
