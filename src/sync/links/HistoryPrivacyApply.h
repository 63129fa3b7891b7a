#pragma once

#include "store/LibraryData.h"
#include "sync/links/SyncPrivacyLocalResolution.h"
#include "sync/engine/SyncDeviceState.h"

#include <optional>

namespace cantomelle::HistorySync {

// Carries a server-side deletion of a dictation record out on its capture and link: as soon as
// its receipt is known, or with the user's keep-or-remove choice. False when there was nothing
// to do or it was done before. Throws a SyncFailureError (or the marker's or state's own
// failure) and then leaves the library as it was.
bool applyPrivacy(LibraryData& library, const SyncDeviceState& state, const SyncPrivacyDeletion& deletion,
    bool archived, const std::optional<SyncPrivacyLocalResolution>& resolution);

} // namespace cantomelle::HistorySync
