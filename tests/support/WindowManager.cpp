#include "support/WindowManager.h"

#include "support/EventLoop.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace cantomelle::test {

namespace {

// A window manager sets _NET_SUPPORTING_WM_CHECK on the root window once it runs.
bool windowManagerRunning(xcb_connection_t* connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char* name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool running = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    std::free(atom);
    return running;
}

} // namespace

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool WindowManager::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool WindowManager::start(int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // It names itself on the root window early in its start, before it has taken the windows
    // already shown and settled the focus; a window opened in between may find its own request
    // for the focus refused. Its start command runs once all of that is done.
    const QString started = m_home.filePath(QStringLiteral("started"));
    m_process.start(QStringLiteral("openbox"),
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(started)});
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool running = false;
    if (!xcb_connection_has_error(connection)) {
        processEventsUntil(
            [&] {
                running = windowManagerRunning(connection) && QFileInfo::exists(started);
                return running || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
    }
    xcb_disconnect(connection);
    return running;
}

} // namespace cantomelle::test
