#pragma once

#include "sync/links/SyncPrivacyLocalChoice.h"
#include "sync/links/SyncLocalReview.h"

namespace cantomelle {

// A decided privacy local review: the local copy as it was reviewed and what becomes of it.
struct SyncPrivacyLocalResolution {
    SyncLocalReview local;
    SyncPrivacyLocalChoice choice = SyncPrivacyLocalChoice::keepOnDevice;
};

} // namespace cantomelle
