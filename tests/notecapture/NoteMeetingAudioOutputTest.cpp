/*
 * Hands audio buffers to a meeting output and checks what reaches its failure callback, its health
 * marks and its meters. The fixture gives the microphone a relay and the meeting app none, but
 * both a meter, so the tests can tell what depends on a relay. Errors arrive through the callback
 * as exception pointers and are collected in a list, where a test can check their number and type
 * after the call.
 */
#include "notecapture/NoteMeetingAudioOutput.h"

#include "dictation/AudioMeter.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/NoteInputHealth.h"
#include "notecapture/NoteSpeakerTap.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/notecapture/TaskEnding.h"
#include "support/platform/AudioSamples.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

using Output = MeetingAudioStream::Output;

const AudioFormat kStereo{AudioSampleType::float32, 48'000, 2, true};

class NoteMeetingAudioOutputTest : public ::testing::Test {
protected:
    NoteMeetingAudioOutputTest()
    {
        // The epoch is 100, so the default time of 100.5 in hand() lies half a second into the
        // recording.
        output.epoch = Seconds(100);
        output.relays = {{NoteSource::microphone, relay}};
        output.meter = std::make_shared<AudioMeter>();
        output.health = std::make_shared<NoteInputHealth>();
        output.sourceMeters = {{NoteSource::microphone, std::make_shared<AudioMeter>()},
                               {NoteSource::meetingApp, std::make_shared<AudioMeter>()}};
        output.speakers = std::make_shared<NoteSpeakerTap>(&SwrAudioConverter::make);
        output.failed = [this](std::exception_ptr error) { failures.push_back(error); };
    }

    void hand(Output source, std::uint32_t frames, double at = 100.5)
    {
        output.handle(source, *test::constantBuffer(kStereo, frames, 0.5), Seconds(at));
    }

    // Member initialisers run before the constructor's body, so the relay exists when the output's
    // table of relays takes its pointer.
    std::shared_ptr<NoteAudioRelay> relay = std::make_shared<NoteAudioRelay>(
        AudioFormat::speech16k(), 0, NoteAudioRelay::liveBacklogSeconds, &SwrAudioConverter::make);
    NoteMeetingAudioOutput output;
    std::vector<std::exception_ptr> failures;
};

// What one buffer size must lead to: failure means one invalidAudio error, marked means the
// microphone has an age in the health record afterwards.
struct SizeCase {
    const char* name;
    std::uint32_t frames;
    bool failure;
    bool marked;
};

class NoteMeetingAudioOutputSizes : public NoteMeetingAudioOutputTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(NoteMeetingAudioOutputSizes, aBufferIsTakenUpToItsLargestSize)
{
    hand(Output::microphone, GetParam().frames);
    EXPECT_EQ(failures.size(), GetParam().failure ? 1u : 0u);
    if (GetParam().failure) {
        EXPECT_EQ(test::captureFailureOf(failures[0]), NoteCaptureFailure::invalidAudio);
    }
    EXPECT_EQ(output.health->age(NoteSource::microphone).has_value(), GetParam().marked);
}

// The limit is inclusive: 32,768 frames are taken and 32,769 are refused. An empty buffer is no
// error, but it doesn't count as a sign of life either.
INSTANTIATE_TEST_SUITE_P(Cases, NoteMeetingAudioOutputSizes,
                         ::testing::Values(SizeCase{"empty", 0, false, false}, SizeCase{"largest", 32'768, false, true},
                                           SizeCase{"tooLarge", 32'769, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoteMeetingAudioOutputTest, aSourceWithoutARelayStillFeedsItsMeterAndIsMarked)
{
    // At 48 kHz these 4,800 frames last 0.1 s; their constant 0.5 is what lifts the app's meter
    // above zero.
    hand(Output::app, 4'800);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(output.health->age(NoteSource::meetingApp));
    EXPECT_GT(output.sourceMeters.at(NoteSource::meetingApp)->newestLevel(), 0.0f);
    EXPECT_EQ(output.sourceMeters.at(NoteSource::microphone)->newestLevel(), 0.0f);
}

TEST_F(NoteMeetingAudioOutputTest, aBufferTheRelayRefusesChangesNeitherMetersNorHealth)
{
    hand(Output::microphone, 4'800);
    // Fresh health and meter objects forget the first, accepted buffer, so that a mark or level
    // seen below could only come from the refused one.
    output.health = std::make_shared<NoteInputHealth>();
    output.meter = std::make_shared<AudioMeter>();
    // Another format in the middle of the stream.
    output.handle(Output::microphone, *test::constantBuffer(test::floatFormat(44'100, 1), 4'410, 0.5), Seconds(100.6));
    // The second buffer starts at 100.6, just where the first one's 0.1 s from 100.5 ended, and
    // lasts 0.1 s too. That leaves the changed format as the reason for the refusal.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(test::isError<NoteAudioRelay::Error>(failures[0]));
    EXPECT_FALSE(output.health->age(NoteSource::microphone));
    EXPECT_EQ(output.meter->newestLevel(), 0.0f);
}

TEST_F(NoteMeetingAudioOutputTest, aBufferStampedBeforeTheEpochIsHandedOnAtZero)
{
    // A stamp of 99 is one second before the epoch. The buffer must be neither dropped nor
    // reported, which the health mark and the empty failure list show.
    hand(Output::microphone, 4'800, 99.0);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(output.health->age(NoteSource::microphone));
}

} // namespace
} // namespace cantomelle
