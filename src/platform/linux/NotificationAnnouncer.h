#pragma once

#include "platform/AccessibilityAnnouncer.h"

#include <QDBusConnection>

namespace cantomelle {

// Qt 6.4 has no announcement of its own, so a sentence becomes a desktop notification,
// which screen readers speak, and only while the desktop says a screen reader is on
// (org.a11y.Status.ScreenReaderEnabled). Both calls are asynchronous.
class NotificationAnnouncer final : public AccessibilityAnnouncer {
public:
    explicit NotificationAnnouncer(QDBusConnection bus = QDBusConnection::sessionBus());

    void announce(const QString& sentence, AnnouncementPriority priority) override;

private:
    // Static: the answer to the screen-reader question may come after this object is gone.
    static void notify(QDBusConnection bus, const QString& sentence, AnnouncementPriority priority);

    QDBusConnection m_bus;
};

} // namespace cantomelle
