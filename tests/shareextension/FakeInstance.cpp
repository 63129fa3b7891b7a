// Stands in for a running application on the single-instance socket: logs how it was started
// and what it was handed, then acknowledges (or, told to, stays silent) and ends.
#include "shareinbox/InstanceChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

void log(const QString& line)
{
    // Opened and closed on each call, so a line is in the file by the time this returns and a
    // polling test can read it. Without the variable the open fails and the line is dropped.
    QFile file(qEnvironmentVariable("CANTOMELLE_FAKE_INSTANCE_LOG"));
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

} // namespace

int main(int argc, char** argv)
{
    using namespace cantomelle;
    QCoreApplication app(argc, argv);
    // Any other value, or none, means acknowledge.
    const bool silent = qEnvironmentVariable("CANTOMELLE_FAKE_INSTANCE_ANSWER") == QLatin1String("silence");
    QStringList started { QStringLiteral("started") };
    // Skips the program's own name, so a start without arguments logs the bare word "started".
    started += QCoreApplication::arguments().mid(1);
    log(started.join(QLatin1Char('\t')));
    const std::optional<QString> folder = InstanceChannel::folder();
    if (!folder)
        return 2;
    // A socket file left by a killed process would make listen fail.
    QLocalServer::removeServer(InstanceChannel::socketPath(*folder));
    QLocalServer server;
    if (!server.listen(InstanceChannel::socketPath(*folder)))
        return 3;
    // Written only once connections are accepted, so a test may wait for it.
    log(QStringLiteral("listening"));
    QByteArray buffer;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::disconnected, &app, &QCoreApplication::quit);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
            // A message can arrive in pieces; decode yields nothing until it is complete.
            buffer += socket->readAll();
            const std::optional<QStringList> arguments = InstanceChannel::decode(buffer);
            if (!arguments)
                return;
            log(QStringLiteral("received\t") + arguments->join(QLatin1Char('\t')));
            if (!silent) {
                socket->putChar(InstanceChannel::acknowledgement);
                // Sends the pending byte before closing; the disconnect then ends the program.
                socket->disconnectFromServer();
            }
        });
    });
    // Never outlives the test that needed it.
    QTimer::singleShot(60'000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
