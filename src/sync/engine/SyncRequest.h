#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace cantomelle {

// One started remote call: `result` awaits its reply, `cancel` asks it to stop, after which
// the pending `result` ends with an error. Starting is quick and may happen while the state
// file is locked; the reply is awaited with no lock held.
template <class Value> struct SyncRequest {
    std::function<QCoro::Task<Value>()> result;
    std::function<void()> cancel;
};

} // namespace cantomelle
