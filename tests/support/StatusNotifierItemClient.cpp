/*
 * Plays the tray host's side of a status item over D-Bus with blocking calls. Item properties all
 * go through one Get call, and its raw D-Bus structures are unpacked by the two readers at the
 * top. Menu work first asks the item for its menu's object path, then talks to that object. The
 * free functions at the end build on a freshly read menu to find, click or wait for entries.
 */
#include "support/StatusNotifierItemClient.h"

#include "support/EventLoop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

namespace cantomelle::test {

namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
constexpr int kTimeoutMs = 10000;

// Reads from the argument's current position and leaves it just past the array, so a caller can go
// on with the fields that follow.
std::vector<TrayIconPixmap> readPixmaps(const QDBusArgument& argument)
{
    std::vector<TrayIconPixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        TrayIconPixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        pixmaps.push_back(pixmap);
    }
    argument.endArray();
    return pixmaps;
}

// One layout node: (ia{sv}av), its children each wrapped in a variant.
TrayMenuEntry readLayout(const QDBusArgument& argument)
{
    TrayMenuEntry entry;
    QVariantMap properties;
    argument.beginStructure();
    argument >> entry.id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child is itself a full node inside a variant, so the same function reads it, down
        // to entries whose child array is empty.
        entry.children.push_back(readLayout(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    entry.label = properties.value(QStringLiteral("label")).toString();
    // An item may leave out properties that have their default value, so a missing "enabled" or
    // "visible" counts as true.
    entry.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    entry.visible = properties.value(QStringLiteral("visible"), true).toBool();
    entry.separator = properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
    return entry;
}

} // namespace

StatusNotifierItemClient::StatusNotifierItemClient(QString service, QString path, QDBusConnection bus)
    : m_service(std::move(service)), m_path(std::move(path)), m_bus(std::move(bus))
{
}

QVariant StatusNotifierItemClient::property(const QString& name) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, m_path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kItemInterface << name;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kTimeoutMs);
    // An error, a timeout and an empty reply all give an invalid variant, which the callers turn
    // into an empty text, list or path.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QString StatusNotifierItemClient::iconName() const
{
    return property(QStringLiteral("IconName")).toString();
}

std::vector<TrayIconPixmap> StatusNotifierItemClient::iconPixmaps() const
{
    const QVariant value = property(QStringLiteral("IconPixmap"));
    if (!value.canConvert<QDBusArgument>())
        return {};
    return readPixmaps(value.value<QDBusArgument>());
}

QString StatusNotifierItemClient::toolTipTitle() const
{
    // (sa(iiay)ss): icon name, icon pixmaps, title, text.
    const QVariant value = property(QStringLiteral("ToolTip"));
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString icon;
    QString title;
    argument.beginStructure();
    argument >> icon;
    // The result is dropped, but the call is needed: fields can only be read in order, and the
    // title comes after the pixmaps.
    readPixmaps(argument);
    argument >> title;
    argument.endStructure();
    return title;
}

QString StatusNotifierItemClient::menuPath() const
{
    return property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
}

std::optional<qint64> StatusNotifierItemClient::ownerPid() const
{
    // Asks the bus itself, not the item, so it works even while the item's process is not
    // answering.
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(m_service);
    if (!pid.isValid())
        return std::nullopt;
    return qint64(pid.value());
}

std::optional<TrayMenuEntry> StatusNotifierItemClient::readMenu() const
{
    const QString path = menuPath();
    if (path.isEmpty())
        return std::nullopt;
    QDBusMessage aboutToShow
        = QDBusMessage::createMethodCall(m_service, path, kMenuInterface, QStringLiteral("AboutToShow"));
    // 0 is the id of the menu's root. The answer's content is not used, since the layout is read
    // afterwards in any case.
    aboutToShow << 0;
    if (m_bus.call(aboutToShow, QDBus::Block, kTimeoutMs).type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    QDBusMessage getLayout
        = QDBusMessage::createMethodCall(m_service, path, kMenuInterface, QStringLiteral("GetLayout"));
    // From the root, with depth -1 for all levels and an empty name list for all properties.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage reply = m_bus.call(getLayout, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return std::nullopt;
    // The reply holds the layout's revision first and the root node second.
    return readLayout(reply.arguments().at(1).value<QDBusArgument>());
}

bool StatusNotifierItemClient::click(int id) const
{
    const QString path = menuPath();
    if (path.isEmpty())
        return false;
    QDBusMessage event = QDBusMessage::createMethodCall(m_service, path, kMenuInterface, QStringLiteral("Event"));
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << uint(QDateTime::currentSecsSinceEpoch());
    // A reply shows that the item took the event, not that the entry's action has finished.
    return m_bus.call(event, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Separators stay in the list when visible, so they count towards positions and size.
std::vector<TrayMenuEntry> visibleEntries(const TrayMenuEntry& menu)
{
    std::vector<TrayMenuEntry> entries;
    for (const auto& entry : menu.children)
        if (entry.visible)
            entries.push_back(entry);
    return entries;
}

std::optional<TrayMenuEntry> entryLabelled(const TrayMenuEntry& menu, const QString& label)
{
    for (const auto& entry : visibleEntries(menu))
        if (entry.label == label)
            return entry;
    return std::nullopt;
}

bool clickEntry(const StatusNotifierItemClient& item, const QString& label)
{
    // The menu is read anew for each click, so the id comes from the current layout.
    const auto menu = item.readMenu();
    const auto entry = menu ? entryLabelled(*menu, label) : std::nullopt;
    return entry && item.click(entry->id);
}

std::optional<TrayMenuEntry> menuWhen(
    const StatusNotifierItemClient& item, const std::function<bool(const TrayMenuEntry&)>& condition, int timeoutMs)
{
    std::optional<TrayMenuEntry> menu;
    // Each try makes up to three blocking calls, so one slow item can hold this longer than
    // timeoutMs. The condition is not asked when the menu could not be read.
    if (!processEventsUntil([&] { return (menu = item.readMenu()) && condition(*menu); }, timeoutMs))
        return std::nullopt;
    return menu;
}

} // namespace cantomelle::test
