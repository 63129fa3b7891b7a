/*
 * Turns shortcuts into X key grabs and calls the handler when a grabbed combination is pressed.
 * Registration translates key position and modifiers to the server's key code and mask, grabs
 * every lock variant and records the result under a reference. Key events arrive through a socket
 * notifier and the event loop's aboutToBlock signal, and are matched against those records.
 * installHandler() has to run for events to be read, and the grabs stay in place when the handler
 * is removed.
 */
#include "platform/linux/X11GlobalHotKeys.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11KeySymbols.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>

// xkb.h names a field `explicit`.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace cantomelle {

namespace {

constexpr quint32 kCommand = HotKeyModifier::command;
constexpr quint32 kShift = HotKeyModifier::shift;
constexpr quint32 kOption = HotKeyModifier::option;
constexpr quint32 kControl = HotKeyModifier::control;

// With this flag a held key sends repeated presses without releases between them. Otherwise each
// repeat would bring a release that clears m_held, and the hot key would fire again and again. The
// replies are only waited for and freed.
void enableDetectableAutoRepeat(xcb_connection_t* connection)
{
    std::free(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
    const quint32 flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::free(xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
}

} // namespace

X11GlobalHotKeys::X11GlobalHotKeys(std::shared_ptr<X11Connection> connection, std::optional<QString> reason)
    : m_connection(std::move(connection)), m_reason(std::move(reason))
{
    if (!m_connection && !m_reason)
        m_reason = QStringLiteral("The X server cannot be reached, so global shortcuts do not work.");
}

X11GlobalHotKeys::~X11GlobalHotKeys()
{
    // Grabs exist only where there was a connection, so the loop does not run without one.
    for (const auto& [reference, grab] : m_grabs)
        ungrab(grab.keycode, grab.modifiers, lockVariants().size());
    removeHandler();
    // Ungrab requests are only buffered; the shared connection may live on, so they are sent now.
    if (m_connection)
        xcb_flush(m_connection->get());
}

bool X11GlobalHotKeys::installHandler(Handler handler)
{
    if (m_reason || !m_connection)
        return false;
    m_handler = std::move(handler);
    // A second call replaces the handler only and keeps the existing notifier.
    if (!m_notifier) {
        xcb_connection_t* connection = m_connection->get();
        enableDetectableAutoRepeat(connection);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11GlobalHotKeys::readEvents);
        // Replies read events off the socket into the queue; look there before the loop sleeps.
        m_aboutToBlock = connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
                                 this, &X11GlobalHotKeys::readEvents);
    }
    return true;
}

void X11GlobalHotKeys::removeHandler()
{
    m_handler = nullptr;
    disconnect(m_aboutToBlock);
    m_notifier.reset();
}

std::optional<quint16> X11GlobalHotKeys::x11Modifiers(quint32 modifiers)
{
    // An unknown bit refuses the whole set, rather than grabbing a shorter combination.
    if (modifiers & ~(kCommand | kShift | kOption | kControl))
        return std::nullopt;
    quint16 mask = 0;
    if (modifiers & kShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kControl)
        mask |= XCB_MOD_MASK_CONTROL;
    // Alt and Super have no fixed bit in X, so the modifier map decides and the usual bit is the
    // fallback. Shift with command on Mod4 gives 0x41.
    if (modifiers & kOption)
        mask |= m_connection->modifierMaskFor(X11KeySym::altL, XCB_MOD_MASK_1);
    if (modifiers & kCommand)
        mask |= m_connection->modifierMaskFor(X11KeySym::superL, XCB_MOD_MASK_4);
    return mask;
}

// A grab matches the modifier state exactly, so one without lock bits would miss while Caps Lock
// is on. With Num Lock on Mod2 the variants are 0, 0x02, 0x10 and 0x12. Their order matters to
// ungrab(), which releases a leading part of the list.
std::vector<quint16> X11GlobalHotKeys::lockVariants()
{
    const quint16 numLock = m_connection->modifierMaskFor(X11KeySym::numLock, XCB_MOD_MASK_2);
    return {0, XCB_MOD_MASK_LOCK, numLock, quint16(XCB_MOD_MASK_LOCK | numLock)};
}

void X11GlobalHotKeys::ungrab(xcb_keycode_t keycode, quint16 modifiers, std::size_t variants)
{
    const std::vector<quint16> locks = lockVariants();
    for (std::size_t i = 0; i < variants && i < locks.size(); ++i)
        xcb_ungrab_key(m_connection->get(), keycode, m_connection->root(), quint16(modifiers | locks[i]));
}

QCoro::Task<HotKeyRegistration> X11GlobalHotKeys::registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id)
{
    co_return grab(keyCode, modifiers, id);
}

HotKeyRegistration X11GlobalHotKeys::grab(quint32 keyCode, quint32 modifiers, HotKeyID id)
{
    using Kind = HotKeyRegistrationError::Kind;
    if (m_reason || !m_connection)
        return failure(HotKeyRegistrationError { Kind::unavailable, m_reason });
    // Goes by way of the keysym: position 9 becomes "v", then whichever key code gives "v" in the
    // current layout.
    const auto keysym = keysymForKeyPosition(keyCode);
    const auto keycode = keysym ? m_connection->keycodeFor(*keysym) : std::nullopt;
    const auto mask = x11Modifiers(modifiers);
    if (!keycode || !mask)
        return failure(HotKeyRegistrationError { Kind::unavailable, std::nullopt });
    xcb_connection_t* connection = m_connection->get();
    const std::vector<quint16> locks = lockVariants();
    for (std::size_t i = 0; i < locks.size(); ++i) {
        // The checked form lets each grab's refusal be seen here, at the cost of a round trip.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, m_connection->root(),
            quint16(*mask | locks[i]), *keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            // Typically BadAccess: another client holds this combination.
            std::free(error);
            // Undoes just the variants already held: a refusal at index 2 releases 0 and 1.
            ungrab(*keycode, *mask, i);
            xcb_flush(connection);
            return failure(HotKeyRegistrationError { Kind::conflict, std::nullopt });
        }
    }
    const HotKeyReference reference = m_next++;
    m_grabs[reference] = Grab{*keycode, *mask, id};
    return reference;
}

void X11GlobalHotKeys::unregisterHotKey(HotKeyReference reference)
{
    auto it = m_grabs.find(reference);
    if (it == m_grabs.end())
        return;
    ungrab(it->second.keycode, it->second.modifiers, lockVariants().size());
    // A round trip: once this returns the server has released the keys for other clients.
    xcb_connection_t* connection = m_connection->get();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    m_grabs.erase(it);
}

void X11GlobalHotKeys::readEvents()
{
    if (!m_connection)
        return;
    // Drains the queue, since the notifier does not fire for events xcb has already read off the
    // socket.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        handle(event);
        std::free(event);
    }
}

void X11GlobalHotKeys::handle(xcb_generic_event_t* event)
{
    // The top bit only marks events sent by another client.
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        m_connection->keyboardMappingChanged();
        return;
    }
    if (type == XCB_KEY_RELEASE) {
        // An empty m_held equals no key code, so releases of other keys change nothing.
        if (m_held == reinterpret_cast<xcb_key_release_event_t*>(event)->detail)
            m_held.reset();
        return;
    }
    if (type != XCB_KEY_PRESS)
        return;
    const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (m_held == press->detail)
        return; // auto-repeat of a held hot key
    const quint16 locks
        = quint16(XCB_MOD_MASK_LOCK | m_connection->modifierMaskFor(X11KeySym::numLock, XCB_MOD_MASK_2));
    // Drops the lock bits and, through 0xff, the mouse button bits. Control with Num Lock on Mod2
    // arrives as 0x14 and becomes 0x04, the mask stored in the grab.
    const quint16 state = quint16(press->state & ~locks & 0xff);
    for (const auto& [reference, grab] : m_grabs) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            // Set before the handler runs, so that a repeat read meanwhile is already ignored.
            m_held = press->detail;
            if (m_handler)
                m_handler(grab.id);
            // Leaves the loop at once, as the handler may have changed m_grabs.
            return;
        }
    }
}

} // namespace cantomelle
