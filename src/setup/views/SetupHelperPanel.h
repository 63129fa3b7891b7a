#pragma once

#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace cantomelle {

class SetupHelperContent;

// A small floating panel that tells the user how to turn accessibility on, kept beside the
// window that holds the switch while it opens and settles. Shown without taking focus, above
// other windows and on every desktop. Main thread only.
class SetupHelperPanel final : public QObject {
    Q_OBJECT

public:
    using WindowFrame = std::function<std::optional<QRectF>()>;

    static constexpr int placements = 12;
    static constexpr Seconds placementInterval { 0.5 };

    // `accessibilityRunning` is asked at every show. `settingsWindow` gives the frame of the
    // window with the switch; this desktop opens none, so by default there is none and the
    // panel sits in the corner.
    explicit SetupHelperPanel(std::function<bool()> accessibilityRunning, WindowFrame settingsWindow = {},
        QObject* parent = nullptr);
    ~SetupHelperPanel() override;

    // Makes the panel once, places it, shows it without activating the application and
    // follows the window for a while.
    void show();
    void hide();

    // The panel's window, once shown.
    QWidget* window() const;
    bool isPlacing() const { return m_placeTask.isActive(); }

private:
    void place();
    static QCoro::Task<void> follow(QPointer<SetupHelperPanel> helper, CancelToken token);

    std::function<bool()> m_accessibilityRunning;
    WindowFrame m_settingsWindow;
    std::unique_ptr<QWidget> m_panel;
    SetupHelperContent* m_content = nullptr;
    TaskHandle<> m_placeTask;
};

} // namespace cantomelle
