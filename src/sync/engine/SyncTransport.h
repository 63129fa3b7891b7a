#pragma once

#include "sync/engine/SyncMutation.h"
#include "sync/engine/SyncRequest.h"
#include "sync/engine/SyncScope.h"
#include "sync/engine/SyncServerPage.h"
#include "sync/engine/SyncServerReply.h"

#include <functional>

namespace cantomelle {

// How the engine reaches the server. A start only checks, encodes and begins the exchange; it
// never waits for the reply and never touches the state file, since the engine calls it while
// the file is locked. A start that throws has sent nothing.
struct SyncTransport {
    std::function<SyncRequest<SyncServerReply>(const SyncMutation& mutation)> startMutation;
    // `pageSize` lets a pull whose reply was too large be asked again for fewer records.
    std::function<SyncRequest<SyncServerPage>(SyncScope scope, qint64 after, int pageSize)> startPull;
};

// The largest page a pull asks for.
inline constexpr int syncPullPageSize = 100;

} // namespace cantomelle
