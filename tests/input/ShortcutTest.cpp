#include "input/shortcuts/Shortcut.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

struct ValidityCase {
    quint32 keyCode;
    quint32 modifiers;
    bool valid;
};

void PrintTo(const ValidityCase& c, std::ostream* os)
{
    *os << c.keyCode << "+" << c.modifiers;
}


class ShortcutValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(ShortcutValidity, FollowsTheFourRules)
{
    const ValidityCase c = GetParam();
    EXPECT_EQ((Shortcut{c.keyCode, c.modifiers}.isValid()), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutValidity,
                         ::testing::Values(ValidityCase{2, 0x1800, true},    // Ctrl+Alt+D
                                           ValidityCase{127, 0x100, true},   // highest key code
                                           ValidityCase{128, 0x100, false},  // above 127
                                           ValidityCase{53, 0x100, true},    // just below the modifier keys
                                           ValidityCase{54, 0x100, false},   // right Command
                                           ValidityCase{60, 0x100, false},   // right Shift
                                           ValidityCase{63, 0x100, false},   // Function
                                           ValidityCase{64, 0x100, true},    // just above them
                                           ValidityCase{0, 0x200, false},    // Shift alone
                                           ValidityCase{0, 0, false},        // no modifier
                                           ValidityCase{0, 0x1B00, true},    // all four
                                           ValidityCase{0, 0x1100 | 0x400, false})); // a bit outside the four

struct DisplayCase {
    Shortcut shortcut;
    const char* text;
};

TEST(Shortcut, DisplayTextOrdersModifiersAndNamesKeys)
{
    constexpr quint32 ctrl = Shortcut::control, alt = Shortcut::option, shift = Shortcut::shift,
                      super = Shortcut::command;
    const DisplayCase cases[] = {
        {Shortcut::defaultShortcut(), "Ctrl+Alt+D"},
        {{2, ctrl}, "Ctrl+D"},
        {{2, alt}, "Alt+D"},
        {{2, shift}, "Shift+D"},
        {{2, super}, "Super+D"},
        {{2, ctrl | shift}, "Ctrl+Shift+D"},
        {{2, ctrl | super}, "Ctrl+Super+D"},
        {{2, alt | shift}, "Alt+Shift+D"},
        {{2, alt | super}, "Alt+Super+D"},
        {{2, shift | super}, "Shift+Super+D"},
        {{2, ctrl | alt | shift}, "Ctrl+Alt+Shift+D"},
        {{2, ctrl | alt | super}, "Ctrl+Alt+Super+D"},
        {{2, ctrl | shift | super}, "Ctrl+Shift+Super+D"},
        {{2, alt | shift | super}, "Alt+Shift+Super+D"},
        {{0, ctrl | alt | shift | super}, "Ctrl+Alt+Shift+Super+A"},
        {{49, shift | super}, "Shift+Super+Space"},
        {{123, super}, "Super+Left"},
        {{124, super}, "Super+Right"},
        {{126, super}, "Super+Up"},
        {{125, super}, "Super+Down"},
        {{36, ctrl}, "Ctrl+Return"},
        {{48, ctrl}, "Ctrl+Tab"},
        {{51, ctrl}, "Ctrl+Backspace"},
        {{53, ctrl}, "Ctrl+Escape"},
        {{111, alt}, "Alt+F12"},
        {{29, super}, "Super+0"},
        {{50, ctrl}, "Ctrl+Key 50"},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(c.shortcut.displayText(), QString::fromLatin1(c.text)) << c.text;
}

TEST(Shortcut, StoredFormHasExactlyTheTwoKeys)
{
    EXPECT_EQ((Shortcut{49, 0x300}.toJson()), QByteArray(R"({"keyCode":49,"modifiers":768})"));
    EXPECT_EQ(Shortcut::fromJson(R"({"keyCode":49,"modifiers":768})"), (Shortcut{49, 0x300}));
}

TEST(Shortcut, UndecodableStoredFormsGiveNothing)
{
    for (const char* data : {"", "[]", "{\"keyCode\":2}", "{\"keyCode\":-1,\"modifiers\":256}",
                             "{\"keyCode\":2.5,\"modifiers\":256}", "{\"keyCode\":\"2\",\"modifiers\":256}",
                             "{\"keyCode\":4294967296,\"modifiers\":256}", "not json"})
        EXPECT_FALSE(Shortcut::fromJson(data)) << data;
}

} // namespace
} // namespace cantomelle
