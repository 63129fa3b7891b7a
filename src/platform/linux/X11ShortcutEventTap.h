#pragma once

#include "platform/ShortcutEventTap.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>
#include <memory>

namespace cantomelle {

// The double tap's tap on X11: XInput2 raw key and button events of the whole display, on
// a connection and a thread of its own. It only listens; nothing is hidden from other
// applications. The Globe key never reaches X11, so only Control can be listened for.
class X11ShortcutEventTap final : public ShortcutEventTap {
public:
    // `display` empty means $DISPLAY; without an X11 session nothing is ever started.
    // `pasteMarker` is the window whose property changes bracket our own pastes.
    X11ShortcutEventTap(bool x11Session, QByteArray display, xcb_window_t pasteMarker);

    bool canListen(TapModifier key) const override;
    std::unique_ptr<RunningTap> start(TapModifier key, std::shared_ptr<TapListener> listener) override;
    int runningThreads() const override { return m_running->load(); }

private:
    const bool m_x11Session;
    const QByteArray m_display;
    const xcb_window_t m_pasteMarker;
    std::shared_ptr<std::atomic<int>> m_running = std::make_shared<std::atomic<int>>(0);
};

} // namespace cantomelle
