/*
 * Chooses and builds the shortcut widgets from who owns the shortcut and which road the hot key
 * takes. The choice is made once, at the call: a row is not swapped if the road changes later.
 */
#include "input/shortcuts/ShortcutRows.h"

#include "input/shortcuts/DesktopServiceShortcutRow.h"
#include "input/shortcuts/DesktopShortcutSettings.h"
#include "input/shortcuts/DoubleTapSettings.h"
#include "input/shortcuts/HotKey.h"
#include "input/shortcuts/ShortcutRoadLine.h"
#include "input/shortcuts/ShortcutSettings.h"

namespace cantomelle {

QWidget* makeShortcutRow(const ShortcutRowSources& sources, QWidget* parent)
{
    // The owner is tested before the road, so in an application-owned session the road is not
    // consulted.
    if (sources.owner == ShortcutOwner::application)
        return new ShortcutSettings(sources.hotKey, sources.keyPosition, parent);
    // The desktop's shortcut service or portal may hear the program's own shortcut.
    if (sources.hotKey.road() != HotKeyRoad::keyGrab)
        return new DesktopServiceShortcutRow(
            sources.hotKey, sources.keyPosition, sources.owner, sources.toggleCommand, sources.keybindings, parent);
    // What remains is a desktop owner with the hot key on keyGrab. This row gets no hot key, only
    // the command and the keybindings, which may be null.
    return new DesktopShortcutSettings(sources.owner, sources.toggleCommand, sources.keybindings, {}, parent);
}

QWidget* makeShortcutRoadLine(const ShortcutRowSources& sources, QWidget* parent)
{
    return new ShortcutRoadLine(sources.hotKey, sources.owner, sources.toggleCommand, parent);
}

QWidget* makeDoubleTapRow(const ShortcutRowSources& sources, QWidget* parent)
{
    // The row is built in every session; elsewhere than X11 it is given the limit text as well,
    // not left out.
    auto* row = new DoubleTapSettings(sources.doubleTap, sources.defaults, parent);
    // The tap is heard through X11's raw keys, which a Wayland session never gives.
    if (sources.owner != ShortcutOwner::application)
        row->setSessionLimit(
            QStringLiteral("Double-tap works only in an X11 session: in this Wayland session Cantomelle "
                           "can’t hear a key pressed in another app. Use the shortcut above."));
    return row;
}

} // namespace cantomelle
