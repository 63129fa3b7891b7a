#pragma once

#include "store/LibraryData.h"
#include "syncrecords/SyncCoding.h"
#include "syncrecords/SyncValue.h"

// The checks a library and its values pass before anything is staged from or written into it.
namespace cantomelle::LibrarySync {

// Words, snippets and learned spellings.
bool isLibraryKind(SyncValue::Kind kind);

// The library's identifiers are unique and every link is consistent with its identifier and
// its item. A marker's or baseline's own failure passes through; a baseline of another
// record, of a kind outside the library or of another kind than the item throws
// SyncFailureError(corruptSnapshot).
void validateLinks(const LibraryData& library);
// The same over values the caller already took from the library.
void validateLinks(const LibraryData& library, const sync::UuidMap<SyncValue>& values);

// Throws what the value's own check throws; SyncFailureError(invalidRecord) for a dictation,
// an emoji or a learned spelling that is not one learnable word; LibraryFailure(emptyFields)
// for a blank text. A writing preference carries no text to check.
void validateLibraryValue(const SyncValue& value);
// The same check as a verdict: false for a value that may not be synced.
bool isValidLibraryValue(const SyncValue& value);

} // namespace cantomelle::LibrarySync
