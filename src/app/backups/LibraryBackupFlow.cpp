#include "app/backups/LibraryBackupFlow.h"

#include "app/backups/LibraryDialogs.h"
#include "dictation/Recorder.h"
#include "runtime/AtomicFile.h"
#include "runtime/Background.h"
#include "store/BackupFailureSentence.h"
#include "store/LibraryStore.h"

#include <QPointer>
#include <QWidget>

namespace cantomelle::LibraryBackupFlow {

namespace {

QCoro::Task<void> saveBackup(LibraryStore& store, QString path, QByteArray bytes)
{
    auto write = [path, bytes = std::move(bytes)] { return writeFileAtomically(path, bytes); };
    const Result<void, FileError> written = co_await runInBackground(std::move(write));
    if (!written)
        store.setError(written.error().message());
}

QCoro::Task<void> makeAndSaveBackup(QPointer<QWidget> parent, LibraryStore& store, LibraryDialogs& dialogs, bool includeHistory)
{
    QByteArray bytes;
    try {
        bytes = co_await store.exportBackup(includeHistory);
    } catch (...) {
        store.setError(backupFailureSentence(std::current_exception()));
        co_return;
    }
    dialogs.chooseSaveLocation(parent, suggestedFileName, [&store, bytes](std::optional<QString> path) {
        if (path)
            (void)saveBackup(store, *path, bytes);
    });
}

QCoro::Task<void> restore(LibraryStore& store, QString path)
{
    try {
        co_await store.restoreBackup(path);
    } catch (...) {
        store.setError(backupFailureSentence(std::current_exception()));
    }
}

} // namespace

void exportLibrary(QWidget* parent, LibraryStore& store, LibraryDialogs& dialogs, bool includeHistory)
{
    (void)makeAndSaveBackup(parent, store, dialogs, includeHistory);
}

void chooseAndRestore(QWidget* parent, LibraryStore& store, const Recorder& recorder, LibraryDialogs& dialogs)
{
    dialogs.chooseFile(parent, QStringLiteral("Import library"), QStringLiteral("JSON files (*.json)"),
        [&store, &recorder](std::optional<QString> path) {
            if (!path)
                return;
            if (recorder.busy() || recorder.recording()) {
                store.setError(finishDictationFirst);
                return;
            }
            (void)restore(store, *path);
        });
}

bool controlsEnabled(const LibraryStore& store, const Recorder& recorder)
{
    return !store.libraryBusy() && !recorder.busy() && !recorder.recording();
}

} // namespace cantomelle::LibraryBackupFlow
