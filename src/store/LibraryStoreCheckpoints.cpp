#include "runtime/Background.h"
#include "store/LibraryStore.h"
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

CaptureResult LibraryStore::readCheckpoint(const LibraryFiles& files)
{
    return decodeCapture(LibraryFiles::read(files.pending(), LibraryFiles::maxRecordBytes));
}

std::optional<CaptureResult> LibraryStore::tryReadCheckpoint(const LibraryFiles& files)
{
    try {
        return readCheckpoint(files);
    } catch (const LibraryStoreError&) {
        return std::nullopt;
    }
}

LibraryStore::ReplacedCheckpoint LibraryStore::replaceCheckpointOf(
    const LibraryFiles& files, const QUuid& id, const std::optional<QByteArray>& bytes)
{
    ReplacedCheckpoint replaced;
    replaced.held.present = LibraryFiles::exists(files.pending());
    if (replaced.held.present) {
        if (const auto held = tryReadCheckpoint(files))
            replaced.held.id = held->id;
    }
    if (bytes && (!replaced.held.present || replaced.held.id == id)) {
        LibraryFiles::write(files.pending(), *bytes);
        replaced.written = true;
    }
    return replaced;
}

void LibraryStore::deleteCheckpoint(const LibraryFiles& files)
{
    if (auto removed = LibraryFiles::remove(files.pending()); !removed)
        throw LibraryStoreError(removed.error());
}

QCoro::Task<LibraryWriteResult> LibraryStore::writeDictationCheckpoint(CaptureResult capture)
{
    if (m_closing)
        co_return failure(because(LibraryWriteFailure::Reason::busy));
    // Memory holds the dictation at once; its file follows in the write's turn.
    if (!historyAccepts(capture))
        co_return failure(because(LibraryWriteFailure::Reason::refusedByHistory));
    upsertCapture(capture, true);
    const SerialQueue::Turn turn = co_await m_writes.take();
    if (!m_recoveryReadable)
        co_return failure(because(LibraryWriteFailure::Reason::unreadable));
    const auto encodedCheckpoint = [&]() -> std::optional<QByteArray> {
        const CaptureResult* stored = findCapture(m_historyIndex, m_data.history, capture.id);
        return stored ? std::optional(encodeStoreJson(stored->toJson(PrivateStorage::on))) : std::nullopt;
    };
    // One trip to the worker reads what the file holds and, unless it holds another
    // dictation, replaces it: a kill just after Stop finds the words sooner on disk.
    auto readAndReplace = [files = m_files, id = capture.id, bytes = encodedCheckpoint()] {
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
            m_recoveryReadable = false;
            setError(LibraryStoreMessages::saveFailed());
            co_return failure(because(LibraryWriteFailure::Reason::unreadable));
        }
        // The dictation held there is kept in the library before its checkpoint is replaced.
        if (held.present && *held.id != capture.id) {
            if (auto saved = co_await saveInTurn(); !saved)
                co_return saved;
        }
        const std::optional<QByteArray> bytes = encodedCheckpoint();
        if (!bytes)
            co_return failure(because(LibraryWriteFailure::Reason::refusedByHistory));
        auto write = [path = m_files.pending(), bytes = *bytes] { LibraryFiles::write(path, bytes); };
        try {
            co_await runInBackground(std::move(write));
        } catch (const LibraryStoreError& error) {
            failed = error;
        }
    }
    if (failed) {
        setError(LibraryStoreMessages::saveFailed());
        co_return failure(LibraryWriteFailure(std::move(*failed)));
    }
    co_return LibraryWriteResult {};
}

QCoro::Task<LibraryWriteResult> LibraryStore::commitDictation(CaptureResult capture)
{
    if (m_closing)
        co_return failure(because(LibraryWriteFailure::Reason::busy));
    if (!historyAccepts(capture))
        co_return failure(because(LibraryWriteFailure::Reason::refusedByHistory));
    const QUuid id = capture.id;
    upsertCapture(std::move(capture), true);
    SerialQueue::Turn turn = co_await m_writes.take();
    // Saved once the final form is on disk: in the checkpoint, a file of one dictation,
    // unless it holds another one. The library follows in the same turn, and a launch after
    // a kill in between brings the dictation back from the checkpoint. A long history's
    // write no longer stands between Stop and the text.
    if (m_readable && m_privacyReadable && m_recoveryReadable && co_await checkpointFinalForm(id)) {
        (void)saveAfterCheckpoint(std::move(turn), id);
        co_return LibraryWriteResult {};
    }
    co_return co_await saveInTurn(id);
}

QCoro::Task<bool> LibraryStore::checkpointFinalForm(QUuid id)
{
    const CaptureResult* stored = findCapture(m_historyIndex, m_data.history, id);
    if (!stored)
        co_return false;
    auto replace = [files = m_files, id, bytes = encodeStoreJson(stored->toJson(PrivateStorage::on))] {
        return replaceCheckpointOf(files, id, bytes).written;
    };
    try {
        co_return co_await runInBackground(std::move(replace));
    } catch (const LibraryStoreError&) {
        // The whole library's write is then the commit's own answer.
        co_return false;
    }
}

QCoro::Task<void> LibraryStore::saveAfterCheckpoint([[maybe_unused]] SerialQueue::Turn turn, QUuid id)
{
    // The turn is let go when the save ends. A failure sets the error; the checkpoint stays
    // for the next start.
    (void)co_await saveInTurn(id);
}

QCoro::Task<void> LibraryStore::runLaunchWrites()
{
    {
        const SerialQueue::Turn turn = co_await m_writes.take();
        try {
            co_await applyRetentionInTurn(Clock::current().date());
        } catch (const LibraryStoreError&) {
            // Its own sentence is in historyError; the next removal pass retries.
        }
        co_await recoverCheckpointInTurn();
    }
    setRestorePending(LibraryFiles::exists(m_files.restorePending()));
    if (!m_error)
        setError(pendingRecoveryMessage());
}

// A kill while a stop checkpoint was flushed leaves its whole copy under its temporary
// name, and that copy is the dictation just stopped. One that a power cut left damaged
// does not decode, and goes with the other leftovers.
void LibraryStore::adoptCheckpointLeftover()
{
    if (LibraryFiles::exists(m_files.pending()))
        return;
    const std::optional<QString> leftover = m_files.newestCheckpointLeftover();
    if (!leftover)
        return;
    try {
        const CaptureResult held = decodeCapture(LibraryFiles::read(*leftover, LibraryFiles::maxRecordBytes));
        if (held.text.isEmpty() || !std::isfinite(held.createdAt))
            return;
    } catch (const LibraryStoreError&) {
        return;
    }
    (void)m_files.adoptAsCheckpoint(*leftover);
}

// Part of the launch, whose reads run before the application shows anything; only its
// writes go to the worker.
QCoro::Task<void> LibraryStore::recoverCheckpointInTurn()
{
    if (m_privacy.deleteAll || !LibraryFiles::exists(m_files.pending()))
        co_return;
    const auto held = tryReadCheckpoint(m_files);
    if (!held || held->text.isEmpty() || !std::isfinite(held->createdAt)) {
        m_recoveryReadable = false;
        setError(LibraryStoreMessages::checkpointUnreadable());
        co_return;
    }
    if (!historyAccepts(*held))
        co_return;
    const CaptureResult* stored = findCapture(m_historyIndex, m_data.history, held->id);
    if (stored && stored->cleanupState != QStringLiteral("pending")) {
        // Already stored in its final form.
        auto remove = [path = m_files.pending()] { (void)LibraryFiles::remove(path); };
        if (m_readable)
            co_await runInBackground(std::move(remove));
        co_return;
    }
    upsertCapture(*held, false);
    if (m_readable)
        (void)co_await saveInTurn(held->id);
}

QCoro::Task<void> LibraryStore::removeRevokedCheckpoint(double now)
{
    struct Revoked {
        std::optional<QUuid> id;
        bool removed = false;
        std::optional<LibraryStoreError> failed;
    };
    auto revoke = [files = m_files, privacy = m_privacy, now] {
        Revoked revoked;
        try {
            if (privacy.deleteAll) {
                if (const auto held = tryReadCheckpoint(files))
                    revoked.id = held->id;
            } else {
                const CaptureResult held = readCheckpoint(files);
                if (!privacy.deletedIDs.contains(held.id) && keeps(privacy.retention, held, now))
                    return revoked;
                revoked.id = held.id;
            }
            deleteCheckpoint(files);
            revoked.removed = true;
        } catch (const LibraryStoreError& error) {
            revoked.failed = error;
        }
        return revoked;
    };
    const Revoked revoked = co_await runInBackground(std::move(revoke));
    if (revoked.id)
        m_revokedHistory.insert(*revoked.id);
    if (revoked.failed)
        throw *revoked.failed;
    if (revoked.removed)
        m_recoveryReadable = true;
}

} // namespace cantomelle
