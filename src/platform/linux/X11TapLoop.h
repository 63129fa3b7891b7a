#pragma once

#include "platform/ShortcutEventTap.h"
#include "platform/linux/X11TapTranslator.h"
#include "runtime/FileDescriptor.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <memory>

namespace cantomelle {

class X11Connection;

// The body of one tap thread: selects raw events on the root window of its own connection
// and waits in poll() on it and on `stopEvent` (an eventfd), telling `listener` what it
// hears. A broken connection reports unavailable and ends the loop.
class X11TapLoop {
public:
    X11TapLoop(QByteArray display, xcb_window_t pasteMarker, std::shared_ptr<TapListener> listener,
               std::shared_ptr<FileDescriptor> stopEvent);
    ~X11TapLoop();

    void run();

    // The 3-second check of the connection.
    static constexpr int checkIntervalMs = 3000;

private:
    bool connect();
    bool selectEvents();
    void readKeyRoles();
    void readSyntheticDevices();
    // False once stop was asked for.
    bool waitForEvents(int timeoutMs);
    void handle(const xcb_generic_event_t* event);
    void handleInput(const xcb_ge_generic_event_t* event);
    void hear(const std::optional<TapEvent>& event);

    const QByteArray m_display;
    const xcb_window_t m_pasteMarker;
    std::shared_ptr<TapListener> m_listener;
    std::shared_ptr<FileDescriptor> m_stopEvent;
    std::shared_ptr<X11Connection> m_connection;
    quint8 m_inputOpcode = 0;
    xcb_atom_t m_pasteBegin = XCB_ATOM_NONE;
    xcb_atom_t m_pasteEnd = XCB_ATOM_NONE;
    X11TapTranslator m_translator;
};

} // namespace cantomelle
