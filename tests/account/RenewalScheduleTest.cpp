/*
 * Checks when a signed-in session is renewed and how failures push that moment back. The current
 * time is passed into each call that needs it, so the tests use a fixed instant and never wait.
 * The static functions judge one state or duration, while a `RenewalSchedule` object carries the
 * failure count and the end of its back-off window from call to call; `delay` combines the two.
 */
#include "account/RenewalSchedule.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>

using namespace cantomelle;
using Error = AccountError::Kind;

namespace {

constexpr double kNow = 800'000'000;

// `expiresIn` counts seconds from `kNow`; zero or less gives a session that has already expired.
AccountState signedIn(double expiresIn)
{
    return AccountState::signedIn(QUuid::createUuid(), kNow + expiresIn);
}

TEST(RenewalSchedule, IsDueFromThreeHundredSecondsBeforeExpiry)
{
    // The boundary is inclusive: 301 seconds left is not due, 300 is. An expired session is still
    // due, though no longer live.
    EXPECT_FALSE(RenewalSchedule::isDue(signedIn(301), kNow));
    EXPECT_TRUE(RenewalSchedule::isDue(signedIn(300), kNow));
    EXPECT_TRUE(RenewalSchedule::isDue(signedIn(-10), kNow));
    EXPECT_FALSE(RenewalSchedule::isDue(AccountState::failed(Error::offline), kNow));
    EXPECT_TRUE(RenewalSchedule::isLive(signedIn(1), kNow));
    EXPECT_FALSE(RenewalSchedule::isLive(signedIn(0), kNow)) << "an expiry equal to now has passed";
    EXPECT_FALSE(RenewalSchedule::isLive(AccountState::signedOut(), kNow));
}

TEST(RenewalSchedule, SleepsNeverBackwardsAndAtMostADay)
{
    EXPECT_EQ(RenewalSchedule::sleepFor(-5), 0);
    EXPECT_EQ(RenewalSchedule::sleepFor(42.5), 42.5);
    EXPECT_EQ(RenewalSchedule::sleepFor(86'400), 86'400);
    // Three days less 300 seconds is 258,900, cut to one day.
    EXPECT_EQ(RenewalSchedule::sleepFor(3 * 86'400 - 300), 86'400);
}

TEST(RenewalSchedule, BacksOffThirtyThenTwoMinutesThenTenAndResets)
{
    RenewalSchedule schedule;
    EXPECT_FALSE(schedule.holdsBack(kNow));
    // Each window runs from the failure just noted and is not added to the previous one; from the
    // third failure on it stays at 600.
    const std::array<double, 4> windows { 30, 120, 600, 600 };
    for (std::size_t i = 0; i < windows.size(); ++i) {
        schedule.noteFailure(kNow);
        EXPECT_EQ(schedule.failures(), int(i + 1));
        EXPECT_EQ(schedule.nextAllowed(), kNow + windows[i]);
    }
    EXPECT_TRUE(schedule.holdsBack(kNow + 599));
    // The window's end is exclusive: at exactly 600 seconds an attempt is allowed again.
    EXPECT_FALSE(schedule.holdsBack(kNow + 600));
    schedule.reset();
    EXPECT_EQ(schedule.failures(), 0);
    EXPECT_EQ(schedule.nextAllowed(), std::nullopt);
}

TEST(RenewalSchedule, ADeferralKeepsTheLaterEnd)
{
    RenewalSchedule schedule;
    schedule.deferAtLeast(kNow, 30);
    EXPECT_EQ(schedule.nextAllowed(), kNow + 30);
    schedule.noteFailure(kNow);
    schedule.noteFailure(kNow);
    // The two failures hold until `kNow` + 120, so a deferral to `kNow` + 30 changes nothing.
    schedule.deferAtLeast(kNow, 30);
    EXPECT_EQ(schedule.nextAllowed(), kNow + 120) << "a longer window stays";
    EXPECT_EQ(schedule.failures(), 2) << "a deferral is not a failure";
}

struct DelayCase {
    const char* name;
    AccountState state;
    bool savedConnection;
    // Transient failures counted just now.
    int failures;
    // Seconds until the next attempt, or nullopt when none is to be planned. It may be negative;
    // `sleepFor` is what raises it to zero.
    std::optional<double> delay;
};

void PrintTo(const DelayCase& c, std::ostream* out)
{
    *out << c.name;
}

class RenewalDelay : public ::testing::TestWithParam<DelayCase> { };

TEST_P(RenewalDelay, FollowsTheStateAndTheWindow)
{
    RenewalSchedule schedule;
    for (int i = 0; i < GetParam().failures; ++i)
        schedule.noteFailure(kNow);
    EXPECT_EQ(schedule.delay(GetParam().state, GetParam().savedConnection, kNow), GetParam().delay);
}

// For a signed-in state the later of two moments wins. With 310 seconds left, renewal is due in
// 10, but two failures hold it back for 120; with 3600 left, the 3300 until due outlasts a
// 30-second window. A negative delay passes through: -60 - 300 = -360. Offline and unavailable
// states get the rest of the window, and the offline rows show that both a window and a saved
// connection are needed.
INSTANTIATE_TEST_SUITE_P(Table, RenewalDelay,
    ::testing::Values(DelayCase { "three_days_from_expiry", signedIn(3 * 86'400), false, 0, 3 * 86'400 - 300 },
        DelayCase { "expired", signedIn(-60), true, 0, -360 },
        DelayCase { "signed_in_within_a_window", signedIn(310), true, 2, 120 },
        DelayCase { "signed_in_past_its_window", signedIn(3600), true, 1, 3300 },
        DelayCase { "offline_with_a_saved_sign_in_and_a_window", AccountState::failed(Error::offline), true, 1, 30 },
        DelayCase {
            "unavailable_with_a_saved_sign_in_and_a_window", AccountState::failed(Error::unavailable), true, 3, 600 },
        DelayCase { "offline_without_a_window", AccountState::failed(Error::offline), true, 0, std::nullopt },
        DelayCase { "offline_without_a_saved_sign_in", AccountState::failed(Error::offline), false, 1, std::nullopt },
        DelayCase { "invalid_session", AccountState::failed(Error::invalidSession), true, 1, std::nullopt },
        DelayCase { "signed_out", AccountState::signedOut(), true, 1, std::nullopt },
        DelayCase { "working", AccountState::working(), true, 1, std::nullopt }),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

} // namespace
