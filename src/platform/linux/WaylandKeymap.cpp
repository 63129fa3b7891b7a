/*
 * Compiles a fixed US keymap with xkbcommon and finds in it the key codes and modifier masks of
 * the paste chords. make() keeps the keymap only as text, and chordOf() compiles that text again
 * for other chords, so every chord belongs to the same keymap. Both go through chordIn(), which
 * gives a chord only if the key and all its modifiers exist.
 */
#include "platform/linux/WaylandKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <initializer_list>
#include <memory>

namespace cantomelle {

namespace {

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
// xkbcommon returns the keymap text in malloc'd memory that the caller must release with free().
struct TextDeleter {
    void operator()(char* text) const { free(text); }
};

// The key that gives `symbol` without modifiers in the first layout, as an evdev code.
std::optional<quint32> keyFor(xkb_keymap* keymap, xkb_keysym_t symbol)
{
    // The lowest matching key code wins. For "v" in the evdev rules that is X key code 55,
    // returned as 47.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols);
        // The test for 8 keeps the unsigned subtraction from wrapping round.
        for (int i = 0; i < count; ++i) {
            // Evdev codes are X key codes less 8.
            if (symbols[i] == symbol && code >= 8)
                return code - 8;
        }
    }
    return std::nullopt;
}

std::optional<quint32> maskOf(xkb_keymap* keymap, const char* name)
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    if (index == XKB_MOD_INVALID)
        return std::nullopt;
    // The index becomes a bit: Control has index 2, so its mask is 4.
    return quint32(1) << index;
}

std::optional<WaylandKeymap::Chord> chordIn(
    xkb_keymap* keymap, xkb_keysym_t symbol, std::initializer_list<const char*> modifierNames)
{
    const std::optional<quint32> key = keyFor(keymap, symbol);
    if (!key)
        return std::nullopt;
    // Masks are joined by OR: Control (4) and Shift (1) give 5. One unknown modifier drops the
    // whole chord, as a paste without it would be another key stroke.
    WaylandKeymap::Chord chord { *key, 0 };
    for (const char* name : modifierNames) {
        const std::optional<quint32> mask = maskOf(keymap, name);
        if (!mask)
            return std::nullopt;
        chord.modifiers |= *mask;
    }
    return chord;
}

} // namespace

std::optional<WaylandKeymap> WaylandKeymap::make()
{
    // Without environment names, XKB_DEFAULT_LAYOUT and the like cannot alter the keymap.
    const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return std::nullopt;
    xkb_rule_names names {};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = "us";
    const std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    const std::optional<Chord> paste = chordIn(keymap.get(), XKB_KEY_v, { XKB_MOD_NAME_CTRL });
    const std::optional<Chord> terminalPaste
        = chordIn(keymap.get(), XKB_KEY_v, { XKB_MOD_NAME_CTRL, XKB_MOD_NAME_SHIFT });
    const std::optional<Chord> selectionPaste = chordIn(keymap.get(), XKB_KEY_Insert, { XKB_MOD_NAME_SHIFT });
    const std::unique_ptr<char, TextDeleter> text(xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!paste || !terminalPaste || !selectionPaste || !text)
        return std::nullopt;
    WaylandKeymap result;
    result.text = QByteArray(text.get());
    // QByteArray does not count its own terminator in size(); appending one makes the size include
    // the NUL.
    result.text.append('\0');
    result.paste = *paste;
    result.terminalPaste = *terminalPaste;
    result.selectionPaste = *selectionPaste;
    return result;
}

std::optional<WaylandKeymap::Chord> WaylandKeymap::chordOf(
    const char* keyName, std::initializer_list<const char*> modifierNames) const
{
    const xkb_keysym_t symbol = xkb_keysym_from_name(keyName, XKB_KEYSYM_NO_FLAGS);
    const std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (symbol == XKB_KEY_NoSymbol || !context)
        return std::nullopt;
    // Reads the text up to its first NUL, so the appended one does no harm. Each call compiles the
    // whole keymap anew.
    const std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(xkb_keymap_new_from_string(
        context.get(), text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    return chordIn(keymap.get(), symbol, modifierNames);
}

WaylandKeymap::Chord WaylandKeymap::chordFor(PasteKeys keys) const
{
    switch (keys) {
    case PasteKeys::standard:
        return paste;
    case PasteKeys::terminal:
        return terminalPaste;
    case PasteKeys::selection:
        return selectionPaste;
    }
    // Reached only by a value outside the enumerators, which is treated as the standard paste.
    return paste;
}

} // namespace cantomelle
