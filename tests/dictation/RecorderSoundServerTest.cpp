// The recorder over the sound server's own inputs, on a private PulseAudio server that goes
// away and comes back, or loses its microphone, while the recorder runs.
#include "StopSideFixture.h"

#include "platform/linux/PulseAudioHardware.h"
#include "runtime/Logging.h"
#include "support/SkipWhenMissing.h"
#include "support/Warnings.h"

#include "PrivatePulseAudio.h"

#include <gtest/gtest.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

const QString kNotFound = QStringLiteral("Microphone not found.\nPick another one.");

class RecorderSoundServerTest : public StopSideTest {
protected:
    void SetUp() override
    {
        server = PrivatePulseAudio::start();
        if (!server)
            CANTOMELLE_SKIP_WHEN_MISSING("no PulseAudio server can be started here");
        auto pulse = std::make_unique<PulseAudioHardware>(PulseLoop::start(
            QStringLiteral("Cantomelle tests"), PulseLoop::Follow::inputs, "microphone", lcRecognition()));
        inputs = pulse.get();
        realHardware = std::move(pulse);
        StopSideTest::SetUp();
        ASSERT_TRUE(inputsListed(true));
    }

    void TearDown() override
    {
        StopSideTest::TearDown();
        // The inputs go before their server, which would be seen going away otherwise.
        inputs = nullptr;
        realHardware.reset();
    }

    // In real time: the server answers from a process of its own.
    bool inputsListed(bool listed)
    {
        return processEventsUntil([&] { return inputs->devices().empty() != listed; }, 20000);
    }

    // The dictation running when its microphone went away ends as a stop does, and finishes.
    void finishAfterTheMicrophoneWentAway()
    {
        pumpUntil([&] { return !recorder->recording(); });
        clock.advance(15s);
        pumpUntil([&] { return !recorder->busy(); });
    }

    // A press while no microphone is there: what the person is told.
    void pressWithoutAMicrophone()
    {
        const ExpectWarning said(QStringLiteral("Microphone did not start"));
        recorder->toggle();
        pumpUntil([&] { return recorder->engines().olderEngineAnswered(); });
        clock.advance(0s);
        pumpUntil([&] { return !recorder->busy(); });
        EXPECT_FALSE(recorder->recording());
        EXPECT_EQ(recorder->speechFailure(), kNotFound);
        EXPECT_EQ(recorder->state(),
            QStringLiteral("Couldn’t open the selected microphone. Choose an available input and try again."));
        EXPECT_EQ(said.seen(), 1) << "and the log says so";
    }

    std::unique_ptr<PrivatePulseAudio> server;
    PulseAudioHardware* inputs = nullptr;
};

TEST_F(RecorderSoundServerTest, AfterTheSoundServerRestartsTheMicrophoneWorksAgainWithoutARestart)
{
    listen();
    EXPECT_EQ(recorder->state(), QStringLiteral("Listening · Virtual Source cuemic on Monitor of Null Output"));

    const ExpectWarning lost(QStringLiteral("Sound server connection ended"));
    ASSERT_TRUE(server->stop());
    finishAfterTheMicrophoneWentAway();
    ASSERT_TRUE(inputsListed(false));
    pressWithoutAMicrophone();

    ASSERT_TRUE(server->startAgain());
    ASSERT_TRUE(inputsListed(true));
    listen();
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(lost.seen(), 1);
}

TEST_F(RecorderSoundServerTest, APressWhileNoMicrophoneIsPluggedInSaysSo)
{
    listen();
    ASSERT_TRUE(server->unplugInput());
    finishAfterTheMicrophoneWentAway();
    ASSERT_TRUE(inputsListed(false)) << "an output's monitor is no microphone";
    pressWithoutAMicrophone();
    pressWithoutAMicrophone();
}

} // namespace
} // namespace cantomelle::test
