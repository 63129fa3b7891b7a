/*
 * Checks how a NoteAudioRelay turns timed 48 kHz capture buffers into 16 kHz analyzer inputs on a
 * stream. Tests feed accept with a buffer and its start time, end the relay by finish, cancel or a
 * failure, and read the stream to see what was converted and how it ended. Times decide whether a
 * buffer follows on, starts a segment or is refused, and the unread backlog is bounded. Once a
 * failure has occurred, accept and finish go on returning it.
 */
#include "notecapture/NoteAudioRelay.h"

#include "platform/linux/SwrAudioConverter.h"
#include "runtime/CancelToken.h"
#include "support/platform/AudioSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cantomelle {
namespace {

using Failure = NoteAudioRelay::Failure;

const AudioFormat captureFormat = test::floatFormat(48000, 1);

NoteAudioRelay makeRelay(double backlogSeconds = NoteAudioRelay::liveBacklogSeconds)
{
    return NoteAudioRelay(AudioFormat::speech16k(), 0, backlogSeconds, &SwrAudioConverter::make);
}

// The sine starts again at phase zero in each buffer, so consecutive tones do not join smoothly;
// the tests compare frame counts and times, not samples.
std::shared_ptr<AudioBuffer> tone(std::uint32_t frames, AudioFormat format = captureFormat)
{
    return test::makeBuffer(format, frames, [&](std::uint32_t i, int) { return 0.3 * std::sin(i * 0.05); });
}

// What the stream held once it ended: inputs, and the error it ended with.
struct Received {
    std::vector<AnalyzerInput> inputs;
    std::exception_ptr error;

    std::int64_t frames() const
    {
        std::int64_t total = 0;
        for (const auto& input : inputs)
            total += input.buffer->frameLength();
        return total;
    }
};

// Reads until take gives nothing or throws, keeping the inputs that came before an error. The
// tests call it only on a stream that has already ended, so the loop has an end to reach.
Received received(const AnalyzerInputStream& stream)
{
    Received r;
    try {
        while (auto input = stream.take())
            r.inputs.push_back(std::move(*input));
    } catch (...) {
        r.error = std::current_exception();
    }
    return r;
}

struct TimingCase {
    const char* name;
    double offset; // seconds after the end of the first buffer
    std::optional<Failure> failure;
    bool newSegment;
};

class NoteAudioRelayTiming : public ::testing::TestWithParam<TimingCase> {};

// The first buffer covers 10.0 to 10.1, so 10.1 is the expected time of the second. At 50 ms off
// either way the second is joined on and its own time ignored; 60 ms late it opens a segment at
// 10.16; 60 ms early, at 10.04, it would overlap accepted audio and is refused.
TEST_P(NoteAudioRelayTiming, aBufferNearItsExpectedTimeFollowsOnAndOneFurtherOffStartsASegment)
{
    const TimingCase& c = GetParam();
    auto relay = makeRelay();
    ASSERT_EQ(relay.accept(*tone(4800), 10.0), std::nullopt);
    EXPECT_EQ(relay.accept(*tone(4800), 10.1 + c.offset), c.failure);
    if (c.failure)
        return;
    ASSERT_EQ(relay.finish(), std::nullopt);
    const Received r = received(relay.stream());
    ASSERT_FALSE(r.error);
    ASSERT_FALSE(r.inputs.empty());
    EXPECT_DOUBLE_EQ(*r.inputs.front().start, 10.0);
    if (c.newSegment) {
        // The first segment flushed whole, the second stamped with the buffer's own time.
        std::int64_t firstSegment = 0;
        std::size_t i = 0;
        // The small slack keeps a rounding difference from counting the second segment's first
        // piece as part of the first.
        for (; i < r.inputs.size() && *r.inputs[i].start < 10.1 + c.offset - 1e-9; ++i)
            firstSegment += r.inputs[i].buffer->frameLength();
        // 4800 frames at 48 kHz become 1600 at 16 kHz, all of them sent before the new segment
        // begins.
        EXPECT_EQ(firstSegment, 1600);
        ASSERT_LT(i, r.inputs.size());
        EXPECT_DOUBLE_EQ(*r.inputs[i].start, 10.1 + c.offset);
    } else {
        for (std::size_t i = 1; i < r.inputs.size(); ++i)
            EXPECT_NEAR(*r.inputs[i].start, *r.inputs[i - 1].start + r.inputs[i - 1].buffer->duration(), 1e-9);
    }
    // 9600 frames in give 3200 out whatever the offset: a gap is not filled with silence and an
    // early buffer is not trimmed.
    EXPECT_EQ(r.frames(), 3200);
}

INSTANTIATE_TEST_SUITE_P(Gaps, NoteAudioRelayTiming,
                         ::testing::Values(TimingCase{"onTime", 0, std::nullopt, false},
                                           TimingCase{"late50ms", 0.05, std::nullopt, false},
                                           TimingCase{"early50ms", -0.05, std::nullopt, false},
                                           TimingCase{"late60ms", 0.06, std::nullopt, true},
                                           TimingCase{"early60ms", -0.06, Failure::invalidTimestamp, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BufferCase {
    const char* name;
    std::uint32_t frames;
    AudioFormat format;
    double time;
    std::optional<Failure> failure;
};

class NoteAudioRelayBuffers : public ::testing::TestWithParam<BufferCase> {};

// In the accepted case the second buffer, at 5 s, lies far beyond the 0.68 s of the first and
// simply starts a segment. In the others the stream has ended with an error and no inputs.
TEST_P(NoteAudioRelayBuffers, aFirstBufferIsCheckedBeforeItIsConverted)
{
    const BufferCase& c = GetParam();
    auto relay = makeRelay();
    EXPECT_EQ(relay.accept(*tone(c.frames, c.format), c.time), c.failure);
    // A failure is kept: later buffers get it again and convert nothing.
    EXPECT_EQ(relay.accept(*tone(480), 5), c.failure);
    if (c.failure) {
        const Received r = received(relay.stream());
        EXPECT_TRUE(r.inputs.empty());
        EXPECT_TRUE(r.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    First, NoteAudioRelayBuffers,
    ::testing::Values(BufferCase{"largestAccepted", 32768, captureFormat, 0, std::nullopt},
                      BufferCase{"oversized", 32769, captureFormat, 0, Failure::oversizedBuffer},
                      BufferCase{"rate500", 480, test::floatFormat(500, 1), 0, Failure::unsupportedFormat},
                      BufferCase{"nineChannels", 480, test::floatFormat(48000, 9), 0, Failure::unsupportedFormat},
                      BufferCase{"notANumber", 480, captureFormat, std::nan(""), Failure::invalidTimestamp},
                      BufferCase{"negative", 480, captureFormat, -1, Failure::invalidTimestamp}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty stereo buffer does not fix the format, so 48 kHz mono can still follow. The last
// buffer comes at 0.01, just where the 480 frames before it end, which leaves its format as the
// only thing wrong.
TEST(NoteAudioRelayTest, anEmptyBufferSetsNothingAndAChangedFormatFails)
{
    auto relay = makeRelay();
    EXPECT_EQ(relay.accept(*tone(0, test::floatFormat(44100, 2)), 0), std::nullopt);
    EXPECT_EQ(relay.accept(*tone(480), 0), std::nullopt);
    EXPECT_EQ(relay.accept(*tone(441, test::floatFormat(44100, 2)), 0.01), Failure::formatChanged);
    EXPECT_EQ(relay.finish(), Failure::formatChanged);
}

// Each half second adds 8000 output frames, so 60 of them fill the 30 s bound and the 61st
// overflows; the count includes the refused one. What was queued before stays readable, and the
// limit of 80 ends the loop if no overflow comes.
TEST(NoteAudioRelayTest, aReaderThatFallsThirtySecondsBehindEndsTheRelayWithOverflow)
{
    auto relay = makeRelay();
    const auto halfSecond = tone(24000);
    std::optional<Failure> failed;
    int halves = 0;
    for (; halves < 80 && !failed; ++halves)
        failed = relay.accept(*halfSecond, halves * 0.5);
    EXPECT_EQ(failed, Failure::overflow);
    EXPECT_EQ(halves, 61);
    const Received r = received(relay.stream());
    EXPECT_GE(r.frames(), 29 * 16000);
    EXPECT_LE(r.frames(), 30 * 16000);
}

// Fifty seconds pass through a bound of one, which works only if taking an input lowers the
// backlog. take is called only while something is queued, so the loop never asks an empty stream
// for more.
TEST(NoteAudioRelayTest, whatTheReaderLetsGoNoLongerCounts)
{
    auto relay = makeRelay(1);
    const auto stream = relay.stream();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(relay.accept(*tone(24000), i * 0.5), std::nullopt) << i;
        while (stream.isEnded() == false && relay.backlogFrames() > 0)
            stream.take();
    }
    EXPECT_EQ(relay.finish(), std::nullopt);
}

TEST(NoteAudioRelayTest, aReaderThatEndsTheStreamStopsTheRelayWithoutAFailure)
{
    auto relay = makeRelay();
    // The reader's own ending is not an error: later buffers are accepted without a failure, and
    // finish has none to report.
    relay.stream().terminate();
    EXPECT_EQ(relay.accept(*tone(4800), 0), std::nullopt);
    EXPECT_EQ(relay.accept(*tone(4800), 0.1), std::nullopt);
    EXPECT_EQ(relay.finish(), std::nullopt);
}

TEST(NoteAudioRelayTest, finishWithoutInputEndsTheStreamAndCancelEndsItWithACancellation)
{
    auto idle = makeRelay();
    EXPECT_EQ(idle.finish(), std::nullopt);
    const Received none = received(idle.stream());
    EXPECT_TRUE(none.inputs.empty());
    EXPECT_FALSE(none.error);

    auto cancelled = makeRelay();
    cancelled.cancel();
    // Reads the ended stream twice, so the cancellation must be there for a second read too. With
    // no error nothing is thrown and the expectation fails.
    EXPECT_THROW(received(cancelled.stream()).error ? std::rethrow_exception(received(cancelled.stream()).error) : void(),
                 Cancelled);
}

// Each refused call breaks one rule: the output must be mono int16 at a whole rate that is not too
// low, the start not negative and the backlog above zero. The last call shows that a high rate and
// an hour of backlog are accepted.
TEST(NoteAudioRelayTest, refusesAFormatOrBoundItCannotServe)
{
    const auto make = [](AudioFormat output, double start, double backlog) {
        NoteAudioRelay(output, start, backlog, &SwrAudioConverter::make);
    };
    EXPECT_THROW(make(test::int16Format(16000, 2), 0, 30), NoteAudioRelay::Error);
    EXPECT_THROW(make(test::floatFormat(16000, 1), 0, 30), NoteAudioRelay::Error);
    EXPECT_THROW(make(test::int16Format(16000.5, 1), 0, 30), NoteAudioRelay::Error);
    EXPECT_THROW(make(test::int16Format(500, 1), 0, 30), NoteAudioRelay::Error);
    EXPECT_THROW(make(AudioFormat::speech16k(), -1, 30), NoteAudioRelay::Error);
    EXPECT_THROW(make(AudioFormat::speech16k(), 0, 0), NoteAudioRelay::Error);
    EXPECT_NO_THROW(make(test::int16Format(192000, 1), 0, 3600));
}

} // namespace
} // namespace cantomelle
