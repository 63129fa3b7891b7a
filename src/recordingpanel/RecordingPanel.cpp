/*
 * Funnels recorder, note session and screen changes into one posted refresh, which compares the
 * present state with the state remembered from the last pass and then shows the capsule or the
 * launcher. Each window is built on first use and placed again on later passes. A preview is a
 * cancellable sleeping task that ends by clearing its flag and calling refresh once more. Both
 * windows share m_screen, which stays fixed until it is cleared, and both are positioned in a y-up
 * frame that is flipped back before the window is placed.
 */
#include "recordingpanel/RecordingPanel.h"

#include "dictation/Recorder.h"
#include "recordingpanel/EdgeLauncherView.h"
#include "recordingpanel/FloatingPanelWindow.h"
#include "recordingfeedback/RecordingFeatureSettings.h"
#include "recordingpanel/PanelNoteSession.h"
#include "recordingpanel/RecordingPanelView.h"
#include "runtime/Clock.h"
#include "runtime/MainThread.h"
#include "runtime/UserDefaults.h"

#include <QGuiApplication>
#include <QCursor>

#include <cmath>

namespace cantomelle {

RecordingPanel::RecordingPanel(
    Recorder& recorder, PanelNoteSession* notes, UserDefaults& defaults, ContentFactory content, QObject* parent)
    : QObject(parent)
    , m_recorder(recorder)
    , m_notes(notes)
    , m_defaults(defaults)
    , m_content(std::move(content))
{
    // The default factory holds the defaults by reference and runs when showPanel first builds the
    // window, so the defaults object must outlive this panel.
    if (!m_content) {
        m_content = [&defaults](Recorder& r) -> QWidget* { return new RecordingPanelView(r, defaults); };
    }
    // The recorder signals before views re-read it; refresh reads its fields on a later turn.
    m_launcher.expansionChanged = [self = QPointer(this)] {
        if (self)
            self->layoutIdleLauncher();
    };
    m_launcher.perform = [self = QPointer(this)](EdgeAction action) {
        if (self)
            self->performEdgeAction(action);
    };
    // Both sources end in the same posted refresh, so a change in the recorder and one in the
    // notes during one turn cost a single pass.
    connect(&m_recorder, &Recorder::changed, this, &RecordingPanel::scheduleRefresh);
    if (m_notes)
        connect(m_notes, &PanelNoteSession::changed, this, &RecordingPanel::scheduleRefresh);
    watchScreens();
    // Posted rather than called directly, which leaves the owner time to set the public members
    // after construction.
    scheduleRefresh();
}

RecordingPanel::~RecordingPanel() = default;

void RecordingPanel::watchScreens()
{
    // The cast fails without a GUI application; no screen signals are connected then.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &RecordingPanel::forgetScreen);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // A screen plugged in later needs its own geometry connection, or a change of its work area
    // would go unnoticed.
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        forgetScreen();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &RecordingPanel::forgetScreen);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &RecordingPanel::forgetScreen);
}

void RecordingPanel::forgetScreen()
{
    // With no remembered screen, the next chooseScreen looks at the pointer again.
    m_screen = nullptr;
    scheduleRefresh();
}

void RecordingPanel::scheduleRefresh()
{
    // The exchange returns the old flag: of three calls before the posted turn runs, the first
    // posts and the other two return here.
    if (std::exchange(m_refreshPosted, true))
        return;
    postToMain([self = QPointer(this)] {
        if (!self)
            return;
        // Cleared before refresh runs, so a change signalled during the refresh posts another pass
        // instead of being lost.
        self->m_refreshPosted = false;
        self->refresh();
    });
}

bool RecordingPanel::noteActive() const
{
    // An import keeps the session busy but records nothing, so it does not bring up the capsule.
    return m_notes && m_notes->isBusy() && !m_notes->importing();
}

// Matches whole state texts exactly. Zero means no preview at all, and a text that is not listed
// stays for otherPreview, 5 seconds.
Seconds RecordingPanel::previewDuration(const QString& state)
{
    if (state == QStringLiteral("Ready"))
        return Seconds(0);
    if (state == QStringLiteral("Words saved"))
        return wordsSavedPreview;
    if (state == QStringLiteral("Inserted into the original field."))
        return insertedPreview;
    return otherPreview;
}

// Works on transitions. When a dictation ends with "Words saved", active is false and m_wasActive
// true, so a 10 second preview starts and the capsule stays up; when the task clears m_previewing,
// the next pass falls through to the launcher, unless a failure or copy prompt still holds the
// capsule.
void RecordingPanel::refresh()
{
    const bool note = noteActive();
    const bool active = m_recorder.recording() || m_recorder.busy() || note;

    // A note that just ended gets no preview of its own: clearing m_wasActive keeps the next
    // condition from taking its end for the end of a dictation. A note started from the launcher
    // opens the notes once, because the exchange resets the flag.
    if (m_wasNoteActive && !note) {
        m_wasActive = false;
        m_previewing = false;
        if (std::exchange(m_noteFromEdge, false))
            publishNavigation(EdgeAction::notes);
    }
    m_wasNoteActive = note;

    if (!active && (m_wasActive || m_recorder.state() != m_previousState)) {
        const Seconds duration = previewDuration(m_recorder.state());
        // An earlier preview's task must not live on, or it would end the new preview too soon.
        m_previewTask.cancel();
        m_previewing = duration.count() != 0;
        m_previewingMicrophone = false;
        startPreview(duration);
    } else if (active && !m_wasActive) {
        // A new run picks its screen by the pointer's present position and then stays there,
        // preview included.
        m_screen = nullptr;
    }
    // Stored before the early return below, since a pass that skipped this would see the same
    // transition again and restart the preview.
    m_wasActive = active;
    m_previousState = m_recorder.state();

    // Anything that runs ends the microphone popup's preview.
    m_previewingMicrophone = m_previewingMicrophone && m_previewing && !active;
    // Unlike a preview this has no time limit: it lasts while the recorder asks for it and still
    // has text to recover.
    const bool copyPrompt
        = !m_previewingMicrophone && m_recorder.needsCopyPopup() && m_recorder.recoveryText() && !active;
    const bool show = m_recorder.speechFailure() || m_previewing || active || copyPrompt;
    if (!show) {
        if (m_panel)
            m_panel->orderOut();
        showIdleLauncher();
        return;
    }
    hideIdleLauncher();
    // The running work itself keeps the capsule up, so the preview's timer is no longer needed.
    if (active) {
        m_previewTask.cancel();
        m_previewing = false;
    }
    showPanel(note, active, copyPrompt);
}

void RecordingPanel::showPanel(bool note, bool active, bool copyPrompt)
{
    if (floatingWindows == FloatingWindows::hidden)
        return;
    // The content factory and floatingWindows are read once, here; later changes to them do not
    // reach an existing window.
    if (!m_panel)
        m_panel = std::make_unique<FloatingPanelWindow>(
            m_content(m_recorder), FloatingPanelWindow::Kind::dictation, floatingWindows);
    if (RecordingPanelView* view = m_panel->dictationView())
        view->setIdleLook(m_previewingMicrophone);
    QScreen* screen = chooseScreen();
    if (!screen)
        return;
    PanelSizeInputs inputs;
    inputs.noteActive = note;
    if (m_notes)
        inputs.captureMode = m_notes->captureMode();
    inputs.copyPrompt = copyPrompt;
    inputs.deliveryOutcome = m_recorder.deliveryOutcome();
    inputs.offersRecoveryCopy = m_recorder.offersRecoveryCopy();
    // The microphone preview shows the idle look, so a pending failure must not enlarge the window
    // for a message that is not drawn.
    if (!m_previewingMicrophone)
        inputs.speechFailure = m_recorder.speechFailure();
    inputs.active = active;
    inputs.placement = storedPlacement(m_defaults);
    const QSizeF size = PanelGeometry::panelContentSize(inputs);

    const qreal primaryHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The same flip about the primary screen's height serves both ways: into the y-up frame for
    // the geometry, and back for the window.
    const QRectF visible = PanelGeometry::flipped(screen->availableGeometry().toRectF(), primaryHeight);
    const QPointF origin = PanelGeometry::panelOrigin(inputs.placement, visible, size);
    const QRectF frame = PanelGeometry::flipped(QRectF(origin, size), primaryHeight);
    m_panel->place(QRect(QPoint(int(std::lround(frame.x())), int(std::lround(frame.y()))), size.toSize()));
    m_panel->orderFront();
}

// Keeps the first choice until m_screen is cleared or its screen is destroyed, so the capsule does
// not follow the pointer around.
QScreen* RecordingPanel::chooseScreen()
{
    if (m_screen)
        return m_screen;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    const qreal primaryHeight = QGuiApplication::primaryScreen()->geometry().height();
    std::vector<QRectF> frames;
    for (QScreen* screen : screens)
        frames.push_back(PanelGeometry::flipped(screen->geometry().toRectF(), primaryHeight));
    const QPoint pointer = QCursor::pos();
    // The pointer's pixel, with its lower edge in the y-up frame.
    const QPointF upPointer(pointer.x(), primaryHeight - pointer.y() - 1);
    // With a primary height of 1080, a pointer at y 1079 becomes 0 and one at y 0 becomes 1079.
    // The frames were added in the order of screens, so the index fits both lists.
    const auto index = PanelGeometry::screenUnderPointer(frames, upPointer);
    m_screen = index ? screens[qsizetype(*index)] : QGuiApplication::primaryScreen();
    return m_screen;
}

void RecordingPanel::hideIdleLauncher()
{
    if (m_idlePanel)
        m_idlePanel->orderOut();
    // Collapsed even when no window exists yet, so the launcher does not come back expanded.
    m_launcher.collapse();
}

void RecordingPanel::showIdleLauncher()
{
    const auto enabled = m_defaults.boolean(kEdgeLauncherEnabledKey);
    if (enabled.value == false || floatingWindows == FloatingWindows::hidden) {
        hideIdleLauncher();
        return;
    }
    // Called for its effect on m_screen, which layoutIdleLauncher needs and does not choose
    // itself.
    if (!chooseScreen())
        return;
    if (!m_idlePanel) {
        const EdgeLauncherSources sources { &m_recorder.audioInput(), m_notes ? m_notes->meetingSelection() : nullptr,
            makeSourceMenu };
        m_idlePanel = std::make_unique<FloatingPanelWindow>(
            new EdgeLauncherView(m_launcher, m_defaults, sources, { desktopMotion }),
            FloatingPanelWindow::Kind::launcher, floatingWindows);
    }
    // Placed before it is raised, so it does not first appear at an old position.
    layoutIdleLauncher();
    // Not raised over a menu of its own that is open: the menu stays above the card it came from.
    if (!m_idlePanel->isVisible() || m_launcher.menuDepth() == 0)
        m_idlePanel->orderFront();
}

void RecordingPanel::layoutIdleLauncher()
{
    // The model can report an expansion before the launcher has a window or a screen.
    if (!m_screen || !m_idlePanel)
        return;
    const qreal primaryHeight = QGuiApplication::primaryScreen()->geometry().height();
    const QRectF visible = PanelGeometry::flipped(m_screen->availableGeometry().toRectF(), primaryHeight);
    const QRectF frame = PanelGeometry::flipped(
        PanelGeometry::launcherFrame(storedPlacement(m_defaults), m_launcher.expanded(), visible), primaryHeight);
    m_idlePanel->place(QRect(QPoint(int(std::lround(frame.x())), int(std::lround(frame.y()))), frame.size().toSize()));
}

bool RecordingPanel::launcherVisible() const
{
    return m_idlePanel && m_idlePanel->isVisible();
}

bool RecordingPanel::panelVisible() const
{
    return m_panel && m_panel->isVisible();
}

// Both callers cancel the earlier task first.
void RecordingPanel::startPreview(Seconds duration)
{
    m_previewTask = spawn([self = QPointer(this), duration](CancelToken token) {
        return endPreviewAfter(self, duration, token);
    });
}

QCoro::Task<void> RecordingPanel::endPreviewAfter(QPointer<RecordingPanel> self, Seconds duration, CancelToken token)
{
    // The panel may be destroyed during the sleep. The coroutine is static and holds a QPointer,
    // so it checks for that before it touches a member.
    co_await clock().sleepFor(duration, token);
    if (!self || token.isCancelled())
        co_return;
    self->m_previewing = false;
    self->refresh();
}

void RecordingPanel::previewMicrophonePopup()
{
    // Running work takes precedence over the popup; the request then does no more than refresh.
    if (m_recorder.recording() || m_recorder.busy()) {
        refresh();
        return;
    }
    m_previewTask.cancel();
    m_previewing = true;
    m_previewingMicrophone = true;
    m_screen = nullptr;
    refresh();
    startPreview(microphonePreview);
}

void RecordingPanel::performEdgeAction(EdgeAction action)
{
    // The launcher's actions are ignored while a dictation runs or the note's sources are being
    // chosen.
    if (m_recorder.recording() || m_recorder.busy() || (m_notes && m_notes->choosingSources()))
        return;
    switch (action) {
    case EdgeAction::dictate:
        m_recorder.toggle();
        return;
    case EdgeAction::personalNote:
    case EdgeAction::both:
        if (!m_notes || (m_notes->isBusy() && !m_notes->importing()))
            return;
        // A note awaiting review, or an import still running, is shown first instead of starting
        // another note.
        if (m_notes->hasPendingReview() || m_notes->importing()) {
            publishNavigation(EdgeAction::notes);
            return;
        }
        // Remembers whether the note really started from here; refresh reads this when the note
        // ends.
        m_noteFromEdge
            = m_notes->startNote(action == EdgeAction::both ? NoteCaptureMode::bothSides : NoteCaptureMode::voice);
        return;
    case EdgeAction::notes:
    case EdgeAction::scratchpad:
        publishNavigation(action);
        return;
    }
}

void RecordingPanel::publishNavigation(EdgeAction action)
{
    const std::optional<qint64> window = presentWorkspace ? presentWorkspace() : std::nullopt;
    // A fresh id makes two requests for the same action distinct. The workspace is brought forward
    // first, so the request can carry its window number.
    m_navigationRequest = EdgeNavigation { QUuid::createUuid(), action, window };
    Q_EMIT navigationRequestChanged();
}

void RecordingPanel::clearNavigationRequest()
{
    // Clearing an empty request emits nothing, so a listener may clear from within the signal's
    // handler without looping.
    if (!m_navigationRequest)
        return;
    m_navigationRequest.reset();
    Q_EMIT navigationRequestChanged();
}

} // namespace cantomelle
