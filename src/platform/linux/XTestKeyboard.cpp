/*
 * Sends the paste shortcut as synthetic key events and reads which modifiers are held.
 * preparePaste() checks for XTEST and finds a key code for each key ahead of time, and returns an
 * object that holds the finished chord. Its post() then only queues requests and flushes once.
 * That object shares ownership of the connection and the marker, so it may outlive the keyboard.
 */
#include "platform/linux/XTestKeyboard.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11KeySymbols.h"
#include "platform/linux/X11PasteMarker.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

namespace cantomelle {

namespace {

class XTestPaste final : public PreparedPaste {
public:
    XTestPaste(std::shared_ptr<X11Connection> connection, std::shared_ptr<X11PasteMarker> marker,
               std::vector<xcb_keycode_t> chord)
        : m_connection(std::move(connection)), m_marker(std::move(marker)), m_chord(std::move(chord))
    {
    }

    void post() override
    {
        xcb_connection_t* connection = m_connection->get();
        // The begin mark must be queued before the first press and the end mark after the last
        // release; a key outside the two would be taken for the user's.
        if (m_marker)
            m_marker->begin();
        for (xcb_keycode_t key : m_chord)
            xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Released in reverse: Control, Shift, V go down in that order and come up as V, Shift,
        // Control, so the modifiers are held for as long as V is down.
        for (auto key = m_chord.rbegin(); key != m_chord.rend(); ++key)
            xcb_test_fake_input(connection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        if (m_marker)
            m_marker->end();
        xcb_flush(connection);
    }

private:
    std::shared_ptr<X11Connection> m_connection;
    std::shared_ptr<X11PasteMarker> m_marker;
    std::vector<xcb_keycode_t> m_chord;
};

} // namespace

XTestKeyboard::XTestKeyboard(std::shared_ptr<X11Connection> connection, std::shared_ptr<X11PasteMarker> marker)
    : m_connection(std::move(connection)), m_marker(std::move(marker))
{
}

bool XTestKeyboard::extensionPresent(const X11Connection& connection)
{
    // xcb caches this answer and owns it, so it must not be freed.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection.get(), &xcb_test_id);
    return xtest && xtest->present;
}

quint64 XTestKeyboard::modifierFlags()
{
    if (!m_connection)
        return 0;
    xcb_connection_t* connection = m_connection->get();
    auto* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, m_connection->root()), nullptr);
    if (!pointer)
        return 0;
    const quint16 mask = pointer->mask;
    std::free(pointer);
    quint64 flags = 0;
    if (mask & XCB_MOD_MASK_LOCK)
        flags |= ModifierFlag::capsLock;
    if (mask & XCB_MOD_MASK_SHIFT)
        flags |= ModifierFlag::shift;
    if (mask & XCB_MOD_MASK_CONTROL)
        flags |= ModifierFlag::control;
    // Alt and Super have no fixed modifier bit, so the connection is asked for theirs; Lock, Shift
    // and Control have bits of their own.
    if (mask & m_connection->modifierMaskFor(X11KeySym::altL, XCB_MOD_MASK_1))
        flags |= ModifierFlag::option;
    if (mask & m_connection->modifierMaskFor(X11KeySym::superL, XCB_MOD_MASK_4))
        flags |= ModifierFlag::command;
    return flags;
}

std::unique_ptr<PreparedPaste> XTestKeyboard::preparePaste(PasteKeys keys)
{
    if (!m_connection)
        return nullptr;
    if (!extensionPresent(*m_connection))
        return nullptr;
    std::vector<quint32> keysyms;
    if (keys == PasteKeys::selection)
        keysyms = { X11KeySym::shiftL, X11KeySym::insert };
    else if (keys == PasteKeys::terminal)
        keysyms = { X11KeySym::controlL, X11KeySym::shiftL, X11KeySym::v };
    else
        keysyms = { X11KeySym::controlL, X11KeySym::v };
    std::vector<xcb_keycode_t> chord;
    // One key without a key code refuses the whole paste, so no partial chord is sent.
    for (quint32 keysym : keysyms) {
        const auto keycode = m_connection->keycodeFor(keysym);
        if (!keycode)
            return nullptr;
        chord.push_back(*keycode);
    }
    return std::make_unique<XTestPaste>(m_connection, m_marker, std::move(chord));
}

} // namespace cantomelle
