#pragma once

#include "store/LibraryData.h"

namespace cantomelle::HistorySync {

// No two captures share an identifier (else SyncFailureError(invalidRecord)), and every
// link holds its invariants (else SyncFailureError(corruptSnapshot), or the marker's own
// failure). Links without captures and captures without links are fine. Changes nothing.
void validateLinks(const LibraryData& library);
// The link checks alone, for a link read back under this record identifier. A digest equal
// to one of `computed` (digests just made, so digest text) needs no look at its characters.
void validateLink(
    const QUuid& recordID, const HistorySyncLink& link, const HistorySyncLink* computed = nullptr);

} // namespace cantomelle::HistorySync
