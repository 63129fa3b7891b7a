/*
 * Builds a keymap for a virtual keyboard and looks up in it the key code and modifier mask for a
 * paste shortcut. The keymap must not depend on the user's layout, and a chord with an unknown
 * name yields nothing.
 */
#include "platform/linux/WaylandKeymap.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Evdev codes of the keys and the modifier bits of a US keymap.
constexpr quint32 kD = 32;
constexpr quint32 kV = 47;
constexpr quint32 kInsert = 110;
constexpr quint32 kShift = 1u << 0;
constexpr quint32 kControl = 1u << 2;
constexpr quint32 kMod1 = 1u << 3;

TEST(WaylandKeymapTest, ThePasteKeysAreTheSameWhateverThePersonsLayout)
{
    // libxkbcommon takes its default layout from this variable, so a keymap built from defaults
    // would turn French. It is unset again before the first assertion that could leave the test.
    qputenv("XKB_DEFAULT_LAYOUT", "fr");
    const std::optional<WaylandKeymap> keymap = WaylandKeymap::make();
    qunsetenv("XKB_DEFAULT_LAYOUT");
    ASSERT_TRUE(keymap);
    EXPECT_TRUE(keymap->text.startsWith("xkb_keymap"));
    EXPECT_TRUE(keymap->text.endsWith('\0')) << "the protocol sends the keymap with its closing NUL";
    const auto chord = [&](PasteKeys keys) {
        const WaylandKeymap::Chord c = keymap->chordFor(keys);
        return std::pair { c.key, c.modifiers };
    };
    EXPECT_EQ(chord(PasteKeys::standard), std::pair(kV, kControl));
    // Modifiers combine as bits: Control is 4 and Shift is 1, so the mask is 5.
    EXPECT_EQ(chord(PasteKeys::terminal), std::pair(kV, kControl | kShift));
    EXPECT_EQ(chord(PasteKeys::selection), std::pair(kInsert, kShift));
}

TEST(WaylandKeymapTest, AChordIsFoundByItsNamesOrNotAtAll)
{
    const std::optional<WaylandKeymap> keymap = WaylandKeymap::make();
    ASSERT_TRUE(keymap);
    struct Case {
        const char* key;
        std::initializer_list<const char*> modifiers;
        std::optional<std::pair<quint32, quint32>> chord;
    };
    // No modifiers is a valid chord with mask 0. One unknown modifier voids the whole chord;
    // dropping it would leave a bare "d" to be typed.
    const Case cases[] = {
        { "d", { "Control", "Mod1" }, std::pair(kD, kControl | kMod1) },
        { "Insert", { "Shift" }, std::pair(kInsert, kShift) },
        { "v", {}, std::pair(kV, 0u) },
        { "no-such-key", { "Control" }, std::nullopt },
        { "d", { "NoSuchModifier" }, std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<WaylandKeymap::Chord> found = keymap->chordOf(c.key, c.modifiers);
        // Turned into a pair so that it can be compared; a chord not found stays empty.
        EXPECT_EQ(found ? std::optional(std::pair(found->key, found->modifiers)) : std::nullopt, c.chord) << c.key;
    }
}

} // namespace
} // namespace cantomelle
