#pragma once

#include "input/panel/EdgeNavigation.h"
#include "input/panel/RecordingPanelPlacement.h"

#include <QWidget>

#include <optional>

namespace cantomelle {

class AudioInput;
class EdgeLauncherModel;
class UserDefaults;

// The launcher at the screen edge: a round button that unfolds, on hover or click, into a
// dark card with the actions that start work without opening the window. Main thread only.
class EdgeLauncherView final : public QWidget {
    Q_OBJECT

public:
    EdgeLauncherView(EdgeLauncherModel& model, const UserDefaults& defaults, AudioInput* input,
        std::optional<RecordingPanelPlacement> placementOverride = std::nullopt, QWidget* parent = nullptr);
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
    QWidget* makeCard();
    QWidget* makeActionRow(EdgeAction action);
    void run(EdgeAction action);

    EdgeLauncherModel& m_model;
    const UserDefaults& m_defaults;
    AudioInput* m_input;
    std::optional<RecordingPanelPlacement> m_placementOverride;
    bool m_wasExpanded = false;
};

} // namespace cantomelle
