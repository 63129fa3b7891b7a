/*
 * Holds the user's clipboard while dictations are pasted through it, then puts it back or keeps it
 * on offer. A capture is made current, takes its single lease, gets a snapshot, is recorded once
 * its text is on the clipboard, and ends in finishPaste or abandonPaste. The pending clipboard is
 * tied to a change count: when the real count differs, somebody else has copied and the pending
 * one is dropped, not written back. The copy on disk follows the running paste first and the
 * pending clipboard second.
 */
#include "input/insertion/PendingClipboardRestore.h"

#include "runtime/Logging.h"

namespace cantomelle {

PendingClipboardRestore::PasteKeeping::PasteKeeping(PendingClipboardRestore* restore) : m_restore(restore)
{
    // Pastes may overlap, so they are counted; the copy kept for them goes when the last one ends.
    ++m_restore->m_pastesKeeping;
}

PendingClipboardRestore::PasteKeeping::PasteKeeping(PasteKeeping&& other) noexcept : m_restore(other.m_restore)
{
    // Without this the moved-from object would also call pasteEnded and count the paste down
    // twice.
    other.m_restore.clear();
}

PendingClipboardRestore::PasteKeeping::~PasteKeeping()
{
    if (m_restore)
        m_restore->pasteEnded();
}

PendingClipboardRestore::~PendingClipboardRestore() = default;

// Emits only when availability changes, so replacing one pending clipboard with another is silent.
// The signal comes last, when the state and the file request are already settled.
void PendingClipboardRestore::setPending(std::optional<Pending> pending)
{
    m_pending = std::move(pending);
    syncKeptFile();
    const bool available = m_pending.has_value();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availableChanged(available);
}

void PendingClipboardRestore::keepOnDisk(std::unique_ptr<KeptClipboardFile> file)
{
    m_file = std::move(file);
    // With nothing recorded as on disk and nothing pending, syncKeptFile sees no difference and
    // leaves an earlier run's file for offerLeftover to read.
    m_onDisk.reset();
}

void PendingClipboardRestore::syncKeptFile()
{
    if (!m_file)
        return;
    // A running paste's copy takes precedence over the pending clipboard.
    std::optional<KeptClipboard> wanted = m_pasteKept;
    if (!wanted && m_pending)
        wanted = KeptClipboard { m_pending->clipboard.items, m_ownText };
    if (wanted == m_onDisk)
        return;
    // Records what was last asked for, not what was confirmed as written, so an unchanged wish is
    // not sent twice.
    m_onDisk = wanted;
    if (wanted)
        (void)m_file->write(*wanted);
    else
        (void)m_file->remove();
}

QCoro::Task<PendingClipboardRestore::PasteKeeping> PendingClipboardRestore::keepForPaste(
    TemporaryInsertionClipboard snapshot, QString text)
{
    // Counted before the wait below, so that offerLeftover can tell a paste has begun.
    PasteKeeping keeping(this);
    // Equal counts mean the clipboard still holds this application's earlier text. The snapshot
    // then contains that text, and the pending items are the ones to save.
    const bool carriesOver = m_pending && isSamePasteboard(m_pending->clipboard.pasteboard, snapshot.pasteboard)
        && m_pending->count == snapshot.originalChangeCount;
    KeptClipboard kept { carriesOver ? m_pending->clipboard.items : std::move(snapshot.items), std::move(text) };
    m_pasteKept = kept;
    if (!m_file)
        co_return keeping;
    // Set before the wait, so a sync during it does not write the same content again.
    m_onDisk = kept;
    QCoro::Task<bool> writing = m_file->write(std::move(kept));
    // A failed write is only logged; the paste goes ahead.
    if (!co_await writing)
        qCWarning(lcRecognition(), "The clipboard could not be kept on disk during the paste; a crash would lose it");
    co_return keeping;
}

void PendingClipboardRestore::pasteEnded()
{
    if (--m_pastesKeeping == 0)
        m_pasteKept.reset();
    syncKeptFile();
}

// Works through a guarded pointer because the object may be destroyed during either wait; it and
// the paste state are tested again after each one.
QCoro::Task<bool> PendingClipboardRestore::offerLeftover(QPointer<PendingClipboardRestore> self, Clipboard& pasteboard)
{
    if (!self || !self->m_file)
        co_return false;
    QCoro::Task<std::optional<KeptClipboard>> reading = self->m_file->read();
    std::optional<KeptClipboard> left = co_await reading;
    // A paste since owns the file.
    if (!self || !left || self->m_onDisk || self->m_pastesKeeping > 0)
        co_return false;
    // Where the clipboard's contents are asked of their owner, they are read before they are judged.
    QCoro::Task<void> fetching = pasteboard.fetchContents(Seconds(0.5), {});
    co_await fetching;
    if (!self || self->m_onDisk || self->m_pastesKeeping > 0)
        co_return false;
    const std::optional<QString> text = pasteboard.text();
    // An empty clipboard may be replaced, as may one that still holds the text this application
    // left there.
    if (!pasteboard.items().empty() && text != left->ownText) {
        // Somebody copied since: that clipboard is never overwritten.
        (void)self->m_file->remove();
        co_return false;
    }
    Pending pending;
    pending.clipboard = TemporaryInsertionClipboard { &pasteboard, left->items, pasteboard.changeCount() };
    // The file carries no change count, so the offer is tied to the count of the clipboard as it
    // is now.
    pending.count = pasteboard.changeCount();
    pending.olderUnverified = true;
    self->m_ownText = left->ownText;
    // With this and the own text set first, setPending finds the file already matching and does
    // not rewrite it.
    self->m_onDisk = std::move(left);
    self->setPending(std::move(pending));
    co_return true;
}

QCoro::Task<bool> PendingClipboardRestore::forgetOnDisk()
{
    if (!m_file)
        co_return true;
    m_onDisk.reset();
    // Taken out of the member before the wait, so a sync in the meantime finds no file and cannot
    // write it again.
    const std::unique_ptr<KeptClipboardFile> file = std::move(m_file);
    QCoro::Task<bool> removing = file->remove();
    co_return co_await removing;
}

// Naming the same capture again does not renew its lease; a different one starts with a fresh
// lease.
void PendingClipboardRestore::setCurrentCapture(const QUuid& captureID)
{
    if (m_currentCapture == captureID)
        return;
    m_currentCapture = captureID;
    m_attempted = false;
}

// Succeeds once for each time a capture becomes current.
bool PendingClipboardRestore::takePasteLease(const QUuid& captureID)
{
    if (m_currentCapture != captureID || m_attempted)
        return false;
    m_attempted = true;
    return true;
}

// Drops the pending clipboard when its count has moved on, but leaves it alone when asked about a
// different pasteboard.
bool PendingClipboardRestore::pendingStillValid(Clipboard& pasteboard)
{
    if (!m_pending || !isSamePasteboard(m_pending->clipboard.pasteboard, &pasteboard))
        return false;
    if (pasteboard.changeCount() == m_pending->count)
        return true;
    setPending(std::nullopt);
    return false;
}

std::optional<TemporaryInsertionClipboard> PendingClipboardRestore::snapshotForPaste(const QUuid& captureID,
                                                                                     Clipboard& pasteboard)
{
    if (m_currentCapture != captureID || !m_attempted)
        return std::nullopt;
    // Called for its side effect: a stale pending clipboard is dropped before the new snapshot is
    // taken.
    pendingStillValid(pasteboard);
    return snapshotGeneralPasteboard(pasteboard);
}

bool PendingClipboardRestore::recordBeforePaste(Clipboard& pasteboard, const std::vector<ClipboardItem>& items,
                                                qint64 originalChangeCount, qint64 ownCount, const QUuid& captureID)
{
    // The text must already be on the clipboard, with nothing copied since.
    if (m_currentCapture != captureID || !m_attempted || pasteboard.changeCount() != ownCount)
        return false;
    Pending next;
    // With the user's clipboard at count 5, a first paste leaves 6. If a second paste starts from
    // 6, it matches and carries the user's items on under count 7, instead of saving the first
    // dictation.
    if (m_pending && isSamePasteboard(m_pending->clipboard.pasteboard, &pasteboard)
        && m_pending->count == originalChangeCount) {
        // The clipboard held this application's previous text, not the user's clipboard.
        next.clipboard = m_pending->clipboard;
        next.olderUnverified = true;
    } else {
        next.clipboard = TemporaryInsertionClipboard{&pasteboard, items, originalChangeCount};
    }
    next.count = ownCount;
    next.captureID = captureID;
    // The same text as in the paste's copy, so the file needs no rewrite when the paste ends.
    m_ownText = m_pasteKept ? m_pasteKept->ownText : QString();
    setPending(std::move(next));
    return true;
}

// A late call from an older capture, or one whose clipboard was since replaced, fails here.
bool PendingClipboardRestore::ownsPasteFor(const QUuid& captureID, qint64 ownCount) const
{
    return m_currentCapture == captureID && m_pending && m_pending->captureID == captureID && m_pending->count == ownCount;
}

void PendingClipboardRestore::finishPaste(const QUuid& captureID, qint64 ownCount, bool confirmed)
{
    if (!ownsPasteFor(captureID, ownCount))
        return;
    Clipboard* pasteboard = m_pending->clipboard.pasteboard;
    if (!pasteboard || pasteboard->changeCount() != ownCount) {
        setPending(std::nullopt);
        return;
    }
    // An unconfirmed paste, or one over an older clipboard, leaves it pending for offerRestore.
    if (confirmed && !m_pending->olderUnverified)
        restore(*m_pending);
}

void PendingClipboardRestore::abandonPaste(const QUuid& captureID, qint64 ownCount,
                                           const TemporaryInsertionClipboard& snapshot)
{
    if (!ownsPasteFor(captureID, ownCount))
        return;
    Clipboard* pasteboard = snapshot.pasteboard;
    if (!pasteboard || pasteboard->changeCount() != ownCount) {
        setPending(std::nullopt);
        return;
    }
    // Read before the call below, which is given this object and may change the pending clipboard.
    const bool carriedOver = m_pending->olderUnverified;
    const std::optional<qint64> newCount = restoreSnapshotAfterAbort(ownCount, snapshot, *this);
    if (!newCount || !m_pending || m_pending->count != ownCount)
        return; // a failed write-back is kept for another try, and a newer clipboard is left alone
    if (carriedOver)
        m_pending->count = *newCount; // the clipboard holds the earlier text again
    else
        setPending(std::nullopt); // the user's clipboard is back
}

void PendingClipboardRestore::restore(const Pending& pending)
{
    // A copy, because callers pass the pending clipboard itself and setPending would replace it
    // while in use.
    const Pending kept = pending;
    Clipboard* pasteboard = kept.clipboard.pasteboard;
    if (!pasteboard) {
        setPending(std::nullopt);
        return;
    }
    const WriteBackResult result = writeBackClipboard(kept.count, *pasteboard, kept.clipboard.items);
    // The clipboard was cleared but the items did not go in, and nobody has copied since. They
    // stay pending under the cleared count for another try, with no own text as the clipboard is
    // empty.
    if (!result.newCount && result.clearedCount && pasteboard->changeCount() == *result.clearedCount) {
        Pending retry = kept;
        retry.count = *result.clearedCount;
        m_ownText.clear();
        setPending(std::move(retry));
        return;
    }
    setPending(std::nullopt);
}

// Keeps items that could not be written back. When the pending clipboard was tied to the original
// count, the items are this application's earlier text, so the older clipboard is kept in their
// place.
void PendingClipboardRestore::keepAfterFailedRestore(Clipboard& pasteboard, const std::vector<ClipboardItem>& items,
                                                     qint64 originalChangeCount, qint64 newCount)
{
    if (pasteboard.changeCount() != newCount)
        return;
    const bool hasOlder = m_pending && isSamePasteboard(m_pending->clipboard.pasteboard, &pasteboard)
        && m_pending->count == originalChangeCount;
    Pending next;
    if (hasOlder) {
        next.clipboard = m_pending->clipboard;
        next.captureID = m_pending->captureID ? m_pending->captureID : m_currentCapture;
    } else {
        next.clipboard = TemporaryInsertionClipboard{&pasteboard, items, originalChangeCount};
        next.captureID = m_currentCapture;
    }
    next.count = newCount;
    next.olderUnverified = hasOlder;
    m_ownText.clear();
    setPending(std::move(next));
}

// Moves the pending clipboard to a new count only if it was tied to the old one and nothing has
// changed the clipboard since.
void PendingClipboardRestore::reanchor(Clipboard& pasteboard, qint64 oldCount, qint64 newCount)
{
    if (m_pending && isSamePasteboard(m_pending->clipboard.pasteboard, &pasteboard) && m_pending->count == oldCount
        && pasteboard.changeCount() == newCount)
        m_pending->count = newCount;
}

bool PendingClipboardRestore::writeKeepingPending(const QString& text, Clipboard& pasteboard)
{
    if (!pendingStillValid(pasteboard) || !m_pending || pasteboard.changeCount() != m_pending->count)
        return false;
    const qint64 cleared = pasteboard.clearContents();
    const bool set = pasteboard.setText(text);
    // Setting the text is expected to keep the count that clearing gave; a different one means
    // another program copied in between.
    if (pasteboard.changeCount() != cleared) {
        setPending(std::nullopt);
        return false;
    }
    m_pending->count = cleared;
    // With no capture, finishPaste and abandonPaste no longer match this clipboard, so only a
    // later offer or paste deals with it.
    m_pending->captureID.reset();
    m_pending->olderUnverified = true;
    m_ownText = text;
    syncKeptFile();
    // False when the text does not read back, though the user's clipboard stays pending even then.
    return set && pasteboard.text() == text && pasteboard.changeCount() == cleared;
}

void PendingClipboardRestore::offerRestore(const std::function<bool()>& userChoosesRestore)
{
    // Pending is tested after the question, as it may be dropped while the user decides.
    if (userChoosesRestore() && m_pending)
        restore(*m_pending);
}

} // namespace cantomelle
