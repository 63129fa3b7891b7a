/*
 * Turns the published records and deletion requests into the rows and words of the sheet's tabs.
 * The functions keep no state, so callers pass the current lists each time. visibleRecords and
 * requestStatusText both branch on the receipt's status, so a new status has to be considered in
 * both. Pages count from zero.
 */
#include "sync/ui/SyncPrivacyListing.h"

#include "runtime/RawValueEnum.h"

#include <algorithm>

namespace cantomelle::SyncPrivacyListing {

using Status = SyncPrivacyReceipt::Status;

QString tabLabel(SyncPrivacyTab tab)
{
    switch (tab) {
    case SyncPrivacyTab::synced:
        return QStringLiteral("Synced");
    case SyncPrivacyTab::deleted:
        return QStringLiteral("Recently Deleted");
    case SyncPrivacyTab::requests:
        return QStringLiteral("Requests");
    }
    return {};
}

QString tabIdentifier(SyncPrivacyTab tab)
{
    switch (tab) {
    case SyncPrivacyTab::synced:
        return QStringLiteral("synced");
    case SyncPrivacyTab::deleted:
        return QStringLiteral("deleted");
    case SyncPrivacyTab::requests:
        return QStringLiteral("requests");
    }
    return {};
}

QString emptyText(SyncPrivacyTab tab)
{
    switch (tab) {
    case SyncPrivacyTab::synced:
        return QStringLiteral("No synced items to show.");
    case SyncPrivacyTab::deleted:
        return QStringLiteral("No deleted items in this device’s synced copy.");
    case SyncPrivacyTab::requests:
        return QStringLiteral("No deletion requests waiting for a sync update.");
    }
    return {};
}

// Keeps the order of the records. The requests tab matches neither state test, so it yields an
// empty list here.
std::vector<SyncRecord> visibleRecords(
    const std::vector<SyncRecord>& records, const std::vector<SyncPrivacyDeletion>& requests, SyncPrivacyTab tab)
{
    sync::UuidSet requested;
    // A request hides its record while it has no receipt, and also once it is deleted, purged or
    // not found. If a record has several requests, one that hides it is enough.
    for (const SyncPrivacyDeletion& request : requests)
        if (!request.receipt || request.receipt->status != Status::conflict)
            requested.insert(request.recordID);
    std::vector<SyncRecord> shown;
    for (const SyncRecord& record : records) {
        if (requested.contains(record.id))
            continue;
        const bool active = std::holds_alternative<SyncRecord::Active>(record.state);
        const bool deleted = std::holds_alternative<SyncRecord::Deleted>(record.state);
        if ((tab == SyncPrivacyTab::synced && active) || (tab == SyncPrivacyTab::deleted && deleted))
            shown.push_back(record);
    }
    return shown;
}

int clampedPage(int page, int count)
{
    // A count of 96 ends at page 1 and 97 at page 2. For 0 the division of -1 by 48 truncates to
    // 0. Only the upper end is clamped, so a negative page passes through.
    return std::min(page, std::max(0, (count - 1) / pageSize));
}

QString rangeText(int page, int count)
{
    // Page 1 of 60 items gives "49–60 of 60"; taking the minimum with the count makes an empty
    // list read "0–0 of 0" instead of starting at 1.
    const int first = std::min(count, page * pageSize + 1);
    const int last = std::min(count, (page + 1) * pageSize);
    return QStringLiteral("%1–%2 of %3").arg(first).arg(last).arg(count);
}

QString kindHeading(SyncValue::Kind kind)
{
    const QString raw = rawValue(kind);
    return raw.left(1).toUpper() + raw.mid(1).toLower();
}

QString requestStatusText(
    const SyncPrivacyDeletion& request, const sync::UuidSet& applied, const sync::UuidSet& localFailures)
{
    if (!request.receipt)
        return QStringLiteral("Request saved. Cloud deletion is not yet confirmed.");
    switch (request.receipt->status) {
    case Status::notFound:
        return QStringLiteral("No cloud copy was found. Review this device’s copy to keep or remove it.");
    case Status::conflict:
        return QStringLiteral("The cloud copy changed. Review it before deleting.");
    // Both settled states leave the switch to share the text below, which adds how far this device
    // has got.
    case Status::deleted:
    case Status::purged:
        break;
    }
    const QString base = request.receipt->status == Status::deleted ? QStringLiteral("Deleted from cloud.")
                                                                    : QStringLiteral("Permanently removed from cloud.");
    // Failures are tested first, so a request found in both sets asks for review instead of
    // reading as applied. The lookup uses the request's identifier, not the record's.
    if (localFailures.contains(request.id))
        return base + QStringLiteral(" This device’s copy needs review before the local step can finish.");
    if (applied.contains(request.id))
        return base + QStringLiteral(" This device has applied the request. Sync to update Recently Deleted.");
    return base + QStringLiteral(" Local application is still waiting.");
}

} // namespace cantomelle::SyncPrivacyListing
