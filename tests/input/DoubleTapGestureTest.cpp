/*
 * Plays scripted modifier, key and pointer events into DoubleTapEventPolicy and checks its
 * decision after each one. The times travel with the events as seconds, so the tests need no clock
 * and never wait. The table covers whole gestures: timing limits, held keys, lost or repeated
 * releases, blocking, single-tap mode and which Globe events are swallowed. The tests after it
 * cover the detector's limits, the separate key counts that policy and detector keep, and reset.
 */
#include "input/shortcuts/DoubleTapEventPolicy.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace cantomelle {
namespace {

using Rejection = ModifierDoubleTapDetector::Rejection;
using Event = ModifierTapEvent;

// One event into the policy and what must come out of it.
struct Step {
    Event event;
    bool activate = false;
    // What the detector reports after this event. A blocked event leaves the earlier rejection
    // standing, so the value can stem from a previous step.
    Rejection rejection = Rejection::none;
    bool swallow = false;
    // This and singleTap are inputs handed to the policy with the event; activate, rejection and
    // swallow are the expected results.
    bool blocked = false;
    bool singleTap = false;
};

// The steps of a case run in order through one policy, so each expectation depends on all the
// steps before it.
struct GestureCase {
    std::string name;
    DoubleTapKey key;
    double window;
    std::vector<Step> steps;
};

// A press of the watched key at time t; modified means that another modifier is held with it.
Event down(double t, bool modified = false)
{
    return Event::modifierChange(true, modified, t);
}
Event up(double t, bool modified = false)
{
    return Event::modifierChange(false, modified, t);
}

constexpr auto C = DoubleTapKey::control;
constexpr auto G = DoubleTapKey::globe;
// Stands in for an event time that cannot be compared; the detector must report it as invalid.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A step in single-tap mode, where one clean press and release is enough to activate.
Step single(Event event, bool activate = false, Rejection rejection = Rejection::none)
{
    return { event, activate, rejection, false, false, true };
}
// A step handled while the shortcut is blocked. The expected activation is fixed at false, since
// blocking must win over any gesture.
Step blockedStep(Event event, Rejection rejection = Rejection::none, bool swallow = false)
{
    return { event, false, rejection, swallow, true, false };
}

// The gap runs from the first release to the second press. With a window of 0.35, a release at
// 0.10 and a press at 0.50 leave 0.40, so the gap has expired and that press begins a new first
// tap. A repeated release at 0.40 does not move the start of the gap. The limits themselves still
// count: 0.65 - 0.30 comes out slightly above 0.35 in binary floating point, so a plain comparison
// would reject that press.
std::vector<GestureCase> gestureCases()
{
    // In "EarlierTimeIsInvalidAndResetsCounts" the step back to 0.50 clears the detector's count
    // of held keys but not the policy's. The double tap from 0.60 to 0.90 therefore gives no
    // rejection and still does not activate; after the key release at 0.95 the next one does. In
    // the Globe cases a clean press is swallowed, but a key, click or other modifier during it
    // gives up the claim, so the release passes through.
    return {
        { "DoubleTapActivatesOnTheLastRelease", C, 0.35,
            { { down(0.00) }, { up(0.10) }, { down(0.30) }, { up(0.40), true } } },
        { "PressAndGapOfExactlyTheLimitsCount", C, 0.35,
            { { down(0.30) }, { up(0.65) }, { down(1.00) }, { up(1.35), true } } },
        { "SlowSecondPressStartsANewFirstTap", C, 0.35,
            { { down(0.00) }, { up(0.10) }, { down(0.50), false, Rejection::gapExpired }, { up(0.60) }, { down(0.90) },
                { up(1.00), true } } },
        { "LongPressIsNoTap", C, 0.35, { { down(0.00) }, { up(0.50), false, Rejection::longPress } } },
        { "LongPressCountsWithTheRelaxedSpeed", C, 0.5,
            { { down(0.00) }, { up(0.50) }, { down(0.90) }, { up(1.00), true } } },
        { "QuickSpeedStillAllowsA035Press", C, 0.25,
            { { down(0.00) }, { up(0.35) }, { down(0.60) }, { up(0.95), true } } },
        { "QuickSpeedGapOverItsLimitExpires", C, 0.25,
            { { down(0.00) }, { up(0.10) }, { down(0.36), false, Rejection::gapExpired } } },
        { "SingleTapModeActivatesAtOnce", C, 0.35, { single(down(0.00)), single(up(0.20), true) } },
        { "SwitchingSingleTapModeClearsTheFirstTap", C, 0.35,
            { { down(0.00) }, { up(0.10) }, single(down(0.20)), { up(0.25), false, Rejection::orphanRelease },
                { down(0.30) }, { up(0.40) }, { down(0.50) }, { up(0.60), true } } },
        { "ControlWithAHeldKeyIsRejected", C, 0.35,
            { { Event::keyPress(false, 0.00) }, { down(0.10), false, Rejection::modifiedOrHeld },
                { up(0.20), false, Rejection::modifiedOrHeld } } },
        { "ControlWithShiftHeldIsRejected", C, 0.35,
            { { down(0.00, true), false, Rejection::modifiedOrHeld }, { up(0.10), false, Rejection::orphanRelease } } },
        { "AKeyBetweenTheTapsClearsTheFirst", C, 0.35,
            { { down(0.00) }, { up(0.10) }, { Event::keyPress(false, 0.15) }, { Event::keyRelease(0.16) },
                { down(0.20) }, { up(0.30) }, { down(0.40) }, { up(0.50), true } } },
        { "KeyRepeatsDoNotCount", C, 0.35,
            { { Event::keyPress(false, 0.00) }, { Event::keyPress(true, 0.05) }, { Event::keyPress(true, 0.06) },
                { Event::keyRelease(0.10) }, { down(0.20) }, { up(0.30) }, { down(0.40) }, { up(0.50), true } } },
        { "HeldKeyCountsNeverGoBelowZero", C, 0.35,
            { { Event::keyRelease(0.00) }, { Event::keyRelease(0.01) }, { down(0.10) }, { up(0.20) }, { down(0.30) },
                { up(0.40), true } } },
        { "OtherModifierOrPointerBetweenTapsClears", C, 0.35,
            { { down(0.00) }, { up(0.10) }, { Event::otherModifierChange(0.15) }, { down(0.20) }, { up(0.30) },
                { Event::pointerPress(0.35) }, { down(0.40) }, { up(0.50) }, { down(0.60) }, { up(0.70), true } } },
        { "EarlierTimeIsInvalidAndResetsCounts", C, 0.35,
            { { Event::keyPress(false, 1.00) }, { down(0.50), false, Rejection::invalidTime }, { down(0.60) },
                { up(0.70) }, { down(0.80) }, { up(0.90) }, { Event::keyRelease(0.95) }, { down(1.00) }, { up(1.10) },
                { down(1.20) }, { up(1.30), true } } },
        { "NotANumberIsInvalid", C, 0.35,
            { { down(0.00) }, { up(nan), false, Rejection::invalidTime }, { down(0.30) }, { up(0.40) } } },
        { "OrphanRelease", C, 0.35, { { up(0.00), false, Rejection::orphanRelease } } },
        { "DuplicateReleaseKeepsTheFirstTap", C, 0.35,
            { { down(0.00) }, { up(0.08) }, { up(0.08), false, Rejection::orphanRelease }, { down(0.20) },
                { up(0.28), true }, { up(0.28), false, Rejection::orphanRelease } } },
        { "DuplicateReleaseDoesNotStretchTheGap", C, 0.35,
            { { down(0.00) }, { up(0.10) }, { up(0.40), false, Rejection::orphanRelease },
                { down(0.50), false, Rejection::gapExpired } } },
        { "DuplicateReleaseInSingleTapModeActivatesOnce", C, 0.35,
            { single(down(0.00)), single(up(0.10), true), single(up(0.10), false, Rejection::orphanRelease) } },
        { "TwoPressesWithoutRelease", C, 0.35,
            { { down(0.00) }, { down(0.10), false, Rejection::duplicateDown }, { up(0.20), false, Rejection::orphanRelease } } },
        { "BlockedNeverActivatesAndKeepsTheLastRejection", C, 0.35,
            { { up(0.00), false, Rejection::orphanRelease }, blockedStep(down(0.10), Rejection::orphanRelease),
                blockedStep(up(0.20), Rejection::orphanRelease), blockedStep(down(0.30), Rejection::orphanRelease),
                blockedStep(up(0.40), Rejection::orphanRelease) } },
        { "ControlIsNeverSwallowed", C, 0.35,
            { { down(0.00) }, { up(0.10) }, { down(0.30) }, { up(0.40), true } } },
        { "CleanGlobeTapsAreSwallowed", G, 0.35,
            { { down(0.00), false, Rejection::none, true }, { up(0.10), false, Rejection::none, true },
                { down(0.30), false, Rejection::none, true }, { up(0.40), true, Rejection::none, true } } },
        { "GlobeChordPassesTheReleaseOn", G, 0.35,
            { { down(0.00), false, Rejection::none, true }, { Event::keyPress(false, 0.05) },
                { Event::keyRelease(0.08) }, { up(0.10), false, Rejection::orphanRelease } } },
        { "ModifiedGlobePressIsNotClaimed", G, 0.35,
            { { down(0.00, true), false, Rejection::modifiedOrHeld }, { up(0.10), false, Rejection::orphanRelease } } },
        { "BlockedGlobePressReachesTheSystem", G, 0.35, { blockedStep(down(0.00)), blockedStep(up(0.10)) } },
        { "GlobeOtherModifierOrClickForwardsTheChord", G, 0.35,
            { { down(0.00), false, Rejection::none, true }, { Event::pointerPress(0.05) },
                { up(0.10), false, Rejection::orphanRelease }, { down(0.20), false, Rejection::none, true },
                { Event::otherModifierChange(0.25) }, { up(0.30), false, Rejection::orphanRelease } } },
    };
}

class DoubleTapGestureTest : public ::testing::TestWithParam<GestureCase> { };

TEST_P(DoubleTapGestureTest, DecidesEachEvent)
{
    const GestureCase& c = GetParam();
    // A new policy for every case, so no counts, first tap or claim can leak from one case into
    // the next.
    DoubleTapEventPolicy policy(c.key, ModifierDoubleTapDetector::forWindow(c.window));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        // Adds the step's index, counted from zero, to any failure below. After a first mismatch
        // the later steps still run, so their failures may only follow from it.
        SCOPED_TRACE("event " + std::to_string(i));
        const auto decision = policy.handle(step.event, step.blocked, step.singleTap);
        EXPECT_EQ(decision.activate, step.activate);
        EXPECT_EQ(decision.swallow, step.swallow);
        // The detector keeps only its latest rejection, so it has to be read before the next event
        // is handled.
        EXPECT_EQ(policy.detector().diagnosticRejection(), step.rejection);
    }
}

// The case names become test names here, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Gestures, DoubleTapGestureTest, ::testing::ValuesIn(gestureCases()),
    [](const auto& info) { return info.param.name; });

TEST(DoubleTapDetectorLimits, FollowTheWindow)
{
    struct Limits {
        double window, press, gap;
    };
    // The gap limit follows the window, but the press limit does not go below 0.35: a window of
    // 0.25 still allows a press of 0.35, while 0.5 raises both limits to 0.5.
    for (const Limits& l : { Limits { 0.25, 0.35, 0.25 }, Limits { 0.35, 0.35, 0.35 }, Limits { 0.5, 0.5, 0.5 } }) {
        const auto detector = ModifierDoubleTapDetector::forWindow(l.window);
        EXPECT_DOUBLE_EQ(detector.maximumPress(), l.press) << l.window;
        EXPECT_DOUBLE_EQ(detector.maximumGap(), l.gap) << l.window;
    }
}

TEST(DoubleTapPolicy, SuppressesAnActivationWhileItStillCountsAHeldKey)
{
    // The detector's count was reset by a blocked event; the policy's count was not.
    DoubleTapEventPolicy policy(DoubleTapKey::control, ModifierDoubleTapDetector::forWindow(0.35));
    // The key goes down while blocked and is never released in this test, which leaves the two
    // counts at 1 and 0.
    policy.handle(Event::keyPress(false, 0.00), true, false);
    EXPECT_EQ(policy.otherKeysDown(), 1);
    EXPECT_EQ(policy.detector().otherKeysDown(), 0);
    // The presses and the gap last 0.05 each, far inside the limits, so timing cannot be what
    // withholds the activation.
    policy.handle(down(0.10), false, false);
    policy.handle(up(0.15), false, false);
    policy.handle(down(0.20), false, false);
    const auto decision = policy.handle(up(0.25), false, false);
    EXPECT_FALSE(decision.activate) << "the detector completed, the policy still counts the key";
    // No rejection shows that the detector accepted the gesture and that the policy alone held it
    // back.
    EXPECT_EQ(policy.detector().diagnosticRejection(), Rejection::none);
}

TEST(DoubleTapPolicy, ResetForgetsProgressCountsAndClaims)
{
    DoubleTapEventPolicy policy(DoubleTapKey::globe, ModifierDoubleTapDetector::forWindow(0.35));
    policy.handle(Event::keyPress(false, 0.00), false, false);
    policy.handle(Event::keyRelease(0.01), false, false);
    // This clean Globe press is claimed, so without the reset its release would be swallowed as
    // well.
    policy.handle(down(0.02), false, false);
    policy.reset();
    EXPECT_EQ(policy.otherKeysDown(), 0);
    EXPECT_EQ(policy.detector().progressCode(), 0);
    // After a reset the release belongs to no known press and must reach the system.
    EXPECT_FALSE(policy.handle(up(0.05), false, false).swallow) << "the claim is gone";
}

} // namespace
} // namespace cantomelle
