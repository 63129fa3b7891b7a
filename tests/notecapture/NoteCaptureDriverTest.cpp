/*
 * Runs a NoteCaptureDriver against fake audio hardware, permissions, speech engine and meeting
 * audio, on a clock that moves only when a test advances it. The fixture starts the driver, feeds
 * sound as the microphone or the meeting stream would, and collects results, failures and statuses
 * from the callbacks. Timers fire only after an advance, and their effects show once the event
 * loop has run, so tests advance first, then run until idle, then check. A test that stops the
 * driver itself sets stopped, which keeps TearDown from stopping it again.
 */
#include "notecapture/NoteCaptureDriver.h"

#include "dictation/AudioInput.h"
#include "notecapture/NoteAudioRelay.h"
#include "notecapture/MeetingPicker.h"
#include "notecapture/MeetingSourceSelection.h"
#include "notecapture/NoteCaptureFailure.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/notecapture/TaskEnding.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeAudioHardware.h"
#include "support/platform/FakeMeetingAudio.h"
#include "support/platform/FakeSpeechEngines.h"

#include <gtest/gtest.h>

#include <thread>

namespace cantomelle {
namespace {

using test::captureFailureOf;
using test::recordEnd;

bool isCancellation(const std::exception_ptr& error)
{
    return test::isError<Cancelled>(error);
}

class NoteCaptureDriverTest : public test::ManualClockTest {
protected:
    // Device 5 is the default and so the one a start resolves to; the headset is there to be
    // chosen instead.
    NoteCaptureDriverTest()
    {
        hardware.addInput(5, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"));
        hardware.addInput(6, QStringLiteral("headset"), QStringLiteral("Headset"));
        hardware.defaultDevice = 5;
    }

    // Waits for the stop while the fakes and the vectors the callbacks write to still exist.
    // Preparations are abandoned first, as a start may still be waiting on one when a test ends
    // early.
    void TearDown() override
    {
        engine.abandonPrepares();
        if (driver && !stopped)
            test::waitFor(driver->stop(false));
        test::ManualClockTest::TearDown();
    }

    std::shared_ptr<NoteCaptureDriver> make(NoteCaptureMode captureMode = NoteCaptureMode::voice)
    {
        // Kept for beginStart, which needs the number of captured sources. meetingServices is read
        // here too, so a fixture must fill it before calling this.
        mode = captureMode;
        NoteCaptureCallbacks callbacks{
            [this](NoteSource source, NoteTimeRange range, const QString& text) {
                results.push_back({source, range, text});
            },
            [this](std::exception_ptr error) { failures.push_back(error); },
            [this](const QString& text) { statuses.push_back(text); }};
        driver = std::make_shared<NoteCaptureDriver>(
            captureMode,
            NoteCaptureDriverServices{input, hardware, permissions, engine.source(), &SwrAudioConverter::make,
                                      QLocale(QStringLiteral("en_US")), meetingServices.meeting,
                                      meetingServices.audio, meetingServices.makePicker},
            std::move(callbacks));
        return driver;
    }

    // Leaves the start as far along as it gets without audio: waiting for the first buffer, still
    // preparing if engine.delay is set, or already refused. How it ended is read from started.
    void beginStart()
    {
        if (!driver)
            make();
        recordEnd(driver->start(), started);
        test::runUntilIdle();
        // The fake engine prepares on the clock, even without a delay: once per source.
        for (std::size_t i = 0; i < capturedSources(mode).size(); ++i) {
            clock.advance(Seconds{0});
            test::runUntilIdle();
        }
    }

    test::FakeAudioEngine& capture() { return *hardware.lastEngine(); }

    // Hands tap buffers to the microphone as a capture would, the clock moving on by each
    // buffer's length, and lets the drain thread take each through the relay.
    void speak(int buffers = 1)
    {
        // The constant 0.5 gives the meter a level above zero.
        const auto buffer = test::constantBuffer(hardware.script.inputFormat, NoteCaptureDriver::tapFrames, 0.5);
        ASSERT_TRUE(hardware.lastEngine());
        for (int i = 0; i < buffers; ++i) {
            // Moved before the delivery so that the age of the last audio is above zero; the loop
            // below then ends only when this very buffer has been taken. On a clock that stands
            // still its age is exactly 0.0.
            clock.advance(Seconds(buffer->duration()));
            capture().deliver(*buffer);
            // The drain thread's hand-over, not time: the manual clock stands still meanwhile.
            for (long spins = 0; driver->health().age(NoteSource::microphone) != 0.0; ++spins) {
                ASSERT_LT(spins, 100'000'000L) << "the drain thread never took the buffer";
                std::this_thread::yield();
            }
        }
        test::runUntilIdle();
    }

    // Starts a voice note whose first buffer comes at once.
    void record()
    {
        beginStart();
        // Enough for the meters' first level.
        speak(3);
        // The start looks for the first audio at intervals on the clock, so without this step it
        // would not notice the buffers just delivered.
        clock.advance(Seconds(NoteCaptureDriver::firstAudioPollSeconds));
        test::runUntilIdle();
        ASSERT_TRUE(started);
        ASSERT_FALSE(*started);
    }

    struct Heard {
        NoteSource source;
        NoteTimeRange range;
        QString text;
    };

    // Stays empty for a voice note; the both-sides fixture fills it before it makes its driver.
    struct MeetingServices {
        MeetingSourceSelection* meeting = nullptr;
        MeetingAudio* audio = nullptr;
        std::function<std::unique_ptr<MeetingPicker>()> makePicker;
    };

    MeetingServices meetingServices;
    NoteCaptureMode mode = NoteCaptureMode::voice;
    test::FakeAudioHardware hardware;
    test::TemporaryUserDefaults defaults;
    AudioInput input{hardware, *defaults, false};
    test::FakePermissions permissions;
    test::FakeLiveTranscriberSource engine;
    // Declared after the fakes given to it, so this reference is dropped before they are
    // destroyed. The vectors below go even earlier, hence the wait for the stop in TearDown.
    std::shared_ptr<NoteCaptureDriver> driver;
    // Has three states: empty while the start runs, a null pointer when it succeeded, an error
    // when it failed. Tests therefore check started first and *started second.
    std::optional<std::exception_ptr> started;
    bool stopped = false;
    std::vector<Heard> results;
    std::vector<std::exception_ptr> failures;
    QStringList statuses;
};

// The driver is made but not started, so the null meeting services are enough here even for both
// sides.
TEST_F(NoteCaptureDriverTest, beforeTheStartTheSourcesHaveTheirPlainNames)
{
    make(NoteCaptureMode::bothSides);
    EXPECT_EQ(driver->sourceReading(NoteSource::microphone).label, QStringLiteral("Microphone"));
    EXPECT_EQ(driver->sourceReading(NoteSource::meetingApp).label, QStringLiteral("App audio"));
    EXPECT_FALSE(driver->sourceReading(NoteSource::microphone).live);
    EXPECT_EQ(driver->importSeconds(), std::nullopt);
}

TEST_F(NoteCaptureDriverTest, aVoiceNoteListensOnTheResolvedMicrophoneAndForwardsItsResults)
{
    record();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Checking microphone permission…"),
                                     QStringLiteral("Preparing on-device transcription…"),
                                     QStringLiteral("Listening · USB Mic")}));
    EXPECT_EQ(hardware.enginesMade, 1);
    EXPECT_EQ(capture().node().tapFrames, NoteCaptureDriver::tapFrames);
    EXPECT_EQ(capture().node().currentDevice(), std::optional<std::uint32_t>(5));
    const auto reading = driver->sourceReading(NoteSource::microphone);
    EXPECT_EQ(reading.label, QStringLiteral("USB Mic"));
    EXPECT_TRUE(reading.live);
    EXPECT_GT(reading.level, 0.0f);
    // A voice note has one source and no speakers to tell apart.
    EXPECT_EQ(driver->speakerLabels({{0.0, 1.0}}), std::nullopt);

    engine.transcription->report({QStringLiteral("Go forward."), 0.5, 1.5, true});
    test::runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].source, NoteSource::microphone);
    // The engine reports a start and an end, 0.5 and 1.5; the session gets a start and a length,
    // 1.5 - 0.5 = 1.0.
    EXPECT_EQ(results[0].range, (NoteTimeRange{0.5, 1.0}));
    EXPECT_EQ(results[0].text, QStringLiteral("Go forward."));
}

TEST_F(NoteCaptureDriverTest, tapBuffersAreStampedByFramesDeliveredFromTheCaptureStart)
{
    record();
    ASSERT_TRUE(engine.transcription->input);
    // Buffers delivered in a late burst still follow on from the ones before: every piece the
    // relay yields starts where the audio before it ended.
    speak(20);
    // A burst: many buffers at one instant.
    for (int i = 0; i < 10; ++i)
        capture().deliver(*test::constantBuffer(hardware.script.inputFormat, NoteCaptureDriver::tapFrames, 0.5));
    speak(10);
    // The finalizing stop also ends the input stream, without which the loop below would wait for
    // more.
    test::waitFor(driver->stop(true));
    stopped = true;
    EXPECT_TRUE(failures.empty());
    std::int64_t frames = 0;
    while (const auto next = test::waitFor(engine.transcription->input->next())) {
        ASSERT_TRUE(next->start);
        EXPECT_NEAR(*next->start, double(frames) / 16'000, 1e-6);
        frames += next->buffer->frameLength();
    }
    // 43 buffers were delivered: 3 by record, 20, the burst of 10 and 10 more. At a third of the
    // rate they make about 14,677 frames; 32 frames, or 2 ms, are allowed for the conversion.
    EXPECT_NEAR(double(frames), 43 * 1024 / 3.0, 32);
}

struct FirstAudioCase {
    const char* name;
    double firstBufferAfter;
    bool passes;
};

// Takes the parameter through WithParamInterface because the base fixture is already a Test, which
// TestWithParam would bring in a second time.
class NoteCaptureDriverFirstAudio : public NoteCaptureDriverTest, public ::testing::WithParamInterface<FirstAudioCase> {};

// In the passing case a buffer arrives at about 2.92 s and the last step moves the clock past 3 s,
// so the start succeeds after the deadline on audio that came before it. In the other case nothing
// is delivered and the start fails with noInput.
TEST_P(NoteCaptureDriverFirstAudio, theMicrophoneHasThreeSecondsToDeliver)
{
    beginStart();
    ASSERT_FALSE(started);
    clock.advance(Seconds(GetParam().firstBufferAfter));
    test::runUntilIdle();
    if (GetParam().firstBufferAfter < NoteCaptureDriver::firstAudioSeconds) {
        ASSERT_FALSE(started);
        speak();
    }
    clock.advance(Seconds(0.1));
    test::runUntilIdle();
    ASSERT_TRUE(started);
    if (GetParam().passes) {
        EXPECT_FALSE(*started);
    } else {
        ASSERT_TRUE(*started);
        EXPECT_EQ(captureFailureOf(*started), NoteCaptureFailure::noInput);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteCaptureDriverFirstAudio,
                         ::testing::Values(FirstAudioCase{"after2point9", 2.9, true},
                                           FirstAudioCase{"none", 3.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// arrange takes the base fixture because the derived one is not yet declared. Each function casts
// it down, which holds only while NoteCaptureDriverRefusals is the one fixture that passes itself
// in.
struct RefusedStartCase {
    const char* name;
    std::function<void(NoteCaptureDriverTest&)> arrange;
    NoteCaptureFailure failure;
};

// Opens up the protected fakes to the arrange functions, which are not members of the fixture.
class NoteCaptureDriverRefusals : public NoteCaptureDriverTest, public ::testing::WithParamInterface<RefusedStartCase> {
public:
    test::FakeAudioHardware& hardwareOf() { return hardware; }
    test::FakePermissions& permissionsOf() { return permissions; }
};

TEST_P(NoteCaptureDriverRefusals, aStartThatCannotRecordSaysWhy)
{
    // Must come before beginStart, since the start reads permissions and devices as it goes.
    GetParam().arrange(*this);
    beginStart();
    // Goes past the first-audio limit, so a start that wrongly got that far ends with noInput and
    // fails the comparison instead of staying open.
    clock.advance(Seconds(NoteCaptureDriver::firstAudioSeconds + 1));
    test::runUntilIdle();
    ASSERT_TRUE(started);
    ASSERT_TRUE(*started);
    EXPECT_EQ(captureFailureOf(*started), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteCaptureDriverRefusals,
    ::testing::Values(
        RefusedStartCase{"microphoneRefused",
                         [](NoteCaptureDriverTest& t) {
                             static_cast<NoteCaptureDriverRefusals&>(t).permissionsOf().microphoneGranted = false;
                         },
                         NoteCaptureFailure::microphonePermission},
        RefusedStartCase{"speechRefused",
                         [](NoteCaptureDriverTest& t) {
                             static_cast<NoteCaptureDriverRefusals&>(t).permissionsOf().speechAnswer
                                 = AuthorizationStatus::denied;
                         },
                         NoteCaptureFailure::speechPermission},
        RefusedStartCase{"noDevice",
                         [](NoteCaptureDriverTest& t) {
                             auto& hardware = static_cast<NoteCaptureDriverRefusals&>(t).hardwareOf();
                             // Both are cleared, as the default would otherwise still name device
                             // 5.
                             hardware.listed.clear();
                             hardware.defaultDevice.reset();
                         },
                         NoteCaptureFailure::noMicrophone}),
    [](const auto& info) { return std::string(info.param.name); });

// beginStart does not use up the one-second delay, so the choice changes after the USB microphone
// was resolved and before it is opened. The start ends with deviceLost although that microphone is
// still listed.
TEST_F(NoteCaptureDriverTest, anotherInputChosenWhileTheTranscriberPreparesLosesTheDevice)
{
    engine.delay = Seconds(1);
    beginStart();
    input.setSelectedUID(QStringLiteral("headset"));
    clock.advance(Seconds(1));
    test::runUntilIdle();
    ASSERT_TRUE(started);
    EXPECT_EQ(captureFailureOf(*started), NoteCaptureFailure::deviceLost);
}

TEST_F(NoteCaptureDriverTest, aSecondStartIsACancellationAndReportsNothing)
{
    record();
    // Drops the lines of the first start, so that one reported by the second would show.
    statuses.clear();
    std::optional<std::exception_ptr> again;
    recordEnd(driver->start(), again);
    test::runUntilIdle();
    ASSERT_TRUE(again);
    EXPECT_TRUE(isCancellation(*again));
    EXPECT_TRUE(statuses.isEmpty());
}

// The clock is moved past the delay after the stop, so a preparation that outlived its cancel
// would get the chance to go on and open the microphone. No engine may be left.
TEST_F(NoteCaptureDriverTest, aCancellingStopWhileTheTranscriberPreparesCancelsIt)
{
    engine.delay = Seconds(1);
    beginStart();
    test::waitFor(driver->stop(false));
    stopped = true;
    clock.advance(Seconds(1));
    test::runUntilIdle();
    ASSERT_TRUE(started);
    EXPECT_TRUE(isCancellation(*started));
    EXPECT_GE(engine.transcription->cancels, 1);
    EXPECT_EQ(hardware.engines.size(), 0u);
}

// The stop has to begin while the start is stuck at the gate: the test waits until one start is
// there, begins the stop and only then opens the gate. stopping is declared outside the block
// because it is awaited after held is gone.
TEST_F(NoteCaptureDriverTest, aCancellingStopWhileTheMicrophoneStartsEndsTheStartBeforeItListens)
{
    hardware.startGate.hold();
    QCoro::Task<void> stopping;
    {
        const test::HeldWorker held;
        beginStart();
        ASSERT_TRUE(test::processEventsUntil([this] { return hardware.startGate.waiting() == 1; }));
        stopping = driver->stop(false);
        hardware.startGate.release();
    }
    test::waitFor(stopping);
    stopped = true;
    clock.advance(Seconds(NoteCaptureDriver::firstAudioPollSeconds));
    test::runUntilIdle();
    ASSERT_TRUE(started);
    EXPECT_TRUE(isCancellation(*started));
    EXPECT_FALSE(statuses.contains(QStringLiteral("Listening · USB Mic")));
    EXPECT_TRUE(hardware.engines.empty()) << "stopped after its late start, then let go";
}

TEST_F(NoteCaptureDriverTest, anUnpluggedMicrophoneIsNoticedWithinASecond)
{
    record();
    // The first entry is device 5, the one being recorded.
    hardware.listed.erase(hardware.listed.begin());
    clock.advance(Seconds(NoteCaptureDriver::monitorSeconds));
    test::runUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(captureFailureOf(failures[0]), NoteCaptureFailure::deviceLost);
    // The monitor reports once.
    clock.advance(Seconds(5));
    test::runUntilIdle();
    EXPECT_EQ(failures.size(), 1u);
}

// At 2.9 s the reading has already gone quiet, with no level and not live, but nothing is
// reported. Another 1.2 s takes the silence past the three-second limit, and the monitor's next
// check reports the loss.
TEST_F(NoteCaptureDriverTest, aMicrophoneSilentForOverThreeSecondsIsLost)
{
    record();
    clock.advance(Seconds(2.9));
    test::runUntilIdle();
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(driver->sourceReading(NoteSource::microphone).live);
    EXPECT_EQ(driver->sourceReading(NoteSource::microphone).level, 0.0f);
    clock.advance(Seconds(1.2));
    test::runUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(captureFailureOf(failures[0]), NoteCaptureFailure::deviceLost);
}

TEST_F(NoteCaptureDriverTest, aFinalizingStopDeliversTheLastWordsAndEmptiesTheMeter)
{
    record();
    speak();
    // The fake engine ends its results when finished; the last one arrives during the stop.
    engine.transcription->report({QStringLiteral("Ten meters."), 1.0, 2.0, true});
    test::waitFor(driver->stop(true));
    stopped = true;
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(engine.transcription->finishes, 1);
    EXPECT_EQ(driver->meter().newestLevel(), 0.0f);
    EXPECT_TRUE(hardware.engines.empty());
    // The microphone has been silent for longer than its limit by now, so a monitor still running
    // after the stop would report it lost.
    clock.advance(Seconds(5));
    test::runUntilIdle();
    EXPECT_TRUE(failures.empty());
}

// After the stop the test gives the driver a late result, an emptied device list and five seconds
// of silence, each of which would reach the session from a live capture. A cancelling stop cancels
// the transcription and never finishes it.
TEST_F(NoteCaptureDriverTest, afterACancellingStopNothingReachesTheSession)
{
    record();
    test::waitFor(driver->stop(false));
    stopped = true;
    engine.transcription->report({QStringLiteral("Too late."), 1.0, 2.0, true});
    hardware.listed.clear();
    clock.advance(Seconds(5));
    test::runUntilIdle();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(engine.transcription->finishes, 0);
    EXPECT_GE(engine.transcription->cancels, 1);
}

// Both sides: the microphone and the meeting application arrive through one stream.
class NoteCaptureDriverBothSidesTest : public NoteCaptureDriverTest {
protected:
    // Zoom is running as process 8 and is the one application playing, so the start can settle on
    // it without asking. meetingServices is filled before make, which copies its pointers into the
    // driver.
    NoteCaptureDriverBothSidesTest()
    {
        meetingAudio.launch(8, QStringLiteral("Zoom"));
        meetingAudio.playing = {{{8, QStringLiteral("Zoom")}}, false};
        meeting = std::make_unique<MeetingSourceSelection>(meetingAudio, nullptr, 100);
        meetingServices = {meeting.get(), &meetingAudio, [this] { return std::make_unique<MeetingPicker>(presenter, 100); }};
        engine.freshEach = true;
        make(NoteCaptureMode::bothSides);
    }

    // Drops the answer callback without calling it, so a start that fell back on the picker would
    // get no choice from it.
    struct NoAnswer final : MeetingPickerPresenter {
        void present(Answer) override {}
        void dismiss() override {}
    };

    // Valid only between a start and the stop that empties streams; a reference taken earlier must
    // not be used after that.
    test::FakeMeetingStream& stream() { return *meetingAudio.streams.back(); }

    // A tenth of a second of one output, the clock moving on with it.
    void hear(MeetingAudioStream::Output output)
    {
        // Stamped with the time at which the tenth begins, 4,800 frames at 48 kHz; the clock moves
        // afterwards, so the next call follows on exactly. The event loop is left for the caller
        // to run.
        stream().deliver(output, *test::constantBuffer(stereo, 4'800, 0.5), clock.now());
        clock.advance(Seconds(0.1));
    }

    const AudioFormat stereo{AudioSampleType::float32, 48'000, 2, true};
    // This and meeting are destroyed before the base fixture's driver, which was given pointers to
    // both, so the driver must be stopped while they still exist.
    test::FakeMeetingAudio meetingAudio;
    std::unique_ptr<MeetingSourceSelection> meeting;
    std::shared_ptr<NoAnswer> presenter = std::make_shared<NoAnswer>();
};

TEST_F(NoteCaptureDriverBothSidesTest, theAppAndTheMicrophoneComeThroughOneStreamWithoutAnEngine)
{
    beginStart();
    ASSERT_EQ(meetingAudio.streams.size(), 1u);
    EXPECT_EQ(stream().pid, 8);
    EXPECT_EQ(stream().microphone, QStringLiteral("usb-mic"));
    EXPECT_EQ(stream().starts, 1);
    // The microphone comes through the meeting stream, so no capture engine is made beside it.
    EXPECT_EQ(hardware.enginesMade, 0);
    // The application's sound alone does not count as the first audio.
    hear(MeetingAudioStream::Output::app);
    clock.advance(Seconds(NoteCaptureDriver::firstAudioPollSeconds));
    test::runUntilIdle();
    EXPECT_FALSE(started);
    hear(MeetingAudioStream::Output::microphone);
    clock.advance(Seconds(NoteCaptureDriver::firstAudioPollSeconds));
    test::runUntilIdle();
    ASSERT_TRUE(started);
    EXPECT_FALSE(*started);
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Checking microphone permission…"), QStringLiteral("Preparing Zoom…"),
                                     QStringLiteral("Preparing on-device transcription…"),
                                     QStringLiteral("Listening · USB Mic + Zoom")}));
    EXPECT_EQ(driver->sourceReading(NoteSource::meetingApp).label, QStringLiteral("Zoom"));
    EXPECT_TRUE(driver->sourceReading(NoteSource::meetingApp).live);

    test::waitFor(driver->stop(true));
    stopped = true;
    EXPECT_EQ(meetingAudio.streamStops, 1);
    EXPECT_TRUE(meetingAudio.streams.empty());
}

// Ten rounds of 0.1 + 0.31 s make 4.1 s, past the three-second limit. The application is heard in
// each round, yet the start still fails for want of the microphone.
TEST_F(NoteCaptureDriverBothSidesTest, onlyTheMicrophoneCountsForTheFirstAudio)
{
    beginStart();
    for (int i = 0; i < 10; ++i) {
        hear(MeetingAudioStream::Output::app);
        clock.advance(Seconds(0.31));
        test::runUntilIdle();
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(captureFailureOf(*started), NoteCaptureFailure::noInput);
}

TEST_F(NoteCaptureDriverBothSidesTest, theAppQuittingWhileRecordingIsReported)
{
    beginStart();
    hear(MeetingAudioStream::Output::microphone);
    clock.advance(Seconds(NoteCaptureDriver::firstAudioPollSeconds));
    test::runUntilIdle();
    meetingAudio.running.erase(8);
    // The microphone is heard once more, so the missing application is the only change for the
    // monitor to find.
    hear(MeetingAudioStream::Output::microphone);
    clock.advance(Seconds(NoteCaptureDriver::monitorSeconds));
    test::runUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(captureFailureOf(failures[0]), NoteCaptureFailure::selectedAppClosed);
}

TEST_F(NoteCaptureDriverBothSidesTest, aStreamTheServerEndedIsReportedOnceAndNotStoppedAgain)
{
    beginStart();
    hear(MeetingAudioStream::Output::microphone);
    clock.advance(Seconds(NoteCaptureDriver::firstAudioPollSeconds));
    test::runUntilIdle();
    // Both endings are sent through this pointer before the loop runs, so the second arrives
    // before the first has been handled. It is not used later, when the stream is gone.
    auto* ended = &stream();
    ended->failBy(QStringLiteral("Connection terminated"));
    ended->failBy(QStringLiteral("Connection terminated"));
    test::runUntilIdle();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(test::isError<MeetingAudioError>(failures[0]));
    test::waitFor(driver->stop(false));
    stopped = true;
    EXPECT_TRUE(meetingAudio.streams.empty());
    // The stream had already ended by itself, so the driver's stop lets it go without a stop call
    // of its own.
    EXPECT_EQ(meetingAudio.streamStops, 0);
    EXPECT_EQ(failures.size(), 1u);
}

} // namespace
} // namespace cantomelle
