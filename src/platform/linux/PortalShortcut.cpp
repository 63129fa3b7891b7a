/*
 * Marshals a shortcut to and from D-Bus; both operators must handle id and properties in the same
 * order, and registerTypes() has to run before either type travels inside a QVariant or message.
 */
#include "platform/linux/PortalShortcut.h"

#include <QDBusMetaType>

namespace cantomelle {

void PortalShortcut::registerTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace cantomelle
