/*
 * Builds the tray menu's content in two steps. The first copies what matters from the live objects
 * into a plain TrayMenuState; the second derives the ordered entries from that state alone,
 * without touching those objects. Equal states therefore give equal entries, which lets the menu
 * compare lists to see whether it must rebuild.
 */
#include "app/TrayMenuModel.h"

#include "dictation/Recorder.h"
#include "input/insertion/PendingClipboardRestore.h"
#include "notecapture/NoteSession.h"
#include "updates/CheckForUpdatesCommand.h"

namespace cantomelle {

TrayMenuState TrayMenuState::of(
    const Recorder& recorder, const PendingClipboardRestore& clipboard, const NoteSession* notes, const Updater* updater)
{
    TrayMenuState state {
        .status = recorder.state(),
        .recording = recorder.recording(),
        .busy = recorder.busy(),
        .needsDictationSettings = recorder.needsDictationSettings(),
        .clipboardHeld = clipboard.available(),
        .updatesAvailable = CheckForUpdatesCommand::shown(updater),
        .canCheckForUpdates = CheckForUpdatesCommand::enabled(updater),
    };
    // Without a session, or with an idle one whose recovery is readable, the note fields keep
    // their defaults and the menu gets no note lines. An idle session with an unreadable recovery
    // still passes, so that its message is shown.
    if (notes && (notes->phase() != NoteSession::Phase::idle || notes->recoveryUnreadable())) {
        state.noteStatus = notes->message();
        state.noteBusy = notes->isBusy();
        state.noteImporting = notes->importing();
        state.noteReview = notes->phase() == NoteSession::Phase::review;
    }
    return state;
}

std::vector<TrayMenuEntry> trayMenuEntries(const TrayMenuState& state)
{
    using Kind = TrayMenuEntry::Kind;
    namespace T = TrayMenuTexts;
    std::vector<TrayMenuEntry> entries;
    entries.push_back({ Kind::text, state.status, false, TrayAction::none });
    // The title follows recording and the enabled flag follows busy, independently. With recording
    // false and busy true the entry reads "Start dictation" but is greyed out, and the Cancel
    // entry below is the way to stop the work.
    entries.push_back({ Kind::button, state.recording ? T::stopDictation : T::startDictation, !state.busy,
        TrayAction::toggleDictation });
    if (state.needsDictationSettings)
        entries.push_back({ Kind::button, T::openSettings, true, TrayAction::openSettings });
    if (state.recording || state.busy)
        entries.push_back({ Kind::button, T::cancel, true, TrayAction::cancelDictation });
    if (state.clipboardHeld) {
        entries.push_back({ Kind::text, T::clipboardHeld, false, TrayAction::none });
        entries.push_back({ Kind::button, T::restoreClipboard, true, TrayAction::restoreClipboard });
    }
    if (state.noteStatus)
        entries.push_back({ Kind::text, *state.noteStatus, false, TrayAction::none });
    // Only the title tells an import from a recorded note; both send cancelNote.
    if (state.noteBusy)
        entries.push_back({ Kind::button, state.noteImporting ? T::cancelImport : T::stopNote, true, TrayAction::cancelNote });
    if (state.noteReview) {
        entries.push_back({ Kind::button, T::saveNote, true, TrayAction::saveNote });
        entries.push_back({ Kind::button, T::discardNote, true, TrayAction::discardNote });
    }
    // From here on the entries are fixed, apart from the update command. With nothing going on the
    // list is the status, "Start dictation", this separator, the three open commands and Quit:
    // seven entries.
    entries.push_back({ Kind::separator, {}, true, TrayAction::none });
    entries.push_back({ Kind::button, T::openWindow, true, TrayAction::openWindow });
    entries.push_back({ Kind::button, T::notes, true, TrayAction::openNotes });
    entries.push_back({ Kind::button, T::scratchpad, true, TrayAction::openScratchpad });
    // The tray menu is this program's application menu: the update command sits in it.
    if (state.updatesAvailable) {
        // While the updater is shown but cannot check, the command stays in its place, greyed out.
        entries.push_back(
            { Kind::button, CheckForUpdatesCommand::title, state.canCheckForUpdates, TrayAction::checkForUpdates });
    }
    entries.push_back({ Kind::button, T::quit, true, TrayAction::quit });
    return entries;
}

} // namespace cantomelle
