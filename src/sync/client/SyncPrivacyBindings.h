#pragma once

#include "sync/client/SyncBindingSteps.h"
#include "sync/client/SyncBindings.h"

namespace cantomelle {

// The closures that carry a cloud deletion to this device's copy of the item.
struct SyncPrivacyBindings {
    SyncBindings::Step<void, SyncPrivacyDeletion> applyPrivacy;
    SyncBindings::Step<SyncPrivacyLocalReview, SyncPrivacyDeletion> reviewPrivacyLocal;
    SyncBindings::Step<void, SyncPrivacyLocalReview, SyncPrivacyLocalChoice> resolvePrivacyLocal;
};

SyncPrivacyBindings makeSyncPrivacyBindings(SyncBindingContext context);

} // namespace cantomelle
