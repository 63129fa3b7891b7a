#pragma once

#include "store/CaptureResult.h"
#include "store/HistoryPrivacy.h"
#include "sync/engine/SyncRemoteAdoption.h"

#include <QUuid>

#include <set>

namespace cantomelle {

// What the library store would show of the history, taken as a value on the main thread so
// that the sync planners never reach into the store itself.
struct HistoryVisibility {
    HistoryPrivacy privacy;
    // Removed by privacy or retention during this run; they may not come back.
    std::set<QUuid> revokedHistory;
    // The wall-clock date the retention is measured at.
    double now = 0;

    // Not deleted by the privacy settings, not revoked, and kept by the retention at `now`.
    bool isCaptureVisible(const CaptureResult& capture) const;
    // A download the user allowed passes the privacy and revocation refusals; the retention
    // always applies.
    bool isAdoptedCaptureVisible(const CaptureResult& capture, const SyncRemoteAdoption& adoption) const;
};

} // namespace cantomelle
