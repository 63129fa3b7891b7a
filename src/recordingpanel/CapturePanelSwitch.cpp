#include "recordingpanel/CapturePanelSwitch.h"

#include "recordingpanel/RecordingPanelView.h"
#include "notecapture/NoteSession.h"
#include "notecapture/views/NoteFloatingControl.h"

namespace cantomelle {

CapturePanelSwitch::CapturePanelSwitch(NoteSession& notes, QWidget* dictationView, const DesktopMotion* desktopMotion,
                                       QWidget* parent)
    : QWidget(parent), m_notes(&notes), m_dictation(dictationView)
{
    // One of the two at a time, each at its own size: the capsule is smaller than the control.
    m_dictation->setParent(this);
    m_noteControl = new NoteFloatingControl(notes, desktopMotion, this);
    // Before the panel's window hears it: the window centres the switch at its new size.
    if (auto* capsule = qobject_cast<RecordingPanelView*>(m_dictation))
        connect(capsule, &RecordingPanelView::shapeChanged, this, &CapturePanelSwitch::refresh);
    connect(&notes, &NoteSession::changed, this, &CapturePanelSwitch::refresh);
    refresh();
}

bool CapturePanelSwitch::showsNoteControl(const NoteSession& notes)
{
    return notes.isBusy() && !notes.importing();
}

bool CapturePanelSwitch::showingNoteControl() const
{
    return current() == m_noteControl;
}

QWidget* CapturePanelSwitch::current() const
{
    return m_notes && showsNoteControl(*m_notes) ? static_cast<QWidget*>(m_noteControl) : m_dictation;
}

QSize CapturePanelSwitch::sizeHint() const
{
    return current()->sizeHint();
}

QSize CapturePanelSwitch::minimumSizeHint() const
{
    return current()->minimumSizeHint();
}

void CapturePanelSwitch::refresh()
{
    QWidget* shown = current();
    QWidget* hidden = shown == m_noteControl ? m_dictation : static_cast<QWidget*>(m_noteControl);
    hidden->hide();
    shown->move(0, 0);
    shown->show();
    resize(shown->size());
    updateGeometry();
}

} // namespace cantomelle
