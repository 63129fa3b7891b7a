/*
 * Exercises a lease that counts the requests in flight for one session and checks that the count
 * falls back to zero however a request ends: by result, failure, revocation, an invalidated fence
 * or an expired session. The fixture gives the lease a clock set by hand and a Requests object
 * whose replies stay open until a test completes or fails them. A test can therefore choose on
 * which side of the lease's end a reply arrives. Outcomes are compared as the strings that
 * failureOf gives, where "none" stands for a result without failure.
 */
#include "sync/client/SyncLease.h"

#include "SyncEngineFixture.h"
#include "runtime/OneShot.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace cantomelle;
using namespace cantomelle::synctest;

namespace {

// Taking the reply by value keeps a handle in the coroutine frame while it is suspended. Copies
// share one outcome, so completing the copy in Requests::replies resumes the wait here.
QCoro::Task<int> awaitShot(OneShot<int> reply)
{
    co_return co_await reply;
}

// Requests whose replies the test gives; a cancel fails the reply as an exchange would.
struct Requests {
    std::vector<OneShot<int>> replies;
    int started = 0;
    int cancels = 0;

    std::function<SyncRequest<int>()> start()
    {
        return [this] {
            ++started;
            OneShot<int> reply;
            // Replies are kept in the order of the starts, so replies[0] always belongs to the
            // first request started.
            replies.push_back(reply);
            return SyncRequest<int> {
                .result = [reply] { return awaitShot(reply); },
                .cancel =
                    [this, reply] {
                        ++cancels;
                        reply.fail(std::make_exception_ptr(Cancelled {}));
                    },
            };
        };
    }
};

class SyncLeaseTest : public ::testing::Test {
protected:
    double date = 1000;
    // The lease reads date through the lambda, so a test moves time by assigning to the member.
    // The session begins at 1000 and its limit is 5000.
    std::shared_ptr<SyncLease> lease = std::make_shared<SyncLease>(5000, [this] { return date; });
    Requests requests;
};

TEST_F(SyncLeaseTest, ARequestIsTrackedUntilItsResultHasFinished)
{
    SyncRequest<int> tracked = lease->track(requests.start());
    EXPECT_EQ(lease->trackedRequests(), 1u);
    // A QCoro task starts running when it is created, so the wait is already under way when the
    // reply is completed.
    auto waiting = tracked.result();
    requests.replies[0].complete(7);
    EXPECT_EQ(test::waitFor(waiting), 7);
    EXPECT_EQ(lease->trackedRequests(), 0u);
}

TEST_F(SyncLeaseTest, RevokingCancelsEveryRequestInFlightAndEmptiesTheMap)
{
    SyncRequest<int> first = lease->track(requests.start());
    SyncRequest<int> second = lease->track(requests.start());
    auto waiting = first.result();
    lease->revoke();
    EXPECT_EQ(requests.cancels, 2);
    EXPECT_EQ(lease->trackedRequests(), 0u);
    EXPECT_EQ(failureOf(std::move(waiting)), "Cancelled");
    // The second's result was never awaited; awaiting it now ends as cancelled as well.
    EXPECT_EQ(failureOf(second.result()), "Cancelled");
    // A second revoke finds nothing to cancel.
    lease->revoke();
    EXPECT_EQ(requests.cancels, 2);
}

// The start function still runs on a revoked lease: cancels can only reach 1 if a request was
// started and then cancelled. The caller gets an exception instead of a tracked request.
TEST_F(SyncLeaseTest, AStartAfterRevokeIsCancelledAtOnceAndRegistersNothing)
{
    lease->revoke();
    std::string got = "tracked";
    try {
        lease->track(requests.start());
    } catch (...) {
        got = failureOf(std::current_exception());
    }
    EXPECT_EQ(got, "SyncEngineFailure.sessionUnavailable");
    EXPECT_EQ(requests.cancels, 1);
    EXPECT_EQ(lease->trackedRequests(), 0u);
}

TEST_F(SyncLeaseTest, AStartThatThrowsLeavesTheMapUnchanged)
{
    SyncRequest<int> kept = lease->track(requests.start());
    const std::function<SyncRequest<int>()> refused = []() -> SyncRequest<int> {
        throw SyncFailureError(SyncFailure::invalidAction);
    };
    EXPECT_THROW(lease->track(refused), SyncFailureError);
    EXPECT_EQ(lease->trackedRequests(), 1u);
}

struct LateRow {
    const char* name;
    std::function<void(SyncLease&, double&)> end;
    const char* expected;
};

class SyncLeaseLateReply : public SyncLeaseTest, public ::testing::WithParamInterface<LateRow> { };

// The reply arrives after the lease ended; the request itself was not cancelled.
TEST_P(SyncLeaseLateReply, IsRefusedByTheFenceAndItsKeyRemoved)
{
    SyncRequest<int> tracked = lease->track(requests.start());
    auto waiting = tracked.result();
    GetParam().end(*lease, date);
    requests.replies[0].complete(7);
    EXPECT_EQ(failureOf(std::move(waiting)), GetParam().expected);
    EXPECT_EQ(lease->trackedRequests(), 0u);
}

// Setting the date to exactly 5000 already counts as expired, so the limit itself is outside the
// session. The still_valid row is the control: the same steps without an ending let the reply
// through.
INSTANTIATE_TEST_SUITE_P(Ends, SyncLeaseLateReply,
    ::testing::Values(LateRow { "fence_invalidated", [](SyncLease& l, double&) { l.fence()->invalidate(); },
                          "SyncEngineFailure.sessionUnavailable" },
        LateRow { "session_expired", [](SyncLease&, double& d) { d = 5000; }, "SyncEngineFailure.sessionUnavailable" },
        LateRow { "still_valid", [](SyncLease&, double&) {}, "none" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncLeaseTest, ARequestThatFailsIsForgotten)
{
    SyncRequest<int> tracked = lease->track(requests.start());
    auto waiting = tracked.result();
    requests.replies[0].fail(std::make_exception_ptr(SyncFailureError(SyncFailure::missing)));
    EXPECT_EQ(failureOf(std::move(waiting)), "SyncFailure.missing");
    EXPECT_EQ(lease->trackedRequests(), 0u);
}

TEST_F(SyncLeaseTest, ReleasingTheLeaseRevokesIt)
{
    SyncRequest<int> tracked = lease->track(requests.start());
    // The fence is copied out first because it has to be asked after the lease is gone; even empty
    // work must then be refused.
    const std::shared_ptr<SyncSessionFence> fence = lease->fence();
    lease.reset();
    EXPECT_EQ(requests.cancels, 1);
    EXPECT_THROW(fence->run(CancelToken(), [] { }), SyncEngineFailureError);
}

} // namespace
