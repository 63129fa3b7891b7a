#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// One connection to the X server of this process's display, with the lookups the X11
// layers share. Main thread only.
class X11Connection {
public:
    // Nothing when no X server can be reached.
    static std::shared_ptr<X11Connection> open(const QByteArray& display = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name);
    std::optional<QByteArray> property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, quint32 maxLength = 4096);
    std::optional<quint32> cardinalProperty(xcb_window_t window, const char* name);
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, const char* name);

    // The first key code that gives `keysym` at the lowest level.
    std::optional<xcb_keycode_t> keycodeFor(quint32 keysym);
    // The modifier bit of the first modifier that holds a key giving `keysym`.
    quint16 modifierMaskFor(quint32 keysym, quint16 fallback);
    // The keysyms of `keycode`, lowest level first; empty for an unused key code.
    std::vector<quint32> keysymsAt(xcb_keycode_t keycode);
    // Every key code that the modifier map holds.
    std::vector<xcb_keycode_t> modifierKeycodes();
    // Forgets the keyboard and modifier maps after the keyboard layout changed.
    void keyboardMappingChanged();

private:
    X11Connection(xcb_connection_t* connection, xcb_window_t root);
    void loadKeyboardMapping();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::map<QByteArray, xcb_atom_t> m_atoms;
    xcb_keycode_t m_minKeycode = 0;
    quint8 m_keysymsPerKeycode = 0;
    std::vector<quint32> m_keysyms;
    std::vector<xcb_keycode_t> m_modifierKeycodes;
    quint8 m_keycodesPerModifier = 0;
};

} // namespace cantomelle
