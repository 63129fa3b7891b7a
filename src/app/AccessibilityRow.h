#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace cantomelle {

class Permissions;
class SetupHelperPanel;

// The accessibility step in the window while accessibility is off: what it is for, "Turn on",
// and the helper panel when the switch could not be turned on from here. It re-reads the
// facts every 2 seconds while its window is open, so it goes once accessibility is on.
class AccessibilityRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr Seconds refreshInterval { 2.0 };

    // `refreshFacts` re-reads the setup's facts, the permissions among them.
    AccessibilityRow(Permissions& permissions, SetupHelperPanel& helper, std::function<void()> refreshFacts,
        QWidget* parent = nullptr);

private:
    void turnOn();
    void update();
    static QCoro::Task<void> refreshWhileOpen(QPointer<AccessibilityRow> row, CancelToken token);

    Permissions& m_permissions;
    SetupHelperPanel& m_helper;
    std::function<void()> m_refreshFacts;
    QLabel* m_status = nullptr;
    QLabel* m_typing = nullptr;
    QLabel* m_waiting = nullptr;
    QPushButton* m_turnOn = nullptr;
    bool m_asked = false;
    TaskHandle<> m_refreshing;
};

} // namespace cantomelle
