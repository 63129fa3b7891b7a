#include "platform/linux/KGlobalAccelHotKeys.h"

#include "platform/linux/DesktopShortcutKeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>

#include <qcoro/qcorodbuspendingcall.h>

namespace cantomelle {

namespace {

const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kPath = QStringLiteral("/kglobalaccel");
// SetPresent | NoAutoloading: the keys given here win over what the service kept from before.
constexpr uint kSetFlags = 2 | 4;

// The keys of an action changed by someone else (System Settings): older services send the
// first, KDE Frameworks 5.103 the second, with key sequences (a(ai)).
const QStringList kChangeSignals { QStringLiteral("yourShortcutGotChanged"), QStringLiteral("yourShortcutsChanged") };

// The first key of the change, or 0.
int firstKeyOf(const QDBusMessage& change)
{
    const QVariant keys = change.arguments().value(1);
    if (change.member() == kChangeSignals.constFirst()) {
        const QList<int> list = qdbus_cast<QList<int>>(keys);
        return list.isEmpty() ? 0 : list.constFirst();
    }
    if (!keys.canConvert<QDBusArgument>())
        return 0;
    const QDBusArgument sequences = keys.value<QDBusArgument>();
    if (sequences.currentType() != QDBusArgument::ArrayType)
        return 0;
    int first = 0;
    sequences.beginArray();
    if (!sequences.atEnd() && sequences.currentType() == QDBusArgument::StructureType) {
        QList<int> sequence;
        sequences.beginStructure();
        sequences >> sequence;
        sequences.endStructure();
        first = sequence.isEmpty() ? 0 : sequence.constFirst();
    }
    // Ending the array frees the reader beginArray made for it.
    sequences.endArray();
    return first;
}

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
    if (!m_handler) {
        if (!m_bus.connect(QString(), componentPath, kComponentInterface, QStringLiteral("globalShortcutPressed"), this,
                SLOT(pressed(QString, QString, qlonglong, QDBusMessage))))
            return false;
        for (const QString& signal : kChangeSignals)
            m_bus.connect(QString(), kPath, kInterface, signal, this, SLOT(changed(QDBusMessage)));
        // The service ends with KWin or on its own and starts again without what it was told.
        m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &KGlobalAccelHotKeys::ownerChanged);
    }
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
    for (const QString& signal : kChangeSignals)
        m_bus.disconnect(QString(), kPath, kInterface, signal, this, SLOT(changed(QDBusMessage)));
    delete m_watcher;
    m_watcher = nullptr;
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

void KGlobalAccelHotKeys::changed(const QDBusMessage& message)
{
    const QStringList action = message.arguments().value(0).toStringList();
    if (message.service() != m_owner || m_owner.isEmpty() || action.size() < 2 || action.at(0) != componentName
        || action.at(1) != actionName || !m_live)
        return;
    const int keys = firstKeyOf(message);
    // Keys taken away (none) or none of the model's: the shortcut stays as it is.
    const std::optional<KeyPositionAndModifiers> shortcut = keys ? fromQtKeyCombination(keys) : std::nullopt;
    if (!shortcut || keys == m_live->keys)
        return;
    m_live->keys = keys;
    if (m_changeHandler)
        m_changeHandler(m_live->id, shortcut->keyCode, shortcut->modifiers);
}

void KGlobalAccelHotKeys::ownerChanged(const QString&, const QString&, const QString& newOwner)
{
    // Presses come from the new owner once it has the action again.
    m_owner.clear();
    if (newOwner.isEmpty() || !m_live)
        return;
    // The task ends on its own.
    registeringAgain(QPointer(this));
}

QCoro::Task<void> KGlobalAccelHotKeys::registeringAgain(QPointer<KGlobalAccelHotKeys> self)
{
    QDBusConnection bus = self->m_bus;
    QDBusMessage doRegister = self->call(QStringLiteral("doRegister"));
    doRegister << actionId();
    QDBusPendingCall registered = bus.asyncCall(doRegister);
    const QDBusMessage registeredReply = co_await registered;
    if (!self || !self->m_live || registeredReply.type() != QDBusMessage::ReplyMessage)
        co_return;
    QDBusPendingCall setting = bus.asyncCall(self->settingKeys(self->m_live->keys));
    const QDBusMessage reply = co_await setting;
    if (!self || !self->m_live || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return;
    self->m_owner = reply.service();
    if (qdbus_cast<QList<int>>(reply.arguments().constFirst()) == QList<int> { self->m_live->keys })
        co_return;
    // The service left the action without its keys: presses will not come, and saying the
    // shortcut works would be false.
    const HotKeyID id = self->m_live->id;
    self->m_live.reset();
    if (self->m_lossHandler)
        self->m_lossHandler(id);
}

} // namespace cantomelle
