#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncEngineCore.h"
#include "sync/engine/SyncPassResult.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

// One pass of `scope` begun under `consentID` and `generation`: sends at most 8 of the
// scope's pending mutations, then pulls at most 8 pages. A mutation refused for good is set
// aside and the pass goes on; the pass then ends with the first such refusal. Any other
// failure ends the pass at once.
QCoro::Task<SyncPassResult> passStep(
    std::shared_ptr<SyncEngineCore> core, SyncScope scope, QUuid consentID, QUuid generation, CancelToken token);

} // namespace cantomelle
