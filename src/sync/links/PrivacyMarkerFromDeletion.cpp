/*
 * Turns a finished privacy deletion into the marker kept with a local item, after checking it
 * against the device state.
 */
#include "sync/links/PrivacyMarkerFromDeletion.h"

#include "sync/engine/SyncDeviceState.h"
#include "syncrecords/SyncFailure.h"

namespace cantomelle {

PrivacyMarker privacyMarkerFromDeletion(
    const SyncPrivacyDeletion& deletion, const SyncDeviceState& state, bool acceptNotFound)
{
    using Status = SyncPrivacyReceipt::Status;
    state.validate();
    const auto held = state.privacyDeletions.find(deletion.recordID);
    // The whole deletion is compared, not just its identifier, so a caller holding an outdated
    // copy is refused.
    if (held == state.privacyDeletions.end() || !(held->second == deletion))
        fail(SyncFailure::invalidAction);
    const std::optional<SyncPrivacyReceipt>& receipt = deletion.receipt;
    // A receipt for another account or record proves nothing about this deletion.
    if (!receipt || receipt->accountID != state.accountID() || receipt->id != deletion.recordID)
        fail(SyncFailure::invalidAction);
    const bool done = receipt->status == Status::deleted || receipt->status == Status::purged
        || (acceptNotFound && receipt->status == Status::notFound);
    if (!done)
        fail(SyncFailure::invalidAction);
    return { deletion.id, *receipt, std::nullopt };
}

} // namespace cantomelle
