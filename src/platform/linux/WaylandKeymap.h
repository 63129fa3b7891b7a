#pragma once

#include "platform/SyntheticKeyboard.h"

#include <QByteArray>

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
};

} // namespace cantomelle
