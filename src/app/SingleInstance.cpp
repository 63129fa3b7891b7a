#include "app/SingleInstance.h"

#include "runtime/PrivateFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cantomelle {

namespace {

constexpr qint64 headerBytes = 4;
const char acknowledgement = '\x06';

bool fromThisUser(const QLocalSocket& socket)
{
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

std::optional<QString> SingleInstance::folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = PrivateFolder::isUsableRuntimeFolder(QFile::decodeName(runtime))
        ? QFile::decodeName(runtime) + QStringLiteral("/cantomelle")
        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Cantomelle/instance");
    if (!PrivateFolder::ensure(base))
        return std::nullopt;
    return base;
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments)
{
    const std::optional<QString> base = folder();
    if (!base) {
        m_failure = QStringLiteral("Cantomelle could not make its private run folder, so it cannot tell whether it "
                                   "is already running.");
        return Claim::failed;
    }
    const QString socketPath = *base + QStringLiteral("/instance.socket");
    m_lock = std::make_unique<QLockFile>(*base + QStringLiteral("/instance.lock"));
    // Stale only when its process is gone, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return listen(socketPath) ? Claim::first : Claim::failed;
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_failure = QStringLiteral("Cantomelle could not take its instance lock in %1.").arg(*base);
        return Claim::failed;
    }
    m_lock.reset();
    return handOver(socketPath, arguments);
}

SingleInstance::Claim SingleInstance::handOver(const QString& socketPath, const QStringList& arguments)
{
    const QByteArray message = encode(arguments);
    if (message.size() > maxMessageBytes + headerBytes) {
        m_failure = QStringLiteral("Cantomelle is already running; these arguments are too long to hand over.");
        return Claim::failed;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // The running program may be starting and not listen yet.
    while (elapsed.elapsed() < handOverTimeoutMs) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(handOverTimeoutMs)) {
            QThread::msleep(50);
            continue;
        }
        socket.write(message);
        char answer = 0;
        const int left = int(std::max<qint64>(handOverTimeoutMs - elapsed.elapsed(), 1));
        if (socket.waitForBytesWritten(left) && socket.waitForReadyRead(left) && socket.getChar(&answer)
            && answer == acknowledgement)
            return Claim::handedOver;
        break;
    }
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A launch that never finishes its message is dropped.
        QTimer::singleShot(handOverTimeoutMs, socket, [socket] { socket->abort(); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < headerBytes)
        return;
    const QByteArray header = socket->peek(headerBytes);
    const qint64 size = qFromBigEndian<quint32>(header.constData());
    if (size > maxMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < headerBytes + size)
        return;
    const std::optional<QStringList> arguments = decode(socket->read(headerBytes + size));
    if (!arguments) {
        socket->abort();
        return;
    }
    socket->putChar(acknowledgement);
    socket->disconnectFromServer();
    Q_EMIT launched(*arguments);
}

QByteArray SingleInstance::encode(const QStringList& arguments)
{
    QByteArray body;
    for (const QString& argument : arguments) {
        body += argument.toUtf8();
        body += '\0';
    }
    QByteArray message(headerBytes, '\0');
    qToBigEndian<quint32>(quint32(std::min<qint64>(body.size(), std::numeric_limits<quint32>::max())), message.data());
    return message + body;
}

std::optional<QStringList> SingleInstance::decode(const QByteArray& message)
{
    if (message.size() < headerBytes)
        return std::nullopt;
    const qint64 size = qFromBigEndian<quint32>(message.constData());
    if (size > maxMessageBytes || message.size() != headerBytes + size)
        return std::nullopt;
    const QByteArray body = message.mid(headerBytes);
    if (!body.isEmpty() && !body.endsWith('\0'))
        return std::nullopt;
    QStringList arguments;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf('\0', start);
        const QByteArray piece = body.mid(start, end - start);
        QString argument = QString::fromUtf8(piece);
        if (argument.toUtf8() != piece)
            return std::nullopt;
        arguments.append(std::move(argument));
        start = end + 1;
    }
    return arguments;
}

} // namespace cantomelle
