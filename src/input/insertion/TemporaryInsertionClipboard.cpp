/*
 * Copies the whole clipboard into memory and later writes such a copy back, using the change count
 * to notice other writers. A write-back starts only if the count still equals the one the caller
 * expects, and it reports a new count only if nobody wrote in the meantime. The count is compared
 * again after each copy or write because other applications can change the clipboard at any
 * moment.
 */
#include "input/insertion/TemporaryInsertionClipboard.h"

#include "input/insertion/PendingClipboardRestore.h"

namespace cantomelle {

namespace {

// Empties the clipboard and writes the items; the new count, and whether the write failed.
std::pair<qint64, bool> replaceContents(Clipboard& pasteboard, const std::vector<ClipboardItem>& items)
{
    const qint64 newCount = pasteboard.clearContents();
    // Clearing is all an empty snapshot needs, so this counts as a successful write.
    if (items.empty())
        return {newCount, true};
    return {newCount, pasteboard.writeItems(items)};
}

} // namespace

bool isSamePasteboard(const Clipboard* a, const Clipboard* b)
{
    // Two null pointers are not the same clipboard.
    return a && b && a->name() == b->name();
}

std::optional<TemporaryInsertionClipboard> snapshotGeneralPasteboard(Clipboard& pasteboard)
{
    // Taken before the items are read, so that the comparison at the end catches a change made
    // during the copy.
    const qint64 count0 = pasteboard.changeCount();
    const std::vector<ClipboardItemEntries> items = pasteboard.items();
    if (items.size() > maximumSnapshotItems)
        return std::nullopt;
    TemporaryInsertionClipboard snapshot{&pasteboard, {}, count0};
    qint64 total = 0;
    for (const ClipboardItemEntries& entries : items) {
        if (entries.size() > maximumSnapshotTypes)
            return std::nullopt;
        ClipboardItem item;
        for (const ClipboardEntry& entry : entries) {
            if (entry.type == Clipboard::concealedType)
                return std::nullopt;
        }
        for (const ClipboardEntry& entry : entries) {
            if (!entry.data)
                return std::nullopt;
            total += entry.data->size();
            // The total runs across all items; exactly maximumSnapshotBytes is still accepted.
            if (total > maximumSnapshotBytes)
                return std::nullopt;
            item[entry.type] = *entry.data;
        }
        snapshot.items.push_back(std::move(item));
    }
    if (pasteboard.changeCount() != count0)
        return std::nullopt;
    return snapshot;
}

// The first result is the new count after a successful write, the second the count after a failed
// one. Both stay empty if the clipboard changed hands.
WriteBackResult writeBackClipboard(qint64 expectedCount, Clipboard& pasteboard, const std::vector<ClipboardItem>& items)
{
    if (pasteboard.changeCount() != expectedCount)
        return {};
    const auto [newCount, written] = replaceContents(pasteboard, items);
    const bool unchanged = pasteboard.changeCount() == newCount;
    if (written)
        return {unchanged ? std::optional<qint64>(newCount) : std::nullopt, std::nullopt};
    return {std::nullopt, unchanged ? std::optional<qint64>(newCount) : std::nullopt};
}

std::optional<qint64> restoreSnapshotAfterAbort(qint64 ownCount, const TemporaryInsertionClipboard& snapshot,
                                                PendingClipboardRestore& restore)
{
    Clipboard* pasteboard = snapshot.pasteboard;
    if (!pasteboard || pasteboard->changeCount() != ownCount)
        return std::nullopt;
    const auto [newCount, written] = replaceContents(*pasteboard, snapshot.items);
    const bool unchanged = pasteboard->changeCount() == newCount;
    if (written)
        return unchanged ? std::optional<qint64>(newCount) : std::nullopt;
    // The failed write has already emptied the clipboard, so the snapshot is handed over to be
    // kept. If somebody else has written since, it is dropped.
    if (unchanged)
        restore.keepAfterFailedRestore(*pasteboard, snapshot.items, snapshot.originalChangeCount, newCount);
    return std::nullopt;
}

} // namespace cantomelle
