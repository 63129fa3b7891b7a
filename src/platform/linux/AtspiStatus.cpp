#include "platform/linux/AtspiStatus.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace cantomelle {

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kIsEnabled = QStringLiteral("IsEnabled");

QDBusMessage isEnabledCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    call << kStatus << kIsEnabled;
    return call;
}

// The name has no owner and nothing can start one: the session runs no accessibility bus.
bool meansNotRunning(const QDBusMessage& reply)
{
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::ServiceUnknown || type == QDBusError::Disconnected;
}

} // namespace

AtspiStatus::AtspiStatus(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    auto* watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
}

void AtspiStatus::read()
{
    if (!m_bus.isConnected()) {
        m_running = false;
        m_enabled = false;
        return;
    }
    readWithin(readTimeoutMilliseconds);
}

void AtspiStatus::takeReply(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        m_running = true;
        m_enabled = reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        return;
    }
    m_running = !meansNotRunning(reply);
    m_enabled = false;
}

void AtspiStatus::readWithin(int timeoutMilliseconds)
{
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(isEnabledCall(), timeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        takeReply(call->reply());
    });
}

void AtspiStatus::ownerChanged(const QString& newOwner)
{
    if (newOwner.isEmpty()) {
        m_running = false;
        m_enabled = false;
        return;
    }
    m_running = true;
    readWithin(turnOnTimeoutMilliseconds);
}

void AtspiStatus::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface != kStatus)
        return;
    const auto value = changed.constFind(kIsEnabled);
    if (value != changed.constEnd())
        m_enabled = value->toBool();
}

void AtspiStatus::turnOn(std::function<void(bool)> done)
{
    if (!m_bus.isConnected()) {
        QMetaObject::invokeMethod(this, [this, done = std::move(done)] { done(m_enabled); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
    call << kStatus << kIsEnabled << QVariant::fromValue(QDBusVariant(true));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, turnOnTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, done = std::move(done)](QDBusPendingCallWatcher* answer) {
            answer->deleteLater();
            const QDBusMessage reply = answer->reply();
            if (reply.type() == QDBusMessage::ReplyMessage) {
                m_running = true;
                m_enabled = true;
            } else if (meansNotRunning(reply)) {
                m_running = false;
            }
            done(m_enabled);
        });
}

} // namespace cantomelle
