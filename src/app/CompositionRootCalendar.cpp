/*
 * Wires the calendar into the workspace through a settings card and a section widget, which share
 * one model owned by the root. buildCalendar has to run before comingUp, because the model is
 * built over the settings object created there. Registering the card does not build the model;
 * that waits until a card or a section first asks for it.
 */
#include "app/CompositionRoot.h"

#include "app/workspace/WorkspaceWindow.h"
#include "notecapture/NoteSession.h"
#include "notes/ComingUpModel.h"
#include "notes/ComingUpSettings.h"
#include "notes/StartEventNote.h"
#include "notes/views/ComingUpSection.h"
#include "notes/views/ComingUpSettingsView.h"
#include "notes/views/ComingUpTexts.h"
#include "platform/linux/EdsCalendarSource.h"
#include "ui/StudioSettingsGroup.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

namespace cantomelle {

namespace {

// The desktop's accounts settings, where a calendar is added; none where they are not installed.
std::function<void()> onlineAccountsOpener()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (program.isEmpty())
        return {};
    return [program] { QProcess::startDetached(program, { QStringLiteral("online-accounts") }); };
}

} // namespace

void CompositionRoot::buildCalendar()
{
    m_comingUpSettings = std::make_unique<ComingUpSettings>(&m_defaults);
    m_workspacePages.setSettingsCard(SettingsCard::comingUp, [this](WorkspaceWindow&) {
        auto* group = new StudioSettingsGroup(ComingUpTexts::settingsTitle, ComingUpTexts::settingsSubtitle);
        group->addRow(new ComingUpSettingsView(comingUp(), group));
        return group;
    });
}

ComingUpModel& CompositionRoot::comingUp()
{
    // Built on first use and then kept. The time zone is read once and given to both the model and
    // its event source, so the two agree even if the system zone changes later.
    if (!m_comingUp) {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        m_comingUp = std::make_unique<ComingUpModel>(*m_comingUpSettings, zone, [] { return clock().date(); },
            [zone] { return std::make_shared<EdsCalendarSource>(zone); });
    }
    return *m_comingUp;
}

std::function<QWidget*(QWidget* parent)> CompositionRoot::comingUpSection()
{
    return [this](QWidget* parent) -> QWidget* {
        // The QPointer turns null when the note session is destroyed, so a late start is dropped.
        auto start = [notes = QPointer(m_notes.get())](const CalendarEvent& event) {
            startEventNote(event, [notes](NoteCaptureMode mode, NoteEvent note) {
                if (notes)
                    notes->start(mode, std::move(note));
            });
        };
        return new ComingUpSection(comingUp(), std::move(start), onlineAccountsOpener(), parent);
    };
}

} // namespace cantomelle
