#pragma once

#include "input/shortcuts/ShortcutKeyEvent.h"
#include "input/shortcuts/ShortcutOwner.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace cantomelle {

class DesktopKeybindings;
class HotKey;
class ShortcutSettings;

// The "Global shortcut" row where the program registers its shortcut with the desktop's
// shortcut service or portal (a Wayland session): the program's own row, and once the desktop
// has refused to hear it, why, and what to set up on the desktop so that its own shortcut runs
// the toggle command. Main thread only.
class DesktopServiceShortcutRow final : public QWidget {
    Q_OBJECT

public:
    DesktopServiceShortcutRow(HotKey& hotKey, KeyPositionLookup keyPosition, ShortcutOwner owner, QString toggleCommand,
        DesktopKeybindings* keybindings, QWidget* parent = nullptr);

    // The desktop's own shortcut is what is left.
    bool showsFallback() const;

private:
    void refresh();

    QPointer<HotKey> m_hotKey;
    ShortcutSettings* m_own = nullptr;
    QLabel* m_reason = nullptr;
    QWidget* m_fallback = nullptr;
};

} // namespace cantomelle
