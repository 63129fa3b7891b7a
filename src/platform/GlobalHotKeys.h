#pragma once

#include "runtime/Result.h"

#include <QString>

#include <functional>
#include <optional>

namespace cantomelle {

// A registration's identity: a four-character signature and a small id.
struct HotKeyID {
    quint32 signature = 0;
    quint32 id = 0;
    bool operator==(const HotKeyID&) const = default;
};

using HotKeyReference = quint64;

// Why a combination was not registered.
struct HotKeyRegistrationError {
    enum class Kind {
        // Another client holds the combination.
        conflict,
        // Hot keys cannot work here, or this key cannot be grabbed.
        unavailable,
    };
    Kind kind = Kind::unavailable;
    // Why hot keys cannot work here, when that is the reason.
    std::optional<QString> sentence;
};

using HotKeyRegistration = Result<HotKeyReference, HotKeyRegistrationError>;

// System-wide hot keys: a key combination that reaches this application whichever one is
// in front. Key codes use the US-layout positions of the shortcut model (0 is A, 49 Space);
// modifiers are its mask (0x100 Command, 0x200 Shift, 0x800 Option, 0x1000 Control).
// Main thread only; presses are delivered on the main thread.
class GlobalHotKeys {
public:
    using Handler = std::function<void(HotKeyID)>;

    virtual ~GlobalHotKeys() = default;

    // A sentence saying why hot keys cannot work here, or nothing when they can.
    virtual std::optional<QString> unavailableReason() const = 0;
    // False when presses cannot be received.
    virtual bool installHandler(Handler handler) = 0;
    virtual void removeHandler() = 0;
    virtual HotKeyRegistration registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) = 0;
    virtual void unregisterHotKey(HotKeyReference reference) = 0;
};

} // namespace cantomelle
