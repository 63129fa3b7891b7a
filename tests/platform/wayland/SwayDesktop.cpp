/*
 * Runs a private headless sway in a temporary folder and makes this process a client of it. The
 * start sequence writes a configuration, launches sway, waits for a marker file, exports the
 * session variables and opens the virtual keyboard. The socket path stored on the way is what
 * clientEnvironment gives to the programs started later, so those calls belong after a successful
 * start. Focus is read from sway's window tree through swaymsg, and the clipboard through wl-copy
 * and wl-paste.
 */
#include "SwayDesktop.h"

#include "WlClipboardTools.h"

#include "support/EventLoop.h"
#include "support/ProcessEnding.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace cantomelle::test {

SwayDesktop::SwayDesktop()
{
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    // Both output channels end up in this one file, which start reads back to explain a failed
    // launch.
    m_sway.setStandardOutputFile(m_folder.filePath(QStringLiteral("sway.log")));
}

SwayDesktop::~SwayDesktop()
{
    // This runs before the members are destroyed, so sway is ended while its runtime folder and
    // log, both inside m_folder, still exist.
    endProcesses({ &m_sway });
}

std::optional<QString> SwayDesktop::missing()
{
    for (const char* program : { "sway", "swaymsg", "foot", "chromium", "wl-copy", "wl-paste" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program) + QStringLiteral(" is not installed");
    }
    return std::nullopt;
}

bool SwayDesktop::start(int timeoutMs)
{
    const QString folder = m_folder.path();
    // A runtime folder of its own: the socket is then always the first one.
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG rules for a runtime folder ask for access by its owner alone (mode 0700).
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // sway's `exec` line creates this file once the compositor is running, so its existence is the
    // sign of readiness.
    const QString readyFile = folder + QStringLiteral("/ready");
    QFile config(folder + QStringLiteral("/sway.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("xwayland disable\noutput HEADLESS-1 resolution 1280x800\n");
    // The test's folders have no spaces or quotes in their paths.
    config.write(("exec touch " + readyFile + "\n").toUtf8());
    config.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // sway makes its socket where SWAYSOCK names, when nothing is there yet.
    environment.remove(QStringLiteral("SWAYSOCK"));
    m_sway.setProcessEnvironment(environment);
    m_sway.start(QStandardPaths::findExecutable(QStringLiteral("sway")), { QStringLiteral("-c"), config.fileName() });
    // sway numbers its sockets from wayland-1, and the new runtime folder holds no earlier one.
    m_socket = runtime + QStringLiteral("/wayland-1");
    // An early exit of sway also ends the wait, so a broken start is reported at once and not
    // after the whole timeout. That is why the file is checked again below.
    const bool ready = processEventsUntil(
        [&] { return QFile::exists(readyFile) || m_sway.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ready || !QFile::exists(readyFile)) {
        QFile log(folder + QStringLiteral("/sway.log"));
        log.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("sway did not start: ") + QString::fromUtf8(log.readAll().right(2000));
        return false;
    }
    // This needs m_socket, set above. The same values go to this process and to its child
    // programs, so both reach the same compositor.
    const QProcessEnvironment clients = clientEnvironment();
    for (const QString& name : { QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_SESSION_TYPE"),
             QStringLiteral("XDG_CURRENT_DESKTOP") })
        m_exported.set(name.toUtf8(), clients.value(name).toUtf8());
    m_exported.set("DISPLAY", QByteArray());
    if (!m_keyboard.open(m_socket, timeoutMs)) {
        m_failure = QStringLiteral("sway gave no virtual keyboard");
        return false;
    }
    return true;
}

QProcessEnvironment SwayDesktop::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An absolute socket path: each client keeps its own runtime folder.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

namespace {

// Searches depth first, tiled children before floating ones. An empty optional means that no node
// has the focus, while a focused node without an app id, such as an empty workspace, gives an
// empty string.
std::optional<QString> focusedIn(const QJsonObject& node)
{
    if (node.value(QStringLiteral("focused")).toBool())
        return node.value(QStringLiteral("app_id")).toString();
    for (const char* children : { "nodes", "floating_nodes" }) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = focusedIn(child.toObject()))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> SwayDesktop::focusedAppId()
{
    // The socket's name holds ids that differ from run to run, hence the pattern. Qt lists sockets
    // only under QDir::System.
    const QStringList sockets = QDir(m_folder.filePath(QStringLiteral("runtime")))
                                    .entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System);
    if (sockets.isEmpty())
        return std::nullopt;
    QProcess asking;
    asking.start(QStandardPaths::findExecutable(QStringLiteral("swaymsg")),
        { QStringLiteral("-s"), m_folder.filePath(QStringLiteral("runtime/")) + sockets.front(), QStringLiteral("-r"),
            QStringLiteral("-t"), QStringLiteral("get_tree") });
    if (!asking.waitForFinished(10000) || asking.exitCode() != 0)
        return std::nullopt;
    // Output that is not valid JSON becomes an empty object, in which focusedIn finds nothing.
    return focusedIn(QJsonDocument::fromJson(asking.readAllStandardOutput()).object());
}

bool SwayDesktop::copy(const QString& text)
{
    return copyWithWlCopy(clientEnvironment(), text);
}

std::optional<QString> SwayDesktop::pasted()
{
    return pasteWithWlPaste(clientEnvironment());
}

} // namespace cantomelle::test
