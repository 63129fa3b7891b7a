/*
 * Times, locates and photographs another program's window through requests to the X server. The
 * constructor looks up the ping atoms and subscribes to the root window's events, without which
 * pingMs would never see an answer; answered then picks the right one out of whatever else
 * arrives. The connection must have opened, which isValid tells, before the other methods are
 * called.
 */
#include "WindowWatch.h"

#include "platform/linux/X11Connection.h"

#include <QElapsedTimer>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cantomelle::bench {

WindowWatch::WindowWatch() : m_connection(X11Connection::open())
{
    if (!m_connection)
        return;
    m_protocols = m_connection->atom("WM_PROTOCOLS");
    m_ping = m_connection->atom("_NET_WM_PING");
    // Qt sends its answer to a ping to the root window's structure listeners.
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection->get(), m_connection->root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection->get());
}

WindowWatch::~WindowWatch() = default;

std::optional<double> WindowWatch::pingMs(xcb_window_t window, int timeoutMs)
{
    xcb_connection_t* connection = m_connection->get();
    xcb_client_message_event_t ping;
    std::memset(&ping, 0, sizeof ping);
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = m_protocols;
    ping.data.data32[0] = m_ping;
    // A new number for each ping keeps a late answer from counting: if ping 4 timed out and its
    // answer arrives during ping 5, answered rejects it.
    ping.data.data32[1] = ++m_serial;
    ping.data.data32[2] = window;
    QElapsedTimer timer;
    timer.start();
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
    xcb_flush(connection);
    while (timer.elapsed() < timeoutMs) {
        // Events that xcb has already read wait in its own queue, where poll on the socket cannot
        // see them, so the queue is emptied before each wait.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool pong = answered(event, window);
            std::free(event);
            if (pong)
                return double(timer.nsecsElapsed()) / 1e6;
        }
        if (xcb_connection_has_error(connection))
            return std::nullopt;
        pollfd socket { xcb_get_file_descriptor(connection), POLLIN, 0 };
        // The wait is at least 1 ms because a negative timeout makes poll block without end, and
        // the time may run out after the loop's check.
        poll(&socket, 1, int(std::max<qint64>(1, timeoutMs - timer.elapsed())));
    }
    return std::nullopt;
}

bool WindowWatch::answered(xcb_generic_event_t* event, xcb_window_t window) const
{
    // The top bit marks an event sent by another client, as the answer is: 161 & 0x7f = 33, a
    // client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    return message->type == m_protocols && message->data.data32[0] == m_ping
        && message->data.data32[1] == m_serial && message->data.data32[2] == window;
}

std::optional<QRect> WindowWatch::frame(xcb_window_t window)
{
    xcb_connection_t* connection = m_connection->get();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return std::nullopt;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so the window's corner is translated to root coordinates.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, m_connection->root(), 0, 0), nullptr);
    if (!place)
        return std::nullopt;
    const QPoint topLeft(place->dst_x, place->dst_y);
    std::free(place);
    return QRect(topLeft, size);
}

QImage WindowWatch::picture(const QRect& area)
{
    xcb_connection_t* connection = m_connection->get();
    // The server refuses an area that reaches beyond the screen, which ends in a null image.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_connection->root(), qint16(area.x()), qint16(area.y()),
            quint16(area.width()), quint16(area.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage image;
    // The 24-bit screens a headless server makes keep a pixel in 32 bits, as RGB32 does.
    if (reply->depth == 24 && xcb_get_image_data_length(reply) == area.width() * area.height() * 4)
        image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32)
                    .copy();
    // The picture was copied out of the reply's memory, so the reply can be freed.
    std::free(reply);
    return image;
}

} // namespace cantomelle::bench
