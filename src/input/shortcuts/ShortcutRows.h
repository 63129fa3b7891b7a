#pragma once

#include "input/shortcuts/ShortcutKeyEvent.h"
#include "input/shortcuts/ShortcutOwner.h"

#include <QString>

class QWidget;

namespace cantomelle {

class DesktopKeybindings;
class DoubleTapShortcut;
class HotKey;
class UserDefaults;

// What the rows of both dictation shortcuts are made from, wherever they are shown.
struct ShortcutRowSources {
    ShortcutOwner owner = ShortcutOwner::application;
    HotKey& hotKey;
    KeyPositionLookup keyPosition;
    DoubleTapShortcut& doubleTap;
    UserDefaults& defaults;
    // The command the desktop's own shortcut runs.
    QString toggleCommand;
    // The desktop's shortcut settings the row can add to; null where it cannot.
    DesktopKeybindings* keybindings = nullptr;
};

// The program's own hot key where it hears the keys, else what to set up on the desktop.
QWidget* makeShortcutRow(const ShortcutRowSources& sources, QWidget* parent);
// The Setup page's line saying which road the shortcut takes in this session.
QWidget* makeShortcutRoadLine(const ShortcutRowSources& sources, QWidget* parent);
// The double tap's row, which says where it cannot work in this session.
QWidget* makeDoubleTapRow(const ShortcutRowSources& sources, QWidget* parent);

} // namespace cantomelle
