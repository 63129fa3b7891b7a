/*
 * Checks how a NoteAudioPump carries tap buffers from a pushing thread to a consumer on its drain
 * thread through a fixed pool. The tests that push build their pump with Drained, send numbered
 * buffers and may hold the consumer so that buffers stay in flight. They then stop the pump by a
 * failure, a cancel or a close, wait for the drain, and only after that read which numbers
 * arrived.
 */
#include "notecapture/NoteAudioPump.h"

#include "support/EventLoop.h"
#include "support/platform/AudioSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <numeric>
#include <semaphore>
#include <thread>
#include <vector>

namespace cantomelle {
namespace {

using Failure = NoteAudioPump::Failure;

const AudioFormat tapFormat = test::floatFormat(48000, 1);

// A buffer whose every sample is its number, so that order and content can be checked.
std::shared_ptr<AudioBuffer> numbered(int number, std::uint32_t frames = 1024, AudioFormat format = tapFormat)
{
    return test::constantBuffer(format, frames, number / 100000.0);
}

// Undoes the scaling of numbered: 17 is stored as 0.00017 and comes back as 17, the rounding
// absorbing what float loses. Reading the last frame also catches a copy whose tail was not
// written.
int numberOf(const AudioBuffer& buffer)
{
    return int(std::lround(buffer.samples<float>(0)[buffer.frameLength() - 1] * 100000.0));
}

// The consumer side: records what arrives, and holds the drain thread while `held`.
struct Drained {
    // Guards numbers and times, which the drain thread writes. failures is left out: tests read it
    // straight after a push and count on the callback running inside that push.
    std::mutex lock;
    std::vector<int> numbers;
    std::vector<double> times;
    std::vector<Failure> failures;
    // One permit lets one held buffer through, so a test must release at least as many as wait
    // here or the drain never ends.
    std::counting_semaphore<> gate{0};
    std::atomic<bool> held{false};
    std::atomic<int> consumed{0};

    NoteAudioPump make(std::size_t pool = 16)
    {
        return NoteAudioPump(
            tapFormat, pool, 16384, QStringLiteral("org.cantomelle.note-audio"),
            [this](const AudioBuffer& buffer, double time) {
                if (held)
                    gate.acquire();
                std::lock_guard guard(lock);
                numbers.push_back(numberOf(buffer));
                times.push_back(time);
                ++consumed;
            },
            [this](Failure failure) { failures.push_back(failure); });
    }
};

// Called only once a failure, cancel or close has stopped the pump; afterwards the tests read
// numbers and times without the lock.
void waitForDrain(NoteAudioPump& pump)
{
    test::waitFor(pump.drain());
}

TEST(NoteAudioPumpTest, refusesOnceTheWholePoolIsInFlightAndThenIgnoresPushes)
{
    Drained drained;
    drained.held = true;
    auto pump = drained.make();
    for (int i = 0; i < 16; ++i)
        pump.push(*numbered(i), i);
    EXPECT_TRUE(drained.failures.empty());
    // The 17th buffer finds all 16 in flight, since the held drain gives none back, and stops the
    // pump. The 18th is dropped without a second failure.
    pump.push(*numbered(16), 16);
    pump.push(*numbered(17), 17);
    EXPECT_EQ(drained.failures, std::vector{Failure::overflow});
    EXPECT_FALSE(pump.isAccepting());

    drained.gate.release(16);
    waitForDrain(pump);
    std::vector<int> expected(16);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(drained.numbers, expected);
}

struct RefusalCase {
    const char* name;
    std::uint32_t frames;
    AudioFormat format;
};

class NoteAudioPumpRefusals : public ::testing::TestWithParam<RefusalCase> {};

// The second buffer would fit the pool, so its absence shows that a refusal is final. A buffer
// that is merely too long, one frame over 16384, counts as formatChanged too.
TEST_P(NoteAudioPumpRefusals, aBufferThePoolCannotHoldStopsThePump)
{
    Drained drained;
    auto pump = drained.make();
    pump.push(*numbered(1, GetParam().frames, GetParam().format), 0);
    pump.push(*numbered(2), 1);
    EXPECT_EQ(drained.failures, std::vector{Failure::formatChanged});
    EXPECT_FALSE(pump.isAccepting());
    waitForDrain(pump);
    EXPECT_TRUE(drained.numbers.empty());
}

INSTANTIATE_TEST_SUITE_P(Buffers, NoteAudioPumpRefusals,
                         ::testing::Values(RefusalCase{"longerThanThePool", 16385, tapFormat},
                                           RefusalCase{"otherRate", 1024, test::floatFormat(44100, 1)},
                                           RefusalCase{"otherChannels", 1024, test::floatFormat(48000, 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoteAudioPumpTest, cancelSkipsQueuedBuffersAndGivesTheirPoolBack)
{
    Drained drained;
    drained.held = true;
    auto pump = drained.make();
    for (int i = 0; i < 5; ++i)
        pump.push(*numbered(i), i);
    // The first may already be in the consumer's hands; the rest are skipped.
    pump.cancel();
    // Permits for all five, as the test cannot know how many reach the consumer; skipped buffers
    // use none.
    drained.gate.release(5);
    waitForDrain(pump);
    EXPECT_LE(drained.numbers.size(), 1u);
    EXPECT_EQ(pump.freeBuffers(), 16u);
    pump.push(*numbered(9), 9);
    EXPECT_TRUE(drained.failures.empty());
}

TEST(NoteAudioPumpTest, closeStillDeliversEveryQueuedBufferBeforeTheDrainReturns)
{
    Drained drained;
    auto pump = drained.make();
    for (int i = 0; i < 12; ++i)
        pump.push(*numbered(i), i * 0.1);
    pump.close();
    // Comes after the close and is dropped, so the last number stays 11 and the last time 11 *
    // 0.1.
    pump.push(*numbered(99), 99);
    waitForDrain(pump);
    ASSERT_EQ(drained.numbers.size(), 12u);
    EXPECT_EQ(drained.numbers.back(), 11);
    EXPECT_DOUBLE_EQ(drained.times.back(), 1.1);
    EXPECT_TRUE(drained.failures.empty());
}

// Ten minutes of 1,024-frame tap buffers from another thread against a drain slowed to keep
// up only just: nothing is lost or reordered while any pool buffer is free; once the drain
// stops, the push that finds all 16 in flight is the one refused.
TEST(NoteAudioPumpTest, aPushingThreadFailsOnlyOnceThePoolIsFull)
{
    Drained drained;
    auto pump = drained.make();
    const int tenMinutes = 10 * 60 * 48000 / 1024;
    std::vector<std::shared_ptr<AudioBuffer>> buffers;
    // With 64 numbers and a pool of 16, two buffers in flight never share a number, so a swap or a
    // loss shows.
    for (int i = 0; i < 64; ++i)
        buffers.push_back(numbered(i));
    std::atomic<int> pushedBeforeFailure{-1};
    std::thread tap([&] {
        for (int i = 0; i < tenMinutes; ++i) {
            // The tap outruns the drain by up to the whole pool, never more.
            while (pump.freeBuffers() == 0)
                std::this_thread::yield();
            pump.push(*buffers[std::size_t(i % 64)], i * 1024 / 48000.0);
        }
        // Holding any sooner would leave buffers of the first loop waiting at the gate and taking
        // up the pool.
        while (drained.consumed < tenMinutes)
            std::this_thread::yield();
        drained.held = true;
        for (int i = 0; drained.failures.empty(); ++i) {
            pump.push(*buffers[std::size_t(i % 64)], 0);
            // Set after the refused push as well: pushes 0 to 15 are accepted, push 16 fails and
            // ends the loop, so 16 is also the number accepted.
            pushedBeforeFailure = i;
        }
    });
    tap.join();
    EXPECT_EQ(drained.failures, std::vector{Failure::overflow});
    EXPECT_EQ(pushedBeforeFailure.load(), 16);
    drained.gate.release(16);
    waitForDrain(pump);
    ASSERT_EQ(int(drained.numbers.size()), tenMinutes + 16);
    for (int i = 0; i < tenMinutes; ++i) {
        ASSERT_EQ(drained.numbers[std::size_t(i)], i % 64) << i;
        ASSERT_DOUBLE_EQ(drained.times[std::size_t(i)], i * 1024 / 48000.0) << i;
    }
}

TEST(NoteAudioPumpTest, refusesAPoolItCannotMake)
{
    // Each pool is refused in the constructor, so the empty callbacks are never needed.
    EXPECT_THROW(NoteAudioPump(tapFormat, 0, 1024, {}, {}, {}), NoteAudioPump::Error);
    EXPECT_THROW(NoteAudioPump(tapFormat, 65, 1024, {}, {}, {}), NoteAudioPump::Error);
    EXPECT_THROW(NoteAudioPump(AudioFormat{}, 16, 1024, {}, {}, {}), NoteAudioPump::Error);
}

} // namespace
} // namespace cantomelle
