/*
 * Tests a stream that carries values from one thread to another, read either by co_await on next()
 * or by the blocking take(). Copies of a stream share one queue and one end, which is how a
 * producer thread and a reader coroutine meet. The tests cover the three ways reading stops: the
 * producer finishes, the reader terminates the stream, or the reader's token is cancelled, which
 * leaves the stream open.
 */
#include "runtime/AsyncStream.h"
#include "support/EventLoop.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace cantomelle;

namespace {

QCoro::Task<std::vector<int>> readAll(AsyncStream<int> stream)
{
    std::vector<int> got;
    while (auto value = co_await stream.next())
        got.push_back(*value);
    co_return got;
}

TEST(AsyncStreamTest, MainThreadReaderGetsEveryValueYieldedOnAnotherThreadInOrder)
{
    AsyncStream<int> stream;
    // The lambda holds its own copy of the stream, and what it yields still reaches the reader
    // below.
    std::thread producer([stream] {
        for (int i = 0; i < 1000; ++i)
            stream.yield(i);
        stream.finish();
    });
    auto reading = readAll(stream);
    auto got = test::waitFor(reading);
    producer.join();
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(got[std::size_t(i)], i);
    EXPECT_FALSE(stream.yield(5)) << "a finished stream takes nothing more";
}

TEST(AsyncStreamTest, WorkerReaderBlocksUntilValuesOrTheEndAndSeesTheErrorLast)
{
    AsyncStream<int> stream;
    std::vector<int> got;
    bool failed = false;
    std::thread reader([&] {
        try {
            // take() gives an empty optional at a plain end and throws when the stream finished
            // with an error, but only after the queued values are out.
            while (auto value = stream.take())
                got.push_back(*value);
        } catch (const std::runtime_error&) {
            failed = true;
        }
    });
    stream.yield(1);
    stream.yield(2);
    stream.finish(std::make_exception_ptr(std::runtime_error("broken")));
    // Joining first makes it safe to read what the thread wrote.
    reader.join();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    EXPECT_TRUE(failed);
}

TEST(AsyncStreamTest, TerminationByTheReaderDropsQueuedValuesAndRunsTheCallbackOnce)
{
    AsyncStream<int> stream;
    int terminations = 0;
    stream.setOnTermination([&] { ++terminations; });
    stream.yield(1);
    stream.terminate();
    // The second terminate and the finish come after the end, so neither may run the callback
    // again.
    stream.terminate();
    stream.finish();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(stream.yield(2));
    EXPECT_EQ(stream.take(), std::nullopt);
    EXPECT_TRUE(stream.isEnded());

    int late = 0;
    stream.setOnTermination([&] { ++late; });
    EXPECT_EQ(late, 1) << "a callback set after the end runs at once";
}

// The vector and the flag are held by reference across suspensions, so they must outlive the task.
QCoro::Task<void> readUntilCancelled(AsyncStream<int> stream, CancelToken token, std::vector<int>& got, bool& cancelled)
{
    try {
        while (auto value = co_await stream.next(token))
            got.push_back(*value);
    } catch (const Cancelled&) {
        cancelled = true;
    }
}

TEST(AsyncStreamTest, AWaitingReaderEndsWithCancelledWhenItsTokenIsCancelledAndTheStreamGoesOn)
{
    AsyncStream<int> stream;
    CancelToken token;
    std::vector<int> got;
    bool cancelled = false;
    auto reading = readUntilCancelled(stream, token, got, cancelled);
    stream.yield(1);
    test::runUntilIdle();
    token.cancel();
    test::runUntilIdle();
    EXPECT_TRUE(reading.isReady());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(got, (std::vector<int>{1}));
    EXPECT_TRUE(stream.yield(2)) << "only the reader gave up waiting, the stream did not end";
    EXPECT_FALSE(stream.isEnded());

    bool cancelledAtOnce = false;
    std::vector<int> none;
    // The 2 yielded above is still queued. The task starts at once and is ready without the event
    // loop running, so the cancelled token was noticed before any wait.
    auto late = readUntilCancelled(stream, token, none, cancelledAtOnce);
    EXPECT_TRUE(late.isReady());
    EXPECT_TRUE(cancelledAtOnce) << "a cancelled token takes no value, even a queued one";
    EXPECT_TRUE(none.empty());
}

} // namespace
