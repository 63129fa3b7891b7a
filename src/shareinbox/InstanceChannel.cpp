#include "shareinbox/InstanceChannel.h"

#include "runtime/PrivateFolder.h"

#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <limits>

namespace cantomelle::InstanceChannel {

std::optional<QString> folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = PrivateFolder::isUsableRuntimeFolder(QFile::decodeName(runtime))
        ? QFile::decodeName(runtime) + QStringLiteral("/cantomelle")
        : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Cantomelle/instance");
    if (!PrivateFolder::ensure(base))
        return std::nullopt;
    return base;
}

QString socketPath(const QString& folder)
{
    return folder + QStringLiteral("/instance.socket");
}

QString lockPath(const QString& folder)
{
    return folder + QStringLiteral("/instance.lock");
}

QByteArray encode(const QStringList& arguments)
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

std::optional<QStringList> decode(const QByteArray& message)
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

} // namespace cantomelle::InstanceChannel
