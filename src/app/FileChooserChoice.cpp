/*
 * Decides whether Qt should be asked for its portal theme, judging by the environment and by files
 * on disk without contacting the portal. installed gathers the places to look in, and themeRequest
 * gives a theme name only if all its conditions hold.
 */
#include "app/FileChooserChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

namespace cantomelle {

namespace {

bool describesFileChooser(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Only an Interfaces= line counts, so the interface name in a comment does not match.
        if (trimmed.startsWith("Interfaces=") && trimmed.contains("org.freedesktop.impl.portal.FileChooser"))
            return true;
    }
    return false;
}

bool anyBackendChoosesFiles(const QStringList& folders)
{
    // One matching backend is enough; a folder that does not exist lists no files.
    for (const QString& folder : folders) {
        const QStringList names = QDir(folder).entryList({ QStringLiteral("*.portal") }, QDir::Files);
        for (const QString& name : names) {
            if (describesFileChooser(folder + QLatin1Char('/') + name))
                return true;
        }
    }
    return false;
}

bool busStartsPortal(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + QStringLiteral("/org.freedesktop.portal.Desktop.service")))
            return true;
    }
    return false;
}

} // namespace

FileChooserChoice::Places FileChooserChoice::installed()
{
    QStringList portals;
    QStringList services;
    // A data folder of /usr/share gives /usr/share/xdg-desktop-portal/portals and
    // /usr/share/dbus-1/services.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        portals << data + QStringLiteral("/xdg-desktop-portal/portals");
        services << data + QStringLiteral("/dbus-1/services");
    }
    return { QLibraryInfo::path(QLibraryInfo::PluginsPath), portals, services };
}

std::optional<QByteArray> FileChooserChoice::themeRequest(const QProcessEnvironment& environment, const Places& places)
{
    // Presence is what counts, so even an empty value is left alone.
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORMTHEME")))
        return std::nullopt;
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // Without an address variable, a socket such as /run/user/1000/bus also proves a session bus.
    const bool sessionBus = !environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()
        || (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")));
    const bool theme = QFileInfo::exists(places.qtPlugins + QStringLiteral("/platformthemes/libqxdgdesktopportal.so"));
    // The folder searches stand last, so they are skipped once a cheaper test has failed.
    if (!sessionBus || !theme || !busStartsPortal(places.busServices)
        || !anyBackendChoosesFiles(places.portalDescriptions))
        return std::nullopt;
    return QByteArrayLiteral("xdgdesktopportal");
}

} // namespace cantomelle
