/*
 * Keeps the list of accounts with notes AI turned off, through a pair of read and write functions
 * that decide where it lives. `isOff`, `remember` and `forget` work on a fresh copy from `read`
 * and hand the whole list back to `write`. One pair stores JSON in the user defaults, the other a
 * list in memory. Accounts are matched by account ID alone.
 */
#include "livecleanup/cloud/NotesAIOffMemory.h"

#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/UserDefaults.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace cantomelle {

namespace {

// None for a value that is not an object or lacks a readable ID, so one bad element does not spoil
// the rest of the list.
std::optional<NotesAIOffMemory::Entry> decodedEntry(const JsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    try {
        const JsonObjectReader reader(value);
        return NotesAIOffMemory::Entry { reader.uuid("accountID"), reader.uuid("sessionID") };
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

} // namespace

bool NotesAIOffMemory::isOff(const QUuid& accountID) const
{
    const std::vector<Entry> entries = read();
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.accountID == accountID; });
}

void NotesAIOffMemory::remember(const Entry& entry) const
{
    std::vector<Entry> entries = read();
    // Erasing before appending keeps one entry per account and moves it to the end: with A then B
    // stored, remembering A again gives B, A with A's new session.
    std::erase_if(entries, [&](const Entry& e) { return e.accountID == entry.accountID; });
    entries.push_back(entry);
    write(entries);
}

void NotesAIOffMemory::forget(const QUuid& accountID) const
{
    std::vector<Entry> entries = read();
    const auto removed = std::erase_if(entries, [&](const Entry& e) { return e.accountID == accountID; });
    // An account that was not listed causes no write.
    if (removed > 0)
        write(entries);
}

std::vector<NotesAIOffMemory::Entry> NotesAIOffMemory::decode(const QByteArray& data)
{
    Result<JsonDocument, JsonParseError> document = JsonDocument::parse(data);
    // Data that does not parse reads as an empty list, so no account counts as off.
    if (!document)
        return {};
    const JsonValue root = document->root();
    std::vector<Entry> entries;
    const auto add = [&](const JsonValue& value) {
        const std::optional<Entry> entry = decodedEntry(value);
        // The first entry of an account wins: A with session 1, A with session 2, then B reads as
        // A with session 1 and B.
        if (entry && std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.accountID == entry->accountID; }))
            entries.push_back(*entry);
    };
    if (root.isArray()) {
        for (const JsonValue element : root)
            add(element);
    } else {
        // A root that is neither array nor object also comes here, and `decodedEntry` refuses it.
        add(root);
    }
    return entries;
}

QByteArray NotesAIOffMemory::encode(const std::vector<Entry>& entries)
{
    Json array = Json::array();
    for (const Entry& entry : entries)
        array.push_back(Json { { "accountID", uuidString(entry.accountID).toStdString() },
            { "sessionID", uuidString(entry.sessionID).toStdString() } });
    return JsonWriter::writeOrThrow(array);
}

NotesAIOffMemory NotesAIOffMemory::overDefaults(UserDefaults& defaults, const QString& key)
{
    // The pointer turns null when the defaults object is destroyed; after that a read gives an
    // empty list and a write does nothing.
    const QPointer<UserDefaults> store(&defaults);
    return {
        [store, key]() -> std::vector<Entry> {
            if (!store)
                return {};
            const std::optional<QByteArray> data = store->data(key).value;
            return data ? decode(*data) : std::vector<Entry> {};
        },
        [store, key](const std::vector<Entry>& entries) {
            if (!store)
                return;
            // Forgetting the last account removes the key instead of storing an empty array.
            if (entries.empty())
                store->remove(key);
            else
                store->setData(key, encode(entries));
        },
    };
}

NotesAIOffMemory NotesAIOffMemory::inProcess()
{
    struct Box {
        std::mutex lock;
        std::vector<Entry> entries;
    };
    // Both functions share this box, so copies of the returned memory see the same list. The lock
    // covers one read or one write, and lists pass in and out by copy.
    const auto box = std::make_shared<Box>();
    return {
        [box] {
            const std::scoped_lock held(box->lock);
            return box->entries;
        },
        [box](const std::vector<Entry>& entries) {
            const std::scoped_lock held(box->lock);
            box->entries = entries;
        },
    };
}

} // namespace cantomelle
