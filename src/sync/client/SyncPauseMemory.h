#pragma once

#include "sync/engine/SyncScope.h"

#include <QUuid>

#include <functional>
#include <set>

namespace cantomelle {

class UserDefaults;

// Per account, the scopes the user paused and whether existing history was offered for sync.
struct SyncPauseMemory {
    // Kept for the process only; the closures share one box under one lock.
    static SyncPauseMemory memoryOnly();
    // Kept across launches in `defaults`, which outlives the memory.
    static SyncPauseMemory overDefaults(UserDefaults& defaults);

    static QString pausedKey(const QUuid& accountID);
    static QString backfilledKey(const QUuid& accountID);

    std::function<std::set<SyncScope>(const QUuid& accountID)> paused;
    // The empty set is stored too.
    std::function<void(const QUuid& accountID, const std::set<SyncScope>& scopes)> setPaused;
    std::function<bool(const QUuid& accountID)> historyBackfilled;
    // There is no way back.
    std::function<void(const QUuid& accountID)> setHistoryBackfilled;
};

} // namespace cantomelle
