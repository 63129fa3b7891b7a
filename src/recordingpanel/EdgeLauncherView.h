#pragma once

#include "recordingpanel/EdgeNavigation.h"
#include "recordingpanel/RecordingPanelPlacement.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace cantomelle {

class AudioInput;
class DesktopMotion;
class EdgeLauncherModel;
class MeetingSourceSelection;
class UserDefaults;

// What the card lets the user choose: the microphone, and for the Both row the audio sources.
struct EdgeLauncherSources {
    using MenuFactory = std::function<QWidget*(AudioInput& input, MeetingSourceSelection& meeting)>;

    AudioInput* input = nullptr;
    MeetingSourceSelection* meeting = nullptr;
    // The Both row's audio-source menu over both; without it, or either, the row shows its symbol.
    MenuFactory makeMenu;
};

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
    EdgeLauncherView(EdgeLauncherModel& model, const UserDefaults& defaults, EdgeLauncherSources sources,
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
    // The Both row's trailing element: the audio-source menu, or the symbol that stands for it.
    QWidget* makeSourcesElement();
    // Asks again for the devices and for who plays sound, when the card unfolds or a menu opens.
    void refreshSources();
    void run(EdgeAction action);

    EdgeLauncherModel& m_model;
    const UserDefaults& m_defaults;
    AudioInput* m_input;
    QPointer<MeetingSourceSelection> m_meeting;
    EdgeLauncherSources::MenuFactory m_makeSourceMenu;
    EdgeLauncherMotion m_motion;
    std::optional<RecordingPanelPlacement> m_placementOverride;
    bool m_built = false;
    bool m_wasExpanded = false;
};

} // namespace cantomelle
