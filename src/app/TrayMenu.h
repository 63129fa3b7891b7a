#pragma once

#include "app/TrayMenuModel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMenu;

namespace cantomelle {

// The tray icon's menu over the recorder, the clipboard keeper and the note session (which
// may be null): rebuilt from their published state whenever one signals a change.
class TrayMenu final : public QObject {
    Q_OBJECT

public:
    TrayMenu(Recorder& recorder, PendingClipboardRestore& clipboard, NoteSession* notes,
        std::function<void(TrayAction)> perform, QObject* parent = nullptr);
    ~TrayMenu() override;

    // Shows the update command while `updater` runs, enabled while it can check.
    void followUpdater(Updater* updater);

    QMenu* menu() const { return m_menu.get(); }
    const std::vector<TrayMenuEntry>& entries() const { return m_entries; }

private:
    void refresh();

    Recorder& m_recorder;
    PendingClipboardRestore& m_clipboard;
    QPointer<NoteSession> m_notes;
    QPointer<Updater> m_updater;
    std::function<void(TrayAction)> m_perform;
    std::unique_ptr<QMenu> m_menu;
    std::vector<TrayMenuEntry> m_entries;
};

} // namespace cantomelle
