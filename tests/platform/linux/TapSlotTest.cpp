/*
 * Hands audio buffers from a capture thread to at most one installed tap, and checks that clear()
 * is a firm end: once it returns, the callback is not run again. The first test races a delivering
 * thread against the removal.
 */
#include "platform/linux/TapSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace cantomelle;

namespace {

const AudioFormat kMono { AudioSampleType::int16, 16000, 1, true };

TEST(TapSlotTest, NoBufferReachesATapAfterItsRemovalReturns)
{
    TapSlot slot;
    std::atomic<int> delivered = 0;
    std::atomic<int> attempts = 0;
    std::atomic<bool> stop = false;
    ASSERT_TRUE(slot.install([&](const AudioBuffer&) { delivered.fetch_add(1); }));

    std::thread capture([&] {
        const AudioBuffer buffer(kMono, 160);
        while (!stop) {
            slot.deliver(buffer);
            attempts.fetch_add(1);
        }
    });
    // A hundred deliveries prove that the thread is running, so clear() meets it in full flow.
    while (delivered.load() < 100)
        std::this_thread::yield();
    slot.clear();
    const int atRemoval = delivered.load();
    const int attemptsAtRemoval = attempts.load();
    // A hundred more attempts on the emptied slot give a late delivery time to show.
    while (attempts.load() < attemptsAtRemoval + 100)
        std::this_thread::yield();
    stop = true;
    capture.join();

    EXPECT_EQ(delivered.load(), atRemoval);
    EXPECT_FALSE(slot.installed());
}

TEST(TapSlotTest, HoldsOneTapAtATime)
{
    TapSlot slot;
    EXPECT_TRUE(slot.install([](const AudioBuffer&) {}));
    EXPECT_FALSE(slot.install([](const AudioBuffer&) {}));
    slot.clear();
    EXPECT_TRUE(slot.install([](const AudioBuffer&) {}));
}

} // namespace
