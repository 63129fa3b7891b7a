#pragma once

#include "recordingpanel/EdgeLauncherModel.h"
#include "recordingpanel/EdgeLauncherView.h"
#include "recordingpanel/EdgeNavigation.h"
#include "recordingpanel/FloatingPanelWindow.h"
#include "recordingpanel/PanelGeometry.h"
#include "runtime/Clock.h"
#include "runtime/TaskHandle.h"

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cantomelle {

class DesktopMotion;
class PanelNoteSession;
class Recorder;
class RecordingPanelView;
class UserDefaults;

// The one controller of the floating recording capsule and the edge launcher: after every
// change of the recorder or the note session it decides which of the two is on screen, how
// large the capsule is and where it sits, keeps it up a few seconds after a dictation ends,
// and carries out the launcher's actions. Main thread only.
class RecordingPanel final : public QObject {
    Q_OBJECT

public:
    static constexpr Seconds insertedPreview { 2 };
    static constexpr Seconds otherPreview { 5 };
    static constexpr Seconds wordsSavedPreview { 10 };
    static constexpr Seconds microphonePreview { 4 };

    // Makes the capsule's content; the note panel's switch replaces it once it exists.
    using ContentFactory = std::function<QWidget*(Recorder& recorder)>;

    // `notes` may be null: then no note is ever active.
    RecordingPanel(Recorder& recorder, PanelNoteSession* notes, UserDefaults& defaults,
        ContentFactory content = {}, QObject* parent = nullptr);
    ~RecordingPanel() override;

    // Brings the workspace window forward and gives its window number, when there is one.
    std::function<std::optional<qint64>()> presentWorkspace;
    // The desktop's reduce-motion setting for the launcher's entrance; set before the first refresh.
    const DesktopMotion* desktopMotion = nullptr;
    // The launcher's audio-source menu over the microphone and the note session's meeting
    // application; set before the first refresh.
    EdgeLauncherSources::MenuFactory makeSourceMenu;
    // How the capsule and the launcher are made in this session; hidden, neither ever shows
    // (the tray icon and the sounds tell the state). Set before the first refresh.
    FloatingWindows floatingWindows = FloatingWindows::managed;

    const std::optional<EdgeNavigation>& navigationRequest() const { return m_navigationRequest; }
    void clearNavigationRequest();

    void refresh();
    // Shows the capsule's idle look for a few seconds at the chosen place.
    void previewMicrophonePopup();
    void performEdgeAction(EdgeAction action);

    bool previewing() const { return m_previewing; }
    // The preview is the microphone popup's: the capsule shows its idle look.
    bool previewingMicrophone() const { return m_previewingMicrophone; }
    // The capsule's window, once it was first shown.
    FloatingPanelWindow* window() const { return m_panel.get(); }
    bool panelVisible() const;
    EdgeLauncherModel& launcher() { return m_launcher; }
    FloatingPanelWindow* launcherWindow() const { return m_idlePanel.get(); }
    bool launcherVisible() const;
    // The duration the capsule stays after a dictation ended with `state`.
    static Seconds previewDuration(const QString& state);

Q_SIGNALS:
    void navigationRequestChanged();

private:
    void scheduleRefresh();
    void forgetScreen();
    void watchScreens();
    bool noteActive() const;
    void publishNavigation(EdgeAction action);
    void startPreview(Seconds duration);
    void showPanel(bool noteActive, bool active, bool copyPrompt);
    void showIdleLauncher();
    void hideIdleLauncher();
    void layoutIdleLauncher();
    QScreen* chooseScreen();
    static QCoro::Task<void> endPreviewAfter(QPointer<RecordingPanel> self, Seconds duration, CancelToken token);

    Recorder& m_recorder;
    QPointer<PanelNoteSession> m_notes;
    UserDefaults& m_defaults;
    ContentFactory m_content;
    bool m_wasNoteActive = false;
    bool m_noteFromEdge = false;
    std::unique_ptr<FloatingPanelWindow> m_panel;
    std::unique_ptr<FloatingPanelWindow> m_idlePanel;
    EdgeLauncherModel m_launcher;
    std::optional<EdgeNavigation> m_navigationRequest;
    TaskHandle<void> m_previewTask;
    bool m_previewing = false;
    bool m_previewingMicrophone = false;
    bool m_wasActive = false;
    QString m_previousState = QStringLiteral("Ready");
    QPointer<QScreen> m_screen;
    bool m_refreshPosted = false;
};

} // namespace cantomelle
