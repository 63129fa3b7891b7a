/*
 * Takes the tray watcher's name on a D-Bus connection and keeps a list of the items that register,
 * dropping them when their bus names go. start() exports the object and claims the name; after
 * that, registrations arrive as D-Bus calls and departures through the service watcher. Each
 * accepted registration and each departed item is announced with a signal. The destructor
 * withdraws the object and name only if start() succeeded.
 */
#include "support/FakeStatusNotifierWatcher.h"

#include <QDBusConnectionInterface>

#include <algorithm>

namespace cantomelle::test {

namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(bool hostRegistered, QDBusConnection bus)
    : m_bus(std::move(bus)), m_hostRegistered(hostRegistered)
{
    m_itemOwners.setConnection(m_bus);
    m_itemOwners.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_itemOwners, &QDBusServiceWatcher::serviceUnregistered, this, &FakeStatusNotifierWatcher::serviceGone);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    if (!m_started)
        return;
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kService);
}

bool FakeStatusNotifierWatcher::start()
{
    if (!m_bus.isConnected())
        return false;
    // The object is exported before the name is claimed, so a client that sees the name appear can
    // call it straight away. If the name is refused, the object is withdrawn again and m_started
    // stays false.
    if (!m_bus.registerObject(kPath, this,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties))
        return false;
    if (!m_bus.registerService(kService)) {
        m_bus.unregisterObject(kPath);
        return false;
    }
    m_started = true;
    return true;
}

QStringList FakeStatusNotifierWatcher::registeredStatusNotifierItems() const
{
    QStringList names;
    for (const auto& item : m_items)
        names.append(item.service + item.path);
    return names;
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
{
    StatusNotifierRegistration item;
    if (service.startsWith(QLatin1Char('/'))) {
        // A caller that passes a path, such as "/Tray/1", is listed under the unique bus name its
        // message came from; one that passes a bus name gets the usual item path.
        item.service = message.service();
        item.path = service;
    } else {
        item.service = service;
        item.path = kItemPath;
    }
    // The name must be owned already; a name nobody holds would never be seen to go.
    if (!m_bus.interface()->isServiceRegistered(item.service)) {
        m_bus.send(message.createErrorReply(QDBusError::ServiceUnknown, item.service));
        return;
    }
    ++m_registrations;
    m_itemOwners.addWatchedService(item.service);
    m_items.push_back(item);
    Q_EMIT StatusNotifierItemRegistered(item.service + item.path);
}

void FakeStatusNotifierWatcher::serviceGone(const QString& service)
{
    m_itemOwners.removeWatchedService(service);
    // The stable partition keeps the remaining items in registration order. One service may own
    // several items, and each of them gets its own signal.
    const auto gone = std::stable_partition(m_items.begin(), m_items.end(),
        [&](const StatusNotifierRegistration& item) { return item.service != service; });
    // The signals go out before the erase because they read the departed items, which are
    // therefore still in the list while receivers run.
    for (auto item = gone; item != m_items.end(); ++item)
        Q_EMIT StatusNotifierItemUnregistered(item->service + item->path);
    m_items.erase(gone, m_items.end());
}

} // namespace cantomelle::test
