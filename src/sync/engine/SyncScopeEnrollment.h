#pragma once

#include "runtime/CancelToken.h"
#include "sync/engine/SyncControlTransport.h"
#include "sync/engine/SyncEngineCore.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

// Asks the server to switch `scope` on and, once it confirms for this account, switches it on
// in the state file, unless the consent identifier moved on from `consentID` meanwhile.
QCoro::Task<void> enrollScope(std::shared_ptr<SyncEngineCore> core, SyncScope scope, QUuid consentID, QUuid generation,
    SyncControlTransport controls, CancelToken token);

} // namespace cantomelle
