/*
 * Finds the item that already holds a value's primary text by comparing identity keys within the
 * list for the value's kind. A word and a snippet with the same text therefore do not collide.
 */
#include "sync/links/LibraryDuplicates.h"

#include "sync/links/LibraryItemValues.h"

namespace cantomelle::LibrarySync {

namespace {

template <class Item, class Text>
std::optional<QUuid> firstHolding(const std::vector<Item>& items, const QUuid& id, const QString& key, Text text)
{
    for (const Item& item : items) {
        // The item's own identifier is skipped, or updating an item without changing its text
        // would block itself.
        if (item.id != id && identityKey(text(item)) == key)
            return item.id;
    }
    return std::nullopt;
}

} // namespace

std::optional<QUuid> duplicateItemID(const QUuid& id, const SyncValue& value, const LibraryData& library)
{
    const std::optional<QString> key = normalizedText(value);
    if (!key)
        return std::nullopt;
    switch (value.kind()) {
    case SyncValue::Kind::vocabulary:
        return firstHolding(library.words, id, *key, [](const WordEntry& word) { return word.spoken; });
    case SyncValue::Kind::snippet:
        return firstHolding(library.snippets, id, *key, [](const Snippet& snippet) { return snippet.phrase; });
    case SyncValue::Kind::learnedSpelling:
        return firstHolding(
            library.syncLearnedSpellings, id, *key, [](const WordEntry& spelling) { return spelling.written; });
    default:
        return std::nullopt;
    }
}

bool isBlockedByDuplicate(const QUuid& id, const SyncValue& value, const LibraryData& library)
{
    // A value without a key has no list to go into, so it counts as blocked rather than free.
    return !normalizedText(value) || duplicateItemID(id, value, library).has_value();
}

} // namespace cantomelle::LibrarySync
