#include "store/DictationRecords.h"

#include "runtime/Background.h"
#include "store/LibraryStoreError.h"
#include "store/LibraryStoreMessages.h"
#include "store/StoreCoding.h"

#include <cmath>

namespace cantomelle {

namespace {

const CaptureResult* findCapture(HistoryIndex& index, const SharedList<CaptureResult>& history, const QUuid& id)
{
    const auto found = index.find(history, id);
    return found ? &history[*found] : nullptr;
}

LibraryWriteFailure because(LibraryWriteFailure::Reason reason)
{
    return LibraryWriteFailure(reason);
}

} // namespace

DictationRecords::DictationRecords(LibraryState& state, LibraryWrites& writes) : m_state(state), m_writes(writes)
{
}

void DictationRecords::beginCapture(const QUuid& id)
{
    m_captureStart = CaptureStart { id, m_syncHistoryOrigin ? m_syncHistoryOrigin() : std::nullopt };
}

std::optional<CaptureSyncOrigin> DictationRecords::takeCaptureOrigin(const QUuid& id)
{
    if (!m_captureStart || m_captureStart->id != id)
        return std::nullopt;
    auto origin = std::move(m_captureStart->origin);
    m_captureStart.reset();
    return origin;
}

void DictationRecords::upsertCapture(CaptureResult capture, bool stampOrigin)
{
    // A length that is not a number would make every later save of the library fail.
    if (capture.recordingSeconds && !std::isfinite(*capture.recordingSeconds))
        capture.recordingSeconds.reset();

    auto& history = m_state.data.history;
    if (const auto known = m_state.historyIndex.find(history, capture.id)) {
        capture.localSyncOrigin = history[*known].localSyncOrigin;
        history.replace(*known, std::move(capture));
    } else {
        if (stampOrigin)
            capture.localSyncOrigin = takeCaptureOrigin(capture.id);
        history.insert(history.begin(), std::move(capture));
        m_state.historyIndex.insertedAtFront(history);
    }
    m_state.dataChanged();
}

QCoro::Task<SerialQueue::Turn> DictationRecords::upsertAndTakeTurn(CaptureResult capture)
{
    // Memory holds the dictation at once and its file follows in the write's turn; until the
    // launch has read the library, the dictation joins it in that turn, or the library read
    // would replace it.
    if (m_state.loaded) {
        upsertCapture(std::move(capture), true);
        co_return co_await m_writes.take();
    }
    SerialQueue::Turn turn = co_await m_writes.take();
    upsertCapture(std::move(capture), true);
    co_return turn;
}

DictationRecords::ReplacedCheckpoint DictationRecords::replaceCheckpointOf(
    const LibraryFiles& files, const QUuid& id, const std::optional<QByteArray>& bytes)
{
    ReplacedCheckpoint replaced;
    replaced.held.present = LibraryFiles::exists(files.pending());
    if (replaced.held.present) {
        if (const auto held = LibraryWrites::tryReadCheckpoint(files))
            replaced.held.id = held->id;
    }
    if (bytes && (!replaced.held.present || replaced.held.id == id)) {
        LibraryFiles::write(files.pending(), *bytes);
        replaced.written = true;
    }
    return replaced;
}

QCoro::Task<LibraryWriteResult> DictationRecords::writeDictationCheckpoint(CaptureResult capture)
{
    if (m_writes.closing())
        co_return failure(because(LibraryWriteFailure::Reason::busy));
    if (!m_state.historyAccepts(capture))
        co_return failure(because(LibraryWriteFailure::Reason::refusedByHistory));
    const SerialQueue::Turn turn = co_await upsertAndTakeTurn(capture);
    if (!m_state.recoveryReadable)
        co_return failure(because(LibraryWriteFailure::Reason::unreadable));
    const auto encodedCheckpoint = [&]() -> std::optional<QByteArray> {
        const CaptureResult* stored = findCapture(m_state.historyIndex, m_state.data.history, capture.id);
        return stored ? std::optional(encodeStoreJson(stored->toJson(PrivateStorage::on))) : std::nullopt;
    };
    // One trip to the worker reads what the file holds and, unless it holds another
    // dictation, replaces it: a kill just after Stop finds the words sooner on disk.
    auto readAndReplace = [files = m_writes.files(), id = capture.id, bytes = encodedCheckpoint()] {
        return replaceCheckpointOf(files, id, bytes);
    };
    std::optional<LibraryStoreError> failed;
    ReplacedCheckpoint replaced;
    try {
        replaced = co_await runInBackground(std::move(readAndReplace));
    } catch (const LibraryStoreError& error) {
        failed = error;
    }
    if (!failed && !replaced.written) {
        const HeldCheckpoint& held = replaced.held;
        if (held.present && !held.id) {
            m_state.recoveryReadable = false;
            m_state.setError(LibraryStoreMessages::saveFailed());
            co_return failure(because(LibraryWriteFailure::Reason::unreadable));
        }
        // The dictation held there is kept in the library before its checkpoint is replaced.
        if (held.present && *held.id != capture.id) {
            if (auto saved = co_await m_writes.saveInTurn(); !saved)
                co_return saved;
        }
        const std::optional<QByteArray> bytes = encodedCheckpoint();
        if (!bytes)
            co_return failure(because(LibraryWriteFailure::Reason::refusedByHistory));
        auto write = [path = m_writes.files().pending(), bytes = *bytes] { LibraryFiles::write(path, bytes); };
        try {
            co_await runInBackground(std::move(write));
        } catch (const LibraryStoreError& error) {
            failed = error;
        }
    }
    if (failed) {
        m_state.setError(LibraryStoreMessages::saveFailed());
        co_return failure(LibraryWriteFailure(std::move(*failed)));
    }
    m_checkpointed = capture.id;
    co_return LibraryWriteResult {};
}

QCoro::Task<LibraryWriteResult> DictationRecords::commitDictation(CaptureResult capture)
{
    if (m_writes.closing())
        co_return failure(because(LibraryWriteFailure::Reason::busy));
    if (!m_state.historyAccepts(capture))
        co_return failure(because(LibraryWriteFailure::Reason::refusedByHistory));
    const QUuid id = capture.id;
    SerialQueue::Turn turn = co_await upsertAndTakeTurn(std::move(capture));
    // Saved once the final form is on disk: in the checkpoint, a file of one dictation,
    // unless it holds another one. The library follows in the same turn, and a launch after
    // a kill in between brings the dictation back from the checkpoint. A long history's
    // write no longer stands between Stop and the text.
    if (m_state.readable && m_state.privacyReadable && m_state.recoveryReadable && co_await checkpointFinalForm(id)) {
        (void)saveAfterCheckpoint(std::move(turn), id);
        co_return LibraryWriteResult {};
    }
    LibraryWriteResult saved = co_await m_writes.saveInTurn(id);
    if (!saved && m_checkpointed != id)
        m_writes.heldWithoutCheckpoint(id);
    co_return saved;
}

QCoro::Task<bool> DictationRecords::checkpointFinalForm(QUuid id)
{
    const CaptureResult* stored = findCapture(m_state.historyIndex, m_state.data.history, id);
    if (!stored)
        co_return false;
    auto replace = [files = m_writes.files(), id, bytes = encodeStoreJson(stored->toJson(PrivateStorage::on))] {
        return replaceCheckpointOf(files, id, bytes).written;
    };
    try {
        const bool written = co_await runInBackground(std::move(replace));
        if (written)
            m_checkpointed = id;
        co_return written;
    } catch (const LibraryStoreError&) {
        // The whole library's write is then the commit's own answer.
        co_return false;
    }
}

QCoro::Task<void> DictationRecords::saveAfterCheckpoint([[maybe_unused]] SerialQueue::Turn turn, QUuid id)
{
    // The turn is let go when the save ends. A failure sets the error; the checkpoint stays
    // for the next start.
    (void)co_await m_writes.saveInTurn(id);
}

// A kill while a stop checkpoint was flushed leaves its whole copy under its temporary
// name, and that copy is the dictation just stopped. One that a power cut left damaged
// does not decode, and goes with the other leftovers.
void DictationRecords::adoptCheckpointLeftover()
{
    if (LibraryFiles::exists(m_writes.files().pending()))
        return;
    const std::optional<QString> leftover = m_writes.files().newestCheckpointLeftover();
    if (!leftover)
        return;
    try {
        const CaptureResult held
            = LibraryWrites::decodeCapture(LibraryFiles::read(*leftover, LibraryFiles::maxRecordBytes));
        if (held.text.isEmpty() || !std::isfinite(held.createdAt))
            return;
    } catch (const LibraryStoreError&) {
        return;
    }
    (void)m_writes.files().adoptAsCheckpoint(*leftover);
}

// Part of the launch, whose reads run before the application shows anything; only its
// writes go to the worker.
QCoro::Task<void> DictationRecords::recoverCheckpointInTurn()
{
    if (m_state.privacy.deleteAll || !LibraryFiles::exists(m_writes.files().pending()))
        co_return;
    const auto held = LibraryWrites::tryReadCheckpoint(m_writes.files());
    if (!held || held->text.isEmpty() || !std::isfinite(held->createdAt)) {
        m_state.recoveryReadable = false;
        m_state.setError(LibraryStoreMessages::checkpointUnreadable());
        co_return;
    }
    if (!m_state.historyAccepts(*held))
        co_return;
    const CaptureResult* stored = findCapture(m_state.historyIndex, m_state.data.history, held->id);
    if (stored && stored->cleanupState != QStringLiteral("pending")) {
        // Already stored in its final form.
        auto remove = [path = m_writes.files().pending()] { (void)LibraryFiles::remove(path); };
        if (m_state.readable)
            co_await runInBackground(std::move(remove));
        co_return;
    }
    upsertCapture(*held, false);
    if (m_state.readable)
        (void)co_await m_writes.saveInTurn(held->id);
}

} // namespace cantomelle
