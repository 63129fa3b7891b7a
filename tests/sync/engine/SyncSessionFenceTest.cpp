/*
 * Runs bodies through a SyncSessionFence and checks when it lets them in, and that two session
 * identities with different sessions are unequal. The fence takes its expiry and a clock function,
 * so the tests choose the time and nothing has to wait.
 */
#include "sync/engine/SyncSessionFence.h"
#include "sync/engine/SyncSessionIdentity.h"

#include <gtest/gtest.h>

#include <optional>

using namespace cantomelle;

namespace {

enum class Outcome { ran, cancelled, sessionUnavailable };

// Turns the fence's exceptions into an Outcome. The flag is set by the body itself, so a test can
// tell a refused body from one that started.
Outcome runOnce(SyncSessionFence& fence, const CancelToken& token, bool& ran)
{
    try {
        fence.run(token, [&] { ran = true; });
        return Outcome::ran;
    } catch (const Cancelled&) {
        return Outcome::cancelled;
    } catch (const SyncEngineFailureError& e) {
        EXPECT_EQ(e.failure(), SyncEngineFailure::sessionUnavailable);
        return Outcome::sessionUnavailable;
    }
}

struct FenceCase {
    const char* name;
    double expiresAt;
    bool cancelled;
    int invalidations;
    Outcome outcome;
};

class SyncSessionFenceCases : public ::testing::TestWithParam<FenceCase> { };

TEST_P(SyncSessionFenceCases, RunsTheBodyOnlyForALiveSession)
{
    const FenceCase& c = GetParam();
    // The clock stands at 1000: an expiry of 1000.5 is live, while 1000.0 has already ended,
    // because the session does not include its expiry time.
    SyncSessionFence fence(c.expiresAt, [] { return 1000.0; });
    for (int i = 0; i < c.invalidations; ++i)
        fence.invalidate();
    CancelToken token;
    if (c.cancelled)
        token.cancel();
    bool ran = false;
    EXPECT_EQ(runOnce(fence, token, ran), c.outcome);
    EXPECT_EQ(ran, c.outcome == Outcome::ran);
}

// Cancellation is reported before the session's end: a cancelled token on an invalidated fence
// gives cancelled, not sessionUnavailable.
INSTANTIATE_TEST_SUITE_P(Cases, SyncSessionFenceCases,
    ::testing::Values(FenceCase { "live", 1000.5, false, 0, Outcome::ran },
        FenceCase { "expiresNow", 1000.0, false, 0, Outcome::sessionUnavailable },
        FenceCase { "expired", 999.0, false, 0, Outcome::sessionUnavailable },
        FenceCase { "cancelledCaller", 2000.0, true, 0, Outcome::cancelled },
        FenceCase { "cancelledCallerOfADeadFence", 2000.0, true, 1, Outcome::cancelled },
        FenceCase { "invalidated", 2000.0, false, 1, Outcome::sessionUnavailable },
        FenceCase { "invalidatedTwice", 2000.0, false, 2, Outcome::sessionUnavailable }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncSessionFence, ReadsTheTimeAtEachRun)
{
    double now = 10;
    SyncSessionFence fence(20, [&] { return now; });
    bool ran = false;
    EXPECT_EQ(runOnce(fence, {}, ran), Outcome::ran);
    // The clock reads this variable by reference, so the same fence now sees its expiry time.
    now = 20;
    EXPECT_EQ(runOnce(fence, {}, ran), Outcome::sessionUnavailable);
}

TEST(SyncSessionFence, ABodyThatThrowsLeavesTheFenceUsable)
{
    SyncSessionFence fence(20, [] { return 10.0; });
    // The body's exception reaches the caller unchanged, and the next run must neither block nor
    // be refused.
    EXPECT_THROW(fence.run({}, []() -> int { throw std::runtime_error("body"); }), std::runtime_error);
    EXPECT_EQ(fence.run({}, [] { return 7; }), 7);
}

TEST(SyncSessionFence, ANestedRunChecksTheFenceAgain)
{
    SyncSessionFence fence(20, [] { return 10.0; });
    // The inner run starts while the outer one is active on the same thread, so the fence must not
    // deadlock on itself.
    EXPECT_EQ(fence.run({}, [&] { return fence.run({}, [] { return 3; }); }), 3);

    std::optional<Outcome> inner;
    fence.run({}, [&] {
        // Ending the session from inside a body returns at once. The outer body carries on to its
        // end, but a run started after this point is refused.
        fence.invalidate();
        bool ran = false;
        inner = runOnce(fence, {}, ran);
    });
    EXPECT_EQ(inner, Outcome::sessionUnavailable);
}

TEST(SyncSessionIdentity, DiffersByItsSession)
{
    const QUuid account = QUuid::createUuid();
    const SyncSessionIdentity a { account, QUuid::createUuid(), 50 };
    SyncSessionIdentity b = a;
    EXPECT_EQ(a, b);
    b.sessionID = QUuid::createUuid();
    EXPECT_NE(a, b);
}

} // namespace
