#include "PrivatePulseAudio.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

namespace cantomelle::test {

std::unique_ptr<PrivatePulseAudio> PrivatePulseAudio::start(bool withInput)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        return nullptr;
    std::unique_ptr<PrivatePulseAudio> server(new PrivatePulseAudio);
    if (!server->m_runtimeFolder.isValid())
        return nullptr;
    const QString folder = server->m_runtimeFolder.path();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    environment.insert(QStringLiteral("HOME"), folder);
    server->m_server.setProcessEnvironment(environment);
    server->m_server.setProcessChannelMode(QProcess::MergedChannels);
    // A server left behind by a crashed test ends itself once no client has used it for 20 s.
    // The socket module comes last, so a client can connect only once the devices exist.
    server->m_arguments = QStringList { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=20"),
        QStringLiteral("--system=false"), QStringLiteral("-n"), QStringLiteral("--log-target=stderr"),
        QStringLiteral("--log-level=info"), QStringLiteral("--load=module-null-sink sink_name=cues") };
    if (withInput)
        server->m_arguments << QStringLiteral("--load=module-virtual-source source_name=cuemic master=cues.monitor");
    server->m_arguments << QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1");
    if (!server->launch())
        return nullptr;
    qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + folder + QStringLiteral("/pulse/native")));
    return server;
}

bool PrivatePulseAudio::launch()
{
    m_server.start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")), m_arguments);
    return waitUntilReady();
}

bool PrivatePulseAudio::stop()
{
    QObject::disconnect(m_drain);
    m_server.terminate();
    return m_server.waitForFinished(10000);
}

bool PrivatePulseAudio::startAgain()
{
    return launch();
}

bool PrivatePulseAudio::unplugInput()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), { QStringLiteral("unload-module"), QStringLiteral("module-virtual-source") });
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool PrivatePulseAudio::waitUntilReady()
{
    // The server starts in real time; its log says when the last module is in.
    const QDeadlineTimer deadline(20000);
    QByteArray log;
    while (m_server.waitForReadyRead(int(deadline.remainingTime()))) {
        log += m_server.readAll();
        if (log.contains("Loaded \"module-native-protocol-unix\"")) {
            // Later log lines are read and dropped, so the server never blocks on a full pipe.
            m_drain = QObject::connect(&m_server, &QProcess::readyRead, &m_server, [this] { m_server.readAll(); });
            return true;
        }
    }
    return false;
}

PrivatePulseAudio::~PrivatePulseAudio()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
}

} // namespace cantomelle::test
