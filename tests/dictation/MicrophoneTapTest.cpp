/*
 * Opens microphone taps on fake audio hardware and checks where the delivered buffers go and how a
 * start fails. The fixture offers one input device and fills a TapContext with a feed, a meter, a
 * backup and timings. A test first changes the hardware script, the input or the context, then
 * calls openMicrophoneTap, and pushes buffers through the fake engine by hand. Changes must come
 * before the call, because the engine is made and its tap installed within it.
 */
#include "dictation/AudioMeter.h"
#include "dictation/BackupAudio.h"
#include "dictation/CapturePerformance.h"
#include "dictation/MicrophoneTap.h"
#include "dictation/RecognitionFeed.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/Fixtures.h"
#include "support/Warnings.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeRecognitionSink.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

class MicrophoneTapTest : public ::testing::Test {
protected:
    MicrophoneTapTest()
    {
        hardware.addInput(5, QStringLiteral("usb"), QStringLiteral("USB Mic"));
        hardware.defaultDevice = 5;
        // The sink is declared further down, yet it already exists here: member initializers run
        // before the constructor's body.
        context.feed = RecognitionFeed::forOlderEngine(sink, SwrAudioConverter::make);
        context.meter = std::make_shared<AudioMeter>();
        context.backupAudio = std::make_shared<BackupAudio>(360, SwrAudioConverter::make);
        context.performance = std::make_shared<CapturePerformance>();
    }

    test::FakeAudioHardware hardware;
    test::TemporaryUserDefaults defaults;
    AudioInput input{hardware, *defaults, false};
    std::shared_ptr<test::FakeRecognitionSink> sink = std::make_shared<test::FakeRecognitionSink>();
    TapContext context;
};

TEST_F(MicrophoneTapTest, EveryBufferReachesTheFeedMeterBackupAndTimings)
{
    auto opened = openMicrophoneTap(hardware, input, context);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->deviceName, QStringLiteral("USB Mic"));
    auto& engine = static_cast<test::FakeAudioEngine&>(*opened->engine);
    EXPECT_EQ(engine.node().tapFrames, 1024u);
    EXPECT_EQ(engine.node().tapFormat, hardware.script.inputFormat);

    const auto loud = test::constantBuffer(hardware.script.inputFormat, 1024, 1.0);
    for (int i = 0; i < 3; ++i)
        engine.deliver(*loud);
    EXPECT_EQ(sink->buffers().size(), 3u);
    EXPECT_EQ(context.meter->levels().back(), 1.0f);
    // The backup holds 16 kHz, 16-bit mono, a third of the input's rate: three buffers of 1024
    // frames become about 1024 frames, or 2048 bytes. The 80 bytes of slack are 40 samples, room
    // for what the resampler has not given out yet.
    EXPECT_NEAR(double(context.backupAudio->byteCount()), 3 * 1024 / 3.0 * 2, 80);
    const auto figures = context.performance->snapshot();
    EXPECT_EQ(figures.at(QStringLiteral("audioCallbacks")), 3);
    // 1024 frames at 48 kHz last 21.3 ms, which is reported as whole milliseconds.
    EXPECT_EQ(figures.at(QStringLiteral("maxAudioBufferMs")), 21);
}

TEST_F(MicrophoneTapTest, WithoutBackupAudioFromTheStartNoBufferIsKeptForIt)
{
    // This second reference keeps the backup alive after the context lets go of it, so its byte
    // count can still be read at the end.
    auto backup = context.backupAudio;
    context.backupAudio = nullptr;
    auto opened = openMicrophoneTap(hardware, input, context);
    ASSERT_TRUE(opened);
    static_cast<test::FakeAudioEngine&>(*opened->engine).deliver(*test::constantBuffer(hardware.script.inputFormat, 1024, 0.5));
    EXPECT_EQ(backup->byteCount(), 0);
    EXPECT_EQ(sink->buffers().size(), 1u);
}

TEST_F(MicrophoneTapTest, ATapRefusedOnceIsLoggedAndTheSecondEngineListens)
{
    hardware.script.tapRefusals = 1;
    // The expected text stops before the exception's name, so the wording of the refusal itself is
    // left open.
    test::ExpectWarning refused(QStringLiteral("Microphone tap refused on attempt 1: exception(name: "));
    auto opened = openMicrophoneTap(hardware, input, context);
    ASSERT_TRUE(opened);
    EXPECT_EQ(refused.seen(), 1);
    EXPECT_EQ(hardware.enginesMade, 2);
    EXPECT_EQ(hardware.engines.size(), 1u) << "the refused engine was stopped and dropped";
}

TEST_F(MicrophoneTapTest, TwoRefusalsFailTheStart)
{
    hardware.script.tapRefusals = 2;
    // Without an attempt number the text fits both refusals, which is why two are counted below.
    test::ExpectWarning refused(QStringLiteral("Microphone tap refused on attempt"));
    auto opened = openMicrophoneTap(hardware, input, context);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), MicrophoneFailure::tapRefused);
    EXPECT_EQ(refused.seen(), 2);
    EXPECT_EQ(microphoneFailureState(opened.error()),
              QStringLiteral("Couldn’t start the microphone. Check input and permission."));
    EXPECT_EQ(microphoneFailureNotice(opened.error()), QStringLiteral("Microphone didn’t start.\nPick another one."));
}

TEST_F(MicrophoneTapTest, AnInputThatCannotBeAppliedFailsWithoutASecondAttempt)
{
    // The hardware lists only "usb", so this selection cannot be applied. A refused tap earns a
    // second engine; a missing input does not, and the count of one engine shows it.
    input.setSelectedUID(QStringLiteral("unplugged"));
    auto opened = openMicrophoneTap(hardware, input, context);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), MicrophoneFailure::inputNotApplied);
    EXPECT_EQ(hardware.enginesMade, 1);
    EXPECT_EQ(microphoneFailureState(opened.error()),
              QStringLiteral("Couldn’t open the selected microphone. Choose an available input and try again."));
    EXPECT_EQ(microphoneFailureNotice(opened.error()), QStringLiteral("Microphone not found.\nPick another one."));
}

TEST_F(MicrophoneTapTest, TheCurrentDeviceReadsZeroWithoutAnAudioUnit)
{
    auto engine = hardware.makeEngine();
    ASSERT_TRUE(input.apply(engine->inputNode()));
    EXPECT_EQ(currentInputDeviceID(engine->inputNode()), 5u);
    // The flag is cleared before the second engine is made. The first engine's node was read
    // earlier, while the script still gave it an audio unit.
    hardware.script.hasAudioUnit = false;
    auto withoutUnit = hardware.makeEngine();
    EXPECT_EQ(currentInputDeviceID(withoutUnit->inputNode()), 0u);
}

} // namespace
