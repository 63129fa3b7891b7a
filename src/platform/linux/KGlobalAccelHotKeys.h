#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <optional>

class QDBusMessage;
class QDBusServiceWatcher;

namespace cantomelle {

// The hot key as an action of KDE Plasma's global shortcuts (the kglobalaccel service, inside
// KWin on Wayland), spoken over plain D-Bus: KDE's own client library is Qt 5. One action,
// "toggle-dictation" of the component "cantomelle", holds the live keys; a change replaces its
// keys, and keys the service refuses put the previous ones back. Keys the person gives the action
// in Plasma's settings become the shortcut; a service that starts again gets the action again,
// and when another program took the keys meanwhile the registration is told lost.
// Every call is asynchronous.
class KGlobalAccelHotKeys final : public QObject, public GlobalHotKeys {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.kde.kglobalaccel");
    static inline const QString componentPath = QStringLiteral("/component/cantomelle");
    static inline const QString componentName = QStringLiteral("cantomelle");
    static inline const QString actionName = QStringLiteral("toggle-dictation");

    explicit KGlobalAccelHotKeys(QDBusConnection bus, QObject* parent = nullptr);
    ~KGlobalAccelHotKeys() override;

    HotKeyRoad road() const override { return HotKeyRoad::desktopService; }
    std::optional<QString> unavailableReason() const override { return m_reason; }
    bool installHandler(Handler handler) override;
    void removeHandler() override;
    QCoro::Task<HotKeyRegistration> registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id) override;
    void unregisterHotKey(HotKeyReference reference) override;
    void setChangeHandler(ChangeHandler handler) override { m_changeHandler = std::move(handler); }
    void setLossHandler(LossHandler handler) override { m_lossHandler = std::move(handler); }

private Q_SLOTS:
    void pressed(const QString& component, const QString& action, qlonglong timestamp, const QDBusMessage& message);
    void changed(const QDBusMessage& message);
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Live {
        HotKeyReference reference;
        HotKeyID id;
        int keys;
    };

    static QCoro::Task<HotKeyRegistration> registering(QPointer<KGlobalAccelHotKeys> self, int keys, HotKeyID id);
    static QCoro::Task<void> registeringAgain(QPointer<KGlobalAccelHotKeys> self);
    static QStringList actionId();
    QDBusMessage call(const QString& method) const;
    QDBusMessage settingKeys(std::optional<int> keys) const;

    QDBusConnection m_bus;
    Handler m_handler;
    ChangeHandler m_changeHandler;
    LossHandler m_lossHandler;
    std::optional<QString> m_reason;
    std::optional<Live> m_live;
    // The service's unique name, from its answers: presses from anyone else are ignored.
    QString m_owner;
    HotKeyReference m_next = 1;
    QDBusServiceWatcher* m_watcher = nullptr;
};

} // namespace cantomelle
