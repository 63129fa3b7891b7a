/*
 * Keeps a set of account identifiers as an array of strings in the user defaults. Both closures
 * read the stored array afresh on each call, so they hold no copy that could go stale. Writing
 * replaces the whole array with the strings that were read, plus or minus one account.
 */
#include "account/RevocationMemory.h"

#include "runtime/UserDefaults.h"

#include <algorithm>

namespace cantomelle {

namespace {

// Identifiers are compared as exact strings, and QUuid writes lower-case, so lookups and writes
// must both go through this upper-case form.
std::string canonical(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// The stored identifiers; strings only, anything else is dropped.
std::vector<std::string> pendingIn(const UserDefaults& defaults)
{
    std::vector<std::string> ids;
    if (const std::optional<Json>& stored = defaults.array(RevocationMemory::key).value) {
        for (const Json& item : *stored) {
            if (item.is_string())
                ids.push_back(item.get<std::string>());
        }
    }
    return ids;
}

} // namespace

RevocationMemory RevocationMemory::overDefaults(UserDefaults& defaults)
{
    UserDefaults* store = &defaults;
    return { [store](QUuid accountID) {
                const std::vector<std::string> ids = pendingIn(*store);
                return std::find(ids.begin(), ids.end(), canonical(accountID)) != ids.end();
            },
        [store](QUuid accountID, bool pending) {
            std::vector<std::string> ids = pendingIn(*store);
            const std::string id = canonical(accountID);
            const bool present = std::find(ids.begin(), ids.end(), id) != ids.end();
            // Nothing is written when the account is already in the wanted state, which also keeps
            // an identifier from being added twice.
            if (pending == present)
                return;
            if (pending)
                ids.push_back(id);
            else
                std::erase(ids, id);
            // The last removal deletes the key instead of leaving an empty array.
            if (ids.empty()) {
                store->remove(key);
                return;
            }
            Json array = Json::array();
            for (const std::string& each : ids)
                array.push_back(each);
            store->setArray(key, array);
        } };
}

RevocationMemory RevocationMemory::inert()
{
    // Both members are callable, so users need not test for an empty std::function, which would
    // throw when called.
    return { [](QUuid) { return false; }, [](QUuid, bool) {} };
}

} // namespace cantomelle
