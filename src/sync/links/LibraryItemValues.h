#pragma once

#include "store/LibraryData.h"
#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncRecord.h"
#include "syncrecords/SyncValue.h"

#include <QString>
#include <QUuid>

#include <optional>

// The library's words, snippets and learned spellings as sync values and back. Texts are
// carried exactly as stored.
namespace cantomelle::LibrarySync {

// Every item's value under its identifier: words, then snippets, then learned spellings.
// An identifier used twice across the three lists throws SyncFailureError(invalidRecord).
sync::UuidMap<SyncValue> libraryValues(const LibraryData& library);

// Removes every item with the identifier from the three lists; the others keep their order.
void removeItem(const QUuid& id, LibraryData& library);

// Replaces the first item of the value's kind with the identifier, else adds it: a word or
// snippet at the end, a learned spelling at the front. Other kinds change nothing.
void upsertItem(const QUuid& id, const SyncValue& value, LibraryData& library);

bool isActive(const std::optional<SyncRecord>& record);

// A primary text trimmed and lower-cased, by which items of one kind are matched.
QString identityKey(const QString& text);
// The key of the value's primary text (a word's spoken form, a snippet's phrase, a
// spelling); none for the other kinds.
std::optional<QString> normalizedText(const SyncValue& value);

} // namespace cantomelle::LibrarySync
