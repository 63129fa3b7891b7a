#pragma once

#include "recordingpanel/RecordingPanelPlacement.h"

#include <QColor>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace cantomelle {

class DesktopMotion;
class PanelCapsule;
class Recorder;
class RecordingWaveformWidget;
class UserDefaults;

struct RecordingPanelViewOptions {
    // When absent, the stored placement is used.
    std::optional<RecordingPanelPlacement> placementOverride;
    // The glowing border pulses while recording or after a saved word.
    bool animateRecordingBorder = true;
    // Copies a text and reports success.
    std::function<bool(const QString& text)> copyText;
    // Opens the review of the last dictation; when empty, the recorder's review hook is used.
    std::function<void()> reviewText;
    // Brings the workspace window forward ("Open Cantomelle").
    std::function<void()> openApplication;
    // Replaces the desktop's setting when present.
    std::optional<bool> reduceMotion;
    // The desktop's setting, followed while it changes; without it, motion stays on.
    const DesktopMotion* desktopMotion = nullptr;
};

// The dark capsule shown while dictating: the waveform with cancel and finish while
// recording, "Finishing…", the delivery's result, the words just saved, microphone problems
// with their fix, and the offers to copy or review the last dictation. It re-reads the
// recorder whenever it changes; while recording it redraws every 0.05 s (0.2 s with reduced
// motion), and never on a timer otherwise. Main thread only.
class RecordingPanelView final : public QWidget {
    Q_OBJECT

public:
    static inline const QColor blue { 36, 107, 253 };
    static constexpr int frameIntervalMs = 50;
    static constexpr int reducedFrameIntervalMs = 200;

    RecordingPanelView(Recorder& recorder, const UserDefaults& defaults, RecordingPanelViewOptions options = {},
        QWidget* parent = nullptr);
    ~RecordingPanelView() override;

    // The capsule's outline in this widget's coordinates.
    QRegion capsuleRegion() const;
    // The frame this content wants (the controller gives the window the same size).
    QSize frameSize() const;
    bool copyFailed() const { return m_copyFailed; }
    bool animating() const { return m_frameTimer.isActive(); }
    RecordingPanelPlacement placement() const;
    // Re-reads the recorder now rather than on the next turn.
    void rebuild();
    // While set, the capsule shows its idle look whatever the last dictation left in the
    // recorder: the microphone popup's preview.
    void setIdleLook(bool idle);
    bool idleLook() const { return m_idleLook; }

Q_SIGNALS:
    // The capsule's outline changed.
    void shapeChanged();

private:
    struct Look;
    Look look() const;
    bool reduceMotion() const;
    void scheduleRebuild();
    void clearContent();
    void addActiveContent(const Look& look);
    void addCopyOffer(const Look& look);
    void addFailureMessage(const Look& look);
    void addWordsSaved(const Look& look);
    void addStatus(const Look& look);
    void addOpenButton();
    void addDismiss(const QString& accessibleLabel, std::function<void()> action);
    void copyOrReview(bool review);
    void openSoundSettings();
    void updateAnimation(const Look& look);
    void frameTick();
    qreal borderOpacity() const;

    Recorder& m_recorder;
    const UserDefaults& m_defaults;
    RecordingPanelViewOptions m_options;
    QBoxLayout* m_frameLayout = nullptr;
    PanelCapsule* m_capsule = nullptr;
    QBoxLayout* m_stack = nullptr;
    RecordingWaveformWidget* m_waveform = nullptr;
    QTimer m_frameTimer;
    bool m_rebuildPosted = false;
    bool m_copyFailed = false;
    std::optional<QString> m_lastRecovery;
    bool m_lastCopyOffer = false;
    bool m_savedWordPulse = false;
    bool m_idleLook = false;
};

} // namespace cantomelle
