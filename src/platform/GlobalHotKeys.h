#pragma once

#include "runtime/Result.h"

#include <QString>

#include <qcoro/qcorotask.h>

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

// The modifier mask of the hot keys.
namespace HotKeyModifier {
inline constexpr quint32 command = 0x100;
inline constexpr quint32 shift = 0x200;
inline constexpr quint32 option = 0x800;
inline constexpr quint32 control = 0x1000;
} // namespace HotKeyModifier

// How a press reaches the program.
enum class HotKeyRoad {
    // The program grabs the keys itself (X11).
    keyGrab,
    // The desktop's global-shortcut service hands it the press (KDE's KGlobalAccel).
    desktopService,
    // The desktop's shortcut portal (org.freedesktop.portal.GlobalShortcuts).
    portal,
};

// System-wide hot keys: a key combination that reaches this application whichever one is
// in front. Key codes use the US-layout positions of the shortcut model (0 is A, 49 Space);
// modifiers are its mask (0x100 Command, 0x200 Shift, 0x800 Option, 0x1000 Control).
// Main thread only; presses are delivered on the main thread. A registration may be answered
// later (the desktop is asked over D-Bus); the hot keys outlive every registration they answer.
class GlobalHotKeys {
public:
    using Handler = std::function<void(HotKeyID)>;
    // The desktop gave a registration other keys (the person changed them in its settings).
    using ChangeHandler = std::function<void(HotKeyID, quint32 keyCode, quint32 modifiers)>;
    // The desktop no longer gives a registration its keys (it started again and another
    // program holds them now): presses stop reaching the program.
    using LossHandler = std::function<void(HotKeyID)>;

    virtual ~GlobalHotKeys() = default;

    virtual HotKeyRoad road() const = 0;
    // A sentence saying why hot keys cannot work here, or nothing when they can. A desktop
    // that is asked tells only once it has answered.
    virtual std::optional<QString> unavailableReason() const = 0;
    // False when presses cannot be received.
    virtual bool installHandler(Handler handler) = 0;
    virtual void removeHandler() = 0;
    // Resumes on the main thread.
    virtual QCoro::Task<HotKeyRegistration> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) = 0;
    virtual void unregisterHotKey(HotKeyReference reference) = 0;
    // Where the person can change the keys in the desktop's own settings.
    virtual void setChangeHandler(ChangeHandler) { }
    virtual void setLossHandler(LossHandler) { }
    // The desktop's words for the keys it bound, where it chooses them (the portal).
    virtual std::optional<QString> boundKeys() const { return std::nullopt; }
};

} // namespace cantomelle
