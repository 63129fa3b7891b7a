/*
 * Opens an xcb connection, picks its screen's root window and answers lookups of atoms, window
 * properties and keyboard maps. Atoms are cached for the life of the connection. The keyboard and
 * modifier maps are loaded together by the first lookup that finds the keysym table empty, and
 * keyboardMappingChanged() empties it so that the next lookup loads them again. Lookups that miss
 * their cache wait for the server's reply.
 */
#include "platform/linux/X11Connection.h"
#include "platform/linux/XcbReply.h"

#include <cstdlib>

namespace cantomelle {

std::shared_ptr<X11Connection> X11Connection::open(const QByteArray& display)
{
    int screenNumber = 0;
    // A null name makes xcb read DISPLAY; an empty string is turned into that.
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? static_cast<const char*>(nullptr) : display.constData(), &screenNumber);
    // xcb_connect() reports failure through an error state on a non-null connection, which still
    // has to be released with xcb_disconnect().
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The screen number is a count of steps along the list: display ":0.1" gives 1, so one step is
    // made.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_shared.
    return std::shared_ptr<X11Connection>(new X11Connection(connection, screens.data->root));
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_window_t root) : m_connection(connection), m_root(root) {}

X11Connection::~X11Connection()
{
    xcb_disconnect(m_connection);
}

xcb_atom_t X11Connection::atom(const char* name)
{
    const QByteArray key(name);
    if (auto it = m_atoms.find(key); it != m_atoms.end())
        return it->second;
    // The 0 asks the server to create the atom if it does not exist yet. A failed request is not
    // cached, so the next call asks again.
    auto reply = ownedReply(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(key.size()), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (atom != XCB_ATOM_NONE)
        m_atoms[key] = atom;
    return atom;
}

std::optional<QByteArray> X11Connection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, quint32 maxLength)
{
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    // The protocol counts the length in units of four bytes, hence the rounding up: 4096 bytes ask
    // for 1024 units, 5 bytes for 2.
    auto reply = ownedReply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, (maxLength + 3) / 4), nullptr));
    // Type None means that the window lacks the property. A property of another type than the one
    // asked for comes back with an empty value instead, which the size checks of the callers below
    // turn into nothing.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

std::optional<quint32> X11Connection::cardinalProperty(xcb_window_t window, const char* name)
{
    const auto value = property(window, atom(name), XCB_ATOM_CARDINAL, 4);
    if (!value || value->size() < 4)
        return std::nullopt;
    return *reinterpret_cast<const quint32*>(value->constData());
}

std::optional<xcb_window_t> X11Connection::windowProperty(xcb_window_t window, const char* name)
{
    const auto value = property(window, atom(name), XCB_ATOM_WINDOW, 4);
    if (!value || value->size() < 4)
        return std::nullopt;
    const xcb_window_t result = *reinterpret_cast<const quint32*>(value->constData());
    return result == XCB_WINDOW_NONE ? std::nullopt : std::optional<xcb_window_t>(result);
}

void X11Connection::loadKeyboardMapping()
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_minKeycode = setup->min_keycode;
    const quint8 count = quint8(setup->max_keycode - setup->min_keycode + 1);
    auto mapping = ownedReply(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr));
    // If this request fails the table stays empty, and the next lookup tries again.
    if (mapping) {
        m_keysymsPerKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }
    auto modifiers = ownedReply(xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (modifiers) {
        m_keycodesPerModifier = modifiers->keycodes_per_modifier;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        m_modifierKeycodes.assign(codes, codes + xcb_get_modifier_mapping_keycodes_length(modifiers.get()));
    }
}

void X11Connection::keyboardMappingChanged()
{
    // The empty keysym table is what triggers the reload; the modifier map has no check of its
    // own.
    m_keysyms.clear();
    m_modifierKeycodes.clear();
}

std::optional<xcb_keycode_t> X11Connection::keycodeFor(quint32 keysym)
{
    if (m_keysyms.empty())
        loadKeyboardMapping();
    if (m_keysymsPerKeycode == 0)
        return std::nullopt;
    const std::size_t keycodes = m_keysyms.size() / m_keysymsPerKeycode;
    // Levels form the outer loop, so a key that gives the keysym unshifted is preferred to a lower
    // key code that needs Shift for it.
    for (std::size_t level = 0; level < m_keysymsPerKeycode; ++level) {
        for (std::size_t k = 0; k < keycodes; ++k) {
            if (m_keysyms[k * m_keysymsPerKeycode + level] == keysym)
                return xcb_keycode_t(m_minKeycode + k);
        }
    }
    return std::nullopt;
}

std::vector<quint32> X11Connection::keysymsAt(xcb_keycode_t keycode)
{
    if (m_keysyms.empty())
        loadKeyboardMapping();
    std::vector<quint32> result;
    if (m_keysymsPerKeycode == 0 || keycode < m_minKeycode)
        return result;
    // The table is one row of keysyms per key code. With a minimum of 8 and 7 keysyms a row, key
    // code 38 starts at index 210.
    const std::size_t first = std::size_t(keycode - m_minKeycode) * m_keysymsPerKeycode;
    for (std::size_t i = first; i < first + m_keysymsPerKeycode && i < m_keysyms.size(); ++i) {
        if (m_keysyms[i] != 0)
            result.push_back(m_keysyms[i]);
    }
    return result;
}

std::vector<xcb_keycode_t> X11Connection::modifierKeycodes()
{
    if (m_keysyms.empty())
        loadKeyboardMapping();
    std::vector<xcb_keycode_t> result;
    for (xcb_keycode_t code : m_modifierKeycodes) {
        // Zero fills the unused slots of a modifier.
        if (code != 0)
            result.push_back(code);
    }
    return result;
}

quint16 X11Connection::modifierMaskFor(quint32 keysym, quint16 fallback)
{
    // Comes first because it also loads the modifier map read below.
    const auto keycode = keycodeFor(keysym);
    if (!keycode || m_keycodesPerModifier == 0)
        return fallback;
    for (std::size_t i = 0; i < m_modifierKeycodes.size(); ++i) {
        if (m_modifierKeycodes[i] == *keycode)
            return quint16(1u << (i / m_keycodesPerModifier));
    }
    return fallback;
}

} // namespace cantomelle
