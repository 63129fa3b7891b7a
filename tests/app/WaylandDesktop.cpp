#include "WaylandDesktop.h"

#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace cantomelle::test {

namespace {

QString quoted(const QString& text)
{
    QString inner = text;
    return QLatin1Char('\'') + inner.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

} // namespace

WaylandDesktop::WaylandDesktop(Compositor compositor) : m_compositor(compositor)
{
    m_compositorProcess.setProcessChannelMode(QProcess::MergedChannels);
    m_compositorProcess.setStandardOutputFile(m_folder.filePath(QStringLiteral("compositor.log")));
    m_keyboard.setStandardOutputFile(QProcess::nullDevice());
    m_keyboard.setStandardErrorFile(QProcess::nullDevice());
}

WaylandDesktop::~WaylandDesktop()
{
    for (QProcess* process : { &m_keyboard, &m_compositorProcess }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000))
            process->kill();
        process->waitForFinished(10000);
    }
}

std::optional<QString> WaylandDesktop::missing() const
{
    QStringList programs { QStringLiteral("Xwayland"), QStringLiteral("wtype") };
    programs.prepend(m_compositor == Compositor::sway ? QStringLiteral("sway") : QStringLiteral("mutter"));
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + QStringLiteral(" is not installed");
    }
    return std::nullopt;
}

bool WaylandDesktop::waitForFile(const QString& path, int timeoutMs)
{
    return processEventsUntil(
               [&] { return QFile(path).size() > 0 || m_compositorProcess.state() == QProcess::NotRunning; }, timeoutMs)
        && QFile(path).size() > 0;
}

bool WaylandDesktop::start(const QString& toggleCommand, int timeoutMs)
{
    const QString folder = m_folder.path();
    const QString displayFile = folder + QStringLiteral("/display");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A runtime folder of its own: the socket's name is then always the first one.
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (m_compositor == Compositor::sway) {
        QFile config(folder + QStringLiteral("/sway.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("xwayland enable\n"
                     "output HEADLESS-1 resolution 1280x800\n");
        // The test's folders have no spaces or quotes in their paths.
        config.write(("exec sh -c 'echo \"$DISPLAY\" > " + displayFile + "'\n").toUtf8());
        config.write(("bindsym Ctrl+Alt+d exec " + toggleCommand + "\n").toUtf8());
        config.close();
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        m_compositorProcess.setProcessEnvironment(environment);
        m_compositorProcess.start(
            QStandardPaths::findExecutable(QStringLiteral("sway")), { QStringLiteral("-c"), config.fileName() });
        m_socket = runtime + QStringLiteral("/wayland-1");
    } else {
        m_compositorProcess.setProcessEnvironment(environment);
        m_compositorProcess.start(QStandardPaths::findExecutable(QStringLiteral("mutter")),
            { QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--virtual-monitor"),
                QStringLiteral("1280x800"), QStringLiteral("--wayland-display=wayland-cantomelle"),
                QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > ") + quoted(displayFile)
                    + QStringLiteral("; exec sleep 100000") });
        m_socket = runtime + QStringLiteral("/wayland-cantomelle");
    }
    if (!waitForFile(displayFile, timeoutMs)) {
        QFile log(folder + QStringLiteral("/compositor.log"));
        log.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("the compositor did not start: ") + QString::fromUtf8(log.readAll().right(2000));
        return false;
    }
    QFile display(displayFile);
    display.open(QIODevice::ReadOnly);
    const QStringList lines = QString::fromUtf8(display.readAll()).split(QLatin1Char('\n'));
    m_display = lines.value(0).trimmed();
    m_authority = lines.value(1).trimmed();

    QProcessEnvironment clients = QProcessEnvironment::systemEnvironment();
    exportTo(clients);
    m_keyboard.setProcessEnvironment(clients);
    // Sleeps 25 minutes before its one key: the keyboard stays for the whole test.
    m_keyboard.start(QStandardPaths::findExecutable(QStringLiteral("wtype")),
        { QStringLiteral("-s"), QStringLiteral("1500000"), QStringLiteral(" ") });
    return m_keyboard.waitForStarted(timeoutMs);
}

void WaylandDesktop::exportTo(QProcessEnvironment& environment) const
{
    // An absolute socket path: each client keeps its own runtime folder.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    if (!m_authority.isEmpty())
        environment.insert(QStringLiteral("XAUTHORITY"), m_authority);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"),
        m_compositor == Compositor::sway ? QStringLiteral("sway") : QStringLiteral("GNOME"));
}

void WaylandDesktop::exportHere() const
{
    QProcessEnvironment environment;
    exportTo(environment);
    for (const QString& name : environment.keys())
        qputenv(name.toUtf8().constData(), environment.value(name).toUtf8());
}

bool WaylandDesktop::pressControlAltD(int timeoutMs)
{
    QProcess keys;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    exportTo(environment);
    keys.setProcessEnvironment(environment);
    keys.start(QStandardPaths::findExecutable(QStringLiteral("wtype")),
        { QStringLiteral("-M"), QStringLiteral("ctrl"), QStringLiteral("-M"), QStringLiteral("alt"),
            QStringLiteral("-k"), QStringLiteral("d"), QStringLiteral("-m"), QStringLiteral("alt"),
            QStringLiteral("-m"), QStringLiteral("ctrl") });
    return keys.waitForFinished(timeoutMs) && keys.exitStatus() == QProcess::NormalExit && keys.exitCode() == 0;
}

} // namespace cantomelle::test
