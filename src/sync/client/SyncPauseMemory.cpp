/*
 * Builds the set of closures that remember paused scopes and the history mark for each account,
 * either in a shared box in memory or in UserDefaults. Callers use both through the same four
 * functions and cannot tell which one they hold.
 */
#include "sync/client/SyncPauseMemory.h"

#include "runtime/UserDefaults.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace cantomelle {

namespace {

struct Box {
    std::mutex lock;
    std::map<QUuid, std::set<SyncScope>> paused;
    std::set<QUuid> backfilled;
};

// Part of the stored keys: with another spelling, such as QUuid's own lower case, entries saved
// earlier would no longer be found.
QString upperUuid(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString SyncPauseMemory::pausedKey(const QUuid& accountID)
{
    return QStringLiteral("sync.paused.") + upperUuid(accountID);
}

QString SyncPauseMemory::backfilledKey(const QUuid& accountID)
{
    return QStringLiteral("sync.historyBackfilled.") + upperUuid(accountID);
}

SyncPauseMemory SyncPauseMemory::memoryOnly()
{
    // Owned by the closures together, so copies of the returned memory see the same pauses and the
    // box lives as long as the last of them.
    const auto box = std::make_shared<Box>();
    return SyncPauseMemory {
        .paused =
            [box](const QUuid& accountID) {
                const std::lock_guard hold(box->lock);
                const auto found = box->paused.find(accountID);
                // An unknown account gives the empty set; find is used so that asking does not add
                // an entry.
                return found == box->paused.end() ? std::set<SyncScope>() : found->second;
            },
        .setPaused =
            [box](const QUuid& accountID, const std::set<SyncScope>& scopes) {
                const std::lock_guard hold(box->lock);
                // Replaces the account's whole set, so callers pass the scopes that stay paused as
                // well.
                box->paused[accountID] = scopes;
            },
        .historyBackfilled =
            [box](const QUuid& accountID) {
                const std::lock_guard hold(box->lock);
                return box->backfilled.contains(accountID);
            },
        .setHistoryBackfilled =
            [box](const QUuid& accountID) {
                const std::lock_guard hold(box->lock);
                box->backfilled.insert(accountID);
            },
    };
}

SyncPauseMemory SyncPauseMemory::overDefaults(UserDefaults& defaults)
{
    // Not owned, and copied into the closures as a bare pointer.
    UserDefaults* const store = &defaults;
    return SyncPauseMemory {
        .paused =
            [store](const QUuid& accountID) {
                std::set<SyncScope> scopes;
                // A missing list counts as nothing paused. Entries that cannot be read are passed
                // over one by one: a list of one known name, a number and an unknown name gives
                // one scope.
                const Json list = store->array(pausedKey(accountID)).valueOr(Json::array());
                for (const Json& entry : list) {
                    if (!entry.is_string())
                        continue;
                    if (const auto scope = fromRawValue<SyncScope>(entry.get_ref<const std::string&>()))
                        scopes.insert(*scope);
                }
                return scopes;
            },
        .setPaused =
            [store](const QUuid& accountID, const std::set<SyncScope>& scopes) {
                std::vector<QString> raw;
                for (const SyncScope scope : scopes)
                    raw.push_back(rawValue(scope));
                // The set is ordered by enum value; sorting by text makes the stored list
                // independent of the order in which the scopes are declared.
                std::sort(raw.begin(), raw.end());
                Json list = Json::array();
                for (const QString& text : raw)
                    list.push_back(text.toStdString());
                store->setArray(pausedKey(accountID), list);
            },
        .historyBackfilled =
            [store](const QUuid& accountID) { return store->boolean(backfilledKey(accountID)).valueOr(false); },
        .setHistoryBackfilled = [store](const QUuid& accountID) { store->setBoolean(backfilledKey(accountID), true); },
    };
}

} // namespace cantomelle
