/*
 * Builds a map from process id to application name by asking X11Workspace for the identity of each
 * top-level window. Windows without a usable process id are left out, and the first window of a
 * process decides its name. The name can be empty when neither a desktop file nor a window class
 * supplies one.
 */
#include "platform/linux/X11WindowOwners.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/X11Workspace.h"

#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <vector>

namespace cantomelle {

namespace {

std::vector<xcb_window_t> topLevelWindows(X11Connection& connection)
{
    std::vector<xcb_window_t> windows;
    if (const auto clients = connection.property(connection.root(), connection.atom("_NET_CLIENT_LIST"),
                                                 XCB_ATOM_WINDOW, 4 * 4096)) {
        const auto* ids = reinterpret_cast<const xcb_window_t*>(clients->constData());
        // The property holds raw 32-bit ids: 12 bytes give three windows, and a remainder of under
        // 4 bytes is dropped.
        windows.assign(ids, ids + clients->size() / qsizetype(sizeof(xcb_window_t)));
        return windows;
    }
    auto* tree = xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), connection.root()), nullptr);
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Copied before the free, since children points into the reply.
    windows.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return windows;
}

QString desktopFileName(const QString& id)
{
    if (id.isEmpty())
        return {};
    // An id such as foo is looked up as foo.desktop; an empty path means that no applications
    // directory has it.
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
    if (path.isEmpty())
        return {};
    QSettings entry(path, QSettings::IniFormat);
    return entry.value(QStringLiteral("Desktop Entry/Name")).toString();
}

} // namespace

std::map<qint64, QString> x11WindowOwners(const std::shared_ptr<X11Connection>& connection)
{
    std::map<qint64, QString> owners;
    if (!connection)
        return owners;
    X11Workspace workspace(connection);
    for (const xcb_window_t window : topLevelWindows(*connection)) {
        const auto identity = workspace.identityOf(window);
        if (!identity || owners.contains(identity->pid))
            continue;
        QString name = desktopFileName(identity->desktopFileID);
        if (name.isEmpty())
            name = identity->wmClassName;
        owners[identity->pid] = name;
    }
    return owners;
}

} // namespace cantomelle
