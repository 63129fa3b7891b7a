/*
 * Feeds the translator raw X11 key and button events and checks which tap events come out, with
 * what flags and times. A role table maps keycodes to roles and must be set before keys are fed.
 * The parameterised test runs each row of the table through a new translator and compares the
 * surviving events in order. The separate tests cover time conversion, marking of the program's
 * own paste keys, mouse buttons, forgetting held keys, and how a key's role is derived.
 */
#include "platform/linux/X11TapTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cantomelle {
namespace {

using Kind = ModifierTapEvent::Kind;

constexpr quint8 controlL = 37;
constexpr quint8 shiftL = 50;
constexpr quint8 capsLock = 66;
constexpr quint8 keyA = 38;
constexpr quint16 keyboard = 3;
constexpr quint16 xtest = 9;

X11TapKeyRoles roles()
{
    // keyA is left out, so it keeps the value-initialised entry, and the cases expect it to act as
    // an ordinary key that gives keyDown and keyUp.
    X11TapKeyRoles roles {};
    roles[controlL] = X11TapKeyRole::control;
    roles[shiftL] = X11TapKeyRole::modifying;
    roles[capsLock] = X11TapKeyRole::otherModifier;
    return roles;
}

// Times are in milliseconds, and the device defaults to the keyboard so that table rows can omit
// it.
struct Raw {
    bool press;
    quint8 keycode;
    quint32 time;
    quint16 device = keyboard;
};

// The flags default to false so that a row names just what is set. A lone otherModifier row
// therefore expects down to be false for a press as well as for a release.
struct Heard {
    Kind kind;
    bool down = false;
    bool modified = false;
    bool isRepeat = false;
};

struct TranslatorCase {
    std::string name;
    std::vector<Raw> raw;
    std::vector<Heard> heard;
};

std::vector<TranslatorCase> cases()
{
    // In the Shift row, Control goes down at 10 while Shift is held, so its press is modified.
    // Shift is up again at 15, so the Control release at 20 is expected unmodified.
    return {
        { "ControlPressAndRelease", { { true, controlL, 10 }, { false, controlL, 20 } },
            { { Kind::modifier, true }, { Kind::modifier, false } } },
        { "ControlWithShiftHeldIsModified",
            { { true, shiftL, 0 }, { true, controlL, 10 }, { false, shiftL, 15 }, { false, controlL, 20 } },
            { { Kind::otherModifier }, { Kind::modifier, true, true }, { Kind::otherModifier },
                { Kind::modifier, false, false } } },
        { "AHeldKeyRepeatsAndModifierRepeatsAreDropped",
            { { true, keyA, 0 }, { true, keyA, 30 }, { true, capsLock, 40 }, { true, capsLock, 50 },
                { false, capsLock, 60 }, { false, keyA, 70 } },
            { { Kind::keyDown }, { Kind::keyDown, false, false, true }, { Kind::otherModifier },
                { Kind::otherModifier }, { Kind::keyUp } } },
        { "ARepeatedControlPressIsDropped", { { true, controlL, 0 }, { true, controlL, 30 }, { false, controlL, 40 } },
            { { Kind::modifier, true }, { Kind::modifier, false } } },
        // What xdotool's "key ctrl" makes the server report: the second release comes raw only.
        { "ARepeatedReleaseIsDropped",
            { { true, controlL, 0 }, { false, controlL, 80 }, { false, controlL, 80 }, { true, shiftL, 100 },
                { false, shiftL, 110 }, { false, shiftL, 110 }, { true, keyA, 120 }, { false, keyA, 130 },
                { false, keyA, 131 } },
            { { Kind::modifier, true }, { Kind::modifier, false }, { Kind::otherModifier }, { Kind::otherModifier },
                { Kind::keyDown }, { Kind::keyUp } } },
        { "AReleaseOfAKeyPressedBeforeListeningIsDropped", { { false, controlL, 0 }, { false, keyA, 5 } }, {} },
    };
}

class X11TapTranslatorTest : public ::testing::TestWithParam<TranslatorCase> { };

TEST_P(X11TapTranslatorTest, HearsWhatTheGestureNeeds)
{
    X11TapTranslator translator;
    translator.setKeyRoles(roles());
    std::vector<TapEvent> heard;
    for (const Raw& raw : GetParam().raw) {
        // A dropped event gives an empty result and leaves no trace in the list, so rows with
        // repeats expect fewer entries than they feed.
        if (auto event = translator.key(raw.press, raw.keycode, raw.device, raw.time))
            heard.push_back(*event);
    }
    // This must be an assertion that ends the test, since the loop below indexes both lists with
    // the same i.
    ASSERT_EQ(heard.size(), GetParam().heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(heard[i].event.kind, GetParam().heard[i].kind);
        EXPECT_EQ(heard[i].event.down, GetParam().heard[i].down);
        EXPECT_EQ(heard[i].event.modified, GetParam().heard[i].modified);
        EXPECT_EQ(heard[i].event.isRepeat, GetParam().heard[i].isRepeat);
        // No synthetic device and no paste bracket is set here, so nothing may be marked as the
        // program's own.
        EXPECT_FALSE(heard[i].fromOwnPaste);
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(RawEvents, X11TapTranslatorTest, ::testing::ValuesIn(cases()),
    [](const auto& info) { return info.param.name; });

TEST(X11TapTranslator, ServerMillisecondsBecomeSecondsAcrossTheWrap)
{
    X11TapTranslator translator;
    translator.setKeyRoles(roles());
    // Presses and releases alternate in this test because a repeated one would be dropped, and the
    // result is dereferenced unchecked.
    EXPECT_DOUBLE_EQ(translator.key(true, controlL, keyboard, 1500)->event.time, 1.5);
    EXPECT_DOUBLE_EQ(translator.key(false, controlL, keyboard, 0xFFFFFF00u)->event.time, 0xFFFFFF00u / 1000.0);
    // The server's 32-bit counter went from just under 2^32 to 256, so one full turn is added:
    // 4294967296 + 256 ms is 4294967.552 s. The next event, at 240, is just 16 ms earlier and
    // stays in the same turn.
    EXPECT_DOUBLE_EQ(translator.key(true, controlL, keyboard, 0x100u)->event.time, (0x100000000ull + 0x100u) / 1000.0);
    EXPECT_DOUBLE_EQ(translator.key(false, controlL, keyboard, 0xF0u)->event.time, (0x100000000ull + 0xF0u) / 1000.0)
        << "a small step back is an event out of order, no wrap";
}

TEST(X11TapTranslator, OnlySyntheticKeysInsideAPasteBracketAreOurs)
{
    X11TapTranslator translator;
    translator.setKeyRoles(roles());
    translator.setSyntheticDevices({ xtest });
    EXPECT_FALSE(translator.key(true, controlL, xtest, 0)->fromOwnPaste) << "outside a bracket";
    translator.setPasteBracket(true);
    EXPECT_TRUE(translator.key(false, controlL, xtest, 1)->fromOwnPaste);
    EXPECT_FALSE(translator.key(true, keyA, keyboard, 2)->fromOwnPaste) << "the user's own keyboard";
    translator.setPasteBracket(false);
    // A was pressed on the keyboard and is released by the synthetic device. The release must
    // still give an event, and with the bracket closed it is not ours.
    EXPECT_FALSE(translator.key(false, keyA, xtest, 3)->fromOwnPaste);
}

TEST(X11TapTranslator, ButtonsCountExceptTheWheelAndForgottenKeysAreNoLongerHeld)
{
    X11TapTranslator translator;
    translator.setKeyRoles(roles());
    for (quint32 button : { 1u, 2u, 3u, 8u, 9u })
        EXPECT_EQ(translator.button(button, 10)->event.kind, Kind::pointerDown) << button;
    for (quint32 button : { 4u, 5u, 6u, 7u })
        EXPECT_FALSE(translator.button(button, 10)) << button;

    // Shift and A are both down when the keys are forgotten. Had they still counted as held, the
    // Control press would be modified and the second A press a repeat.
    translator.key(true, shiftL, keyboard, 20);
    translator.key(true, keyA, keyboard, 21);
    translator.forgetHeldKeys();
    EXPECT_FALSE(translator.key(true, controlL, keyboard, 22)->event.modified);
    EXPECT_FALSE(translator.key(true, keyA, keyboard, 23)->event.isRepeat);
}

TEST(X11TapKeyRoleTest, ReadsTheRoleFromKeysymsAndTheModifierMap)
{
    EXPECT_EQ(tapKeyRole({ 0xffe3 }, true), X11TapKeyRole::control);
    EXPECT_EQ(tapKeyRole({ 0xffe4 }, true), X11TapKeyRole::control);
    EXPECT_EQ(tapKeyRole({ 0xffe1 }, true), X11TapKeyRole::modifying);
    // A key can carry several keysyms, so the role is taken from a list. An empty list outside the
    // modifier map still has to give plain.
    EXPECT_EQ(tapKeyRole({ 0xffe9, 0xffe7 }, true), X11TapKeyRole::modifying);
    EXPECT_EQ(tapKeyRole({ 0xfe03 }, true), X11TapKeyRole::modifying) << "AltGr";
    EXPECT_EQ(tapKeyRole({ 0xffe5 }, true), X11TapKeyRole::otherModifier) << "Caps Lock";
    EXPECT_EQ(tapKeyRole({ 0x61, 0x41 }, false), X11TapKeyRole::plain);
    EXPECT_EQ(tapKeyRole({}, false), X11TapKeyRole::plain);
}

} // namespace
} // namespace cantomelle
