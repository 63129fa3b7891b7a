/*
 * Turns a sentence into a desktop notification in two asynchronous D-Bus steps. The first asks the
 * accessibility bus service whether a screen reader is on, and only a valid yes leads to the
 * second, the notification itself. What the second step needs is copied into the callback, so
 * nothing in it depends on the announcer still being there.
 */
#include "platform/linux/NotificationAnnouncer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace cantomelle {

namespace {

// The freedesktop notification urgencies.
uchar urgencyOf(AnnouncementPriority priority)
{
    switch (priority) {
    case AnnouncementPriority::low:
        return 0;
    case AnnouncementPriority::medium:
        return 1;
    case AnnouncementPriority::high:
        return 2;
    }
    // Reached only by a value outside the three named ones, which then counts as normal urgency.
    return 1;
}

} // namespace

NotificationAnnouncer::NotificationAnnouncer(QDBusConnection bus) : m_bus(std::move(bus)) { }

void NotificationAnnouncer::announce(const QString& sentence, AnnouncementPriority priority)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    // The watcher is its own context object and the lambda captures copies, never `this`.
    // Capturing `this` would leave a dangling pointer if the announcer went away first.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [watcher, sentence, priority, bus = m_bus] {
            // Deleted later, not now, because this code runs inside the watcher's own signal and
            // still reads the reply from it.
            watcher->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *watcher;
            // An error, such as no accessibility service on the bus, counts as no screen reader,
            // and the sentence is dropped.
            if (reply.isValid() && reply.value().variant().toBool())
                notify(bus, sentence, priority);
        });
}

void NotificationAnnouncer::notify(QDBusConnection bus, const QString& sentence, AnnouncementPriority priority)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    QVariantMap hints;
    // The urgency has to travel as a D-Bus byte, so the value stays a uchar; an int would be
    // marshalled as another type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyOf(priority)));
    hints.insert(QStringLiteral("transient"), true);
    // In Notify's order: program name, id to replace (0 for a new one), icon, summary, body,
    // actions, hints, and a timeout of -1, which leaves the time to the desktop.
    call << QStringLiteral("Cantomelle") << uint(0) << QString() << sentence << QString() << QStringList() << hints
         << int(-1);
    bus.asyncCall(call);
}

} // namespace cantomelle
