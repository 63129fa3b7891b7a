#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace cantomelle {

class NoteSession;
class PendingClipboardRestore;
class Recorder;
class Updater;

// What the menu of the tray icon shows, read from the recorder, the clipboard keeper and the
// note session.
struct TrayMenuState {
    QString status;
    bool recording = false;
    bool busy = false;
    bool needsDictationSettings = false;
    bool clipboardHeld = false;
    // The note session's sentence while a note is under way or waits.
    std::optional<QString> noteStatus;
    bool noteBusy = false;
    bool noteImporting = false;
    bool noteReview = false;
    // The updater runs, and may check now.
    bool updatesAvailable = false;
    bool canCheckForUpdates = false;

    static TrayMenuState of(const Recorder& recorder, const PendingClipboardRestore& clipboard, const NoteSession* notes,
        const Updater* updater = nullptr);
};

enum class TrayAction {
    none,
    toggleDictation,
    openSettings,
    cancelDictation,
    restoreClipboard,
    cancelNote,
    saveNote,
    discardNote,
    openWindow,
    openNotes,
    openScratchpad,
    checkForUpdates,
    quit,
};

struct TrayMenuEntry {
    enum class Kind { text, button, separator };

    Kind kind = Kind::text;
    QString title;
    bool enabled = true;
    TrayAction action = TrayAction::none;

    bool operator==(const TrayMenuEntry&) const = default;
};

namespace TrayMenuTexts {
inline const QString startDictation = QStringLiteral("Start dictation");
inline const QString stopDictation = QStringLiteral("Stop dictation");
inline const QString openSettings = QStringLiteral("Open Settings");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString cancelledReason = QStringLiteral("Cancelled");
inline const QString clipboardHeld = QStringLiteral("Paste unconfirmed · previous clipboard held until quit");
inline const QString restoreClipboard = QStringLiteral("Restore previous clipboard…");
inline const QString stopNote = QStringLiteral("Stop recorded note");
inline const QString cancelImport = QStringLiteral("Cancel import");
inline const QString saveNote = QStringLiteral("Save recorded note");
inline const QString discardNote = QStringLiteral("Discard recorded note");
inline const QString openWindow = QStringLiteral("Open Cantomelle");
inline const QString notes = QStringLiteral("Notes");
inline const QString scratchpad = QStringLiteral("Scratchpad");
inline const QString quit = QStringLiteral("Quit Cantomelle");
} // namespace TrayMenuTexts

// The entries in menu order; text lines are not interactive.
std::vector<TrayMenuEntry> trayMenuEntries(const TrayMenuState& state);

} // namespace cantomelle
