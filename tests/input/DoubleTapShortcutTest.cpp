/*
 * Tests DoubleTapShortcut with a fake event tap, a manual clock and a settable uptime. Events sent
 * to the tap are recognised there, and the activation is then queued for the main thread, so
 * toggles and availability change only once the queue has run. Most tests begin with
 * startListening and use send, which runs the queue. Others send to the tap directly and change
 * something before running it, to check that a queued activation which has become stale is
 * dropped.
 */
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "support/Fixtures.h"
#include "support/platform/FakeShortcutEventTap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace cantomelle {
namespace {

using Availability = DoubleTapShortcut::Availability;
using test::FakeShortcutEventTap;
namespace tap = test::tap;

class DoubleTapShortcutTest : public test::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Made only after the base class has prepared the manual clock, because the model's
        // watchdog sleeps on it. TearDown goes in the reverse order for the same reason.
        makeShortcut();
    }

    // Also called in the middle of a test to get a model with no remembered gesture or delay.
    void makeShortcut()
    {
        shortcut = std::make_unique<DoubleTapShortcut>([this] { return hotKeyCapturing; },
            [this] { return recorder.recording; }, [this] { ++toggles; },
            DoubleTapShortcut::Services { eventTap, diagnostics, [this] { return uptime.load(); } });
        // The model is given a copy of the flags, so changing recorder alone is not noticed;
        // setRecorder calls refreshState to have them read again.
        shortcut->observe([this] { return recorder; });
    }

    void TearDown() override
    {
        shortcut.reset();
        ManualClockTest::TearDown();
    }

    // The recorder's flags as the combined observation reports them.
    void setRecorder(bool recording, bool suspended, bool busy)
    {
        recorder = { recording, suspended, busy };
        shortcut->refreshState();
    }

    // Control configured and listening, the recorder idle.
    void startListening(double window = 0.35)
    {
        setRecorder(false, false, false);
        shortcut->configure(DoubleTapKey::control, window);
        // The tap's report that it is listening arrives through the queue, so availability is not
        // yet monitoring before this.
        test::runUntilIdle();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(shortcut->availability(), Availability::monitoring);
    }

    // Returns after the main thread has acted on the events, so toggles can be checked straight
    // away.
    void send(const std::vector<TapEvent>& events)
    {
        eventTap.latest().send(events);
        test::runUntilIdle();
    }

    FakeShortcutEventTap eventTap;
    InputDiagnostics diagnostics { false };
    // Atomic, so that the tap's thread can read it while a test changes it.
    std::atomic<double> uptime { 100.0 };
    ShortcutEventMonitor::State recorder;
    bool hotKeyCapturing = false;
    int toggles = 0;
    // Declared last and so destroyed first, while the tap, diagnostics and flags it refers to
    // still exist.
    std::unique_ptr<DoubleTapShortcut> shortcut;
};

TEST_F(DoubleTapShortcutTest, StartsDisabledAndSuspendedAndStartsNothing)
{
    EXPECT_EQ(shortcut->availability(), Availability::disabled);
    EXPECT_EQ(shortcut->key(), DoubleTapKey::off);
    EXPECT_DOUBLE_EQ(shortcut->window(), 0.35);
    // Until a key is configured there is neither a tap nor a sleeping watchdog.
    EXPECT_EQ(eventTap.starts(), 0);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(DoubleTapShortcutTest, ConfigureNormalisesTheWindow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double given, stored;
    };
    // Finite positive windows are clamped to between 0.2 and 0.6, so 5.0 becomes 0.6 and 0.1
    // becomes 0.2. Zero, negative and non-finite values fall back to the default of 0.35 instead
    // of the nearest limit.
    for (const Case& c : { Case { 5.0, 0.6 }, Case { -1, 0.35 }, Case { 0, 0.35 }, Case { nan, 0.35 },
             Case { inf, 0.35 }, Case { 0.1, 0.2 }, Case { 0.5, 0.5 } }) {
        shortcut->configure(DoubleTapKey::control, c.given);
        EXPECT_DOUBLE_EQ(shortcut->window(), c.stored) << c.given;
    }
}

TEST_F(DoubleTapShortcutTest, TheSameKeyAndWindowAgainDoNothingWhileAMonitorRuns)
{
    startListening();
    shortcut->configure(DoubleTapKey::control, 0.35);
    EXPECT_EQ(eventTap.starts(), 1);
    // A changed window needs a new tap, even though the key is the same.
    shortcut->configure(DoubleTapKey::control, 0.5);
    EXPECT_EQ(eventTap.starts(), 2);
    EXPECT_TRUE(eventTap.latest().key() == TapModifier::control);
}

TEST_F(DoubleTapShortcutTest, OffStartsNoTapAndNoWatchdog)
{
    startListening();
    shortcut->configure(DoubleTapKey::off, 0.35);
    EXPECT_EQ(shortcut->availability(), Availability::disabled);
    EXPECT_EQ(clock.sleeperCount(), 0u);
    // The old tap is asked to stop, and choosing off again must not start another.
    EXPECT_TRUE(eventTap.latest().stopRequested());
    shortcut->configure(DoubleTapKey::off, 0.35);
    EXPECT_EQ(shortcut->availability(), Availability::disabled);
    EXPECT_EQ(eventTap.starts(), 1);
}

TEST_F(DoubleTapShortcutTest, ADoubleTapTogglesOnceAndIsRemembered)
{
    startListening();
    // Far from the event times around 1.0, so the checks below show that the gesture is stamped
    // with the uptime and not with the time in the event.
    uptime = 200.0;
    std::vector<std::pair<double, double>> delays;
    shortcut->onActionDelay = [&](double queued, double handled) { delays.emplace_back(queued, handled); };
    send(tap::doubleTap(1.0));
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(shortcut->pendingStartGesture(), 200.0);
    EXPECT_EQ(shortcut->lastActivation(), clock.date());
    ASSERT_EQ(delays.size(), 1u);
    // Queued and handled times are equal because the uptime does not move in between.
    EXPECT_EQ(delays[0], std::make_pair(200.0, 200.0));

    // While recording one tap stops, and a stop is no start gesture.
    setRecorder(true, false, false);
    send({ tap::press(2.0), tap::release(2.1) });
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(shortcut->pendingStartGesture());
}

TEST_F(DoubleTapShortcutTest, TypingShortcutsAndOwnPastesNeverToggle)
{
    startListening();
    // The key pressed during the first tap makes it a chord, so the tap at 1.2 is only a first
    // tap. The next groups start at 2.0 and 3.0, too late to complete it.
    send({ tap::press(1.0), tap::keyDown(1.05), tap::keyUp(1.06), tap::release(1.1), tap::press(1.2),
        tap::release(1.3) });
    // A complete double tap in every other respect; only the mark as the app's own paste keeps it
    // from counting.
    auto pasted = tap::doubleTap(2.0);
    for (TapEvent& event : pasted)
        event.fromOwnPaste = true;
    send(pasted);
    // The first press comes with another modifier and is rejected, which again leaves a single
    // valid tap.
    send({ tap::press(3.0, true), tap::release(3.1), tap::press(3.2), tap::release(3.3) });
    EXPECT_EQ(toggles, 0);
}

TEST_F(DoubleTapShortcutTest, ARecorderChangeMidGestureDropsTheFirstTap)
{
    startListening();
    send({ tap::press(1.0), tap::release(1.1) });
    // Busy goes on and off again between the taps. The recorder ends in the state it began in, yet
    // the change alone must clear the first tap.
    setRecorder(false, false, true);
    setRecorder(false, false, false);
    // Only 0.1 after the first tap, so it would complete the gesture if that tap were still
    // remembered.
    send({ tap::press(1.2), tap::release(1.3) });
    EXPECT_EQ(toggles, 0);
    send({ tap::press(1.4), tap::release(1.5) });
    EXPECT_EQ(toggles, 1) << "the tap after the change was a first tap";
}

TEST_F(DoubleTapShortcutTest, AnInterruptedTapForgetsTheGesture)
{
    startListening();
    send({ tap::press(1.0), tap::release(1.1) });
    // Events may have been missed while the tap was interrupted, so a tap from before it cannot be
    // paired with a later one.
    eventTap.latest().interrupt();
    send({ tap::press(1.2), tap::release(1.3) });
    EXPECT_EQ(toggles, 0);
}

TEST_F(DoubleTapShortcutTest, SuspendedOrBusyBlocksAndLateActivationsAreDropped)
{
    startListening();
    setRecorder(false, true, false);
    send(tap::doubleTap(1.0));
    setRecorder(false, false, true);
    send(tap::doubleTap(2.0));
    EXPECT_EQ(toggles, 0);

    // Recognised, then the hot key starts being recorded before the main thread acts.
    setRecorder(false, false, false);
    // Sent to the tap directly, because the send helper would run the queue before the flag below
    // can change.
    eventTap.latest().send(tap::doubleTap(3.0));
    hotKeyCapturing = true;
    test::runUntilIdle();
    EXPECT_EQ(toggles, 0);

    // Recognised, then the recorder changes state before the main thread acts.
    hotKeyCapturing = false;
    eventTap.latest().send(tap::doubleTap(4.0));
    setRecorder(true, false, false);
    test::runUntilIdle();
    EXPECT_EQ(toggles, 0);

    // Busy while recording: a single tap still stops.
    setRecorder(true, false, true);
    send({ tap::press(5.0), tap::release(5.1) });
    EXPECT_EQ(toggles, 1);
}

TEST_F(DoubleTapShortcutTest, RestartDropsQueuedActivationsAndOldReports)
{
    startListening();
    // Both the activation and the report of failure are still queued when restart is called, and
    // both belong to the old tap.
    eventTap.latest().send(tap::doubleTap(1.0));
    eventTap.latest().reportAvailability(false);
    // Keeps the new tap silent, so that the availability checked below cannot come from a report
    // of its own.
    eventTap.reportListening = false;
    shortcut->restart();
    test::runUntilIdle();
    EXPECT_EQ(toggles, 0) << "the activation was queued under the old epoch";
    EXPECT_EQ(shortcut->availability(), Availability::monitorUnavailable) << "the new tap has not said yet";
    eventTap.latest().reportAvailability(true);
    test::runUntilIdle();
    EXPECT_EQ(shortcut->availability(), Availability::monitoring);
    send(tap::doubleTap(2.0));
    EXPECT_EQ(toggles, 1);
}

TEST_F(DoubleTapShortcutTest, DestroyingTheModelStopsItsThread)
{
    startListening();
    eventTap.latest().send(tap::doubleTap(1.0));
    // The model goes away with an activation still queued; running the queue later must neither
    // toggle nor touch the destroyed model.
    shortcut.reset();
    EXPECT_TRUE(eventTap.latest().stopRequested());
    // A stop is only a request, so the count of running threads is reliable only after the join.
    eventTap.latest().join();
    EXPECT_EQ(eventTap.runningThreads(), 0);
    test::runUntilIdle();
    EXPECT_EQ(toggles, 0);
}

TEST_F(DoubleTapShortcutTest, TheWatchdogRetriesAFailedTapEveryThreeSeconds)
{
    eventTap.reportListening = false;
    setRecorder(false, false, false);
    shortcut->configure(DoubleTapKey::control, 0.35);
    eventTap.latest().reportAvailability(false);
    test::runUntilIdle();
    EXPECT_EQ(shortcut->availability(), Availability::monitorUnavailable);
    // 2.9 seconds are just short of the watchdog's interval; the 0.1 added next brings it to 3.0
    // and causes the second start.
    clock.advance(Seconds(2.9));
    EXPECT_EQ(eventTap.starts(), 1);
    clock.advance(Seconds(0.1));
    EXPECT_EQ(eventTap.starts(), 2);
    eventTap.latest().reportAvailability(true);
    test::runUntilIdle();
    EXPECT_EQ(shortcut->availability(), Availability::monitoring);
    // Three more intervals pass, in each of which a tap that was not listening would have been
    // started again.
    clock.advance(Seconds(9.0));
    EXPECT_EQ(eventTap.starts(), 2) << "a listening tap is left alone";
}

TEST_F(DoubleTapShortcutTest, BecomingActiveKeepsAListeningTapAndItsGestureAndRetriesAFailedOne)
{
    startListening();
    send({ tap::press(1.0), tap::release(1.07) });
    // Restarting a healthy tap here would lose the first tap. The press at 1.2 follows the release
    // at 1.07 by 0.13, inside the window.
    shortcut->applicationActivated();
    test::runUntilIdle();
    EXPECT_EQ(eventTap.starts(), 1);
    EXPECT_EQ(shortcut->availability(), Availability::monitoring);
    send({ tap::press(1.2), tap::release(1.28) });
    EXPECT_EQ(toggles, 1) << "the tap before the activation still counts";

    eventTap.latest().reportAvailability(false);
    test::runUntilIdle();
    // A failed tap is retried at once when the app becomes active; the clock does not move, so
    // this is not the watchdog's doing.
    shortcut->applicationActivated();
    test::runUntilIdle();
    EXPECT_EQ(eventTap.starts(), 2);
    EXPECT_EQ(shortcut->availability(), Availability::monitoring);

    // With the key off, becoming active must not bring a tap back.
    shortcut->configure(DoubleTapKey::off, 0.35);
    shortcut->applicationActivated();
    EXPECT_EQ(eventTap.starts(), 2);
    EXPECT_EQ(shortcut->availability(), Availability::disabled);
}

TEST_F(DoubleTapShortcutTest, NoTapIsStartedWhereNoneCanListen)
{
    eventTap.controlListenable = false;
    eventTap.globeListenable = false;
    shortcut->configure(DoubleTapKey::globe, 0.35);
    EXPECT_EQ(shortcut->availability(), Availability::monitorUnavailable);
    // Long enough for three watchdog rounds, none of which may start a tap while listening is
    // impossible.
    clock.advance(Seconds(9.0));
    EXPECT_EQ(eventTap.starts(), 0);
    EXPECT_EQ(clock.sleeperCount(), 1u) << "the watchdog runs while a key is chosen";
}

TEST_F(DoubleTapShortcutTest, ListeningSoonAfterAStartGestureIsItsStartDelay)
{
    struct Case {
        double listening;
        std::optional<double> delay;
    };
    // The delay is the listening time minus the gesture's 200.0, so 200.25 gives 0.25. A delay of
    // 9.99 is still recorded, but 12 seconds is too long to belong to the gesture, and 199.0 lies
    // before it.
    for (const Case& c : { Case { 200.25, 0.25 }, Case { 209.99, 9.99 }, Case { 212.0, std::nullopt },
             Case { 199.0, std::nullopt } }) {
        // A fresh model for each case, so a delay recorded by one cannot satisfy or spoil the
        // next.
        makeShortcut();
        startListening();
        uptime = 200.0;
        send(tap::doubleTap(1.0));
        ASSERT_TRUE(shortcut->pendingStartGesture());
        shortcut->listeningStarted(c.listening);
        // The gesture is used up by the first start of listening, even when no delay is recorded
        // for it.
        EXPECT_FALSE(shortcut->pendingStartGesture()) << c.listening;
        // In the first branch a missing delay is read as -1, which fails the comparison instead of
        // reading an empty optional.
        if (c.delay)
            EXPECT_NEAR(shortcut->lastStartDelay().value_or(-1), *c.delay, 1e-9) << c.listening;
        else
            EXPECT_FALSE(shortcut->lastStartDelay()) << c.listening;
    }
}

} // namespace
} // namespace cantomelle
