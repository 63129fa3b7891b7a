/*
 * Marks the beginning and end of a paste by writing properties on a small window of its own, in
 * the stream of requests of the shared X connection.
 */
#include "platform/linux/X11PasteMarker.h"

#include "platform/linux/X11Connection.h"

#include <cstdlib>

namespace cantomelle {

std::shared_ptr<X11PasteMarker> X11PasteMarker::create(std::shared_ptr<X11Connection> connection)
{
    if (!connection)
        return nullptr;
    xcb_connection_t* c = connection->get();
    const xcb_window_t window = xcb_generate_id(c);
    // The window is input-only and is never mapped here, so nothing appears on screen. The checked
    // request reports a failure before a marker exists.
    auto* error = xcb_request_check(c, xcb_create_window_checked(c, 0, window, connection->root(), -1, -1, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr));
    if (error) {
        std::free(error);
        return nullptr;
    }
    // Interned now, so that a paste makes no round trip for them.
    connection->atom("_CANTOMELLE_PASTE_BEGIN");
    connection->atom("_CANTOMELLE_PASTE_END");
    return std::shared_ptr<X11PasteMarker>(new X11PasteMarker(std::move(connection), window));
}

X11PasteMarker::X11PasteMarker(std::shared_ptr<X11Connection> connection, xcb_window_t window)
    : m_connection(std::move(connection)), m_window(window)
{
}

X11PasteMarker::~X11PasteMarker()
{
    xcb_destroy_window(m_connection->get(), m_window);
    xcb_flush(m_connection->get());
}

void X11PasteMarker::begin()
{
    mark("_CANTOMELLE_PASTE_BEGIN");
}

void X11PasteMarker::end()
{
    mark("_CANTOMELLE_PASTE_END");
}

// The value is always 1: the server announces a property change even when the value stays the
// same. The request is buffered, and keeps its place among the connection's other requests.
void X11PasteMarker::mark(const char* atomName)
{
    const quint32 value = 1;
    xcb_change_property(m_connection->get(), XCB_PROP_MODE_REPLACE, m_window, m_connection->atom(atomName),
        XCB_ATOM_CARDINAL, 32, 1, &value);
}

} // namespace cantomelle
