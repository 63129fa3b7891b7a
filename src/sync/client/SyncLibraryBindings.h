#pragma once

#include "sync/client/SyncBindingSteps.h"
#include "sync/client/SyncBindings.h"

namespace cantomelle {

// The library closures of the bindings: staging, applying and the conflict decisions.
struct SyncLibraryBindings {
    SyncBindings::Step<LibrarySyncOutcome> stageLibrary;
    SyncBindings::Step<LibrarySyncOutcome> applyLibrary;
    SyncDecisions decisions;
};

SyncLibraryBindings makeSyncLibraryBindings(SyncBindingContext context);

} // namespace cantomelle
