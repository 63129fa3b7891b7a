#pragma once

#include "recordingpanel/EdgeNavigation.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace cantomelle {

// The edge launcher's state: folded into a round button, or unfolded into the card of
// actions while the pointer is over it or one of its menus is open. Main thread only.
class EdgeLauncherModel final : public QObject {
    Q_OBJECT

public:
    static constexpr Seconds collapseDelay { 0.25 };

    bool expanded() const { return m_expanded; }
    bool dictationEnabled() const { return m_dictationEnabled; }
    void setDictationEnabled(bool enabled);
    int menuDepth() const { return m_menuDepth; }
    bool collapsePending() const { return m_collapseTask.isActive(); }

    // Called after every change of `expanded`.
    std::function<void()> expansionChanged = [] { };
    std::function<void(EdgeAction)> perform = [](EdgeAction) { };

    void expand();
    void collapse();
    // The pointer entered (true) or left (false) the launcher.
    void hover(bool inside);
    // A menu of the application opened or closed.
    void menuBeganTracking();
    void menuEndedTracking();

Q_SIGNALS:
    void changed();

private:
    void setExpanded(bool expanded);
    static QCoro::Task<void> collapseLater(QPointer<EdgeLauncherModel> self, CancelToken token);

    bool m_expanded = false;
    bool m_dictationEnabled = true;
    TaskHandle<void> m_collapseTask;
    int m_menuDepth = 0;
};

} // namespace cantomelle
