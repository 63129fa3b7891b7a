#include "platform/linux/WaylandKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace cantomelle {

namespace {

struct ContextDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct TextDeleter {
    void operator()(char* text) const { free(text); }
};

// The key that gives `symbol` without modifiers in the first layout, as an evdev code.
std::optional<quint32> keyFor(xkb_keymap* keymap, xkb_keysym_t symbol)
{
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols);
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
    return quint32(1) << index;
}

} // namespace

std::optional<WaylandKeymap> WaylandKeymap::make()
{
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
    const std::optional<quint32> v = keyFor(keymap.get(), XKB_KEY_v);
    const std::optional<quint32> insert = keyFor(keymap.get(), XKB_KEY_Insert);
    const std::optional<quint32> control = maskOf(keymap.get(), XKB_MOD_NAME_CTRL);
    const std::optional<quint32> shift = maskOf(keymap.get(), XKB_MOD_NAME_SHIFT);
    const std::unique_ptr<char, TextDeleter> text(xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!v || !insert || !control || !shift || !text)
        return std::nullopt;
    WaylandKeymap result;
    result.text = QByteArray(text.get());
    result.text.append('\0');
    result.paste = { *v, *control };
    result.terminalPaste = { *v, *control | *shift };
    result.selectionPaste = { *insert, *shift };
    return result;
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
    return paste;
}

} // namespace cantomelle
