/*
 * Registers hot keys as sessions of the desktop's shortcut portal, in two requests: one creates a
 * session, the next binds the shortcut to it. Each request suspends a coroutine, which checks
 * afterwards that the object still exists. A successful binding stores the session under a new
 * reference and remembers the portal's bus name. The activation and change signals are matched by
 * that name and by session handle, then reach the installed handler or update the stored key
 * description.
 */
#include "platform/linux/PortalGlobalShortcuts.h"

#include "platform/linux/DesktopShortcutKeys.h"
#include "platform/linux/PortalRequest.h"
#include "platform/linux/PortalShortcut.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

namespace cantomelle {

namespace {

const QString kNoPortal
    = QStringLiteral("This desktop has no shortcut portal, so Cantomelle can’t have a shortcut of its own here.");
const QString kBoundNothing = QStringLiteral(
    "The desktop’s shortcut portal answered but bound no keys, so Cantomelle can’t have a shortcut of its own here.");

const QString kNoAnswer = QStringLiteral(
    "The desktop’s shortcut portal didn’t answer, so Cantomelle can’t have a shortcut of its own here.");

// A session is made without asking the person; binding may wait for the person in the desktop's
// dialog.
constexpr Seconds kCreateLimit { 15 };
// Much longer than the limit for creating, as a person may be reading a dialog.
constexpr Seconds kBindLimit { 120 };

QString sessionHandleOf(const QVariant& value)
{
    // The portal's documentation says a string; some portals send an object path.
    if (value.canConvert<QDBusObjectPath>() && value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // The shortcut list has a D-Bus type of its own, which must be registered before it is sent or
    // read.
    PortalShortcut::registerTypes();
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    // Signals are cut off first, then each session is closed on the portal's side, so the desktop
    // does not keep keys bound for an object that is gone.
    removeHandler();
    for (const auto& [reference, session] : m_sessions)
        close(session.handle);
}

QDBusMessage PortalGlobalShortcuts::call(const QString& method) const
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

bool PortalGlobalShortcuts::installHandler(Handler handler)
{
    // Without a bus the reason is stored as well, so `unavailableReason` can explain the false.
    if (!m_bus.isConnected()) {
        m_reason = kNoPortal;
        return false;
    }
    // No service name: naming one makes Qt ask the bus for its owner and wait. The sender is
    // checked on each signal instead.
    if (!m_handler) {
        if (!m_bus.connect(QString(), path, interface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)))
            || !m_bus.connect(QString(), path, interface, QStringLiteral("ShortcutsChanged"), this,
                SLOT(shortcutsChanged(QDBusMessage))))
            return false;
    }
    // A set handler also stands for connected signals: installing another one only replaces it and
    // does not connect twice, which would make each key press count double.
    m_handler = std::move(handler);
    return true;
}

void PortalGlobalShortcuts::removeHandler()
{
    // With no handler set there is nothing to disconnect, so calling this twice does no harm.
    if (!m_handler)
        return;
    m_handler = nullptr;
    m_bus.disconnect(QString(), path, interface, QStringLiteral("Activated"), this, SLOT(activated(QDBusMessage)));
    m_bus.disconnect(
        QString(), path, interface, QStringLiteral("ShortcutsChanged"), this, SLOT(shortcutsChanged(QDBusMessage)));
}

QCoro::Task<HotKeyRegistration> PortalGlobalShortcuts::registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id)
{
    // The work is in a static coroutine with a guarded pointer. After the wait this function
    // touches no member, so the object may go away meanwhile.
    auto answer = registering(QPointer(this), xdgShortcutTrigger(keyCode, modifiers), id);
    co_return co_await answer;
}

QCoro::Task<HotKeyRegistration> PortalGlobalShortcuts::registering(
    QPointer<PortalGlobalShortcuts> self, std::optional<QString> trigger, HotKeyID id)
{
    using Kind = HotKeyRegistrationError::Kind;
    // A copy of the connection, usable across the waits without going through `self`.
    QDBusConnection bus = self->m_bus;
    const QString createToken = PortalRequest::newToken();
    QDBusMessage create = self->call(QStringLiteral("CreateSession"));
    create << QVariantMap { { QStringLiteral("handle_token"), createToken },
        { QStringLiteral("session_handle_token"), PortalRequest::newToken() } };
    // The token is in the call's options and is also given to the request helper, so both name the
    // same request.
    auto creating = PortalRequest::ask(bus, create, createToken, kCreateLimit);
    const std::optional<PortalRequest::Answer> created = co_await creating;
    // Checked after each wait and before any member is used. No reason is given, since there is no
    // object left to report it.
    if (!self)
        co_return failure(HotKeyRegistrationError { Kind::unavailable, std::nullopt });
    const QString session
        = created ? sessionHandleOf(created->results.value(QStringLiteral("session_handle"))) : QString();
    if (!created || created->code != 0 || session.isEmpty()) {
        // Silence and absence get different words: a timeout says the portal did not answer, every
        // other failure that there is no shortcut portal.
        self->m_reason = created && created->timedOut ? kNoAnswer : kNoPortal;
        co_return failure(HotKeyRegistrationError { Kind::unavailable, self->m_reason });
    }

    QVariantMap properties { { QStringLiteral("description"), QStringLiteral("Start or finish dictation") } };
    // Keys that have no portal spelling leave the trigger out, and the choice is then the
    // desktop's.
    if (trigger)
        properties.insert(QStringLiteral("preferred_trigger"), *trigger);
    const QString bindToken = PortalRequest::newToken();
    QDBusMessage bind = self->call(QStringLiteral("BindShortcuts"));
    // In order: the session, the one shortcut, an empty parent window, and the options.
    bind << QVariant::fromValue(QDBusObjectPath(session))
         << QVariant::fromValue(PortalShortcutList { PortalShortcut { shortcutId, properties } }) << QString()
         << QVariantMap { { QStringLiteral("handle_token"), bindToken } };
    auto binding = PortalRequest::ask(bus, bind, bindToken, kBindLimit);
    const std::optional<PortalRequest::Answer> bound = co_await binding;
    if (!self)
        co_return failure(HotKeyRegistrationError { Kind::unavailable, std::nullopt });
    if (!bound || bound->timedOut) {
        // The session exists by now, so each failure from here on closes it before returning.
        self->close(session);
        self->m_reason = bound ? kNoAnswer : kNoPortal;
        co_return failure(HotKeyRegistrationError { Kind::unavailable, self->m_reason });
    }
    if (bound->code != 0) {
        // The person turned the shortcut down in the desktop's dialog.
        self->close(session);
        // A conflict, not unavailable: the portal works, so `m_reason` stays as it was.
        co_return failure(HotKeyRegistrationError { Kind::conflict, std::nullopt });
    }
    const auto shortcuts = qdbus_cast<PortalShortcutList>(bound->results.value(QStringLiteral("shortcuts")));
    const auto ours = std::find_if(
        shortcuts.begin(), shortcuts.end(), [](const PortalShortcut& shortcut) { return shortcut.id == shortcutId; });
    // Success with our id missing from the list still means that no key works, so the answer's
    // code alone is not enough.
    if (ours == shortcuts.end()) {
        self->close(session);
        self->m_reason = kBoundNothing;
        co_return failure(HotKeyRegistrationError { Kind::unavailable, kBoundNothing });
    }
    // A success clears the reason an earlier failed try may have left.
    self->m_reason.reset();
    // Until this is set, `fromPortal` turns every signal away.
    self->m_owner = bound->portal;
    const HotKeyReference reference = self->m_next++;
    // The description comes from the portal's answer, not from the keys asked for, because the
    // desktop may have chosen others.
    self->m_sessions[reference]
        = Session { session, id, ours->properties.value(QStringLiteral("trigger_description")).toString() };
    co_return reference;
}

void PortalGlobalShortcuts::unregisterHotKey(HotKeyReference reference)
{
    auto it = m_sessions.find(reference);
    // An unknown or already removed reference is ignored.
    if (it == m_sessions.end())
        return;
    close(it->second.handle);
    m_sessions.erase(it);
}

std::optional<QString> PortalGlobalShortcuts::boundKeys() const
{
    // References only count up, so the map's last entry is the newest registration. With 1 and 2
    // registered the keys of 2 are given; once 2 is removed, those of 1.
    if (m_sessions.empty() || m_sessions.rbegin()->second.trigger.isEmpty())
        return std::nullopt;
    return m_sessions.rbegin()->second.trigger;
}

void PortalGlobalShortcuts::close(const QString& session)
{
    // The reply is not waited for, which lets the destructor use this too.
    m_bus.asyncCall(QDBusMessage::createMethodCall(
        service, session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
}

bool PortalGlobalShortcuts::fromPortal(const QDBusMessage& message) const
{
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void PortalGlobalShortcuts::activated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The arguments are the session handle and the shortcut id; the size is checked before either
    // is read.
    if (!fromPortal(message) || arguments.size() < 2 || arguments.at(1).toString() != shortcutId)
        return;
    const QString session = qvariant_cast<QDBusObjectPath>(arguments.at(0)).path();
    for (const auto& [reference, live] : m_sessions) {
        if (live.handle == session && m_handler) {
            m_handler(live.id);
            // Returns straight after the handler: it may unregister the key, and going on through
            // a changed map would use an erased entry.
            return;
        }
    }
}

void PortalGlobalShortcuts::shortcutsChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (!fromPortal(message) || arguments.size() < 2)
        return;
    const QString session = qvariant_cast<QDBusObjectPath>(arguments.at(0)).path();
    const auto shortcuts = qdbus_cast<PortalShortcutList>(arguments.at(1));
    for (auto& [reference, live] : m_sessions) {
        if (live.handle != session)
            continue;
        // Cleared first, so a shortcut missing from the new list ends with no keys instead of the
        // old ones.
        live.trigger.clear();
        for (const PortalShortcut& shortcut : shortcuts) {
            if (shortcut.id == shortcutId)
                live.trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        }
    }
}

} // namespace cantomelle
