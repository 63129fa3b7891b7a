/*
 * Decides whether this launch is the first, and carries a later launch's arguments to the first
 * over a local socket. claim() tries the lock: the holder goes on to listen(), a later launch to
 * handOver(), which waits for an answer. On the holder's side accept() admits connections of the
 * same user, and read() gathers one message, emits launched() and then acknowledges it.
 * Claim::failed comes with a text in m_failure.
 */
#include "app/SingleInstance.h"

#include "shareinbox/InstanceChannel.h"
#include "shareinbox/InstanceClient.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

bool fromThisUser(const QLocalSocket& socket)
{
    // The user id comes from the kernel, not from the message; a failed query counts as a
    // different user.
    struct ucred credentials { };
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && credentials.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments)
{
    const std::optional<QString> base = InstanceChannel::folder();
    if (!base) {
        m_failure = QStringLiteral("Cantomelle could not make its private run folder, so it cannot tell whether it "
                                   "is already running.");
        return Claim::failed;
    }
    const QString socketPath = InstanceChannel::socketPath(*base);
    m_lock = std::make_unique<QLockFile>(InstanceChannel::lockPath(*base));
    // Stale only when its process is gone, however old it is.
    m_lock->setStaleLockTime(0);
    // Zero means no waiting: when another launch holds the lock, this one goes straight on to the
    // handover.
    if (m_lock->tryLock(0))
        return listen(socketPath) ? Claim::first : Claim::failed;
    // LockFailedError means that another process holds the lock; other errors, such as a folder
    // that cannot be written, say nothing about a running program.
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_failure = QStringLiteral("Cantomelle could not take its instance lock in %1.").arg(*base);
        return Claim::failed;
    }
    m_lock.reset();
    return handOver(socketPath, arguments);
}

SingleInstance::Claim SingleInstance::handOver(const QString& socketPath, const QStringList& arguments)
{
    // The encoded size includes the header, so the limit is raised by it; read() at the other end
    // drops a larger message.
    if (InstanceChannel::encode(arguments).size() > InstanceChannel::maxMessageBytes + InstanceChannel::headerBytes) {
        m_failure = QStringLiteral("Cantomelle is already running; these arguments are too long to hand over.");
        return Claim::failed;
    }
    // Before the program's own event loop: this launch does nothing else until it is answered.
    using std::chrono::milliseconds;
    InstanceClient client(socketPath, { milliseconds(50), milliseconds(handOverTimeoutMs), milliseconds(handOverTimeoutMs) });
    QEventLoop waiting;
    bool acknowledged = false;
    connect(&client, &InstanceClient::finished, &waiting, [&](bool answered) {
        acknowledged = answered;
        waiting.quit();
    });
    client.send(arguments);
    waiting.exec();
    if (acknowledged)
        return Claim::handedOver;
    m_failure = QStringLiteral("Cantomelle is already running but did not answer.");
    return Claim::failed;
}
bool SingleInstance::listen(const QString& socketPath)
{
    // A socket left by a program that was killed; the lock says nobody uses it.
    QLocalServer::removeServer(socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        m_failure = QStringLiteral("Cantomelle could not listen for later launches: %1").arg(m_server->errorString());
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connected before the user check, so that a refused socket is freed as well once abort()
        // disconnects it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A launch that never finishes its message is dropped.
        QTimer::singleShot(handOverTimeoutMs, socket, [socket] { socket->abort(); });
        // The message may have arrived whole before readyRead was connected, and no further signal
        // would come for it.
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < InstanceChannel::headerBytes)
        return;
    const QByteArray header = socket->peek(InstanceChannel::headerBytes);
    // Held in 64 bits, so a declared size near 4 GiB stays positive and adding the header below
    // cannot overflow.
    const qint64 size = qFromBigEndian<quint32>(header.constData());
    if (size > InstanceChannel::maxMessageBytes) {
        socket->abort();
        return;
    }
    // The header was only peeked at, so it is still there next time: with 300 bytes declared and
    // 120 of them here, this returns, and a later readyRead starts again from the header.
    if (socket->bytesAvailable() < InstanceChannel::headerBytes + size)
        return;
    const std::optional<QStringList> arguments = InstanceChannel::decode(socket->read(InstanceChannel::headerBytes + size));
    if (!arguments) {
        socket->abort();
        return;
    }
    // Answered once acted on: the share helper counts its link as opened only then.
    const QPointer<QLocalSocket> answering(socket);
    Q_EMIT launched(*arguments);
    // Receivers may run an event loop in which the socket times out and is deleted, so the pointer
    // is checked before the answer.
    if (!answering)
        return;
    answering->putChar(InstanceChannel::acknowledgement);
    answering->disconnectFromServer();
}

} // namespace cantomelle
