/*
 * Runs the shortcut event tap on a real X server and checks which key sequences count as a double
 * tap of Control. Fake keys go out through XTest, the tap reports them on its own thread, and
 * HeardEvents records them after passing them to the real listener. HeardTap slips that recorder
 * in when DoubleTapShortcut starts the tap. The fixture counts the keys it sends, and settle()
 * compares this with the number recorded before a test looks at the toggles. Keys sent between the
 * paste marker's begin() and end() have to be recognised as the program's own.
 */
#include "X11Session.h"
#include "input/shortcuts/DoubleTapShortcut.h"
#include "input/shortcuts/InputDiagnostics.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11KeySymbols.h"
#include "platform/linux/X11PasteMarker.h"
#include "platform/linux/X11ShortcutEventTap.h"
#include "platform/linux/XTestKeyboard.h"
#include "support/EventLoop.h"

#include <xcb/xtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace cantomelle::test {
namespace {

constexpr quint32 controlL = X11KeySym::controlL;
constexpr quint32 controlR = 0xffe4;
constexpr quint32 shiftL = X11KeySym::shiftL;
constexpr quint32 keyA = 'a';

// Hands everything on and keeps what the tap heard, so that a test knows when the tap
// thread is through with the keys it pressed.
class HeardEvents final : public TapListener {
public:
    // Without a next listener it only records and swallows nothing.
    explicit HeardEvents(std::shared_ptr<TapListener> next = nullptr) : m_next(std::move(next)) {}

    void tapAvailability(bool listening) override
    {
        if (m_next)
            m_next->tapAvailability(listening);
        // Set after the next listener has been told, so whoever sees true here knows that the
        // notice was passed on.
        m_listening = listening;
    }
    void tapInterrupted() override
    {
        if (m_next)
            m_next->tapInterrupted();
    }
    bool tapEvent(const TapEvent& event) override
    {
        // The next listener runs first and outside the lock. An event is thus counted only after
        // it was handled, which settle() relies on, and a slow listener does not block readers of
        // the record.
        const bool swallow = m_next && m_next->tapEvent(event);
        const std::lock_guard lock(m_lock);
        m_events.push_back(event);
        return swallow;
    }

    std::vector<TapEvent> events() const
    {
        // Returns a copy made under the lock, as the tap may append from its thread while the test
        // reads.
        const std::lock_guard lock(m_lock);
        return m_events;
    }
    std::size_t count() const { return events().size(); }
    bool listening() const { return m_listening; }

private:
    std::shared_ptr<TapListener> m_next;
    mutable std::mutex m_lock;
    std::vector<TapEvent> m_events;
    std::atomic<bool> m_listening { false };
};

// Puts a listener that keeps what it heard between the tap and the double tap's monitor.
class HeardTap final : public ShortcutEventTap {
public:
    explicit HeardTap(ShortcutEventTap& tap) : m_tap(tap) {}
    bool canListen(TapModifier key) const override { return m_tap.canListen(key); }
    std::unique_ptr<RunningTap> start(TapModifier key, std::shared_ptr<TapListener> listener) override
    {
        // Each start makes a fresh recorder, so events heard under an earlier one are not carried
        // over.
        heard = std::make_shared<HeardEvents>(std::move(listener));
        return m_tap.start(key, heard);
    }
    int runningThreads() const override { return m_tap.runningThreads(); }

    // Null until start() has been called.
    std::shared_ptr<HeardEvents> heard;

private:
    // Only a reference: the fixture declares eventTap before heardTap so that it is destroyed
    // after it.
    ShortcutEventTap& m_tap;
};

class X11ShortcutEventTapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        marker = X11PasteMarker::create(connection);
        ASSERT_TRUE(marker);
        eventTap = std::make_unique<X11ShortcutEventTap>(true, QByteArray(), marker->window());
    }

    void TearDown() override
    {
        // The shortcut goes first, because it keeps the tap running and the thread count could not
        // fall to zero otherwise. The tap is null when SetUp() ended early.
        shortcut.reset();
        if (eventTap) {
            EXPECT_TRUE(processEventsUntil([&] { return eventTap->runningThreads() == 0; })) << "stop ends the thread";
        }
    }

    // The double tap on Control over the real tap, the recorder never recording.
    void startDoubleTap()
    {
        heardTap = std::make_unique<HeardTap>(*eventTap);
        shortcut = std::make_unique<DoubleTapShortcut>([] { return false; }, [] { return false; }, [this] { ++toggles; },
            DoubleTapShortcut::Services { *heardTap, diagnostics, [] { return 0.0; } });
        shortcut->observe([] { return ShortcutEventMonitor::State { false, false, false }; });
        shortcut->configure(DoubleTapKey::control, 0.35);
        // Keys pressed before the tap listens would go unheard, and settle() would wait for them
        // in vain.
        ASSERT_TRUE(processEventsUntil(
            [&] { return shortcut->availability() == DoubleTapShortcut::Availability::monitoring; }));
    }

    void key(bool press, quint32 keysym)
    {
        const auto code = connection->keycodeFor(keysym);
        ASSERT_TRUE(code) << keysym;
        xcb_test_fake_input(connection->get(), press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME,
            XCB_NONE, 0, 0, 0);
        // Counts presses and releases separately, so one tap() adds two.
        ++pressed;
    }
    void tap(quint32 keysym)
    {
        key(true, keysym);
        key(false, keysym);
    }
    // Waits until the tap heard every key pressed so far, then lets the main thread act.
    void settle(HeardEvents& heard)
    {
        // xcb only queues the fake keys; without a flush they could stay in the client's buffer.
        xcb_flush(connection->get());
        ASSERT_TRUE(processEventsUntil([&] { return heard.count() >= pressed; }));
        runUntilIdle();
    }

    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<X11PasteMarker> marker;
    std::unique_ptr<X11ShortcutEventTap> eventTap;
    std::unique_ptr<HeardTap> heardTap;
    InputDiagnostics diagnostics { false };
    std::unique_ptr<DoubleTapShortcut> shortcut;
    // Runs over the whole test like the recorder's count, and is not reset by settle().
    std::size_t pressed = 0;
    int toggles = 0;
};

TEST_F(X11ShortcutEventTapTest, ADoubleTapOfEitherControlTogglesOnce)
{
    startDoubleTap();
    tap(controlL);
    tap(controlL);
    settle(*heardTap->heard);
    EXPECT_EQ(toggles, 1);
    // The second pair uses the other Control key and must add exactly one toggle, with none from
    // the taps before it.
    tap(controlR);
    tap(controlR);
    settle(*heardTap->heard);
    EXPECT_EQ(toggles, 2);
}

TEST_F(X11ShortcutEventTapTest, ShortcutsAndTypingNeverToggle)
{
    startDoubleTap();
    // Three sequences in a row: a double tap with Shift held, two taps with a typed A between
    // them, and a double tap with A held. They make 18 events, which settle() waits for.
    key(true, shiftL);
    tap(controlL);
    tap(controlL);
    key(false, shiftL);
    tap(controlL);
    tap(keyA);
    tap(controlL);
    key(true, keyA);
    tap(controlL);
    tap(controlL);
    key(false, keyA);
    settle(*heardTap->heard);
    EXPECT_EQ(toggles, 0);
}

TEST_F(X11ShortcutEventTapTest, OurBracketedPastesAndTapsAreTaggedAndOthersAreNot)
{
    auto heard = std::make_shared<HeardEvents>();
    auto running = eventTap->start(TapModifier::control, heard);
    ASSERT_TRUE(processEventsUntil([&] { return heard->listening(); }));

    XTestKeyboard keyboard(connection, marker);
    auto paste = keyboard.preparePaste(PasteKeys::standard);
    ASSERT_TRUE(paste);
    paste->post();
    // The paste posts its four key events itself, past key(), so they are added by hand.
    pressed += 4;
    // The marker was created on the connection that key() writes to, and the server handles one
    // connection's requests in order, so the marks enclose exactly this tap.
    marker->begin();
    tap(controlL);
    marker->end();
    tap(controlL);
    settle(*heard);

    const auto events = heard->events();
    ASSERT_EQ(events.size(), 8u);
    // Events 0 to 3 are the paste, 4 and 5 the bracketed tap, 6 and 7 the plain one, so the first
    // six carry the tag.
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].fromOwnPaste, i < 6) << i;
    EXPECT_EQ(events[4].event.kind, ModifierTapEvent::Kind::modifier);

    running->stop();
    EXPECT_TRUE(processEventsUntil([&] { return eventTap->runningThreads() == 0; }));
    heard.reset();
}

TEST_F(X11ShortcutEventTapTest, OurBracketedControlTapsNeverToggle)
{
    startDoubleTap();
    marker->begin();
    tap(controlL);
    tap(controlL);
    marker->end();
    settle(*heardTap->heard);
    EXPECT_EQ(toggles, 0);
}

TEST_F(X11ShortcutEventTapTest, NothingStartsWithoutAnX11SessionOrForGlobe)
{
    const X11ShortcutEventTap noSession(false, QByteArray(), XCB_WINDOW_NONE);
    EXPECT_FALSE(noSession.canListen(TapModifier::control));
    EXPECT_TRUE(eventTap->canListen(TapModifier::control));
    EXPECT_FALSE(eventTap->canListen(TapModifier::globe)) << "the Globe key never reaches X11";
}

} // namespace
} // namespace cantomelle::test
