#pragma once

#include "store/PrivacyMarker.h"

namespace cantomelle {

struct SyncDeviceState;
struct SyncPrivacyDeletion;

// The marker of a deletion the state holds in exactly this form and whose receipt proves
// it done (deleted, purged, or not found when `acceptNotFound`). Throws the state's own
// validation failure, else SyncFailureError(invalidAction).
PrivacyMarker privacyMarkerFromDeletion(
    const SyncPrivacyDeletion& deletion, const SyncDeviceState& state, bool acceptNotFound);

} // namespace cantomelle
