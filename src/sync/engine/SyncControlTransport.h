#pragma once

#include "syncrecords/SyncPrivacyReceipt.h"
#include "sync/engine/SyncRequest.h"
#include "sync/engine/SyncScope.h"
#include "sync/engine/SyncScopeReceipt.h"
#include "sync/engine/SyncStorageUsage.h"

#include <QUuid>

#include <functional>

namespace cantomelle {

struct SyncPrivacyReview;

// The requests that do not go through the replica. Each function either throws at once (the
// request could not be built; nothing was sent) or returns the started request.
struct SyncControlTransport {
    std::function<SyncRequest<SyncScopeReceipt>(SyncScope scope)> startEnable;
    std::function<SyncRequest<SyncPrivacyReceipt>(const QUuid& recordID, qint64 baseRevision)> startDelete;
    std::function<SyncRequest<SyncPrivacyReview>(const QUuid& recordID)> startReview;
    std::function<SyncRequest<SyncStorageUsage>()> startStorageUsage;
};

} // namespace cantomelle
