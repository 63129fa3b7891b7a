#include "platform/linux/WaylandKeymap.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

// Evdev codes of the keys and the modifier bits of a US keymap.
constexpr quint32 kV = 47;
constexpr quint32 kInsert = 110;
constexpr quint32 kShift = 1u << 0;
constexpr quint32 kControl = 1u << 2;

TEST(WaylandKeymapTest, ThePasteKeysAreTheSameWhateverThePersonsLayout)
{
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
    EXPECT_EQ(chord(PasteKeys::terminal), std::pair(kV, kControl | kShift));
    EXPECT_EQ(chord(PasteKeys::selection), std::pair(kInsert, kShift));
}

} // namespace
} // namespace cantomelle
