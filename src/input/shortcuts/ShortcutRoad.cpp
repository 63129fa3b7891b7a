/*
 * Copies the hot key's present state into plain facts, then words them. The sentence depends on
 * nothing but those facts, so it goes stale unless both steps are run again after a change.
 */
#include "input/shortcuts/ShortcutRoad.h"

#include "input/shortcuts/HotKey.h"

namespace cantomelle {

ShortcutRoadFacts shortcutRoadFacts(const HotKey& hotKey, ShortcutOwner owner, const QString& toggleCommand)
{
    // The keys the desktop reports as bound win over the program's own setting; with none
    // reported, the default shortcut reads "Ctrl+Alt+D".
    return {
        .owner = owner,
        .road = hotKey.road(),
        .registered = hotKey.registered(),
        .applying = hotKey.applying(),
        .keys = hotKey.boundKeys().value_or(hotKey.shortcut().displayText()),
        .toggleCommand = toggleCommand,
    };
}

QString shortcutRoadText(const ShortcutRoadFacts& facts)
{
    // The order decides: a live registration outranks a pending answer, and a pending answer
    // outranks the advice about the desktop's own shortcut.
    if (facts.registered) {
        switch (facts.road) {
        case HotKeyRoad::keyGrab:
            return QStringLiteral("Cantomelle listens for %1 itself, through an X11 key grab.").arg(facts.keys);
        case HotKeyRoad::desktopService:
            return QStringLiteral("%1 is registered with KDE Plasma’s global shortcuts, listed there under Cantomelle.")
                .arg(facts.keys);
        case HotKeyRoad::portal:
            return QStringLiteral("The desktop’s shortcut portal has bound %1 for Cantomelle.").arg(facts.keys);
        }
    }
    if (facts.applying)
        return QStringLiteral("Asking the desktop for %1…").arg(facts.keys);
    // Nothing is registered or pending here, so the desktop has to run the command itself.
    if (facts.owner != ShortcutOwner::application)
        return QStringLiteral("The desktop’s own shortcut starts dictation here: the one you set up in its keyboard "
                              "settings to run %1.")
            .arg(facts.toggleCommand);
    return QStringLiteral("No shortcut works in this session yet. Use the tray icon to record.");
}

} // namespace cantomelle
