/*
 * Carries out export and restore as coroutines whose tasks are discarded, so callers return at
 * once. Each therefore handles its own failures, putting a sentence in the store's error, and
 * calls done only after success. The store is held by reference throughout and must outlive any
 * running export or restore.
 */
#include "app/backups/LibraryBackupFlow.h"

#include "app/backups/LibraryBackupSummary.h"
#include "app/backups/LibraryDialogs.h"
#include "dictation/Recorder.h"
#include "runtime/AtomicFile.h"
#include "runtime/Background.h"
#include "store/BackupFailureSentence.h"
#include "store/LibraryStore.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace cantomelle::LibraryBackupFlow {

namespace {

// Apart from the store, the parameters are taken by value: the coroutine goes on after its caller
// has returned, when references to the caller's variables would be dead.
QCoro::Task<void> saveBackup(LibraryStore& store, QString path, QByteArray bytes, QString sentence, Done done)
{
    auto write = [path, bytes = std::move(bytes)] { return writeFileAtomically(path, bytes); };
    const Result<void, FileError> written = co_await runInBackground(std::move(write));
    if (!written)
        store.setError(written.error().message());
    else if (done)
        done(sentence);
}

// The parent is a guarded pointer because its widget may be destroyed during the waits below; the
// chooser then gets null, not a dangling pointer.
QCoro::Task<void> makeAndSaveBackup(
    QPointer<QWidget> parent, LibraryStore& store, LibraryDialogs& dialogs, bool includeHistory, Done done)
{
    // The counts the summary names are those of the library the file holds.
    co_await store.whenLoaded();
    LibraryCounts saved = LibraryCounts::of(store);
    // With 300 dictations in the store and the history left out, the summary gets 0, so it can't
    // claim dictations that the file lacks.
    if (!includeHistory) {
        saved.dictations = 0;
        saved.importedDictations = 0;
    }
    QByteArray bytes;
    try {
        // The backup is complete before the user is asked for a place, so a failure here never
        // opens the chooser. Cancelling the chooser just drops the bytes.
        bytes = co_await store.exportBackup(includeHistory);
    } catch (...) {
        store.setError(backupFailureSentence(std::current_exception()));
        co_return;
    }
    const QString filter = QStringLiteral("JSON files (*.json)");
    dialogs.chooseSaveLocation(parent, suggestedFileName, filter, [&store, bytes, saved, done](std::optional<QString> path) {
        if (path)
            (void)saveBackup(
                store, *path, bytes, LibraryBackupSummary::exported(saved, QFileInfo(*path).fileName()), done);
    });
}

QCoro::Task<void> restore(LibraryStore& store, QString path, Done done)
{
    co_await store.whenLoaded();
    // Counted after loading and before restoring. Any earlier, entries still being loaded would be
    // missing from the count and would look as if the restore had added them.
    const LibraryCounts before = LibraryCounts::of(store);
    try {
        co_await store.restoreBackup(path);
    } catch (...) {
        store.setError(backupFailureSentence(std::current_exception()));
        co_return;
    }
    if (done)
        done(LibraryBackupSummary::restored(before, LibraryCounts::of(store), QFileInfo(path).fileName()));
}

} // namespace

void exportLibrary(QWidget* parent, LibraryStore& store, LibraryDialogs& dialogs, bool includeHistory, Done done)
{
    (void)makeAndSaveBackup(parent, store, dialogs, includeHistory, std::move(done));
}

void chooseAndRestore(QWidget* parent, LibraryStore& store, const Recorder& recorder, LibraryDialogs& dialogs, Done done)
{
    dialogs.chooseFile(parent, QStringLiteral("Import library"), QStringLiteral("JSON files (*.json)"),
        [&store, &recorder, done = std::move(done)](std::optional<QString> path) {
            if (!path)
                return;
            // Asked again here because a dictation may have started while the chooser was open,
            // after the button was clicked.
            if (recorder.busy() || recorder.recording()) {
                store.setError(finishDictationFirst);
                return;
            }
            (void)restore(store, *path, done);
        });
}

bool controlsEnabled(const LibraryStore& store, const Recorder& recorder)
{
    return !store.libraryBusy() && !recorder.busy() && !recorder.recording();
}

} // namespace cantomelle::LibraryBackupFlow
