#pragma once

#include "input/panel/EdgeNavigation.h"
#include "input/panel/RecordingPanelPlacement.h"

#include <QWidget>

#include <optional>

namespace cantomelle {

class AudioInput;
class DesktopMotion;
class EdgeLauncherModel;
class UserDefaults;

struct EdgeLauncherMotion {
    // The desktop's setting; without it, motion stays on.
    const DesktopMotion* desktop = nullptr;
    // Replaces the desktop's setting when present.
    std::optional<bool> reduceMotionOverride;

    bool reduceMotion() const;
};

// The launcher at the screen edge: a round button that unfolds, on hover or click, into a
// dark card with the actions that start work without opening the window. Main thread only.
class EdgeLauncherView final : public QWidget {
    Q_OBJECT

public:
    EdgeLauncherView(EdgeLauncherModel& model, const UserDefaults& defaults, AudioInput* input,
        EdgeLauncherMotion motion = {}, std::optional<RecordingPanelPlacement> placementOverride = std::nullopt,
        QWidget* parent = nullptr);
    ~EdgeLauncherView() override;

    RecordingPanelPlacement placement() const;
    // The round button, or the card while unfolded, in this widget's coordinates.
    QRegion shapeRegion() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void clear();
    QWidget* makeTriggerRow();
    QWidget* makeCard(bool animateEntrance);
    // The microphone menu, or without an input the row that names System Default.
    QWidget* makeMicrophoneRow();
    QWidget* makeActionRow(EdgeAction action);
    void run(EdgeAction action);

    EdgeLauncherModel& m_model;
    const UserDefaults& m_defaults;
    AudioInput* m_input;
    EdgeLauncherMotion m_motion;
    std::optional<RecordingPanelPlacement> m_placementOverride;
    bool m_built = false;
    bool m_wasExpanded = false;
};

} // namespace cantomelle
