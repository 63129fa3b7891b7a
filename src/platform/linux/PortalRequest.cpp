#include "platform/linux/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QUuid>

#include <qcoro/qcorodbuspendingcall.h>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace cantomelle {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The object path the portal gives a request of this connection with this token.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

QString PortalRequest::newToken()
{
    return QStringLiteral("cantomelle_") + QUuid::createUuid().toString(QUuid::Id128);
}

PortalRequest::PortalRequest(QDBusConnection bus, QString path) : m_bus(std::move(bus))
{
    listen(path);
}

PortalRequest::~PortalRequest()
{
    listen(QString());
}

void PortalRequest::listen(const QString& path)
{
    // No service name: naming one makes Qt ask the bus for its owner and wait. The sender is
    // checked on the answer instead.
    if (!m_path.isEmpty())
        m_bus.disconnect(
            QString(), m_path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
    m_path = path;
    if (!m_path.isEmpty())
        m_bus.connect(
            QString(), m_path, kRequestInterface, QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
}

QCoro::Task<std::optional<PortalRequest::Answer>> PortalRequest::ask(
    QDBusConnection bus, QDBusMessage call, QString token)
{
    // Listening starts before the call, so an answer that comes at once is heard.
    std::unique_ptr<PortalRequest, void (*)(PortalRequest*)> request(
        new PortalRequest(bus, requestPath(bus, token)), [](PortalRequest* r) { r->deleteLater(); });
    QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    request->m_portal = reply.service();
    const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    // An older portal makes up its own path.
    if (!handle.isEmpty() && handle != request->m_path)
        request->listen(handle);
    if (!request->m_answer) {
        auto answering = qCoro(request.get(), &PortalRequest::answered);
        co_await answering;
    }
    co_return request->m_answer;
}

void PortalRequest::response(const QDBusMessage& message)
{
    if (m_portal.isEmpty() || message.service() != m_portal || message.path() != m_path || m_answer)
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    m_answer = Answer { arguments.at(0).toUInt(), qdbus_cast<QVariantMap>(arguments.at(1)), m_portal };
    Q_EMIT answered();
}

} // namespace cantomelle
