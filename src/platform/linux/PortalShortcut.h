#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace cantomelle {

// One shortcut as the GlobalShortcuts portal lists them, D-Bus type (sa{sv}): its id and
// properties ("description", "preferred_trigger" asked, "trigger_description" given).
struct PortalShortcut {
    QString id;
    QVariantMap properties;

    // Registers the D-Bus types of one shortcut and of a list of them.
    static void registerTypes();
};

using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

} // namespace cantomelle

Q_DECLARE_METATYPE(cantomelle::PortalShortcut)
