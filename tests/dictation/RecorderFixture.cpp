/*
 * Builds a real recorder over scripted hardware, engines and permissions, and drives it from the
 * tests. SetUp creates the services in dependency order and hands the recorder closures that read
 * the fixture's members when they are called, so a test can change an answer between two steps.
 * Time moves when a test advances the manual clock, while the older engine's check runs on a real
 * thread, which is why pumpUntil mixes draining the loop with yielding. TearDown undoes this in a
 * fixed order, so that no check is left blocked.
 */
#include "RecorderFixture.h"

#include "dictation/RecognitionFeed.h"
#include "input/insertion/JoiningSpace.h"
#include "livecleanup/final/FinalCleanup.h"
#include "platform/linux/SwrAudioConverter.h"
#include "store/LibraryFiles.h"
#include "support/EventLoop.h"
#include "support/platform/AudioSamples.h"

#include <chrono>
#include <thread>

namespace cantomelle::test {

// The library file, real hardware, backup cap, live transcriber and recognizer factory are read
// once here, so a test that replaces them must do so before calling this. The answers behind the
// closures may change later, because those capture `this`.
void RecorderTest::SetUp()
{
    ManualClockTest::SetUp();
    if (libraryFile.isEmpty())
        libraryFile = folder.file(QStringLiteral("Cantomelle/mac-library.json"));
    store = std::make_unique<LibraryStore>(libraryFile, notifications, spellChecker, *defaults);
    // The load must have finished before the recorder is built on the store, or a test could begin
    // with a half-read library.
    test::waitFor(store->whenLoaded());
    sounds = std::make_unique<RecordingSounds>(*defaults, soundOutput, haptics, QString());
    hardware.addInput(1, QStringLiteral("mic-1"), QStringLiteral("Test Mic"));
    hardware.defaultDevice = 1;
    // The engines' own format, so the feed passes buffers on as they come.
    hardware.script.inputFormat = AudioFormat::speech16k();
    hardware.script.outputFormat = AudioFormat::speech16k();
    // One reference goes to both the input list and the recorder, so they cannot disagree about
    // which hardware is in use.
    AudioHardware& audioHardware = realHardware ? *realHardware : hardware;
    audioInput = std::make_unique<AudioInput>(audioHardware, *defaults, false);
    backupAudio = std::make_shared<BackupAudio>(backupSeconds, SwrAudioConverter::make);
    stoppedDictations = std::make_shared<StoppedDictationFile>(LibraryFiles(libraryFile).stoppedDictation());

    RecorderServices services {
        .store = *store,
        .defaults = *defaults,
        .receipt = receipt,
        .clipboardRestore = clipboardRestore,
        .diagnostics = diagnostics,
        .sounds = *sounds,
        .liveText = liveText,
        .audioInput = *audioInput,
        .audioHardware = audioHardware,
        .permissions = permissions,
        .workspace = workspace,
        .secureInput = secureInput,
        .languageModel = languageModel,
        .engineProbe = probe,
        .backupAudio = backupAudio,
        .stoppedDictations = stoppedDictations,
        .capturePerformance = nullptr,
        .liveTranscriber = liveTranscriber.value_or(newer.source()),
        .makeConverter = SwrAudioConverter::make,
    };

    RecorderClosures closures;
    closures.speechBackupRouteReady = [this] { return backupRouteReady; };
    closures.canBeginCapture = [this] { return canBeginCapture; };
    closures.language = [this] { return language; };
    closures.cleanupStyle = [] { return CleanupStyle::notes; };
    closures.captureTarget = [this](QUuid captureID,
                                 std::function<void()> onSecureField) -> QCoro::Task<std::optional<Target>> {
        // Counted before any branch, so secure fields and captures routed through the test's own
        // function count too.
        ++targetCaptures;
        if (captureTargetThrough)
            return captureTargetThrough(captureID, std::move(onSecureField));
        // A secure field is reported through the callback first, and the task returned afterwards
        // already holds no target.
        if (targetIsSecure) {
            onSecureField();
            return answered<std::optional<Target>>(std::nullopt);
        }
        return answered(capturedTarget);
    };
    closures.readFocusedField = [this] {
        return readFocusedFieldThrough ? readFocusedFieldThrough() : answered(focusedField);
    };
    closures.writingPreferenceSnapshot = [this] { return answered(preference); };
    closures.appStyleOverrides = [] { return AppStyleOverrides { { QStringLiteral("slack"), CleanupStyle::social } }; };
    closures.resolveAutomaticRoute
        = [this](const AppStyleOverrides&, const CleanupContext&) { return automaticRoute; };
    // The lambda shares ownership of the script, so a check on the probe's thread can still read
    // it. Changing `older->answer` later is seen here, but pointing `older` at another script
    // after SetUp is not.
    closures.makeRecognizer
        = recognizers ? recognizers : [script = older](const QLocale&) -> std::shared_ptr<SpeechRecognizer> {
        // A silent check blocks its thread until releaseCheck. It then passes the next test, since
        // silent is not unavailable, and returns the recognizer late.
        if (script->answer == OlderEngineScript::Answer::silent)
            script->released.wait();
        return script->answer == OlderEngineScript::Answer::unavailable ? nullptr : script->recognizer;
    };
    closures.onListening = [this](double uptime) { listeningUptimes.push_back(uptime); };
    closures.insert = [this](QString text, std::optional<Target> target, JoiningSpace spacing,
                          CancelToken token) -> QCoro::Task<InsertionResult> {
        // Copies are recorded before the branch below moves the text and target away, so the tests
        // see each request however it is carried out.
        insertions.push_back({ text, target });
        insertionSpacings.push_back(spacing);
        insertionTokens.push_back(token);
        if (insertThrough) {
            QCoro::Task<InsertionResult> inserting
                = insertThrough(std::move(text), std::move(target), spacing, std::move(token));
            co_return co_await inserting;
        }
        // What the real insertion types: the joining space in front where the field needs it.
        InsertionResult result { insertionOutcome, text };
        if (spacing == JoiningSpace::whenJoined && target)
            result.typed = textJoinedToField(target->value, target->range, text);
        if (insertionTakes > Seconds(0)) {
            try {
                // The wait ends when the clock is advanced by `insertionTakes`. A cancel during it
                // changes the outcome to notAttempted instead of escaping as an exception. The
                // name is qualified because the fixture has a member called `clock`.
                co_await cantomelle::clock().sleepFor(insertionTakes, token);
            } catch (const Cancelled&) {
                result.outcome = InsertionOutcome::notAttempted;
            }
        }
        co_return result;
    };

    recorder = std::make_unique<Recorder>(std::move(services), std::move(closures));
    RecorderCleanupHooks hooks;
    hooks.finalCleanup = runFinalCleanup;
    // Counts the pass and reports true without running a cleanup.
    hooks.speculationPass = [this](const QUuid&, const QString&) {
        ++speculationPasses;
        return true;
    };
    recorder->setCleanupHooks(std::move(hooks));
}

void RecorderTest::TearDown()
{
    // This comes first because a silent check would otherwise keep the probe waiting, and the loop
    // below would never end. A test that has already released it does no harm, as the promise is
    // set once.
    older->releaseCheck();
    recorder.reset();
    newer.abandonPrepares();
    // Draining may start a check still queued; the probe's thread then runs it, reading the
    // script, and posts its answer before it stops waiting.
    runUntilIdle();
    while (probe.isWaiting())
        std::this_thread::yield();
    ManualClockTest::TearDown();
}

// The limit is 30 seconds of real time, since the manual clock stands still here. The loop is
// drained before each look at `done`, so work already queued counts.
void RecorderTest::pumpUntil(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        runUntilIdle();
        if (done())
            return;
        // A fatal assertion leaves this function but not its caller, so the test goes on after a
        // timeout and may report further failures.
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the recorder never got there";
        std::this_thread::yield();
    }
}

void RecorderTest::startListening()
{
    newer.transcription = std::make_shared<FakeLiveTranscription>();
    recorder->start();
    // A silent check cannot answer yet, and waiting for it would use up the whole time limit.
    if (older->answer != OlderEngineScript::Answer::silent)
        pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
    clock.advance(Seconds(0));
    // A failed start also ends the wait, so the assertion below can print the recorder's state at
    // once.
    pumpUntil([this] { return recorder->recording() || !recorder->busy(); });
    ASSERT_TRUE(recorder->recording()) << recorder->state().toStdString();
}

std::vector<RecordingCue> RecorderTest::cues() const
{
    std::vector<RecordingCue> played;
    // Bytes that differ from the start cue are counted as the stop cue, whatever they hold.
    for (const QByteArray& bytes : soundOutput.playedBytes())
        played.push_back(bytes == RecordingSounds::synthesizedCue(RecordingCue::start) ? RecordingCue::start
                                                                                          : RecordingCue::stop);
    return played;
}

std::shared_ptr<AudioBuffer> RecorderTest::speechBuffer(std::uint32_t frames) const
{
    return constantBuffer(hardware.script.inputFormat, frames, 0.25);
}

std::optional<Json> RecorderTest::finishedReceipt()
{
    // A receipt still being collected wins over the stored one, which may belong to an earlier
    // dictation.
    if (auto collecting = receipt.serialized(receipt.activeID(), InsertionOutcome::notAttempted, false, nullptr))
        return collecting;
    const auto stored = defaults->dictionary(DeliveryReceipt::lastReceiptKey);
    return stored.value;
}

void RecorderTest::holdSpeculation()
{
    // Setting the key is enough for speculationHeld to answer true; no cleanup is started. Without
    // a capture the key gets a null id.
    recorder->speculation().key = SpeculativeResult::Key { recorder->captureID().value_or(QUuid()),
        QStringLiteral("held"), QStringLiteral("held"), CleanupStyle::light, QStringLiteral("en-US") };
}

} // namespace cantomelle::test
