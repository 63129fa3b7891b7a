#pragma once

#include "syncrecords/SyncCoding.h"
#include "sync/engine/SyncPrivacyDeletion.h"
#include "syncrecords/SyncRecord.h"

#include <QString>

#include <vector>

namespace cantomelle {

// The tabs of the synced items sheet, in their order.
enum class SyncPrivacyTab { synced, deleted, requests };

// What the synced items sheet lists, computed from the model's published lists. GUI thread.
namespace SyncPrivacyListing {

inline constexpr int pageSize = 48;

QString tabLabel(SyncPrivacyTab tab);
QString tabIdentifier(SyncPrivacyTab tab);
QString emptyText(SyncPrivacyTab tab);

// The records of the Synced or Recently Deleted tab: a record whose request waits for the
// server or was settled by it is listed under Requests only; one whose request met a changed
// cloud copy stays in its tab. Purged records are never listed.
std::vector<SyncRecord> visibleRecords(
    const std::vector<SyncRecord>& records, const std::vector<SyncPrivacyDeletion>& requests, SyncPrivacyTab tab);
// The last page that has items, or 0.
int clampedPage(int page, int count);
// "a–b of n" with an en dash.
QString rangeText(int page, int count);

// The request's kind capitalised as one word: "Writingpreferences".
QString kindHeading(SyncValue::Kind kind);
// The request's status line; both sets hold request identifiers.
QString requestStatusText(
    const SyncPrivacyDeletion& request, const sync::UuidSet& applied, const sync::UuidSet& localFailures);

} // namespace SyncPrivacyListing

} // namespace cantomelle
