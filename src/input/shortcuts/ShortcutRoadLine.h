#pragma once

#include "input/shortcuts/ShortcutOwner.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace cantomelle {

class HotKey;

// The Setup page's line that says which road the dictation shortcut takes in this session,
// following the hot key as the desktop answers. Main thread only.
class ShortcutRoadLine final : public QWidget {
    Q_OBJECT

public:
    ShortcutRoadLine(HotKey& hotKey, ShortcutOwner owner, QString toggleCommand, QWidget* parent = nullptr);

    QString text() const;

private:
    void refresh();

    QPointer<HotKey> m_hotKey;
    ShortcutOwner m_owner;
    QString m_toggleCommand;
    QLabel* m_line = nullptr;
};

} // namespace cantomelle
