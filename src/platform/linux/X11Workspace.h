#pragma once

#include "platform/Workspace.h"
#include "platform/linux/LinuxApplicationIdentity.h"

#include <xcb/xcb.h>

#include <memory>

namespace cantomelle {

class X11Connection;

// The frontmost application from the window manager's active window (_NET_ACTIVE_WINDOW),
// or without a window manager from the input focus, and its process (_NET_WM_PID).
// Without a connection (a Wayland session) no application is in front.
class X11Workspace final : public Workspace {
public:
    // `resolver` gives the tables' identifier of an application (the application alias
    // table); without one the desktop-file id or WM_CLASS stands in.
    X11Workspace(std::shared_ptr<X11Connection> connection, ApplicationIdentifierResolver resolver = {});

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(qint64 processIdentifier) override;
    qint64 currentProcessIdentifier() const override;

    std::optional<LinuxApplicationIdentity> identityOf(xcb_window_t window);

private:
    std::optional<xcb_window_t> activeWindow();
    std::optional<xcb_window_t> windowWithPid(xcb_window_t window);
    RunningApplication applicationOf(const LinuxApplicationIdentity& identity);

    std::shared_ptr<X11Connection> m_connection;
    ApplicationIdentifierResolver m_resolver;
};

} // namespace cantomelle
