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
                         ::testing::Values(ValidityCase{2, 0x1800, true},    // ⌃⌥D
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

TEST(Shortcut, DisplayTextOrdersModifiersAndNamesKeys)
{
    EXPECT_EQ(Shortcut::defaultShortcut().displayText(), QStringLiteral("⌃⌥D"));
    EXPECT_EQ((Shortcut{0, 0x1B00}.displayText()), QStringLiteral("⌃⌥⇧⌘A"));
    EXPECT_EQ((Shortcut{49, 0x300}.displayText()), QStringLiteral("⇧⌘Space"));
    EXPECT_EQ((Shortcut{50, 0x1000}.displayText()), QStringLiteral("⌃Key 50"));
    EXPECT_EQ((Shortcut{123, 0x100}.displayText()), QStringLiteral("⌘←"));
    EXPECT_EQ((Shortcut{111, 0x800}.displayText()), QStringLiteral("⌥F12"));
    EXPECT_EQ((Shortcut{29, 0x100}.displayText()), QStringLiteral("⌘0"));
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
