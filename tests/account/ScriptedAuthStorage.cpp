/*
 * Plays account storage from a map, looking up the scripted faults by key at each call. Calls are
 * logged before a fault can throw, so `calls` includes the failed ones.
 */
#include "ScriptedAuthStorage.h"

#include "net/AccountError.h"

namespace cantomelle::test {

namespace {

[[noreturn]] void unavailable()
{
    throw AccountError(AccountError::Kind::storageUnavailable);
}

} // namespace

QCoro::Task<void> ScriptedAuthStorage::store(QString key, QByteArray value)
{
    calls << QStringLiteral("store ") + key;
    // Throws before `items` is touched, so a failed store leaves the old value in place.
    if (failingStores.contains(key))
        unavailable();
    const auto other = readsBackAs.find(key);
    // The substitute is written into `items` itself, so a test that inspects the map sees it too.
    items[key] = other == readsBackAs.end() ? value : other->second;
    co_return;
}

QCoro::Task<std::optional<QByteArray>> ScriptedAuthStorage::retrieve(QString key)
{
    calls << QStringLiteral("retrieve ") + key;
    if (failingReads.contains(key))
        unavailable();
    const auto found = items.find(key);
    co_return found == items.end() ? std::nullopt : std::optional<QByteArray>(found->second);
}

QCoro::Task<void> ScriptedAuthStorage::remove(QString key)
{
    calls << QStringLiteral("remove ") + key;
    if (failingRemovals.contains(key))
        unavailable();
    if (!survivesRemoval.contains(key))
        items.erase(key);
    co_return;
}

} // namespace cantomelle::test

namespace cantomelle::test {

QCoro::Task<void> ScriptedAuthStorage::removeAll()
{
    calls << QStringLiteral("removeAll");
    // Does not consult `failingRemovals`: here an item can be spared, but the call does not fail.
    std::erase_if(items, [this](const auto& item) { return !survivesRemoval.contains(item.first); });
    co_return;
}

} // namespace cantomelle::test
