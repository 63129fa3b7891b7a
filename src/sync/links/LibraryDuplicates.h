#pragma once

#include "store/LibraryData.h"
#include "syncrecords/SyncValue.h"

#include <QUuid>

#include <cstddef>
#include <optional>

// Which local item holds a value's primary text, and how many learned spellings sync brings.
namespace cantomelle::LibrarySync {

// A device adopts no new learned spelling from sync once it holds this many.
constexpr std::size_t mostSyncedLearnedSpellings = 500;

// The first item of the value's kind, other than `id`, whose primary text is the value's;
// none when the value has no primary text or no item holds it.
std::optional<QUuid> duplicateItemID(const QUuid& id, const SyncValue& value, const LibraryData& library);
// True for a value without primary text, or one another item holds.
bool isBlockedByDuplicate(const QUuid& id, const SyncValue& value, const LibraryData& library);

} // namespace cantomelle::LibrarySync
