/*
 * Shows a tool button whose popup menu picks the microphone and, when a meeting selection is
 * present and included, the app whose audio is captured. Changes in the audio input or the meeting
 * selection arrive as signals and lead to describe, which brings the enabled state, tooltip and
 * accessible name up to date. The menu's contents are rebuilt from current state on each opening,
 * and again when the meeting selection changes while the menu is visible. Picks go straight to the
 * input or the selection, so the button keeps no copy of the choice.
 */
#include "notecapture/views/CaptureSourceMenu.h"

#include "dictation/AudioInput.h"
#include "dictation/views/MicrophoneMenuSection.h"
#include "notecapture/MeetingSourceSelection.h"
#include "runtime/TaskHandle.h"
#include "ui/StudioColors.h"
#include "ui/Symbols.h"

#include <QMenu>

namespace cantomelle {

namespace {

constexpr int kSymbolSize = 13;

void addText(QMenu& menu, const QString& text)
{
    // A disabled action appears as a plain line of text that cannot be picked.
    menu.addAction(text)->setEnabled(false);
}

// The guarded pointer is taken by value so that the coroutine frame holds its own copy, which
// reads as null if the selection was destroyed before the body runs.
QCoro::Task<void> chooseApp(QPointer<MeetingSourceSelection> meeting)
{
    if (meeting)
        co_await meeting->choose();
}

} // namespace

CaptureSourceMenu::CaptureSourceMenu(AudioInput& input, MeetingSourceSelection* meeting, QWidget* parent)
    : QToolButton(parent), m_input(input), m_meeting(meeting)
{
    setAutoRaise(true);
    setFixedSize(30, 32);
    setIcon(Symbols::icon(QStringLiteral("slider.horizontal.3"), kSymbolSize, studioAccent()));
    setIconSize(QSize(kSymbolSize, kSymbolSize));
    // The button can be reached with the Tab key, but a click does not take the keyboard focus
    // from another widget.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &CaptureSourceMenu::openMenu);
    connect(&m_input, &AudioInput::selectedUIDChanged, this, &CaptureSourceMenu::describe);
    connect(&m_input, &AudioInput::devicesChanged, this, &CaptureSourceMenu::describe);
    connect(&m_input, &AudioInput::defaultIDChanged, this, &CaptureSourceMenu::describe);
    if (m_meeting) {
        connect(m_meeting, &MeetingSourceSelection::changed, this, [this] {
            describe();
            // A pick that ends, or a snapshot that arrives, while the menu is open shows at once.
            if (m_menu && m_menu->isVisible())
                fillMenu();
        });
    }
    describe();
}

bool CaptureSourceMenu::includesMeeting() const
{
    // The flag alone is not enough: without a meeting selection the button stays microphone-only,
    // so code behind this test may use m_meeting.
    return m_includesMeeting && m_meeting;
}

void CaptureSourceMenu::setIncludesMeeting(bool includes)
{
    m_includesMeeting = includes;
    describe();
}

void CaptureSourceMenu::setMenuDisabled(bool disabled)
{
    m_disabled = disabled;
    describe();
}

QString CaptureSourceMenu::helpText() const
{
    if (includesMeeting())
        return QStringLiteral("Audio sources: ") + m_input.menuLabel() + QStringLiteral("; ") + m_meeting->label();
    return QStringLiteral("Microphone: ") + m_input.menuLabel();
}

void CaptureSourceMenu::refreshSources()
{
    m_input.refreshDevices();
    if (m_meeting)
        m_meeting->refresh();
}

void CaptureSourceMenu::openMenu()
{
    refreshSources();
    // Filling must come before the popup call, because it creates the menu on first use.
    // Refreshing comes first so that the entries show whatever it has already updated.
    fillMenu();
    // The point (0, height()) is the button's lower left corner, so the menu opens directly
    // beneath it.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void CaptureSourceMenu::showEvent(QShowEvent* event)
{
    QToolButton::showEvent(event);
    refreshSources();
}

void CaptureSourceMenu::fillMenu()
{
    if (!m_menu)
        m_menu = new QMenu(this);
    // The same menu object is reused, so old entries are cleared or each opening would add another
    // set.
    m_menu->clear();
    if (includesMeeting()) {
        QMenu* microphone = m_menu->addMenu(QStringLiteral("Microphone · ") + m_input.menuLabel());
        addMicrophoneSection(*microphone, m_input);
        addAppAudioSection();
    } else {
        addMicrophoneSection(*m_menu, m_input);
    }
    m_menu->addSeparator();
    addText(*m_menu, microphoneMenuFootnote);
}

void CaptureSourceMenu::addAppAudioSection()
{
    // Call this only when includesMeeting() holds, since the pointer is dereferenced unchecked.
    MeetingSourceSelection& meeting = *m_meeting;
    m_menu->addSection(QStringLiteral("App audio"));
    // The checkmark means that no app was picked by hand and automatic detection is in force.
    const QString symbol = meeting.manualApp() ? QStringLiteral("speaker.wave.2") : QStringLiteral("checkmark");
    QAction* autoDetect = m_menu->addAction(Symbols::icon(symbol, kSymbolSize, m_menu->palette().color(QPalette::Text)),
                                            QStringLiteral("Auto-detect active app"));
    connect(autoDetect, &QAction::triggered, &meeting, &MeetingSourceSelection::useAutoDetect);
    addText(*m_menu, meeting.label());
    // Capture access is never withheld here, so no confirmation is announced for want of it.
    if (meeting.detected().apps.size() >= 2)
        addText(*m_menu, QStringLiteral("Multiple apps have active audio. Choose one."));
    QAction* choose = m_menu->addAction(QStringLiteral("Choose app…"));
    connect(choose, &QAction::triggered, this, [meeting = m_meeting] {
        // The pick runs detached because a menu handler cannot wait for it. Its progress comes
        // back through the selection's changed signal.
        spawnDetached([meeting] { return chooseApp(meeting); });
    });
    if (const auto& message = meeting.selectionMessage())
        addText(*m_menu, *message);
}

void CaptureSourceMenu::describe()
{
    // A pick in progress disables the button even while the meeting part is excluded from the
    // menu, so this tests m_meeting and not includesMeeting().
    setEnabled(!m_disabled && !(m_meeting && m_meeting->choosing()));
    setToolTip(helpText());
    setAccessibleName(includesMeeting() ? QStringLiteral("Microphone and app audio sources")
                                        : QStringLiteral("Microphone source"));
}

} // namespace cantomelle
