#pragma once

#include "sync/client/SyncBindingSteps.h"
#include "sync/client/SyncBindings.h"

namespace cantomelle {

// The history closures of the bindings: staging, applying and the recent selection page.
struct SyncHistoryBindings {
    SyncBindings::Step<int> stageHistory;
    SyncBindings::Step<LibrarySyncOutcome> applyHistory;
    SyncBindings::Step<HistorySelectionReview, qint64> reviewHistory;
};

SyncHistoryBindings makeSyncHistoryBindings(SyncBindingContext context);

} // namespace cantomelle
