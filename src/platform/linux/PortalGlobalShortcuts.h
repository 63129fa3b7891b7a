#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <map>
#include <optional>

class QDBusMessage;

namespace cantomelle {

// The hot key through the desktop's shortcut portal (org.freedesktop.portal.GlobalShortcuts):
// each registration is a portal session that binds the one shortcut "toggle-dictation" with the
// keys asked as its preferred trigger; the desktop may ask the person and may choose other
// keys. A portal that answers with nothing bound (as KDE Plasma 5.27's does) is a desktop
// where the program cannot have a shortcut of its own: `unavailableReason` says so. Every call
// is asynchronous.
class PortalGlobalShortcuts final : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
    static inline const QString shortcutId = QStringLiteral("toggle-dictation");

    explicit PortalGlobalShortcuts(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalGlobalShortcuts() override;

    HotKeyRoad road() const override { return HotKeyRoad::portal; }
    std::optional<QString> unavailableReason() const override { return m_reason; }
    bool installHandler(Handler handler) override;
    void removeHandler() override;
    QCoro::Task<HotKeyRegistration> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) override;
    void unregisterHotKey(HotKeyReference reference) override;
    std::optional<QString> boundKeys() const override;

private Q_SLOTS:
    void activated(const QDBusMessage& message);
    void shortcutsChanged(const QDBusMessage& message);

private:
    struct Session {
        QString handle;
        HotKeyID id;
        // The desktop's words for the keys it bound.
        QString trigger;
    };

    static QCoro::Task<HotKeyRegistration> registering(
        QPointer<PortalGlobalShortcuts> self, std::optional<QString> trigger, HotKeyID id);
    QDBusMessage call(const QString& method) const;
    void close(const QString& session);
    bool fromPortal(const QDBusMessage& message) const;

    QDBusConnection m_bus;
    Handler m_handler;
    std::optional<QString> m_reason;
    std::map<HotKeyReference, Session> m_sessions;
    // The portal's unique name, from its answers: signals from anyone else are ignored.
    QString m_owner;
    HotKeyReference m_next = 1;
};

} // namespace cantomelle
