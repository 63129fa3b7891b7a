/*
 * Checks the translation of a stored shortcut, a key position plus modifier bits, into Qt's
 * combined key value and into the trigger text of the desktop portal. Each table row runs through
 * both parameterised tests: one translates outwards, the other takes the Qt value back and must
 * arrive at the same position and bits.
 */
#include "platform/linux/DesktopShortcutKeys.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

struct KeysCase {
    const char* name;
    quint32 keyCode;
    quint32 modifiers;
    std::optional<int> qt;
    std::optional<QString> trigger;
};

class DesktopShortcutKeysTest : public testing::TestWithParam<KeysCase> { };

TEST_P(DesktopShortcutKeysTest, ShortcutsReadAsQtKeysAndAsPortalTriggers)
{
    const KeysCase& keys = GetParam();
    EXPECT_EQ(qtKeyCombination(keys.keyCode, keys.modifiers), keys.qt);
    EXPECT_EQ(xdgShortcutTrigger(keys.keyCode, keys.modifiers), keys.trigger);
}

TEST_P(DesktopShortcutKeysTest, QtKeysReadBackAsTheShortcut)
{
    const KeysCase& keys = GetParam();
    // A row without a Qt value has nothing to read back; the outward test covers its refusal.
    if (!keys.qt)
        return;
    const std::optional<KeyPositionAndModifiers> back = fromQtKeyCombination(*keys.qt);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keyCode, keys.keyCode);
    EXPECT_EQ(back->modifiers, keys.modifiers);
}

TEST(DesktopShortcutKeys, AQtKeyWithoutAPositionIsNoShortcut)
{
    EXPECT_FALSE(fromQtKeyCombination(int(Qt::ControlModifier) | int(Qt::Key_VolumeUp)));
    EXPECT_FALSE(fromQtKeyCombination(0));
}

// In the first row, 0x0C000044 is Qt's Control (0x04000000) and Alt (0x08000000) joined with Key_D
// (0x44). The row's name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, DesktopShortcutKeysTest,
    testing::Values(KeysCase { "controlAltD", 2, 0x1800, 0x0C000044, QStringLiteral("CTRL+ALT+d") },
        KeysCase { "shiftSuperSpace", 49, 0x300, 0x12000020, QStringLiteral("SHIFT+LOGO+space") },
        KeysCase { "controlF5", 96, 0x1000, 0x05000034, QStringLiteral("CTRL+F5") },
        KeysCase { "altLeft", 123, 0x800, 0x09000012, QStringLiteral("ALT+Left") },
        KeysCase { "controlDigit", 18, 0x1000, 0x04000031, QStringLiteral("CTRL+1") },
        KeysCase { "controlMinus", 27, 0x1000, 0x0400002D, QStringLiteral("CTRL+minus") },
        // Keypad keys have no name here; the function flag is no modifier of the model.
        KeysCase { "keypad", 83, 0x1000, std::nullopt, std::nullopt },
        KeysCase { "unknownModifier", 2, 0x1800 | 0x80, std::nullopt, std::nullopt },
        KeysCase { "noSuchPosition", 127, 0x1000, std::nullopt, std::nullopt }),
    [](const testing::TestParamInfo<KeysCase>& info) { return info.param.name; });

} // namespace
} // namespace cantomelle
