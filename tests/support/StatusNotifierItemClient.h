#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace cantomelle::test {

// One entry of a tray item's menu as the host reads it over com.canonical.dbusmenu.
struct TrayMenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    std::vector<TrayMenuEntry> children;
};

// One pixmap of the item's icon, as the item sends it (ARGB32, network byte order).
struct TrayIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
    bool operator==(const TrayIconPixmap&) const = default;
};

// Reads a registered tray item and drives its menu, as a desktop's tray host does. Every call
// waits for the item's process to answer.
class StatusNotifierItemClient {
public:
    StatusNotifierItemClient(QString service, QString path, QDBusConnection bus = QDBusConnection::sessionBus());

    // One property of org.kde.StatusNotifierItem; invalid when it cannot be read.
    QVariant property(const QString& name) const;
    QString iconName() const;
    std::vector<TrayIconPixmap> iconPixmaps() const;
    // The title of the item's tool tip.
    QString toolTipTitle() const;
    QString menuPath() const;
    // The process that owns the item's bus name.
    std::optional<qint64> ownerPid() const;

    // Tells the menu it is about to be shown, then reads its whole layout; nothing when the
    // item does not answer.
    std::optional<TrayMenuEntry> readMenu() const;
    // Sends the "clicked" event to an entry.
    bool click(int id) const;

private:
    QString m_service;
    QString m_path;
    QDBusConnection m_bus;
};

// The visible entries of a menu's first level, in order.
std::vector<TrayMenuEntry> visibleEntries(const TrayMenuEntry& menu);
// The first visible entry of the first level with that label.
std::optional<TrayMenuEntry> entryLabelled(const TrayMenuEntry& menu, const QString& label);
// Clicks that entry of the item's menu; false when there is none or the click was refused.
bool clickEntry(const StatusNotifierItemClient& item, const QString& label);
// The item's menu once `condition` holds of it, read again until `timeoutMs` passed; nothing
// when it never did.
std::optional<TrayMenuEntry> menuWhen(
    const StatusNotifierItemClient& item, const std::function<bool(const TrayMenuEntry&)>& condition, int timeoutMs);

} // namespace cantomelle::test
