#pragma once

#include "runtime/SerialQueue.h"
#include "store/CaptureResult.h"
#include "store/CaptureSyncOrigin.h"
#include "store/LibraryFiles.h"
#include "store/LibraryState.h"
#include "store/LibraryWriteFailure.h"
#include "store/LibraryWrites.h"

#include <QByteArray>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace cantomelle {

// A dictation's records in the library: its start, its checkpoint when stopped, its final
// commit, and the checkpoint a launch finds. Main thread only.
class DictationRecords {
public:
    using SyncHistoryOrigin = std::function<std::optional<CaptureSyncOrigin>()>;

    DictationRecords(LibraryState& state, LibraryWrites& writes);

    void setSyncHistoryOrigin(SyncHistoryOrigin origin) { m_syncHistoryOrigin = std::move(origin); }

    void beginCapture(const QUuid& id);
    std::optional<CaptureSyncOrigin> takeCaptureOrigin(const QUuid& id);
    void upsertCapture(CaptureResult capture, bool stampOrigin);
    // Memory holds the dictation at once; its file follows in the write's turn.
    QCoro::Task<LibraryWriteResult> writeDictationCheckpoint(CaptureResult capture);
    // Answers once the final form is on disk, mostly in the checkpoint; the library's write
    // then follows in the same turn.
    QCoro::Task<LibraryWriteResult> commitDictation(CaptureResult capture);

    // At launch, before anything is read: a whole checkpoint left under its temporary name.
    void adoptCheckpointLeftover();
    // At launch, in the launch's turn: the checkpoint's dictation back into the history.
    QCoro::Task<void> recoverCheckpointInTurn();

private:
    // What the checkpoint file held before a new checkpoint would replace it, and whether
    // it was replaced: only when it was absent or held the same dictation.
    struct HeldCheckpoint {
        bool present = false;
        std::optional<QUuid> id; // unset when present but unreadable
    };
    struct ReplacedCheckpoint {
        HeldCheckpoint held;
        bool written = false;
    };
    static ReplacedCheckpoint replaceCheckpointOf(
        const LibraryFiles& files, const QUuid& id, const std::optional<QByteArray>& bytes);
    // The dictation in memory, and the write turn to put it on disk.
    QCoro::Task<SerialQueue::Turn> upsertAndTakeTurn(CaptureResult capture);
    // Writes the stored form of the dictation as the checkpoint in the commit's turn; false
    // when the file holds another dictation or cannot be written.
    QCoro::Task<bool> checkpointFinalForm(QUuid id);
    // The library's write after a commit was answered, holding the commit's turn.
    QCoro::Task<void> saveAfterCheckpoint(SerialQueue::Turn turn, QUuid id);

    LibraryState& m_state;
    LibraryWrites& m_writes;
    SyncHistoryOrigin m_syncHistoryOrigin;
    struct CaptureStart {
        QUuid id;
        std::optional<CaptureSyncOrigin> origin;
    };
    std::optional<CaptureStart> m_captureStart;
    // The dictation whose form, stopped or final, this run last wrote to the checkpoint: a
    // launch after a failed save still finds it there.
    std::optional<QUuid> m_checkpointed;
};

} // namespace cantomelle
