// A whole dictation on the real desktop layers: a recorded sentence played through the fake
// microphone into pocketsphinx, finished, typed into the test window through AT-SPI and
// XTest, and kept in the history. Runs inside scripts/x11-session.
#include "dictation/MacAudioInput.h"
#include "dictation/MacBackupAudio.h"
#include "dictation/MacDeliveryReceipt.h"
#include "dictation/MacLiveText.h"
#include "dictation/Recorder.h"
#include "dictation/RecorderStandardClosures.h"
#include "input/insertion/FocusedFieldText.h"
#include "input/insertion/InsertionPlatform.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "input/insertion/TargetCapture.h"
#include "input/insertion/TextInsertion.h"
#include "input/panel/MacRecordingSounds.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "livecleanup/final/FinalCleanup.h"
#include "platform/linux/LinuxInputServices.h"
#include "platform/linux/LinuxLanguageModel.h"
#include "platform/linux/SphinxModel.h"
#include "platform/linux/SphinxRecognizer.h"
#include "platform/linux/SphinxTranscription.h"
#include "platform/linux/SwrAudioConverter.h"
#include "platform/x11/X11Session.h"
#include "runtime/NotificationCenter.h"
#include "store/LibraryFiles.h"
#include "store/MacStore.h"
#include "support/FakeHapticPerformer.h"
#include "support/FakeSoundOutput.h"
#include "support/FakeSpellChecker.h"
#include "support/FakeStyleRules.h"
#include "support/Fixtures.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeSpeechEngines.h"

#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

const QString kRecording = QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw");

class DictationEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        if (!SphinxModel::installed().isInstalled() || !QFile::exists(kRecording))
            GTEST_SKIP() << "pocketsphinx-en-us and pocketsphinx-testdata are not installed";
        services = LinuxInputServices::make(LinuxSession::probe(), QGuiApplication::clipboard(), {});
        ASSERT_FALSE(services.unavailableReason) << services.unavailableReason->toStdString();
        platform = std::make_unique<InsertionPlatform>(InsertionPlatform { *services.accessibility, *services.workspace,
            *services.secureInput, *services.clipboard, *services.keyboard, styleRules, diagnostics });
        capture = std::make_unique<TargetCapture>(*platform);
        insertion = std::make_unique<TextInsertion>(*capture, clipboardRestore);
        window = std::make_unique<TextWindowProcess>(textWindowProgram());
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(processEventsUntil([&] {
            const auto front = services.workspace->frontmostApplication();
            return front && front->processIdentifier == window->pid();
        })) << "the test window is in front";

        store = std::make_unique<MacStore>(libraryFile(), notifications, spellChecker, *defaults);
        sounds = std::make_unique<MacRecordingSounds>(*defaults, soundOutput, haptics, QString());
        hardware.addInput(1, QStringLiteral("mic-1"), QStringLiteral("Test Mic"));
        hardware.defaultDevice = 1;
        audioInput = std::make_unique<MacAudioInput>(hardware, *defaults, false);
        RecorderServices recorderServices {
            .store = *store,
            .defaults = *defaults,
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
            .backupAudio = std::make_shared<MacBackupAudio>(360, SwrAudioConverter::make),
            .capturePerformance = nullptr,
            .liveTranscriber = sphinxTranscriberSource(SphinxModel::installed()),
            .makeConverter = SwrAudioConverter::make,
        };
        const WritingPreferenceLocation preferences { folder.path(), QStringLiteral("cantomelle.test") };
        recorder = std::make_unique<Recorder>(std::move(recorderServices),
            standardRecorderClosures(*defaults, *capture, *insertion, styleRules,
                sphinxRecognizerFactory(SphinxModel::installed(), SwrAudioConverter::make), preferences));
        RecorderCleanupHooks hooks;
        hooks.finalCleanup = runFinalCleanup;
        recorder->setCleanupHooks(std::move(hooks));
    }

    void TearDown() override
    {
        recorder.reset();
        while (probe.isWaiting())
            std::this_thread::yield();
        window.reset();
    }

    QString libraryFile() const { return folder.file(QStringLiteral("Cantomelle/mac-library.json")); }

    TemporaryFolder folder;
    TemporaryUserDefaults defaults;
    LinuxInputServices services;
    FakeStyleRules styleRules;
    MacDeliveryReceipt receipt { [] { return cantomelle::clock().now().count(); } };
    InputDiagnostics diagnostics { false, [this](int code, const QUuid& id) {
                                      receipt.recordEvent(code, id.isNull() ? std::nullopt : std::optional(id));
                                  } };
    std::unique_ptr<InsertionPlatform> platform;
    std::unique_ptr<TargetCapture> capture;
    PendingClipboardRestore clipboardRestore;
    std::unique_ptr<TextInsertion> insertion;
    std::unique_ptr<TextWindowProcess> window;

    NotificationCenter notifications;
    FakeSpellChecker spellChecker;
    std::unique_ptr<MacStore> store;
    FakeSoundOutput soundOutput;
    FakeHapticPerformer haptics;
    std::unique_ptr<MacRecordingSounds> sounds;
    MacLiveText liveText;
    FakeAudioHardware hardware;
    std::unique_ptr<MacAudioInput> audioInput;
    FakePermissions permissions;
    LinuxLanguageModel languageModel;
    MacSpeechEngineProbe<std::shared_ptr<SpeechRecognizer>> probe;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(DictationEndToEndTest, ASpokenSentenceIsTypedIntoTheFieldAndKeptInTheHistory)
{
    ASSERT_TRUE(window->command("set Heard: ", "set"));
    recorder->toggle();
    ASSERT_TRUE(processEventsUntil([this] { return recorder->recording() || !recorder->busy(); }, 10000));
    ASSERT_TRUE(recorder->recording()) << recorder->state().toStdString();
    const QUuid id = *recorder->captureID();

    hardware.lastEngine()->playOnSourceThread(chunked(readRaw16kFile(kRecording), 1024));
    hardware.lastEngine()->waitForSource();
    recorder->toggle();
    ASSERT_TRUE(processEventsUntil([this] { return !recorder->busy(); }, 15000)) << recorder->state().toStdString();

    EXPECT_EQ(recorder->state(), QStringLiteral("Inserted into the original field."));
    EXPECT_EQ(recorder->deliveryOutcome(), MacInsertionOutcome::confirmed);
    const auto field = capture->currentFocusedField();
    ASSERT_TRUE(field);
    EXPECT_EQ(readFocusedFieldText(*field->element), QStringLiteral("Heard: go forward ten meters"));

    ASSERT_EQ(store->data().history.size(), 1u);
    const CaptureResult& kept = store->data().history.front();
    EXPECT_EQ(kept.id, id);
    EXPECT_EQ(kept.text, QStringLiteral("go forward ten meters"));
    EXPECT_EQ(kept.originalText, QStringLiteral("go forward ten meters"));
    EXPECT_NE(kept.cleanupState, QStringLiteral("pending"));
    EXPECT_FALSE(LibraryFiles::exists(LibraryFiles(libraryFile()).pending())) << "the checkpoint is gone";
    EXPECT_EQ(MacStore::decodeLibrary([&] {
        QFile file(libraryFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }())
                  .history.size(),
        1u)
        << "and the library file holds it";
}

} // namespace
} // namespace cantomelle::test
