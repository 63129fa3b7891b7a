#pragma once

#include "sync/engine/SyncPrivacyDeletion.h"
#include "syncrecords/SyncRecord.h"
#include "sync/links/SyncLocalReview.h"

#include <QUuid>

namespace cantomelle {

// What to do with this device's copy of an item deleted on the server. No equality: the
// screens tell presented reviews apart by an identifier of their own.
struct SyncPrivacyLocalReview {
    QUuid clientID;
    QUuid accountID;
    QUuid consentID;
    // The completed request, with its receipt.
    SyncPrivacyDeletion deletion;
    // The replica's record of the deleted item, of the deletion's kind.
    SyncRecord record;
    SyncLocalReview local;
};

} // namespace cantomelle
