#pragma once

#include "sync/engine/SyncPrivacyDeletion.h"
#include "sync/engine/SyncPrivacyReview.h"
#include "syncrecords/SyncRecord.h"

#include <QUuid>

namespace cantomelle {

// The server's current form of a record whose deletion it refused with a conflict, with what
// the device knew when it asked. Handed back to the engine that made it to stage the deletion
// again; never stored.
struct SyncPrivacyConflictReview {
    SyncPrivacyReview observation;
    // The privacy engine that made the review; no other engine accepts it.
    QUuid engineID;
    // The state's consent id when the review was made.
    QUuid consent;
    // The replica's record the conflicted deletion was staged for.
    SyncRecord prior;
    SyncPrivacyDeletion conflict;

    bool operator==(const SyncPrivacyConflictReview&) const = default;
};

} // namespace cantomelle
