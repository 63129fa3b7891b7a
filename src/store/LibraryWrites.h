#pragma once

#include "runtime/Clock.h"
#include "runtime/SerialQueue.h"
#include "runtime/TaskHandle.h"
#include "store/CaptureResult.h"
#include "store/HistoryIndex.h"
#include "store/HistoryPrivacy.h"
#include "store/LibraryData.h"
#include "store/LibraryEncoder.h"
#include "store/LibraryFiles.h"
#include "store/LibraryState.h"
#include "store/LibraryWriteFailure.h"
#include "store/WordEntry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace cantomelle {

// The library store's writes: one at a time, in the order asked for, over what the store
// holds when each write's turn comes. A write takes the turn, then runs its bodies below,
// which run only while the turn is held, on the state the store gives.
class LibraryWrites final : public QObject {
public:
    LibraryWrites(const QString& libraryFile, LibraryState& state);
    ~LibraryWrites() override;

    const LibraryFiles& files() const { return m_files; }
    // Set at quit: new writes answer busy.
    bool closing() const { return m_closing; }

    // A save failed and memory still holds what it would have written. It is tried again on
    // its own, sooner at first and then less often, until a write of the library succeeds.
    bool holdsUnsaved() const { return m_held; }
    // The dictations among it that no file holds: their own save failed without a checkpoint.
    const std::vector<QUuid>& unsavedDictations() const { return m_unsavedDictations; }
    void heldWithoutCheckpoint(const QUuid& id);
    static constexpr Seconds firstHeldRetry { 15 };
    static constexpr Seconds longestHeldRetry { 300 };

    // Resumes once every turn asked for before has been let go; queued at once.
    QCoro::Task<SerialQueue::Turn> take() { return m_turns.take(); }

    // Whether a write tells sync that there is something of this device's to send: sync's own
    // write-backs do not, or each would cancel the pass that wrote it.
    enum class LocalChange { posted, withheld };

    QCoro::Task<LibraryWriteResult> saveInTurn(std::optional<QUuid> clearingCheckpointOf = std::nullopt);
    // Publishes `library` at once, then writes `spellingsFirst` when given and the library.
    QCoro::Task<void> commitInTurn(LibraryData library, std::optional<std::vector<WordEntry>> spellingsFirst = {},
        LocalChange change = LocalChange::posted);
    // Writes `library`, which memory holds already, as of `generation` (else the current one);
    // throws LibraryStoreError.
    QCoro::Task<void> writeLibraryInTurn(std::shared_ptr<const LibraryData> library,
        std::optional<qint64> generation = std::nullopt, LocalChange change = LocalChange::posted);
    QCoro::Task<void> writeHistoryPrivacyInTurn(HistoryPrivacy privacy);
    QCoro::Task<void> writeLearnedSpellingsInTurn(
        std::vector<WordEntry> words, LocalChange change = LocalChange::posted);
    // Writes the order as the writer keeps it (known words, within the limit) and publishes it.
    QCoro::Task<void> writeSpeechPriorityInTurn(std::vector<QUuid> order);

    // Resumes once every write asked for before has ended, and no long operation holds
    // `libraryBusy`: those run partly outside the writes' turns.
    QCoro::Task<void> writesFinished();
    // At quit: takes no more writes and awaits the last one for at most `bound`. False, and
    // logged, when the wait was cut.
    QCoro::Task<bool> finishWrites(Seconds bound);
    // Readies the first write after the launch's read, in its turn: builds the history's index
    // on the worker, unless the one in use fits it already.
    QCoro::Task<void> primeInTurn();
    // The library file now, in the turn of a write. `read` is none when `skipUnchanged` and
    // the file is still the one the store last read or wrote; else the file read and decoded
    // on the worker (empty when there is none). Throws LibraryStoreError.
    struct LatestLibrary {
        std::optional<LibraryData> read;
        bool exists = false;
    };
    QCoro::Task<LatestLibrary> readLatestInTurn(bool skipUnchanged);
    // Reads and decodes the library file on the worker, in the turn of a write; the encoder
    // learns what was read from which file, and where. Throws LibraryStoreError.
    QCoro::Task<LibraryData> readLibraryInTurn();

    // The store's own coders carry the private-storage flag. Decoding throws LibraryStoreError.
    static EncodedLibrary encodeLibraryPieces(const LibraryEncoder& encoder, const LibraryData& library, bool fromFile);
    static LibraryData decodeLibrary(QByteArray bytes);
    static CaptureResult decodeCapture(QByteArray bytes);
    static CaptureResult readCheckpoint(const LibraryFiles& files);
    static std::optional<CaptureResult> tryReadCheckpoint(const LibraryFiles& files);
    static void deleteCheckpoint(const LibraryFiles& files);

private:
    // On the store's worker, with the snapshot of the library it writes. Throws
    // LibraryStoreError; the file is replaced atomically or left as it was. Then removes the
    // checkpoint when it holds the given dictation, and answers whether a restore is pending.
    static bool writeLibraryFile(const LibraryFiles& files, LibraryEncoder& encoder, const LibraryData& library,
        std::optional<QUuid> clearingCheckpointOf);
    // What a write brings back from the worker: whether a restore is pending, and with
    // `indexing` the index of the history written, so that no dictation builds it on the main
    // thread after a change that let the one in use go.
    struct WrittenLibrary {
        bool restorePending = false;
        std::optional<HistoryIndex> index;
    };
    static WrittenLibrary writeAndIndex(const LibraryFiles& files, LibraryEncoder& encoder, const LibraryData& library,
        std::optional<QUuid> clearingCheckpointOf, bool indexing);
    // Takes `index` for the history when it still fits it and the one in use does not.
    void adoptIndex(std::optional<HistoryIndex> index);
    // The file the encoder knows, open when it is still the version it knows.
    static FileDescriptor openEncodedFile(const LibraryFiles& files, LibraryEncoder& encoder);
    // A save ended: the error shown and the local change it posts.
    void savedLibrary(bool restorePending, LocalChange change = LocalChange::posted);
    QCoro::Task<void> signalWhenWritesEnd(OneShot<bool> ended);
    void holdFailedSave();
    void forgetHeldSave();
    static QCoro::Task<void> retryHeldSave(QPointer<LibraryWrites> self);

    LibraryState& m_state;
    LibraryFiles m_files;
    // Used on the store's worker only, one write at a time.
    std::shared_ptr<LibraryEncoder> m_encoder = std::make_shared<LibraryEncoder>();
    SerialQueue m_turns;
    bool m_closing = false;
    bool m_held = false;
    Seconds m_heldRetry = firstHeldRetry;
    std::vector<QUuid> m_unsavedDictations;
    // A wake, not a sleeping task: nothing is left suspended when the store goes.
    std::optional<Clock::WakeId> m_retryWake;
    TaskHandle<> m_retry;
};

} // namespace cantomelle
