/*
 * Checks the start of a dictation while its destination is still unknown: the microphone already
 * records, but its audio is held back from the engines. The fixture swaps the target capture for a
 * coroutine waiting on a OneShot, so a test decides when the destination answers and with what.
 * Given a target, the held buffers must reach the engine and the backup along with the live ones;
 * after a refused permission neither may keep them. The last test covers a device that will not
 * open, where the start fails before any waiting begins.
 */
#include "RecorderFixture.h"

#include "dictation/AudioMeter.h"
#include "dictation/RecognitionFeed.h"
#include "dictation/StartAudioHold.h"
#include "runtime/OneShot.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;


// Takes the OneShot by value, so the coroutine frame keeps its own handle while suspended. The
// test completes the fixture's member and this copy wakes, so both have to stand for one shared
// answer.
QCoro::Task<std::optional<Target>> whenCaptured(OneShot<std::optional<Target>> answer)
{
    co_return co_await answer;
}

// The destination's capture answers only when the test says, as a field waiting for its focus
// to come back from the shortcut's grab would.
class RecorderEarlyMicrophoneTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // With the backup off, the refusal test's zero byte count would prove nothing.
        defaults->setBoolean(Recorder::speechBackupEnabledKey, true);
        captureTargetThrough = [this](QUuid, std::function<void()>) { return whenCaptured(destination); };
    }

    // Starts and lets the engines answer; the destination has not answered yet.
    void startWaitingForTheDestination()
    {
        recorder->start();
        pumpUntil([this] { return recorder->engines().olderEngineAnswered(); });
        clock.advance(0s);
        pumpUntil([this] { return recorder->microphone().capturesHeld(); });
    }

    void speak(int buffers)
    {
        for (int i = 0; i < buffers; ++i)
            microphone().deliver(*speechBuffer());
    }

    OneShot<std::optional<Target>> destination;
};

TEST_F(RecorderEarlyMicrophoneTest, WhatIsHeardBeforeTheDestinationAnswersReachesTheEngineFromItsStart)
{
    startWaitingForTheDestination();
    EXPECT_TRUE(recorder->busy());
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(recorder->state(), QStringLiteral("Checking permissions…"));
    EXPECT_EQ(cues(), std::vector<RecordingCue> { RecordingCue::start }) << "the cue says the microphone hears";
    EXPECT_EQ(microphone().starts, 1);

    speak(8);
    const double rate = speechBuffer()->format().sampleRate;
    // Each buffer holds 1024 frames, so eight are 8192 frames, about 0.17 s at 48 kHz.
    EXPECT_DOUBLE_EQ(recorder->microphone().hold()->heldSeconds(), 8 * 1024 / rate);
    EXPECT_FALSE(recorder->engines().feed()) << "no engine hears anything before the destination is known";
    const std::vector<float> levels = recorder->audioMeter().levels();
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [](float level) { return level > 0; }))
        << "the meter moves from the start";

    // An empty Target is still a value, so the start goes on; the refusal test answers
    // std::nullopt instead.
    destination.complete(Target {});
    pumpUntil([this] { return recorder->recording(); });
    EXPECT_EQ(transcription()->starts, 1);
    EXPECT_EQ(cues(), std::vector<RecordingCue> { RecordingCue::start }) << "one cue only";
    speak(2);

    // Eight held and two live buffers make 10240 input frames; at 48 kHz, for example, that is
    // about 3413 frames at 16 kHz. Without the held part only about 683 would arrive, far outside
    // the tolerance.
    const std::int64_t fed = recorder->engines().feed()->replayFrames();
    // The engine and the backup take 16 kHz.
    const double engineFrames = 10 * 1024 * 16000 / rate;
    EXPECT_NEAR(double(fed), engineFrames, 64) << "the held audio first, then the rest";
    // The backup takes two bytes per frame, so the expected figure and the tolerance both double.
    EXPECT_NEAR(double(recorder->backupAudio().byteCount()), 2 * engineFrames, 128);
}

struct RefusalCase {
    const char* name;
    AuthorizationStatus speech;
    bool microphoneGranted;
    const char* state;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; otherwise a failure prints the struct's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecorderEarlyRefusalTest : public RecorderEarlyMicrophoneTest,
                                 public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(RecorderEarlyRefusalTest, ARefusalAfterTheMicrophoneOpenedKeepsNothingOfItsAudio)
{
    const RefusalCase& c = GetParam();
    // The permissions are set before the start, and the microphone still opens and hears eight
    // buffers; the refusal takes effect only once the destination has answered.
    permissions.speech = c.speech;
    permissions.speechAnswer = c.speech;
    permissions.microphone = c.microphoneGranted ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    permissions.microphoneGranted = c.microphoneGranted;
    startWaitingForTheDestination();
    speak(8);

    destination.complete(std::nullopt);
    pumpUntil([this] { return !recorder->busy(); });
    EXPECT_EQ(recorder->state(), QString::fromUtf8(c.state));
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(transcription()->starts, 0);
    EXPECT_EQ(recorder->backupAudio().byteCount(), 0) << "the backup keeps none of it";
    EXPECT_FALSE(recorder->microphone().hold());
    EXPECT_TRUE(microphoneClosedUnheard()) << "what the microphone hears later goes nowhere";
    pumpUntil([this] { return hardware.engines.empty(); });
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(cues(), (std::vector<RecordingCue> { RecordingCue::start, RecordingCue::stop }));
}

INSTANTIATE_TEST_SUITE_P(Refusals, RecorderEarlyRefusalTest,
    ::testing::Values(RefusalCase { "microphone", AuthorizationStatus::authorized, false,
                          "Check that a microphone is connected and not muted in the sound settings." },
        RefusalCase { "speech", AuthorizationStatus::denied, true,
            "Speech recognition is unavailable. Install the package pocketsphinx-en-us." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderEarlyMicrophoneTest, AMicrophoneThatCannotOpenFailsTheStartBeforeAnythingWaits)
{
    const ExpectWarning said(QStringLiteral("Microphone did not start: Couldn’t open the selected microphone."));
    hardware.script.refusesDevice = true;
    recorder->start();
    // Checked without pumping the event loop: the refusal must be known by the time start()
    // returns.
    EXPECT_FALSE(recorder->busy());
    EXPECT_EQ(recorder->state(),
        QStringLiteral("Couldn’t open the selected microphone. Choose an available input and try again."));
    EXPECT_TRUE(cues().empty());
    clock.advance(2s);
    EXPECT_EQ(newer.prepares, 0) << "no engine was asked";
}

} // namespace
} // namespace cantomelle::test
