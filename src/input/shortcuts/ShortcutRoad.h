#pragma once

#include "input/shortcuts/ShortcutOwner.h"
#include "platform/GlobalHotKeys.h"

#include <QString>

namespace cantomelle {

class HotKey;

// What the dictation shortcut goes through in this session.
struct ShortcutRoadFacts {
    // The program's own grab (an X11 session) or a desktop.
    ShortcutOwner owner = ShortcutOwner::application;
    HotKeyRoad road = HotKeyRoad::keyGrab;
    // The program's own shortcut is registered.
    bool registered = false;
    // The desktop is still answering.
    bool applying = false;
    // The keys, as the desktop names them where it chose them.
    QString keys;
    QString toggleCommand;
};

// The facts as the hot key holds them now.
ShortcutRoadFacts shortcutRoadFacts(const HotKey& hotKey, ShortcutOwner owner, const QString& toggleCommand);

// One sentence for the Setup page: which road is live, so a person knows where to change it.
QString shortcutRoadText(const ShortcutRoadFacts& facts);

} // namespace cantomelle
