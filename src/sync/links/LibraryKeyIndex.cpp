/*
 * Finds the items that share a key by hash lookup instead of a scan of the library. The
 * constructor numbers each list's items in order, and upsert and remove keep the numbering in step
 * with later changes. Two maps per list must agree: place and key by identifier, and the holders
 * of a key sorted by place, whose first match is the duplicate reported.
 */
#include "sync/links/LibraryKeyIndex.h"

#include "sync/links/LibraryDuplicates.h"
#include "sync/links/LibraryItemValues.h"

#include <algorithm>

namespace cantomelle::LibrarySync {

namespace {

template <class Item, class Text> void addAll(auto& items, const std::vector<Item>& list, Text text)
{
    for (const Item& item : list)
        items.add(item.id, items.back++, identityKey(text(item)));
}

} // namespace

LibraryKeyIndex::LibraryKeyIndex(const LibraryData& library)
{
    addAll(m_words, library.words, [](const WordEntry& word) { return word.spoken; });
    addAll(m_snippets, library.snippets, [](const Snippet& snippet) { return snippet.phrase; });
    addAll(m_spellings, library.syncLearnedSpellings, [](const WordEntry& spelling) { return spelling.written; });
}

void LibraryKeyIndex::Items::add(const QUuid& id, qint64 place, const QString& key)
{
    // Overwriting an entry does not clear its holder under the old key, so an identifier already
    // present must go through drop first, as upsert does.
    entries.insert_or_assign(id, Entry { place, key });
    std::vector<Holder>& list = holders[key];
    const auto at = std::upper_bound(
        list.begin(), list.end(), place, [](qint64 p, const Holder& holder) { return p < holder.place; });
    list.insert(at, Holder { place, id });
}

void LibraryKeyIndex::Items::drop(const QUuid& id)
{
    // The entry is the way to the item's key, so it is erased last. add fills both maps together,
    // which is why the key's list is taken as present.
    const auto found = entries.find(id);
    if (found == entries.end())
        return;
    const auto list = holders.find(found->second.key);
    std::erase_if(*list, [&](const Holder& holder) { return holder.id == id; });
    if (list->empty())
        holders.erase(list);
    entries.erase(found);
}

template <class Index> auto LibraryKeyIndex::itemsOf(Index& index, SyncValue::Kind kind) -> decltype(&index.m_words)
{
    switch (kind) {
    case SyncValue::Kind::vocabulary:
        return &index.m_words;
    case SyncValue::Kind::snippet:
        return &index.m_snippets;
    case SyncValue::Kind::learnedSpelling:
        return &index.m_spellings;
    default:
        return nullptr;
    }
}

std::optional<QUuid> LibraryKeyIndex::firstHolder(
    const Items& items, const QString& key, const QUuid& id, const std::optional<QUuid>& besides)
{
    const auto list = items.holders.constFind(key);
    if (list == items.holders.cend())
        return std::nullopt;
    for (const Holder& holder : *list) {
        if (holder.id != id && holder.id != besides)
            return holder.id;
    }
    return std::nullopt;
}

std::optional<QUuid> LibraryKeyIndex::duplicateItemID(
    const QUuid& id, const SyncValue& value, const std::optional<QUuid>& besides) const
{
    const Items* items = itemsOf(*this, value.kind());
    const std::optional<QString> key = normalizedText(value);
    return items && key ? firstHolder(*items, *key, id, besides) : std::nullopt;
}

bool LibraryKeyIndex::canAdopt(const QUuid& id, const SyncValue& value, const std::optional<QUuid>& besides) const
{
    const Items* items = itemsOf(*this, value.kind());
    const std::optional<QString> key = normalizedText(value);
    if (!items || !key || firstHolder(*items, *key, id, besides))
        return false;
    if (items != &m_spellings)
        return true;
    // With the limit at N and N spellings held, a `besides` among them leaves N - 1, so a new one
    // fits. An identifier already held passes whatever the count.
    const std::size_t held = items->entries.size() - (besides && items->entries.contains(*besides) ? 1 : 0);
    return items->entries.contains(id) || held < mostSyncedLearnedSpellings;
}

void LibraryKeyIndex::upsert(const QUuid& id, const SyncValue& value)
{
    Items* items = itemsOf(*this, value.kind());
    const std::optional<QString> key = normalizedText(value);
    if (!items || !key)
        return;
    const auto found = items->entries.find(id);
    // A known item keeps its place, read here because drop erases the entry. With two spellings at
    // 0 and 1, a new one gets -1 and the next -2, ahead of both; a new word after two others gets
    // 2.
    const qint64 place = found != items->entries.end()     ? found->second.place
        : value.kind() == SyncValue::Kind::learnedSpelling ? items->front--
                                                           : items->back++;
    items->drop(id);
    items->add(id, place, *key);
}

void LibraryKeyIndex::remove(const QUuid& id)
{
    // No kind is given, so each list is tried; drop ignores an identifier it does not hold.
    m_words.drop(id);
    m_snippets.drop(id);
    m_spellings.drop(id);
}

} // namespace cantomelle::LibrarySync
