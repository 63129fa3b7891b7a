#include "input/insertion/PendingClipboardRestore.h"

namespace cantomelle {

void PendingClipboardRestore::setPending(std::optional<Pending> pending)
{
    m_pending = std::move(pending);
    const bool available = m_pending.has_value();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availableChanged(available);
}

void PendingClipboardRestore::setCurrentCapture(const QUuid& captureID)
{
    if (m_currentCapture == captureID)
        return;
    m_currentCapture = captureID;
    m_attempted = false;
}

bool PendingClipboardRestore::takePasteLease(const QUuid& captureID)
{
    if (m_currentCapture != captureID || m_attempted)
        return false;
    m_attempted = true;
    return true;
}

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
    pendingStillValid(pasteboard);
    return snapshotGeneralPasteboard(pasteboard);
}

bool PendingClipboardRestore::recordBeforePaste(Clipboard& pasteboard, const std::vector<ClipboardItem>& items,
                                                qint64 originalChangeCount, qint64 ownCount, const QUuid& captureID)
{
    if (m_currentCapture != captureID || !m_attempted || pasteboard.changeCount() != ownCount)
        return false;
    Pending next;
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
    setPending(std::move(next));
    return true;
}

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
    const Pending kept = pending;
    Clipboard* pasteboard = kept.clipboard.pasteboard;
    if (!pasteboard) {
        setPending(std::nullopt);
        return;
    }
    const WriteBackResult result = writeBackClipboard(kept.count, *pasteboard, kept.clipboard.items);
    if (!result.newCount && result.clearedCount && pasteboard->changeCount() == *result.clearedCount) {
        Pending retry = kept;
        retry.count = *result.clearedCount;
        setPending(std::move(retry));
        return;
    }
    setPending(std::nullopt);
}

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
    setPending(std::move(next));
}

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
    if (pasteboard.changeCount() != cleared) {
        setPending(std::nullopt);
        return false;
    }
    m_pending->count = cleared;
    m_pending->captureID.reset();
    m_pending->olderUnverified = true;
    return set && pasteboard.text() == text && pasteboard.changeCount() == cleared;
}

void PendingClipboardRestore::offerRestore(const std::function<bool()>& userChoosesRestore)
{
    if (userChoosesRestore() && m_pending)
        restore(*m_pending);
}

} // namespace cantomelle
