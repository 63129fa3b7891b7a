#pragma once

#include "platform/Accessibility.h"
#include "platform/Clipboard.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SecureInput.h"
#include "platform/ShortcutEventTap.h"
#include "platform/SyntheticKeyboard.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxApplicationIdentity.h"
#include "platform/linux/LinuxSession.h"

#include <functional>
#include <memory>

class QClipboard;

namespace cantomelle {

class PortalRemoteDesktop;
class WaylandInputConnection;
class X11Connection;

// The desktop services of the input code on Linux, chosen by the composition root after it
// probed the session. Outside X11 the hot keys and the synthetic keys are unavailable, and
// `unavailableReason` says so; in a Wayland session the frontmost application comes from the
// accessibility bus instead of the window manager.
struct LinuxInputServices {
    std::shared_ptr<X11Connection> x11;
    // The compositor's data control and virtual keyboard, on the wlroots desktops.
    std::shared_ptr<WaylandInputConnection> wayland;
    // The remote desktop portal's keyboard, on GNOME.
    std::shared_ptr<PortalRemoteDesktop> remoteDesktop;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::unique_ptr<AccessibilityClient> accessibility;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<SecureInput> secureInput;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<SyntheticKeyboard> keyboard;
    std::unique_ptr<ShortcutEventTap> eventTap;
    std::optional<QString> unavailableReason;
    // Why synthetic keys cannot reach other applications: the reason above, or no XTEST.
    std::optional<QString> typingUnavailable;
    // Pasted keys reach other applications now; without them text goes in through accessibility.
    std::function<bool()> pastes = [] { return false; };
    // Text goes in through the field's accessibility first, and is pasted where it cannot.
    bool writesFirst = false;
    // What the Setup page says now about how text reaches other apps; nothing where all of it
    // works without a word (X11).
    std::function<std::optional<QString>()> insertionRoad = [] { return std::optional<QString>(); };
    // Calls `changed` on `receiver`'s thread after each change of `insertionRoad`, while
    // `receiver` lives; empty where the road never changes during a run.
    std::function<void(QObject* receiver, std::function<void()> changed)> watchInsertionRoad;

    // `resolver` is the application alias table; `clipboard` the application's clipboard.
    static LinuxInputServices make(
        const LinuxSession& session, QClipboard* clipboard, ApplicationIdentifierResolver resolver);
};

} // namespace cantomelle
