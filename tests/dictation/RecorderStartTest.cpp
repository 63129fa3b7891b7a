/*
 * Drives the recorder from the shortcut to listening or to a failed start, on fakes and a clock
 * the tests move by hand. A start asks both speech engines: the newer one is used if it is ready
 * by the deadline, which has passed at 1.5 s, otherwise the older, and the online backup when both
 * stay silent. The tests script the answers, start, advance the clock and then pump the event loop
 * until the recorder has settled. Clock and loop are separate, so a start that waits on both needs
 * both moved. Cancelling frees the recorder for another start in the same test.
 */
#include "RecorderFixture.h"

#include "support/Warnings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;
using Answer = OlderEngineScript::Answer;

TEST_F(RecorderTest, ToggleStartsWhenIdleIsIgnoredWhileStartingOrFinishingAndStopsWhileListening)
{
    recorder->toggle();
    EXPECT_TRUE(recorder->busy());
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(recorder->state(), QStringLiteral("Checking permissions…"));
    // Taken after the first toggle; another start would replace it, so an unchanged generation
    // shows that the second toggle was ignored.
    const QUuid starting = recorder->generation();

    recorder->toggle();
    EXPECT_EQ(recorder->generation(), starting) << "starting: the toggle does nothing";

    clock.advance(0s);
    pumpUntil([this] { return recorder->recording(); });
    recorder->toggle();
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(recorder->state(), QStringLiteral("Finishing…"));

    const QUuid finishing = recorder->generation();
    recorder->toggle();
    EXPECT_EQ(recorder->generation(), finishing) << "finishing: the toggle does nothing";
    EXPECT_EQ(recorder->state(), QStringLiteral("Finishing…"));
}

// Covers two reasons for refusal: a recorded note not yet finished, and a last result not yet
// copied. Either must be noticed before a new generation, an active receipt or an engine request
// comes into being, and the second must leave the copy popup as it was, shown or not.
TEST_F(RecorderTest, ARefusedStartChangesOnlyTheStatus)
{
    const QUuid idle = recorder->generation();
    canBeginCapture = false;
    recorder->start();
    EXPECT_EQ(recorder->state(), QStringLiteral("Finish the recorded note before starting dictation."));
    EXPECT_FALSE(recorder->busy());
    EXPECT_EQ(recorder->generation(), idle);
    EXPECT_FALSE(receipt.activeID());

    canBeginCapture = true;
    recorder->setRecovery(QStringLiteral("unconfirmed words"), true);
    for (bool popup : { false, true }) {
        recorder->setNeedsCopyPopup(popup);
        recorder->start();
        EXPECT_EQ(recorder->state(), QStringLiteral("Copy the last result before starting another dictation."));
        EXPECT_EQ(recorder->needsCopyPopup(), popup);
        EXPECT_FALSE(recorder->busy());
        EXPECT_EQ(recorder->generation(), idle);
    }
    clock.advance(2s);
    EXPECT_EQ(newer.prepares, 0) << "no engine was asked";
}

TEST_F(RecorderTest, AStartWhileStartingOrListeningChangesNothing)
{
    recorder->start();
    const QUuid generation = recorder->generation();
    recorder->setState(QStringLiteral("marker"));
    recorder->start();
    EXPECT_EQ(recorder->state(), QStringLiteral("marker"));
    EXPECT_EQ(recorder->generation(), generation);

    clock.advance(0s);
    pumpUntil([this] { return recorder->recording(); });
    recorder->start();
    EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Test Mic"));
    EXPECT_EQ(recorder->generation(), generation);
    EXPECT_EQ(newer.prepares, 1);
}

// One identifier serves the generation, the capture, the receipt and the clipboard restore, so
// they all speak of the same dictation. The settings are taken at the start, and the failure text
// and popup left from before are cleared, where a refused start keeps the popup.
TEST_F(RecorderTest, AnAcceptedStartTakesTheSettingsAndGivesTheDictationItsIdentifier)
{
    preference.style = CleanupStyle::email;
    preference.leaveOutTakeBacks = false;
    recorder->setSpeechFailure(QStringLiteral("Speech failed.\nRestart this computer."));
    recorder->setNeedsCopyPopup(true);
    recorder->start();

    const QUuid generation = recorder->generation();
    EXPECT_EQ(recorder->captureID(), generation);
    EXPECT_EQ(receipt.activeID(), generation);
    EXPECT_EQ(clipboardRestore.currentCapture(), generation);
    EXPECT_EQ(recorder->destination().capturedManualStyle(), CleanupStyle::email);
    EXPECT_EQ(recorder->captureCleanupStyle(), CleanupStyle::email);
    EXPECT_FALSE(recorder->captureTakeBacks());
    EXPECT_EQ(recorder->destination().capturedAppStyles().at(QStringLiteral("slack")), CleanupStyle::social);
    EXPECT_EQ(recorder->captureLocale(), QStringLiteral("en-US"));
    EXPECT_EQ(recorder->session().captureBegan(), clock.date());
    EXPECT_FALSE(recorder->speechFailure());
    EXPECT_FALSE(recorder->needsCopyPopup());
}

TEST_F(RecorderTest, WithoutAWritingPreferenceTheStyleAndTakeBacksComeFromTheirSettings)
{
    // A missing snapshot closure is allowed: the start then falls back to the separate style and
    // take-backs settings and leaves the automatic choice off.
    recorder->closures().writingPreferenceSnapshot = nullptr;
    recorder->closures().takeBacksSetting = [] { return false; };
    recorder->start();
    EXPECT_EQ(recorder->destination().capturedManualStyle(), CleanupStyle::notes);
    EXPECT_FALSE(recorder->destination().captureAutomatic());
    EXPECT_FALSE(recorder->captureTakeBacks());
}

// One row of the engine table: what each engine answers and when, and what the status and the
// receipt should then show. An empty speechEngine marks a start expected to fail; an empty
// analyzerUnavailable in a row with an engine means that the key must be absent from the receipt.
struct EngineChoiceCase {
    const char* name;
    Seconds newerDelay;
    std::optional<LiveTranscriptionUnavailable> newerRefusal;
    Answer older;
    bool backupReady;
    // How long the test lets pass before the engines are expected to have answered.
    Seconds wait;
    const char* state;
    std::optional<const char*> speechFailure;
    std::optional<const char*> speechEngine;
    std::optional<const char*> analyzerUnavailable;
    const char* warning = nullptr;
};

void PrintTo(const EngineChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecorderEngineChoiceTest : public RecorderTest, public ::testing::WithParamInterface<EngineChoiceCase> { };

TEST_P(RecorderEngineChoiceTest, TheNewerEngineWhenReadyInTimeElseTheOlderElseTheBackup)
{
    const EngineChoiceCase& c = GetParam();
    // A failure text spells out the language's name, so the locale is fixed to have it read
    // English (United States) on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    newer.delay = c.newerDelay;
    newer.refusal = c.newerRefusal;
    older->answer = c.older;
    defaults->setBoolean(Recorder::speechBackupEnabledKey, c.backupReady);
    backupRouteReady = c.backupReady;
    std::optional<ExpectWarning> warning;
    if (c.warning)
        warning.emplace(QString::fromUtf8(c.warning));

    recorder->start();
    // A silent engine never answers, so waiting for it would hang. Any other answer is let in
    // before the clock moves, so that the deadline finds it already there.
    if (c.older != Answer::silent)
        pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
    // In rows with a delay of 2 s and a wait of 1.5 s the newer engine is still preparing when the
    // deadline passes, hence noAnswer; a delay and a wait of 0 s let it answer at once.
    clock.advance(c.wait);
    pumpUntil([this] { return !recorder->busy(); });

    EXPECT_EQ(recorder->state(), QString::fromUtf8(c.state));
    EXPECT_EQ(
        recorder->speechFailure(), c.speechFailure ? std::optional(QString::fromUtf8(*c.speechFailure)) : std::nullopt);
    const auto json = finishedReceipt();
    if (c.speechEngine) {
        ASSERT_TRUE(json);
        EXPECT_EQ((*json)["speechEngine"], *c.speechEngine);
        if (c.analyzerUnavailable) {
            EXPECT_EQ((*json)["analyzerUnavailable"], *c.analyzerUnavailable);
        } else {
            EXPECT_FALSE(json->contains("analyzerUnavailable"));
        }
    } else {
        EXPECT_FALSE(recorder->captureID()) << "a failed start forgets its dictation";
        EXPECT_FALSE(recorder->recording());
    }
    if (warning) {
        EXPECT_EQ(warning->seen(), 1);
    }
}

using U = LiveTranscriptionUnavailable;
// The backup steps in for silence, not for refusal: with modelNotInstalled and unavailable the
// start fails though a backup is ready, while two silent engines give way to it. A refusal also
// carries its own reason to the receipt, such as language or off, in place of noAnswer. Only the
// row that fails for silence expects a speech failure and a log warning.
INSTANTIATE_TEST_SUITE_P(Cases, RecorderEngineChoiceTest,
    ::testing::Values(EngineChoiceCase { "newer ready and older silent", 0s, std::nullopt, Answer::silent, false, 0s,
                          "Listening · Test Mic", std::nullopt, "analyzer", std::nullopt },
        EngineChoiceCase { "newer late and older ready", 2s, std::nullopt, Answer::ready, false, 1.5s,
            "Listening · Test Mic", std::nullopt, "recognizer", "noAnswer" },
        EngineChoiceCase { "newer without the language and older ready", 0s, U::language, Answer::ready, false, 0s,
            "Listening · Test Mic", std::nullopt, "recognizer", "language" },
        EngineChoiceCase { "newer switched off and older ready", 0s, U::off, Answer::ready, false, 0s,
            "Listening · Test Mic", std::nullopt, "recognizer", "off" },
        EngineChoiceCase { "both unavailable fail even with a backup ready", 0s, U::modelNotInstalled,
            Answer::unavailable, true, 0s,
            "On-device recognition is unavailable for English (United States). Choose another language "
            "in Settings.",
            std::nullopt, std::nullopt, std::nullopt },
        EngineChoiceCase { "both silent with a backup ready", 2s, std::nullopt, Answer::silent, true, 1.5s,
            "Listening · Test Mic · online backup", std::nullopt, "backup", "noAnswer" },
        EngineChoiceCase { "both silent without a backup", 2s, std::nullopt, Answer::silent, false, 1.5s,
            "The speech engine didn’t answer. Restart the computer, or turn on the online speech backup in "
            "Settings.",
            "Speech failed.\nRestart this computer.", std::nullopt, std::nullopt,
            "Speech engine gave no answer at start" }),
    [](const auto& info) {
        // googletest takes only letters, digits and underscores in these names, so "both silent
        // without a backup" becomes both_silent_without_a_backup. The names must also differ from
        // row to row.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(RecorderTest, ALanguageWithoutANameIsShownByItsIdentifier)
{
    // qaa belongs to the codes set aside for private use, so there is no language name to show and
    // the identifier itself goes into the message.
    language = QStringLiteral("qaa-ZZ");
    newer.refusal = LiveTranscriptionUnavailable::language;
    older->answer = Answer::unavailable;
    recorder->start();
    clock.advance(0s);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_EQ(recorder->state(),
        QStringLiteral("On-device recognition is unavailable for qaa-ZZ. Choose another language in Settings."));
}

TEST_F(RecorderTest, ANewerEngineReadyAfterTheDeadlineIsCancelledAndTheOlderOneListens)
{
    LibraryData library = store->data();
    library.words = { WordEntry { QUuid::createUuid(), QStringLiteral("canto mel"), QStringLiteral("Cantomelle") },
        WordEntry { QUuid::createUuid(), QStringLiteral("pocket sphinx"), QStringLiteral("pocketsphinx") } };
    store->setData(library);
    newer.delay = 2s;
    recorder->start();
    pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
    clock.advance(1.5s);
    pumpUntil([this] { return recorder->recording(); });
    EXPECT_EQ(transcription()->cancels, 0);
    // 1.5 s and 0.5 s make up the 2 s delay, so the newer engine becomes ready just now, with the
    // older one already listening. It must be cancelled once and never started, or two engines
    // would hear the same dictation.
    clock.advance(0.5s);
    EXPECT_EQ(transcription()->cancels, 1);
    EXPECT_EQ(transcription()->starts, 0);
    EXPECT_FALSE(recorder->engines().transcription());
    ASSERT_TRUE(olderTask());
    EXPECT_EQ(olderTask()->request, recorder->engines().request());
    // The hints are the second text of each word entry, the written form, and not the spelling as
    // heard: "Cantomelle", not "canto mel".
    EXPECT_EQ(recorder->engines().request()->contextualStrings,
        (QStringList { QStringLiteral("Cantomelle"), QStringLiteral("pocketsphinx") }));
}

TEST_F(RecorderTest, ListeningBeginsWithTheStartCueTheUptimeAndTheLiveCleanupLoop)
{
    startListening();
    EXPECT_EQ(cues(), std::vector<RecordingCue> { RecordingCue::start });
    EXPECT_EQ(listeningUptimes.size(), 1u);
    EXPECT_TRUE(recorder->session().recordingClock().began);
    EXPECT_TRUE(recorder->speculationControl().running());
    EXPECT_EQ(transcription()->starts, 1);
    clock.advance(0.35s);
    EXPECT_EQ(speculationPasses, 3);

    ASSERT_EQ(languageModel.sessions().size(), 2u) << "the final and the speculative cleaner";
    EXPECT_EQ(languageModel.sessions()[0].prewarms, 1);
    EXPECT_EQ(languageModel.sessions()[1].prewarms, 1);
    recorder->cancel(QStringLiteral("Cancelled"));
    EXPECT_FALSE(recorder->cleaner().hasPrepared());
    EXPECT_FALSE(recorder->speculativeCleaner().hasPrepared());
}

TEST_F(RecorderTest, ALiteralDestinationGetsNoLiveCleanup)
{
    preference.automatic = true;
    capturedTarget = Target {};
    automaticRoute = AutomaticRoute { CleanupStyle::unchanged, false, true };
    startListening();
    EXPECT_FALSE(recorder->speculationControl().running());
    // Nearly three times the 0.35 s that gave three passes in the test above, so a loop started by
    // mistake would have been counted.
    clock.advance(1s);
    EXPECT_EQ(speculationPasses, 0);
    EXPECT_TRUE(languageModel.sessions().empty()) << "nothing is prewarmed";
}

// Three starts in turn, the first two cancelled to free the recorder. A captured target decides
// the route; failing that, a focused field does; with neither, the route is the light style.
TEST_F(RecorderTest, TheTargetDecidesTheAutomaticRouteAndWithoutOneTheFocusedFieldDoes)
{
    preference.automatic = true;
    capturedTarget = Target {};
    capturedTarget->cleanupContext = CleanupContext::app(QStringLiteral("slack"), false);
    startListening();
    EXPECT_TRUE(recorder->destination().target());
    EXPECT_TRUE(recorder->destination().initialTarget());
    EXPECT_FALSE(recorder->destination().initialField());
    EXPECT_EQ(recorder->destination().capturedAutomaticRoute(), automaticRoute);
    EXPECT_EQ(recorder->captureCleanupStyle(), CleanupStyle::message);
    recorder->cancel(QStringLiteral("Cancelled"));

    capturedTarget.reset();
    focusedField = FocusedField {};
    startListening();
    EXPECT_FALSE(recorder->destination().target());
    EXPECT_TRUE(recorder->destination().initialField());
    EXPECT_EQ(recorder->destination().capturedAutomaticRoute(), automaticRoute);
    recorder->cancel(QStringLiteral("Cancelled"));

    focusedField.reset();
    startListening();
    EXPECT_EQ(recorder->destination().capturedAutomaticRoute(), (AutomaticRoute { CleanupStyle::light, false, false }));
}

TEST_F(RecorderTest, TheCaptureIsRetriedForListedAppsUntilTheyLoseTheFront)
{
    workspace.frontmost = RunningApplication { 42, QStringLiteral("com.anthropic.claudefordesktop") };
    recorder->start();
    clock.advance(0s);
    pumpUntil([this] { return targetCaptures == 1; });
    // The first capture ran before the clock moved, and 0.1 s holds four steps of 25 ms, so 1 + 4
    // = 5. The next 25 ms brings the sixth, which finds the target set just before it and ends the
    // retries.
    clock.advance(0.1s);
    EXPECT_EQ(targetCaptures, 5) << "every 25 ms";
    capturedTarget = Target {};
    clock.advance(0.025s);
    pumpUntil([this] { return recorder->recording(); });
    EXPECT_EQ(targetCaptures, 6);
    EXPECT_TRUE(recorder->destination().target());
    recorder->cancel(QStringLiteral("Cancelled"));

    capturedTarget.reset();
    targetCaptures = 0;
    newer.transcription = std::make_shared<FakeLiveTranscription>();
    recorder->start();
    clock.advance(0s);
    pumpUntil([this] { return targetCaptures == 1; });
    workspace.frontmost = RunningApplication { 43, QStringLiteral("com.apple.TextEdit") };
    // 0.5 s has room for twenty more tries of 25 ms, so a count still at 1 shows that the front is
    // checked before a retry captures.
    clock.advance(0.5s);
    pumpUntil([this] { return recorder->recording(); });
    EXPECT_EQ(targetCaptures, 1) << "another application came to the front";
}

TEST_F(RecorderTest, SecureInputStopsTheRetriesAndASecureFieldIsRemembered)
{
    workspace.frontmost = RunningApplication { 42, QStringLiteral("com.t3tools.t3code") };
    secureInput.enabled = true;
    targetIsSecure = true;
    // The one capture runs but no retry follows, and the recorder keeps the block as a fact of its
    // own: target() is empty after any failed capture, and only this flag tells that a secure
    // field was the cause.
    startListening();
    EXPECT_EQ(targetCaptures, 1);
    EXPECT_TRUE(recorder->destination().targetBlockedBySecureInput());
    EXPECT_FALSE(recorder->destination().target());
}

// Three starts in turn: both permissions granted, speech refused, then the microphone refused.
// Refused speech shows in the status alone, while a refused microphone also sets the speech
// failure.
TEST_F(RecorderTest, ForgottenPermissionsAreAskedForAndARefusalFailsTheStart)
{
    permissions.speech = AuthorizationStatus::authorized;
    permissions.microphone = AuthorizationStatus::notDetermined;
    startListening();
    EXPECT_EQ(permissions.speechRequests, 1) << "the speech request answers at once";
    EXPECT_EQ(permissions.microphoneRequests, 1);
    recorder->cancel(QStringLiteral("Cancelled"));

    permissions.speech = AuthorizationStatus::notDetermined;
    permissions.speechAnswer = AuthorizationStatus::denied;
    newer.transcription = std::make_shared<FakeLiveTranscription>();
    recorder->start();
    clock.advance(0s);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_EQ(recorder->state(),
        QStringLiteral("Speech recognition is unavailable. Install the package pocketsphinx-en-us."));
    EXPECT_FALSE(recorder->speechFailure());
    EXPECT_FALSE(recorder->engines().transcription()) << "the prepared engine is let go";
    // The engine is prepared while the permissions are still open, so a refusal finds a
    // transcription already made, which has to be cancelled and let go.
    EXPECT_EQ(transcription()->cancels, 1);

    permissions.speechAnswer = AuthorizationStatus::authorized;
    permissions.microphoneGranted = false;
    recorder->start();
    clock.advance(0s);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_EQ(
        recorder->state(), QStringLiteral("Check that a microphone is connected and not muted in the sound settings."));
    EXPECT_EQ(recorder->speechFailure(), QStringLiteral("Microphone is blocked.\nCheck sound settings."));
    // Three starts make three engines, the refused ones included: the microphone is opened before
    // the permissions are settled, so a refused start has one to close.
    EXPECT_EQ(hardware.enginesMade, 3) << "the microphone opened at each shortcut";
    EXPECT_TRUE(microphoneClosedUnheard()) << "and a refused start closed it";
}

// Both on-device engines miss the deadline, one by its 2 s delay and one by silence, which leaves
// the online backup. Denied speech permission fails a start on the on-device engines, but here it
// is not even asked for and recording begins.
TEST_F(RecorderTest, ABackupOnlyRecordingAsksOnlyForTheMicrophone)
{
    newer.delay = 2s;
    older->answer = Answer::silent;
    defaults->setBoolean(Recorder::speechBackupEnabledKey, true);
    backupRouteReady = true;
    permissions.speech = AuthorizationStatus::denied;
    permissions.microphone = AuthorizationStatus::notDetermined;
    recorder->start();
    clock.advance(1.5s);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_TRUE(recorder->recording());
    EXPECT_TRUE(recorder->engines().backupOnly());
    EXPECT_EQ(permissions.speechRequests, 0);
    EXPECT_EQ(permissions.microphoneRequests, 1);
}

} // namespace
} // namespace cantomelle::test
