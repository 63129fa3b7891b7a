/*
 * Keeps a QMenu in step with the recorder, the clipboard keeper, the note session and the updater.
 * Their change signals all lead to refresh, which takes a fresh state, turns it into entries and
 * rebuilds the menu when these differ from the last ones. A click travels the other way, through
 * m_perform with the action of its entry.
 */
#include "app/TrayMenu.h"

#include "dictation/Recorder.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "notecapture/NoteSession.h"
#include "updates/Updater.h"

#include <QMenu>

namespace cantomelle {

TrayMenu::TrayMenu(Recorder& recorder, PendingClipboardRestore& clipboard, NoteSession* notes,
    std::function<void(TrayAction)> perform, QObject* parent)
    : QObject(parent),
      m_recorder(recorder),
      m_clipboard(clipboard),
      m_notes(notes),
      m_perform(std::move(perform)),
      m_menu(std::make_unique<QMenu>(QStringLiteral("Cantomelle")))
{
    connect(&m_recorder, &Recorder::changed, this, &TrayMenu::refresh);
    connect(&m_clipboard, &PendingClipboardRestore::availableChanged, this, &TrayMenu::refresh);
    if (notes)
        connect(notes, &NoteSession::changed, this, &TrayMenu::refresh);
    refresh();
}

// Defined here, where QMenu is a complete type, because the unique_ptr must be able to delete it.
TrayMenu::~TrayMenu() = default;

void TrayMenu::followUpdater(Updater* updater)
{
    m_updater = updater;
    connect(updater, &Updater::canCheckForUpdatesChanged, this, &TrayMenu::refresh);
    refresh();
}

void TrayMenu::refresh()
{
    std::vector<TrayMenuEntry> entries = trayMenuEntries(TrayMenuState::of(m_recorder, m_clipboard, m_notes.data(), m_updater.data()));
    // A signal that alters nothing shown leaves the menu alone, even if it is open. The first call
    // gets past this, since m_entries starts empty and the model yields at least the fixed
    // entries.
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    m_menu->clear();
    for (const TrayMenuEntry& entry : m_entries) {
        if (entry.kind == TrayMenuEntry::Kind::separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(entry.title);
        // Text lines become disabled actions, whatever their enabled flag says.
        action->setEnabled(entry.kind == TrayMenuEntry::Kind::button && entry.enabled);
        const TrayAction what = entry.action;
        // Queued: an action may rebuild this menu, which deletes the action being triggered.
        connect(action, &QAction::triggered, this, [this, what] { m_perform(what); }, Qt::QueuedConnection);
    }
}

} // namespace cantomelle
