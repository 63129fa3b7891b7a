#include "platform/linux/KGlobalAccelHotKeys.h"

#include "platform/linux/DesktopShortcutKeys.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>

#include <qcoro/qcorodbuspendingcall.h>

namespace cantomelle {

namespace {

const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kPath = QStringLiteral("/kglobalaccel");
// SetPresent | NoAutoloading: the keys given here win over what the service kept from before.
constexpr uint kSetFlags = 2 | 4;

const QString kNotAnswering = QStringLiteral(
    "KDE’s global shortcuts service doesn’t answer, so Cantomelle can’t have a shortcut of its own here.");

} // namespace

KGlobalAccelHotKeys::KGlobalAccelHotKeys(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
    qDBusRegisterMetaType<QList<int>>();
}

KGlobalAccelHotKeys::~KGlobalAccelHotKeys()
{
    removeHandler();
}

QStringList KGlobalAccelHotKeys::actionId()
{
    return { componentName, actionName, QStringLiteral("Cantomelle"), QStringLiteral("Start or finish dictation") };
}

QDBusMessage KGlobalAccelHotKeys::call(const QString& method) const
{
    return QDBusMessage::createMethodCall(service, kPath, kInterface, method);
}

QDBusMessage KGlobalAccelHotKeys::settingKeys(std::optional<int> keys) const
{
    QDBusMessage message = call(QStringLiteral("setShortcut"));
    message << actionId() << QVariant::fromValue(keys ? QList<int> { *keys } : QList<int> {}) << kSetFlags;
    return message;
}

bool KGlobalAccelHotKeys::installHandler(Handler handler)
{
    if (!m_bus.isConnected()) {
        m_reason = kNotAnswering;
        return false;
    }
    // No service name: naming one makes Qt ask the bus for its owner and wait. The sender is
    // checked on each press instead.
    if (!m_handler
        && !m_bus.connect(QString(), componentPath, kComponentInterface, QStringLiteral("globalShortcutPressed"), this,
            SLOT(pressed(QString, QString, qlonglong, QDBusMessage))))
        return false;
    m_handler = std::move(handler);
    return true;
}

void KGlobalAccelHotKeys::removeHandler()
{
    if (!m_handler)
        return;
    m_handler = nullptr;
    m_bus.disconnect(QString(), componentPath, kComponentInterface, QStringLiteral("globalShortcutPressed"), this,
        SLOT(pressed(QString, QString, qlonglong, QDBusMessage)));
}

QCoro::Task<HotKeyRegistration> KGlobalAccelHotKeys::registerHotKey(quint32 keyCode, quint32 modifiers, HotKeyID id)
{
    const std::optional<int> keys = qtKeyCombination(keyCode, modifiers);
    if (!keys)
        co_return failure(HotKeyRegistrationError { HotKeyRegistrationError::Kind::unavailable, std::nullopt });
    auto answer = registering(QPointer(this), *keys, id);
    co_return co_await answer;
}

QCoro::Task<HotKeyRegistration> KGlobalAccelHotKeys::registering(
    QPointer<KGlobalAccelHotKeys> self, int keys, HotKeyID id)
{
    using Kind = HotKeyRegistrationError::Kind;
    QDBusConnection bus = self->m_bus;
    QDBusMessage doRegister = self->call(QStringLiteral("doRegister"));
    doRegister << actionId();
    QDBusPendingCall registered = bus.asyncCall(doRegister);
    const QDBusMessage registeredReply = co_await registered;
    if (!self)
        co_return failure(HotKeyRegistrationError { Kind::unavailable, std::nullopt });
    if (registeredReply.type() != QDBusMessage::ReplyMessage) {
        self->m_reason = kNotAnswering;
        co_return failure(HotKeyRegistrationError { Kind::unavailable, kNotAnswering });
    }
    QDBusPendingCall setting = bus.asyncCall(self->settingKeys(keys));
    const QDBusMessage reply = co_await setting;
    if (!self)
        co_return failure(HotKeyRegistrationError { Kind::unavailable, std::nullopt });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        self->m_reason = kNotAnswering;
        co_return failure(HotKeyRegistrationError { Kind::unavailable, kNotAnswering });
    }
    self->m_reason.reset();
    self->m_owner = reply.service();
    const QList<int> given = qdbus_cast<QList<int>>(reply.arguments().constFirst());
    if (given == QList<int> { keys }) {
        const HotKeyReference reference = self->m_next++;
        self->m_live = Live { reference, id, keys };
        co_return reference;
    }
    // Another action holds the keys: the service left this one with none (or others), so the
    // previous keys go back before the refusal is told.
    QDBusPendingCall restoring
        = bus.asyncCall(self->settingKeys(self->m_live ? std::optional(self->m_live->keys) : std::nullopt));
    co_await restoring;
    co_return failure(HotKeyRegistrationError { Kind::conflict, std::nullopt });
}

void KGlobalAccelHotKeys::unregisterHotKey(HotKeyReference reference)
{
    // A registration replaced since holds no keys of its own any more.
    if (!m_live || m_live->reference != reference)
        return;
    m_live.reset();
    // As KDE's own programs do when they end: the keys stay listed in System Settings, and
    // the service stops firing them until the next registration.
    QDBusMessage inactive = call(QStringLiteral("setInactive"));
    inactive << actionId();
    m_bus.asyncCall(inactive);
}

void KGlobalAccelHotKeys::pressed(
    const QString& component, const QString& action, qlonglong, const QDBusMessage& message)
{
    if (message.service() != m_owner || m_owner.isEmpty() || component != componentName || action != actionName)
        return;
    if (m_live && m_handler)
        m_handler(m_live->id);
}

} // namespace cantomelle
