/*
 * Converts between the library's three lists and one map of sync values keyed by identifier.
 * Reading goes through libraryValues, writing through upsertItem and removeItem, and identityKey
 * defines when two texts count as the same. The writers check neither the value nor duplicates of
 * its text, so a caller does that first.
 */
#include "sync/links/LibraryItemValues.h"

#include "syncrecords/SyncFailure.h"

#include <algorithm>

namespace cantomelle::LibrarySync {

namespace {

void enter(sync::UuidMap<SyncValue>& values, const QUuid& id, SyncValue value)
{
    // emplace leaves an existing entry alone and reports false, which exposes an identifier shared
    // even between a word and a snippet.
    if (!values.emplace(id, std::move(value)).second)
        fail(SyncFailure::invalidRecord);
}

template <class Item> void eraseId(std::vector<Item>& items, const QUuid& id)
{
    std::erase_if(items, [&](const Item& item) { return item.id == id; });
}

// Replaces the first item with the identifier; false when there is none.
template <class Item> bool replaceFirst(std::vector<Item>& items, const Item& item)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& each) { return each.id == item.id; });
    if (found == items.end())
        return false;
    *found = item;
    // Overwriting in place keeps the item's position in its list.
    return true;
}

} // namespace

sync::UuidMap<SyncValue> libraryValues(const LibraryData& library)
{
    sync::UuidMap<SyncValue> values;
    for (const WordEntry& word : library.words)
        enter(values, word.id, SyncValue(SyncValue::Vocabulary { word.spoken, word.written }));
    for (const Snippet& snippet : library.snippets)
        enter(values, snippet.id, SyncValue(SyncValue::Snippet { snippet.phrase, snippet.text }));
    for (const WordEntry& spelling : library.syncLearnedSpellings)
        enter(values, spelling.id, SyncValue(SyncValue::LearnedSpelling { spelling.written }));
    return values;
}

void removeItem(const QUuid& id, LibraryData& library)
{
    // The kind is not known here, so all three lists are searched; an unknown identifier changes
    // nothing.
    eraseId(library.words, id);
    eraseId(library.snippets, id);
    eraseId(library.syncLearnedSpellings, id);
}

void upsertItem(const QUuid& id, const SyncValue& value, LibraryData& library)
{
    if (const auto* word = std::get_if<SyncValue::Vocabulary>(&value.payload())) {
        const WordEntry entry { id, word->spoken, word->written };
        if (!replaceFirst(library.words, entry))
            library.words.push_back(entry);
    } else if (const auto* snippet = std::get_if<SyncValue::Snippet>(&value.payload())) {
        const Snippet entry { id, snippet->phrase, snippet->text };
        if (!replaceFirst(library.snippets, entry))
            library.snippets.push_back(entry);
    } else if (const auto* spelling = std::get_if<SyncValue::LearnedSpelling>(&value.payload())) {
        // A learned spelling has a single text, which fills both fields of the entry;
        // libraryValues reads back only the written one.
        const WordEntry entry { id, spelling->written, spelling->written };
        if (!replaceFirst(library.syncLearnedSpellings, entry))
            library.syncLearnedSpellings.insert(library.syncLearnedSpellings.begin(), entry);
    }
}

bool isActive(const std::optional<SyncRecord>& record)
{
    return record && record->isActive();
}

QString identityKey(const QString& text)
{
    // Only the ends are trimmed: " Green Tea " becomes "green tea", while a double space inside
    // stays and makes a different key.
    return text.trimmed().toLower();
}

std::optional<QString> normalizedText(const SyncValue& value)
{
    // A blank text gives an empty key rather than none, so two blank items of one kind would match
    // each other.
    if (const auto* word = std::get_if<SyncValue::Vocabulary>(&value.payload()))
        return identityKey(word->spoken);
    if (const auto* snippet = std::get_if<SyncValue::Snippet>(&value.payload()))
        return identityKey(snippet->phrase);
    if (const auto* spelling = std::get_if<SyncValue::LearnedSpelling>(&value.payload()))
        return identityKey(spelling->written);
    return std::nullopt;
}

} // namespace cantomelle::LibrarySync
