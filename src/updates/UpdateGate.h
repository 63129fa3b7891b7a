#pragma once

#include "updates/UpdatePolicy.h"

#include <qcoro/qcorotask.h>

namespace cantomelle {

// Approves an offered update before the user sees it: returns when it may be shown, throws an
// UpdateGateError that says why not. Main thread.
class UpdateGate {
public:
    virtual ~UpdateGate() = default;
    virtual QCoro::Task<void> approve(UpdatePolicy::ItemFacts facts) = 0;
};

} // namespace cantomelle
