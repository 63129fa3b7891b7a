#pragma once

#include "sync/client/SyncBindingSteps.h"
#include "sync/client/SyncBindings.h"

namespace cantomelle {

// The closures over the copies this device kept after their cloud records were deleted.
struct SyncKeptCopyBindings {
    SyncBindings::Step<KeptCopyPage, std::optional<QString>> keptCopies;
    SyncBindings::Step<KeptCopyReview, KeptCopy> reviewKeptCopy;
    SyncBindings::Step<void, KeptCopyReview> removeKeptCopy;
};

SyncKeptCopyBindings makeSyncKeptCopyBindings(SyncBindingContext context);

} // namespace cantomelle
