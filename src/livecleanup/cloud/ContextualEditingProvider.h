#pragma once

#include "livecleanup/cloud/ContextualEditingRequest.h"
#include "livecleanup/cloud/EditingLocation.h"
#include "runtime/CancelToken.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// Something that edits dictated text. `edit` may suspend and throws the provider's failures,
// or Cancelled once `cancel` is cancelled.
class ContextualEditingProvider {
public:
    virtual ~ContextualEditingProvider() = default;

    virtual EditingLocation location() const = 0;
    virtual QCoro::Task<ContextualEditingResponse> edit(ContextualEditingRequest request, CancelToken cancel) = 0;
};

} // namespace cantomelle
