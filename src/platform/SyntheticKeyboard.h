#pragma once

#include <QtGlobal>

#include <memory>

namespace cantomelle {

// Modifier flags as the insertion code tests them.
namespace ModifierFlag {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;
inline constexpr quint64 command = 0x100000;
inline constexpr quint64 function = 0x800000;
} // namespace ModifierFlag

// The keys of a paste: the usual one, the one terminals take, or the one that pastes the
// primary selection (xterm and urxvt paste nothing else by default).
enum class PasteKeys { standard, terminal, selection };

// The key events of one paste, made ahead and posted later.
class PreparedPaste {
public:
    virtual ~PreparedPaste() = default;
    // Key down, then key up, at the system's input.
    virtual void post() = 0;
};

// Synthetic keyboard input. Main thread only.
class SyntheticKeyboard {
public:
    virtual ~SyntheticKeyboard() = default;

    // The modifier keys held on the keyboard now, as ModifierFlag bits.
    virtual quint64 modifierFlags() = 0;
    // Nothing when the key events cannot be made.
    virtual std::unique_ptr<PreparedPaste> preparePaste(PasteKeys keys) = 0;
};

} // namespace cantomelle
