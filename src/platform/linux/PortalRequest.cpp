#include "platform/linux/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QPointer>
#include <QUuid>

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
    QDBusConnection bus, QDBusMessage call, QString token, Seconds limit)
{
    // Listening starts before the call, so an answer that comes at once is heard.
    std::unique_ptr<PortalRequest, void (*)(PortalRequest*)> request(
        new PortalRequest(bus, requestPath(bus, token)), [](PortalRequest* r) { r->deleteLater(); });
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request.get());
    connect(watcher, &QDBusPendingCallWatcher::finished, request.get(), &PortalRequest::replied);
    // A portal whose dialog or backend never answers would hold the request for ever.
    const QPointer<PortalRequest> waiting(request.get());
    Clock& clock = Clock::current();
    const Clock::WakeId wake = clock.scheduleWake(clock.now() + limit, [waiting] {
        if (waiting && !waiting->m_ended) {
            waiting->m_answer = Answer { 2, {}, waiting->m_portal, true };
            waiting->end();
        }
    });
    if (!request->m_ended) {
        auto answering = qCoro(request.get(), &PortalRequest::answered);
        co_await answering;
    }
    clock.cancelWake(wake);
    co_return request->m_answer;
}

void PortalRequest::end()
{
    m_ended = true;
    Q_EMIT answered();
}

void PortalRequest::replied(QDBusPendingCallWatcher* watcher)
{
    const QDBusMessage reply = watcher->reply();
    watcher->deleteLater();
    if (m_ended)
        return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        end();
        return;
    }
    m_portal = reply.service();
    const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    // An older portal makes up its own path.
    if (!handle.isEmpty() && handle != m_path)
        listen(handle);
}

void PortalRequest::response(const QDBusMessage& message)
{
    if (m_portal.isEmpty() || message.service() != m_portal || message.path() != m_path || m_ended)
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    m_answer = Answer { arguments.at(0).toUInt(), qdbus_cast<QVariantMap>(arguments.at(1)), m_portal };
    end();
}

} // namespace cantomelle
