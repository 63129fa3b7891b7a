#pragma once

#include "platform/Clipboard.h"

#include <optional>
#include <vector>

namespace cantomelle {

class PendingClipboardRestore;

// Saved clipboard contents.
struct TemporaryInsertionClipboard {
    Clipboard* pasteboard = nullptr;
    std::vector<ClipboardItem> items;
    qint64 originalChangeCount = 0;
};

inline constexpr std::size_t maximumSnapshotItems = 32;
inline constexpr std::size_t maximumSnapshotTypes = 32;
inline constexpr qint64 maximumSnapshotBytes = 8'000'000;

// Nothing when the contents are too large, hold a concealed item, cannot be read whole or
// change while they are read.
std::optional<TemporaryInsertionClipboard> snapshotGeneralPasteboard(Clipboard& pasteboard);

struct WriteBackResult {
    std::optional<qint64> newCount;
    // Set when the write failed after the clipboard had been emptied, and nothing came since.
    std::optional<qint64> clearedCount;
};

// Writes `items` back only while the change count is still `expectedCount`.
WriteBackResult writeBackClipboard(qint64 expectedCount, Clipboard& pasteboard, const std::vector<ClipboardItem>& items);

// Puts the snapshot back after this application wrote `ownCount` but pasted nothing.
std::optional<qint64> restoreSnapshotAfterAbort(qint64 ownCount, const TemporaryInsertionClipboard& snapshot,
                                                PendingClipboardRestore& restore);

bool isSamePasteboard(const Clipboard* a, const Clipboard* b);

} // namespace cantomelle
