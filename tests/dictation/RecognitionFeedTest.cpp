/*
 * Feeds numbered buffers through a RecognitionFeed in both of its forms and checks which engine
 * receives them, in what format and in what order. For the newer engine the feed yields copies or
 * conversions to a stream and holds them for a replay; replayToRecognizer moves that replay to a
 * recognition sink, ends the stream and sends later buffers to the sink. For the older engine
 * buffers go to the sink from the start and no replay is held. The last tests call the copy,
 * conversion and drain functions directly.
 */
#include "dictation/AudioBufferOps.h"
#include "dictation/RecognitionFeed.h"
#include "platform/linux/SwrAudioConverter.h"
#include "support/EventLoop.h"
#include "support/platform/AudioSamples.h"
#include "support/platform/FakeRecognitionSink.h"

#include <gtest/gtest.h>

#include <thread>

using namespace cantomelle;

namespace {

const AudioFormat kSpeech = AudioFormat::speech16k();
// Exactly three times the speech rate, so 1024 frames come out as about 341.
const AudioFormat kMic = test::floatFormat(48000, 1);

// A 16 kHz buffer whose every sample carries `index`, so that order can be checked.
std::shared_ptr<AudioBuffer> stamped(int index, std::uint32_t frames = 1024)
{
    // A 16-bit sample is the value times 32768, so 5 / 32768.0 is stored as 5. Stamps must stay
    // below 32768; the highest used here is 959.
    return test::constantBuffer(kSpeech, frames, index / 32768.0);
}

// Reads the first sample as 16-bit, so the buffer must be in the speech format and hold at least
// one frame.
int stampOf(const AudioBufferPtr& buffer)
{
    return buffer->samples<std::int16_t>(0)[0];
}

class RecognitionFeedTest : public ::testing::Test {
protected:
    std::shared_ptr<RecognitionFeed> newerFeed(AudioConverterFactory factory = SwrAudioConverter::make)
    {
        return RecognitionFeed::forNewerEngine(kSpeech, stream, std::move(factory));
    }

    // What the newer engine's stream has been given so far.
    std::vector<AudioBufferPtr> streamed()
    {
        std::vector<AudioBufferPtr> got;
        // Reading takes buffers out of the stream, so a second call returns only what came since
        // the first. The loop stops at the marker's null buffer, or when the stream has nothing
        // more to give.
        stream.yield(AnalyzerInput{nullptr}); // a marker: everything before it was the feed's
        while (auto input = stream.take()) {
            if (!input->buffer)
                break;
            got.push_back(input->buffer);
        }
        return got;
    }

    AnalyzerInputStream stream;
    std::shared_ptr<test::FakeRecognitionSink> sink = std::make_shared<test::FakeRecognitionSink>();
};

TEST_F(RecognitionFeedTest, NewerEngineGetsCopiesAndTheReplayKeepsThem)
{
    auto feed = newerFeed();
    auto first = stamped(1);
    feed->append(*first);
    // 1024 is only the capacity here; the frame length is still zero.
    feed->append(AudioBuffer(kSpeech, 1024)); // no frames: neither yielded nor kept
    feed->append(*stamped(2));

    auto got = streamed();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0].get(), first.get()) << "the tap's own buffer is never passed on";
    EXPECT_EQ(stampOf(got[0]), 1);
    EXPECT_EQ(feed->replayFrames(), 2048);
}

TEST_F(RecognitionFeedTest, OtherFormatsAreConvertedToTheAnalyzersFormatAndAFailedConversionDrops)
{
    auto feed = newerFeed();
    feed->append(*test::constantBuffer(kMic, 1024, 0.25));
    auto got = streamed();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->format(), kSpeech);
    EXPECT_GT(got[0]->frameLength(), 0u);
    // 1024 / 3 is 341, and 32 frames are allowed on top. The first conversion may give fewer,
    // since the resampler holds some back.
    EXPECT_LE(got[0]->frameLength(), 1024u / 3 + 32);

    // This factory makes no converter, so the buffer can't be brought into the analyzer's format.
    // It is dropped whole: neither yielded nor counted in the replay.
    auto failing = RecognitionFeed::forNewerEngine(kSpeech, stream, [](auto&, auto&) { return nullptr; });
    failing->append(*test::constantBuffer(kMic, 1024, 0.25));
    EXPECT_TRUE(streamed().empty());
    EXPECT_EQ(failing->replayFrames(), 0);
}

TEST_F(RecognitionFeedTest, AReplayOfExactlySixtySecondsStaysAndOneMoreBufferDiscardsIt)
{
    auto feed = newerFeed();
    // 60 s at 16,000 frames a second in buffers of 1000 frames: 960 buffers, 960,000 frames.
    const int buffers = 60 * 16000 / 1000;
    for (int i = 0; i < buffers; ++i)
        feed->append(*stamped(i, 1000));
    EXPECT_TRUE(feed->holdsReplay());
    EXPECT_EQ(feed->replayFrames(), 960000);

    // A single frame past the limit discards the whole replay, not just its oldest part: a replay
    // with its beginning missing would not be the full dictation.
    feed->append(*stamped(0, 1));
    EXPECT_FALSE(feed->holdsReplay());
    EXPECT_FALSE(feed->replayToRecognizer(sink));
    EXPECT_TRUE(sink->buffers().empty()) << "the request is not attached";
    EXPECT_FALSE(stream.isEnded()) << "a refused hand-over leaves the newer engine's stream open";
    feed->append(*stamped(1));
    EXPECT_TRUE(sink->buffers().empty());
}

TEST_F(RecognitionFeedTest, CloseFinishesTheStreamAndDrainsOnlyAConverterThatWasUsed)
{
    auto plain = newerFeed();
    plain->append(*stamped(1));
    plain->close();
    EXPECT_EQ(streamed().size(), 1u) << "no conversion, no drain";
    EXPECT_TRUE(stream.isEnded());

    // Closing the first feed ended the stream, so the second feed gets a fresh one.
    stream = AnalyzerInputStream{};
    auto converting = newerFeed();
    for (int i = 0; i < 4; ++i)
        converting->append(*test::constantBuffer(kMic, 1024, 0.25));
    // Taken before close, because close drains the resampler and adds its tail to both the stream
    // and the replay.
    const auto before = converting->replayFrames();
    converting->close();
    EXPECT_GT(converting->replayFrames(), before) << "what the resampler held is fed and kept";
    std::int64_t frames = 0;
    for (const auto& buffer : streamed())
        frames += buffer->frameLength();
    EXPECT_EQ(frames, converting->replayFrames());
    // Four buffers of 1024 frames at 48 kHz make 1365.3 frames at 16 kHz; without the drain the
    // total would fall short of that.
    EXPECT_NEAR(double(frames), 4 * 1024 / 3.0, 2);
}

TEST_F(RecognitionFeedTest, HandOverAfterCloseReplaysInOrderAndEndsTheRequestAtOnce)
{
    auto feed = newerFeed();
    for (int i = 0; i < 5; ++i)
        feed->append(*stamped(i));
    feed->close();
    // The feed is already closed, so no live audio can follow the replay. The request is therefore
    // ended within the hand-over; otherwise the recognizer would wait for more.
    ASSERT_TRUE(feed->replayToRecognizer(sink));
    auto replayed = sink->buffers();
    ASSERT_EQ(replayed.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stampOf(replayed[std::size_t(i)]), i);
    EXPECT_EQ(sink->ends(), 1);
    // The hand-over empties the replay, which leaves nothing for a second one.
    EXPECT_EQ(feed->replayFrames(), 0);

    feed->append(*stamped(9));
    EXPECT_EQ(sink->buffers().size(), 5u) << "a buffer after close reaches no engine";
    EXPECT_FALSE(feed->replayToRecognizer(std::make_shared<test::FakeRecognitionSink>())) << "a second hand-over";
}

TEST_F(RecognitionFeedTest, AfterAnOpenHandOverLiveBuffersGoToTheRequestInTheAnalyzersFormat)
{
    auto feed = newerFeed();
    feed->append(*stamped(0));
    ASSERT_TRUE(feed->replayToRecognizer(sink));
    EXPECT_TRUE(stream.isEnded()) << "the newer engine sees the end of its input";
    EXPECT_EQ(sink->ends(), 0);

    feed->append(*stamped(1));
    feed->append(*test::constantBuffer(kMic, 1024, 0.25));
    auto got = sink->buffers();
    // One buffer came from the replay and two arrived live after it.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(stampOf(got[1]), 1);
    EXPECT_EQ(got[2]->format(), kSpeech) << "converted to the analyzer's format, which stays the feed's";

    feed->close();
    feed->close();
    EXPECT_EQ(sink->ends(), 1) << "a second close ends no request";
}

TEST_F(RecognitionFeedTest, OlderEngineFormatIsFixedByTheFirstBuffer)
{
    auto feed = RecognitionFeed::forOlderEngine(sink, SwrAudioConverter::make);
    // The first buffer passes unchanged and sets the format. The 16 kHz buffer after it is
    // converted up to 48 kHz float.
    feed->append(*test::constantBuffer(kMic, 1024, 0.5));
    feed->append(*stamped(3));
    auto got = sink->buffers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->format(), kMic);
    EXPECT_EQ(got[0]->frameLength(), 1024u);
    EXPECT_EQ(got[1]->format(), kMic) << "later buffers are brought into the first buffer's format";
    EXPECT_FALSE(feed->replayToRecognizer(sink)) << "the older engine's feed holds no replay";

    // A feed without a sink must still accept append and close; it has no recognizer to reach.
    auto backupOnly = RecognitionFeed::forOlderEngine(nullptr, SwrAudioConverter::make);
    backupOnly->append(*stamped(1));
    backupOnly->close();
    EXPECT_FALSE(backupOnly->replayToRecognizer(sink));
}

TEST_F(RecognitionFeedTest, NoBufferIsLostOrRepeatedAcrossAHandOverWhileTheTapRuns)
{
    auto feed = newerFeed();
    // 600 buffers of 1024 frames are 38.4 s of audio, below the 60 s limit, so the replay can't be
    // discarded even if the hand-over comes late.
    constexpr int kBuffers = 600;
    std::vector<std::shared_ptr<AudioBuffer>> buffers;
    // The buffers are built before the thread starts, so the tap does little but append and the
    // hand-over meets it at full speed.
    for (int i = 0; i < kBuffers; ++i)
        buffers.push_back(stamped(i));
    std::atomic<int> delivered{0};
    std::thread tap([&] {
        for (const auto& buffer : buffers) {
            feed->append(*buffer);
            ++delivered;
        }
    });
    // Waits for 200 buffers, so that there is a replay to hand over while the tap may still be
    // appending the rest.
    while (delivered < kBuffers / 3)
        std::this_thread::yield();
    ASSERT_TRUE(feed->replayToRecognizer(sink));
    // The sink is read only after the tap has ended, when the last buffer has been appended.
    tap.join();

    auto got = sink->buffers();
    // The count shows a lost or repeated buffer, and the stamps below show one out of place: a
    // live buffer must not overtake the replay.
    ASSERT_EQ(got.size(), std::size_t(kBuffers));
    for (int i = 0; i < kBuffers; ++i)
        ASSERT_EQ(stampOf(got[std::size_t(i)]), i);
}

TEST(AudioBufferOpsTest, CopyAndConversionGiveNothingForEmptyOrDamagedBuffers)
{
    EXPECT_EQ(copyAudioBuffer(AudioBuffer(kSpeech, 1024)), nullptr);
    // Claims 1024 frames but has no sample memory, so a copy that trusted the frame length alone
    // would read from nowhere.
    AudioBuffer damaged(kMic, 1024, AudioBuffer::Data::absent);
    damaged.setFrameLength(1024);
    EXPECT_EQ(copyAudioBuffer(damaged), nullptr);

    auto converter = SwrAudioConverter::make(kMic, kSpeech);
    ASSERT_TRUE(converter);
    EXPECT_EQ(convertAudioBuffer(AudioBuffer(kMic, 1024), *converter), nullptr);
}

TEST(AudioBufferOpsTest, ConversionCapacityFollowsTheRateRatioPlusAMargin)
{
    // 1024 * 16000 / 44100 is 371 when rounded down, plus a margin of 32 frames. With equal rates
    // only the margin is added: 1024 + 32 = 1056.
    EXPECT_EQ(convertedCapacity(1024, 44100, 16000), 403u);
    EXPECT_EQ(convertedCapacity(1024, 16000, 16000), 1056u);
    // A source rate of zero has no ratio, and in the next case the result is far too large for 32
    // bits. Both give no capacity instead of a wrong one.
    EXPECT_EQ(convertedCapacity(1024, 0, 16000), std::nullopt);
    EXPECT_EQ(convertedCapacity(std::uint32_t(-1), 1, 48000), std::nullopt);
}

TEST(AudioBufferOpsTest, DrainingAConverterThatHoldsNothingGivesAnEmptyList)
{
    // With the same format on both sides nothing is resampled, so no tail is left inside. The
    // drain must then give an empty list.
    auto converter = SwrAudioConverter::make(kSpeech, kSpeech);
    ASSERT_TRUE(converter);
    ASSERT_TRUE(convertAudioBuffer(*stamped(1), *converter));
    EXPECT_TRUE(drainAudioConverter(*converter, kSpeech).empty());
}

} // namespace
