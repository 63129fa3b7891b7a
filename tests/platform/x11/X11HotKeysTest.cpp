/*
 * Drives X11GlobalHotKeys against a running X server: KeyPresser sends fake key events through
 * XTest, the server matches them against the grabs, and the installed handler appends the reported
 * id to a list while the test turns the event loop. The tests then wait on the length of that
 * list. A second X11GlobalHotKeys plays the other client that holds a combination. The last test
 * does without the fixture and a display, since it passes a null connection and a reason.
 */
#include "X11Session.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11KeySymbols.h"

#include <xcb/xtest.h>

#include <vector>

namespace cantomelle::test {
namespace {

constexpr quint32 kD = 2;
constexpr quint32 kControlOption = 0x1800;

// Presses keys through XTest, as the user would on the keyboard.
class KeyPresser {
public:
    KeyPresser() : m_connection(X11Connection::open()) {}

    // Keys go down in the given order and up in reverse, so modifiers listed first enclose the
    // last key: Control, Alt, d down, then d, Alt, Control up.
    void chord(const std::vector<quint32>& keysyms)
    {
        std::vector<xcb_keycode_t> codes;
        for (quint32 keysym : keysyms)
            codes.push_back(*m_connection->keycodeFor(keysym));
        for (auto code : codes)
            xcb_test_fake_input(m_connection->get(), XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            xcb_test_fake_input(m_connection->get(), XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Asking for a reply flushes the queued events and blocks until the server has handled
        // them, so the keys are pressed when this returns. The reply is the caller's to free.
        std::free(xcb_get_input_focus_reply(m_connection->get(), xcb_get_input_focus(m_connection->get()), nullptr));
    }

    void controlOptionD() { chord({X11KeySym::controlL, X11KeySym::altL, 'd'}); }
    // A press and release flips the lock, so a second call with the same keysym puts it back.
    void toggle(quint32 lockKeysym) { chord({lockKeysym}); }

private:
    std::shared_ptr<X11Connection> m_connection;
};

class X11HotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CANTOMELLE_REQUIRE_X11();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        hotKeys = std::make_unique<X11GlobalHotKeys>(connection);
        ASSERT_TRUE(hotKeys->installHandler([this](HotKeyID id) { pressed.push_back(id); }));
    }

    std::shared_ptr<X11Connection> connection;
    std::unique_ptr<X11GlobalHotKeys> hotKeys;
    std::vector<HotKeyID> pressed;
    KeyPresser keys;
};

TEST_F(X11HotKeysTest, AGrabbedCombinationArrivesInEveryLockStateAndStopsAfterUnregistering)
{
    const HotKeyID id{0x434E4D4C, 1};
    const auto reference = hotKeys->grab(kD, kControlOption, id);
    ASSERT_TRUE(reference);

    keys.controlOptionD();
    ASSERT_TRUE(processEventsUntil([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed.front(), id);

    // X matches a passive grab against the exact modifier state, lock bits included, so a grab of
    // Control and Alt alone would miss this chord.
    keys.toggle(X11KeySym::numLock);
    keys.controlOptionD();
    EXPECT_TRUE(processEventsUntil([&] { return pressed.size() == 2; })) << "with Num Lock on";
    keys.toggle(0xffe5); // Caps Lock
    keys.controlOptionD();
    EXPECT_TRUE(processEventsUntil([&] { return pressed.size() == 3; })) << "with Caps Lock and Num Lock on";
    // Lock state belongs to the server and would outlast the test. The checks above are EXPECT, so
    // a failure there still reaches these lines.
    keys.toggle(0xffe5);
    keys.toggle(X11KeySym::numLock);

    keys.chord({X11KeySym::controlL, 'd'});
    hotKeys->unregisterHotKey(*reference);
    keys.controlOptionD();
    // This wait is meant to run out, hence the short 300 ms; the count has to stay at 3.
    EXPECT_FALSE(processEventsUntil([&] { return pressed.size() > 3; }, 300)) << "another combination, then none";
}

TEST_F(X11HotKeysTest, ACombinationAnotherClientHoldsIsRefused)
{
    // X refuses a grab only when a different client holds the combination, so the holder needs a
    // connection of its own.
    auto otherConnection = X11Connection::open();
    X11GlobalHotKeys other(otherConnection);
    ASSERT_TRUE(other.installHandler([](HotKeyID) {}));
    const auto held = other.grab(kD, kControlOption, {1, 1});
    ASSERT_TRUE(held);

    const HotKeyRegistration refused = hotKeys->grab(kD, kControlOption, {0x434E4D4C, 1});
    ASSERT_FALSE(refused) << "BadAccess";
    EXPECT_EQ(refused.error().kind, HotKeyRegistrationError::Kind::conflict);
    EXPECT_TRUE(hotKeys->grab(kD, 0x1100, {0x434E4D4C, 2})) << "another combination is free";

    other.unregisterHotKey(*held);
    EXPECT_TRUE(hotKeys->grab(kD, kControlOption, {0x434E4D4C, 1})) << "free again once released";
}

TEST(X11HotKeysUnavailable, SaysWhyAndRegistersNothing)
{
    X11GlobalHotKeys hotKeys(nullptr, QStringLiteral("This is a Wayland session."));
    EXPECT_EQ(hotKeys.unavailableReason(), QStringLiteral("This is a Wayland session."));
    EXPECT_FALSE(hotKeys.installHandler([](HotKeyID) {}));
    const HotKeyRegistration refused = hotKeys.grab(kD, kControlOption, {1, 1});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, HotKeyRegistrationError::Kind::unavailable);
    EXPECT_EQ(refused.error().sentence, QStringLiteral("This is a Wayland session."));
}

} // namespace
} // namespace cantomelle::test
