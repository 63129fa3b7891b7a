/*
 * Checks how awaitResult() joins a SyncRequest to a CancelToken: who is asked to stop, and what
 * the caller sees in the end. Scripted stands in for the request, counting calls while the test
 * decides when and how the reply arrives. A cancelled caller gets the request's own error or
 * Cancelled, but no value.
 */
#include "sync/engine/SyncRequest.h"
#include "runtime/OneShot.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cantomelle;

namespace {

// Takes the OneShot by value, so the coroutine has its own copy while it waits; that copy must
// share its outcome with the one the test completes.
QCoro::Task<int> awaitShot(OneShot<int> reply)
{
    co_return co_await reply;
}

// A request whose reply the test gives; `onCancel` says what a cancel does to it.
struct Scripted {
    OneShot<int> reply;
    int results = 0;
    int cancels = 0;

    // Both functions hold `this`, so the Scripted must stay in place and outlive the request.
    SyncRequest<int> request(std::function<void(OneShot<int>&)> onCancel)
    {
        return SyncRequest<int> {
            .result =
                [this] {
                    ++results;
                    return awaitShot(reply);
                },
            .cancel =
                [this, onCancel] {
                    ++cancels;
                    onCancel(reply);
                },
        };
    }
};

TEST(SyncRequest, AnAlreadyCancelledCallerCancelsTheRequestAndNeverAwaitsIt)
{
    Scripted scripted;
    CancelToken token;
    token.cancel();
    // The cancel function leaves the reply alone, so Cancelled has to come from awaitResult()
    // itself.
    EXPECT_THROW(test::waitFor(awaitResult(scripted.request([](OneShot<int>&) {}), token)), Cancelled);
    EXPECT_EQ(scripted.cancels, 1);
    EXPECT_EQ(scripted.results, 0);
}

struct CancelRow {
    const char* name;
    // What the request does when cancelled: fail with its own error, or answer all the same.
    std::function<void(OneShot<int>&)> onCancel;
    // True if the request's error must reach the caller in place of Cancelled.
    bool endsWithOwnError;
};

class SyncRequestCancelled : public ::testing::TestWithParam<CancelRow> { };

TEST_P(SyncRequestCancelled, EndsWithTheRequestsErrorOrTheCancellation)
{
    Scripted scripted;
    CancelToken token;
    std::optional<int> value;
    auto awaiting = awaitResult(scripted.request(GetParam().onCancel), token);
    auto into = test::awaitInto(std::move(awaiting), value);
    // Proves the request is under way before the cancel; otherwise this would repeat the case
    // above.
    EXPECT_EQ(scripted.results, 1);
    token.cancel();
    if (GetParam().endsWithOwnError)
        EXPECT_THROW(test::waitFor(into), std::runtime_error);
    else
        EXPECT_THROW(test::waitFor(into), Cancelled);
    EXPECT_EQ(scripted.cancels, 1);
    EXPECT_FALSE(value);
}

INSTANTIATE_TEST_SUITE_P(Rows, SyncRequestCancelled,
    ::testing::Values(
        CancelRow { "OwnError",
            [](OneShot<int>& reply) { reply.fail(std::make_exception_ptr(std::runtime_error("stopped"))); }, true },
        CancelRow { "ValueAllTheSame", [](OneShot<int>& reply) { reply.complete(7); }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncRequest, AReplyThatArrivesAsTheCallerIsCancelledIsDropped)
{
    Scripted scripted;
    CancelToken token;
    std::optional<int> value;
    auto awaiting = awaitResult(scripted.request([](OneShot<int>&) {}), token);
    auto into = test::awaitInto(std::move(awaiting), value);
    // The reply is in, but the caller has not resumed when its task is cancelled.
    scripted.reply.complete(7);
    // Cancelling before waitFor() means the 7 is already there, yet must not reach `value`.
    token.cancel();
    EXPECT_THROW(test::waitFor(into), Cancelled);
    EXPECT_FALSE(value);
}

} // namespace
