/*
 * Delivers one encoded message over a local socket through a chain of callbacks. send queues
 * attempt; a failed attempt schedules the next one until the connect deadline, while a made
 * connection writes the message and waits for one byte. m_wake holds the one pending timer, first
 * for a retry and then for the answer. Each reported outcome goes through finish, which lets only
 * the first one out.
 */
#include "shareinbox/InstanceClient.h"

#include "shareinbox/InstanceChannel.h"

#include <QLocalSocket>

namespace cantomelle {

InstanceClient::InstanceClient(QString socketPath, Timing timing, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_timing(timing)
{
}

InstanceClient::~InstanceClient()
{
    cancelWake();
    if (m_socket)
        m_socket->abort();
}

void InstanceClient::send(const QStringList& arguments)
{
    m_message = InstanceChannel::encode(arguments);
    m_connectDeadline = clock().now() + m_timing.connectWithin;
    QMetaObject::invokeMethod(this, &InstanceClient::attempt, Qt::QueuedConnection);
}

void InstanceClient::cancelWake()
{
    if (m_wake)
        clock().cancelWake(*std::exchange(m_wake, std::nullopt));
}

void InstanceClient::attempt()
{
    // The wake that led here has already fired, so its id is dropped, not cancelled.
    m_wake.reset();
    if (m_finished)
        return;
    auto* socket = new QLocalSocket(this);
    m_socket = socket;
    connect(socket, &QLocalSocket::connected, this, &InstanceClient::connected);
    connect(socket, &QLocalSocket::readyRead, this, &InstanceClient::readAnswer);
    // An error from a socket that is no longer the current one is ignored.
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] {
        if (socket == m_socket)
            connectionFailed();
    });
    socket->connectToServer(m_socketPath);
}

void InstanceClient::connectionFailed()
{
    // Once the message went out, a closed connection ends the wait: the answer came before it or not at all.
    if (m_sent) {
        // A byte still in the buffer decides first; the finish(false) after it then does nothing.
        readAnswer();
        finish(false);
        return;
    }
    m_socket->deleteLater();
    m_socket = nullptr;
    if (!std::exchange(m_toldUnreachable, true))
        Q_EMIT unreachable();
    if (m_finished)
        return;
    // The deadline is tested only after a failure: with retries every 100 ms and a limit of 250
    // ms, attempts that fail at once run at 0, 100, 200 and 300 ms.
    if (clock().now() >= m_connectDeadline) {
        finish(false);
        return;
    }
    m_wake = clock().scheduleWake(clock().now() + m_timing.retryEvery, [self = QPointer(this)] {
        if (self)
            self->attempt();
    });
}

void InstanceClient::connected()
{
    m_sent = true;
    m_wake = clock().scheduleWake(clock().now() + m_timing.answerWithin, [self = QPointer(this)] {
        if (self) {
            self->m_wake.reset();
            self->finish(false);
        }
    });
    m_socket->write(m_message);
}

void InstanceClient::readAnswer()
{
    char answer = 0;
    if (m_socket && m_socket->getChar(&answer))
        finish(answer == InstanceChannel::acknowledgement);
}

void InstanceClient::finish(bool acknowledged)
{
    if (std::exchange(m_finished, true))
        return;
    cancelWake();
    if (m_socket) {
        // Disconnected before the abort, so that closing the socket cannot call back into this
        // object.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    Q_EMIT finished(acknowledged);
}

} // namespace cantomelle
