/*
 * Connects to the display, selects raw input events and feeds them through the translator to the
 * listener until stop is asked for or the connection breaks. run() does this on the calling
 * thread: connect() and selectEvents() must succeed first, then the key roles and the XTEST device
 * ids are read, and only then is the tap reported available. A keyboard mapping change rereads the
 * roles, and a device change rereads the ids. Property changes on the paste marker window open and
 * close the bracket in which keys from XTEST devices count as ours.
 */
#include "platform/linux/X11TapLoop.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/XcbReply.h"

#include <xcb/xinput.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>

namespace cantomelle {

namespace {

// One event mask for one device, as XISelectEvents takes it.
struct DeviceMask {
    // The request gets a pointer to this head and reads the mask words straight after it, so mask
    // must follow directly; a mask_len of 1 means one 32-bit word.
    xcb_input_event_mask_t head;
    quint32 mask;
};

bool checked(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    // Waits for the server's answer, so a refused selection is known here instead of arriving
    // later as an event.
    auto* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace

X11TapLoop::X11TapLoop(QByteArray display, xcb_window_t pasteMarker, std::shared_ptr<TapListener> listener,
                       std::shared_ptr<FileDescriptor> stopEvent)
    : m_display(std::move(display)), m_pasteMarker(pasteMarker), m_listener(std::move(listener)),
      m_stopEvent(std::move(stopEvent))
{
}

X11TapLoop::~X11TapLoop() = default;

void X11TapLoop::run()
{
    if (!connect() || !selectEvents()) {
        m_listener->tapAvailability(false);
        return;
    }
    readKeyRoles();
    readSyntheticDevices();
    m_listener->tapAvailability(true);
    using std::chrono::steady_clock;
    auto nextCheck = steady_clock::now() + std::chrono::milliseconds(checkIntervalMs);
    while (true) {
        xcb_connection_t* connection = m_connection->get();
        // Emptied before each poll(): waiting for a reply can already have moved events from the
        // socket into xcb's own queue, where poll() would not see them.
        while (auto* event = xcb_poll_for_event(connection)) {
            handle(event);
            std::free(event);
        }
        // A null event means either an empty queue or a broken connection; this tells them apart.
        if (xcb_connection_has_error(connection)) {
            m_listener->tapAvailability(false);
            return;
        }
        // With 1200 ms gone since the last check, 1800 ms are left. A deadline already passed must
        // give 0, since poll() takes a negative timeout as waiting for ever.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextCheck - steady_clock::now());
        if (!waitForEvents(int(std::max<std::int64_t>(0, left.count()))))
            return;
        if (steady_clock::now() >= nextCheck)
            nextCheck = steady_clock::now() + std::chrono::milliseconds(checkIntervalMs);
    }
}

bool X11TapLoop::connect()
{
    m_connection = X11Connection::open(m_display);
    if (!m_connection)
        return false;
    const auto* extension = xcb_get_extension_data(m_connection->get(), &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    m_inputOpcode = extension->major_opcode;
    // The server expects a client to announce its XInput version before it makes other XInput2
    // requests.
    auto version = ownedReply(xcb_input_xi_query_version_reply(
        m_connection->get(), xcb_input_xi_query_version(m_connection->get(), 2, 2), nullptr));
    return version && version->major_version >= 2;
}

bool X11TapLoop::selectEvents()
{
    xcb_connection_t* connection = m_connection->get();
    // Master devices only: every slave's events would come once more.
    const DeviceMask raw { { XCB_INPUT_DEVICE_ALL_MASTER, 1 },
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
            | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS };
    const DeviceMask hierarchy { { XCB_INPUT_DEVICE_ALL, 1 }, XCB_INPUT_XI_EVENT_MASK_HIERARCHY };
    if (!checked(connection, xcb_input_xi_select_events_checked(connection, m_connection->root(), 1, &raw.head))
        || !checked(connection,
            xcb_input_xi_select_events_checked(connection, m_connection->root(), 1, &hierarchy.head)))
        return false;
    if (m_pasteMarker != XCB_WINDOW_NONE) {
        const quint32 propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // A marker window that is gone leaves every key the user's.
        if (checked(connection,
                xcb_change_window_attributes_checked(connection, m_pasteMarker, XCB_CW_EVENT_MASK, &propertyChanges))) {
            // Looked up only when the marker can be watched; otherwise both stay XCB_ATOM_NONE,
            // which handle() ignores.
            m_pasteBegin = m_connection->atom("_CANTOMELLE_PASTE_BEGIN");
            m_pasteEnd = m_connection->atom("_CANTOMELLE_PASTE_END");
        }
    }
    return true;
}

void X11TapLoop::readKeyRoles()
{
    X11TapKeyRoles roles {};
    std::set<xcb_keycode_t> modifierMap;
    for (xcb_keycode_t code : m_connection->modifierKeycodes())
        modifierMap.insert(code);
    // The counter is an int because an 8-bit key code would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code)
        roles[code] = tapKeyRole(m_connection->keysymsAt(xcb_keycode_t(code)), modifierMap.contains(xcb_keycode_t(code)));
    m_translator.setKeyRoles(roles);
}

void X11TapLoop::readSyntheticDevices()
{
    xcb_connection_t* connection = m_connection->get();
    auto reply = ownedReply(xcb_input_xi_query_device_reply(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL), nullptr));
    // Stays empty when the query fails, and then no key is taken for ours.
    std::set<quint16> devices;
    if (reply) {
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem;
             xcb_input_xi_device_info_next(&it)) {
            const QByteArray name(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
            if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD && name.contains("XTEST"))
                devices.insert(it.data->deviceid);
        }
    }
    m_translator.setSyntheticDevices(std::move(devices));
}

bool X11TapLoop::waitForEvents(int timeoutMs)
{
    pollfd fds[2] = { { xcb_get_file_descriptor(m_connection->get()), POLLIN, 0 }, { m_stopEvent->get(), POLLIN, 0 } };
    const int ready = ::poll(fds, 2, timeoutMs);
    // The eventfd is not read here, so once written it stays readable. A timeout (0) or an
    // interrupted poll (-1) lets the loop go on.
    return !(ready > 0 && (fds[1].revents & POLLIN));
}

void X11TapLoop::handle(const xcb_generic_event_t* event)
{
    // The top bit marks an event that a client sent with SendEvent; the type is in the lower
    // seven.
    switch (event->response_type & 0x7f) {
    case XCB_GE_GENERIC:
        handleInput(reinterpret_cast<const xcb_ge_generic_event_t*>(event));
        return;
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != m_pasteMarker || notify->atom == XCB_ATOM_NONE)
            return;
        if (notify->atom == m_pasteBegin)
            m_translator.setPasteBracket(true);
        else if (notify->atom == m_pasteEnd)
            m_translator.setPasteBracket(false);
        return;
    }
    case XCB_MAPPING_NOTIFY:
        m_connection->keyboardMappingChanged();
        readKeyRoles();
        return;
    default:
        return;
    }
}

void X11TapLoop::handleInput(const xcb_ge_generic_event_t* event)
{
    // Extensions share the generic event type, and event_type numbers have meaning only within one
    // extension.
    if (event->extension != m_inputOpcode)
        return;
    switch (event->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
        // Press and release have the same layout, so one cast serves both.
        const auto* key = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        hear(m_translator.key(
            event->event_type == XCB_INPUT_RAW_KEY_PRESS, quint8(key->detail), key->sourceid, key->time));
        return;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS: {
        const auto* button = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        hear(m_translator.button(button->detail, button->time));
        return;
    }
    case XCB_INPUT_HIERARCHY:
        // A device came or went: what it held is unknown now.
        readSyntheticDevices();
        m_translator.forgetHeldKeys();
        m_listener->tapInterrupted();
        return;
    default:
        return;
    }
}

void X11TapLoop::hear(const std::optional<TapEvent>& event)
{
    if (event)
        m_listener->tapEvent(*event);
}

} // namespace cantomelle
