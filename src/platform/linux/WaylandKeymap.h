#pragma once

#include "platform/SyntheticKeyboard.h"

#include <QByteArray>

#include <initializer_list>
#include <optional>

namespace cantomelle {

// A US keymap of the virtual keyboard's own, so that the paste keys mean the same whatever
// layout the person uses, and the codes and modifier masks of the paste keys in it.
struct WaylandKeymap {
    struct Chord {
        // Evdev key code.
        quint32 key = 0;
        quint32 modifiers = 0;
    };

    // The keymap in xkbcommon's text form, with its closing NUL as the protocol wants it.
    QByteArray text;
    Chord paste;
    Chord terminalPaste;
    Chord selectionPaste;

    // Nothing when xkbcommon cannot compile the keymap or it lacks a paste key.
    static std::optional<WaylandKeymap> make();
    Chord chordFor(PasteKeys keys) const;
    // The key that gives `keyName` (a keysym's name, "d") unmodified, with the modifiers named
    // ("Control", "Mod1") held; nothing when this keymap lacks one of them.
    std::optional<Chord> chordOf(const char* keyName, std::initializer_list<const char*> modifierNames) const;
};

} // namespace cantomelle
