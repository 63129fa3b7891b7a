#pragma once

#include "input/shortcuts/ShortcutOwner.h"
#include "ui/RoadLine.h"

#include <QPointer>

namespace cantomelle {

class HotKey;

// The Setup page's line that says which road the dictation shortcut takes in this session,
// following the hot key as the desktop answers. Main thread only.
class ShortcutRoadLine final : public RoadLine {
    Q_OBJECT

public:
    ShortcutRoadLine(HotKey& hotKey, ShortcutOwner owner, QString toggleCommand, QWidget* parent = nullptr);

private:
    void refresh();

    QPointer<HotKey> m_hotKey;
    ShortcutOwner m_owner;
    QString m_toggleCommand;
};

} // namespace cantomelle
