#pragma once

#include "runtime/CancelToken.h"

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

// The one way sync code awaits a request: a cancelled `token` cancels the request, and a reply
// that arrives after the token was cancelled is dropped, so a cancelled caller never applies it.
template <class Value> QCoro::Task<Value> awaitResult(SyncRequest<Value> request, CancelToken token)
{
    CancelRegistration registration(token, request.cancel);
    token.throwIfCancelled();
    auto pending = request.result();
    Value value = co_await std::move(pending);
    token.throwIfCancelled();
    co_return value;
}

} // namespace cantomelle
