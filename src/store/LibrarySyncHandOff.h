#pragma once

#include "store/CaptureResult.h"
#include "store/ImportedHistory.h"
#include "store/LibraryBusyHold.h"
#include "store/LibraryData.h"
#include "store/LibraryState.h"
#include "store/LibrarySyncStep.h"
#include "store/LibraryWrites.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// What the sync hand-off reads and writes of the whole library, in turn with the store's
// other writes: never a queue of its own. Main thread only.
class LibrarySyncHandOff {
public:
    // Runs on a worker with the library file's path once a step has written or found it.
    using Flush = std::function<void(const QString& libraryFile)>;

    LibrarySyncHandOff(LibraryState& state, LibraryWrites& writes, ImportedHistory& archive);

    // The library as its file holds it, refused (unavailable) unless memory holds the same.
    QCoro::Task<LibraryData> loadLatestLibrary(bool force);
    // Writes a synced library and its learned spellings when they change something.
    QCoro::Task<void> applySyncedLibrary(LibraryData library, bool force);

    // Takes the write turn for a whole sync step and hands out the library as its file holds
    // it: a copy of memory when memory is what the store last wrote and the file is still
    // that one, else the file read on the worker, refused (unavailable) unless it equals
    // memory. Refused too while closing, while the library or its privacy record is
    // unreadable or a history error is shown, and while busy unless `force`. With
    // `withSpellings` the learned spellings must be readable and come in the library's
    // `syncLearnedSpellings`.
    QCoro::Task<LibrarySyncStep> beginStep(bool force, bool withSpellings);
    // Ends the step: `planned` (none when the planner changed nothing) is published at once
    // when the store's data is still of the step's generation, else the step is refused
    // (unavailable) and nothing is written. Then changed learned spellings, the library file
    // (also the unchanged library when the file does not exist yet) and `flush`, in this
    // order; each one's error ends the step, and what was written before stays.
    QCoro::Task<void> finishStep(LibrarySyncStep step, std::optional<LibraryData> planned, Flush flush);

    // The busy bracket of one sync operation: refused (unavailable) while busy or when the
    // library may not be handed out, else `libraryBusy` until the hold goes, however its
    // holder ends.
    QCoro::Task<std::unique_ptr<LibraryBusyHold>> holdBusy();
    // After a bulk change of the history made by sync.
    void raiseHistoryRevision() { m_state.raiseHistoryRevision(); }
    // A download the user allowed brings a revoked dictation back for this run.
    void readmitHistory(const QUuid& id) { m_state.revokedHistory.erase(id); }
    // Counts the archive's rows again (0 without an archive file) and publishes the count;
    // true when it changed. The archive's failures are passed on.
    QCoro::Task<bool> recountImported();

    // The dictations of the library file that were made on this device for sync and reached
    // the disk finished, that the retention and the privacy record keep now and this run did
    // not revoke, in the file's order. Refused (unavailable) while busy or while the library
    // or its privacy record is unreadable or a history error is shown; the file's own read or
    // decoding failure is passed on.
    QCoro::Task<std::vector<CaptureResult>> newDictationsForSync();

private:
    void requireStepMayStart(bool force, bool withSpellings) const;
    // The write turn once the library may be handed out, with the file as read when it is not
    // the one the store last wrote (then it equals memory). No copy of the library is made.
    struct CheckedTurn {
        SerialQueue::Turn turn;
        LibraryWrites::LatestLibrary latest;
    };
    QCoro::Task<CheckedTurn> takeCheckedTurn(bool force, bool withSpellings);

    LibraryState& m_state;
    LibraryWrites& m_writes;
    ImportedHistory& m_archive;
};

} // namespace cantomelle
